#pragma once

// The column of ruler buttons: the list ("rulers": one button per ruler and Help) or a
// ruler's detail (Help, its options, "Change Ruler"). It changes the current ruler of
// the "rulers" case and posts "RulerBarRulerDidChangeNotification"; the screen it is
// shown on (RulerScreens) re-applies the ruler and shows the other ruler screens. The
// anchor is the bar's bottom-left corner, which presenters line up with the source
// button; a reduced bar keeps only its icon column.

#include "canvas/tools/ToolCase.h"
#include "platform/view/controllers/ViewController.h"
#include "rulers/bar/RulerButton.h"
#include "rulers/bar/RulerScreens.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CardView;

inline constexpr const char* kRulerBarRulerDidChangeNotification = "RulerBarRulerDidChangeNotification";
inline constexpr const char* kRulerBarRulerDidUpdateNotification = "RulerBarRulerDidUpdateNotification";
inline constexpr const char* kRulerBarDidResizeNotification = "RulerBarDidResizeNotification";

class RulerBarViewController : public platform::ViewController {
public:
    // The list for "rulers", the detail of the ruler with any other identifier.
    static std::shared_ptr<RulerBarViewController> rulerBarViewControllerWithIdentifier(const std::string& identifier);
    // The help group the Help button opens for a ruler or "rulers".
    static std::string helpGroupIdentifier(const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    std::shared_ptr<RulerCase> rulerCase() const;
    // The current ruler of the "rulers" case (none: no ruler).
    std::shared_ptr<Ruler> currentRuler() const;
    void setCurrentRuler(const std::shared_ptr<Ruler>& ruler) const;

    std::weak_ptr<RulerScreens> screens;

    virtual bool isReducible() const = 0;
    virtual double buttonHeight() const { return 50; }
    virtual double rulerBarWidth() const = 0;
    static constexpr double kButtonSpacing = 1;
    platform::Size preferredContentSizeForBar() const { return {rulerBarWidth(), barHeight_}; }
    platform::Size reducedContentSize() const { return {buttonHeight(), barHeight_}; }
    bool isReduced() const { return reduced_; }
    void setReduced(bool reduced);

    // The bar's height for the source view (none on vertical displays) and safe area.
    virtual void prepareForSourceView(const std::shared_ptr<platform::View>& sourceView, const platform::Rect& safeArea);
    const std::shared_ptr<platform::View>& anchorView() const { return anchorView_; }
    const std::vector<std::shared_ptr<RulerButton>>& buttons() const { return buttons_; }
    // Rebuilds the buttons (the detail bar after its ruler changed).
    virtual void reload() {}

    void loadView() override;
    void viewWillDisappear(bool animated) override;

protected:
    RulerBarViewController() = default;
    virtual void populateStackView() = 0;
    void addButton(const std::shared_ptr<RulerButton>& button, std::function<void()> action);
    void addHelpButton();
    void removeAllButtons();
    void layoutButtons();
    void post(const char* name);
    std::shared_ptr<RulerScreens> screensOrNone() const;

    std::string identifier_;
    double barHeight_ = 0, anchorHeight_ = 0;
    std::shared_ptr<platform::View> sourceView_;
    platform::Rect safeArea_;

private:
    std::shared_ptr<CardView> card_;
    std::shared_ptr<platform::View> anchorView_;
    std::vector<std::shared_ptr<RulerButton>> buttons_;
    bool reduced_ = false;
};

}  // namespace lumigra
