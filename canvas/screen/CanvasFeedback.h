#pragma once

// What the drawing screen tells the user: sounds, toasts, alerts, choices and help
// groups, and the pasteboard it copies pictures to. Each is a hook the app (or a test)
// may point elsewhere; by default sounds are logged, help groups show their cards (when
// the help layer is installed), toasts and alerts show over the screen, and pictures go
// to the general pasteboard.

#include "platform/foundation/Value.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

// One button of an alert that offers a choice; the handler runs after the alert closes.
struct AlertChoice {
    enum class Style { normal, cancel, destructive };
    std::string title;
    Style style = Style::normal;
    bool preferred = false;
    std::function<void()> handler;
};

class CanvasFeedback {
public:
    explicit CanvasFeedback(CanvasViewController& screen);

    std::function<void(const std::string& name)> playSound;
    std::function<void(const std::string& title, const std::string& image)> presentToast;
    std::function<void(const std::string& title, const std::string& message)> presentAlert;
    std::function<void(const std::string& title, const std::string& message, std::vector<AlertChoice> choices)>
        presentChoices;
    std::function<void(const std::string& helpGroup)> presentHelpGroup;
    // A page of the settings and information screen ("stylus", …): the settings.
    std::function<void(const std::string& subpanel)> presentInfoSubpanel;
    // An analytics event ("ce_…" with "cp_…" parameters); logged by default.
    std::function<void(const std::string& name, const platform::Dictionary& parameters)> sendEvent;
    // False when the picture could not be put on the pasteboard.
    std::function<bool(const QImage& image)> copyToPasteboard;

    // The toolkit's toast over the screen (logged too); only the log while the screen is
    // in no window. A toast still showing makes way for the new one.
    void showToast(const std::string& title, const std::string& imageName);
    // An alert the user may silence for good ("Don't display again"); nothing once silenced.
    // The handler learns whether the main action was chosen.
    void presentIdentifiedAlert(const std::string& identifier, std::function<void(bool)> handler);

private:
    void installDefaults();
    CanvasViewController& screen_;
};

}  // namespace lumigra
