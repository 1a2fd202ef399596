#pragma once

// Fetching and playing the tutorial videos of one screen (the tutorials page, the help
// screen): every request is counted; one fetch runs at a time and none while the screen
// shows another; the card asked from shows its loading state until the fetch ends,
// whatever the outcome; a found video is played through a playable link, zooming out of
// the card. Scrolling or leaving cancels the fetch, which is never reported as an error.

#include "platform/foundation/Error.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

namespace platform {
class View;
class ViewController;
}  // namespace platform
class TutorialVideoRequest;
class ZoomPresentationController;

class TutorialVideoPlayback {
public:
    explicit TutorialVideoPlayback(platform::ViewController& screen) : screen_(screen) {}
    ~TutorialVideoPlayback();

    struct Card {
        std::shared_ptr<platform::View> view;       // the player zooms out of it
        QImage splashImage;                          // shown until the first frame
        std::function<void(bool loading)> setLoading;
        std::function<bool()> isLoading;
    };
    // Counts the request, then fetches and plays unless the card is loading already or
    // the screen shows another screen. False when nothing was started.
    bool fetchVideoWithIdentifier(const std::string& identifier, Card card);
    bool isFetching() const { return request_ != nullptr; }
    // Scrolling: the running fetch stops (its card leaves its loading state).
    void cancel();
    // Leaving the screen: the fetch stops and the playable link goes.
    void screenWillDisappear();
    const std::optional<std::filesystem::path>& aliasURL() const { return *alias_; }

private:
    void present(const std::filesystem::path& video, const Card& card);
    platform::ViewController& screen_;
    std::shared_ptr<TutorialVideoRequest> request_;
    // Shared with the fetch's callbacks, which may outlive this object.
    std::shared_ptr<std::optional<std::filesystem::path>> alias_ = std::make_shared<std::optional<std::filesystem::path>>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<ZoomPresentationController> zoom_;
};

}  // namespace lumigra
