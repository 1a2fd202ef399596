#pragma once

// Short-lived screens that give feedback without blocking the screen below: a toast
// (title, optional subtitle, optional image) and the flying bird that confirms a
// finished share or export. Both are presented without animation over a pass-through
// background, fade out by themselves and then dismiss themselves.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

class ToastViewController : public platform::ViewController {
public:
    static std::shared_ptr<ToastViewController> toastViewControllerWithTitle(
        std::string title, std::optional<std::string> subtitle = std::nullopt,
        std::optional<platform::ViewImage> image = std::nullopt);
    std::string className() const override { return "ToastViewController"; }

    std::optional<std::string> subtitle;
    std::optional<platform::ViewImage> image;
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;
    std::shared_ptr<platform::ImageView> imageView;
    // The rounded box that holds them (for tests and layout).
    std::shared_ptr<platform::View> box() const { return box_; }
    // How wide a subtitle may run before it wraps.
    static constexpr double kSubtitleWidth = 300;

    bool isDismissable() const override { return true; }
    static constexpr double toastAnimationDelay = 0.3;
    QFont titleFont() const;
    // The shortcuts of the screen below stay available while the toast is up.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    // Key presses and releases go to the screen below too.
    bool pressesBegan(const std::vector<platform::KeyPress>& presses) override;
    bool pressesEnded(const std::vector<platform::KeyPress>& presses) override;
    // The container screen whose top screen answers the key commands, for screens that
    // wrap one (the library's split view gives its root navigation controller).
    static std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<platform::ViewController>&)>&
    keyCommandContainer();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    ToastViewController() = default;
    // The screen that answers keys while the toast shows.
    std::shared_ptr<platform::ViewController> screenBelow() const;
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::View> box_;
    std::shared_ptr<platform::LayoutConstraint> boxWidth_;
};

class BirdAnimationViewController : public platform::ViewController {
public:
    static std::shared_ptr<BirdAnimationViewController> birdAnimationViewController();
    std::string className() const override { return "BirdAnimationViewController"; }

    std::shared_ptr<platform::ImageView> imageView;
    std::shared_ptr<platform::Label> titleLabel;
    static constexpr double animationDuration = 1.0;
    static constexpr int frameCount = 25;
    static constexpr double framesPerSecond = 12;
    // Loads a named asset image ("Bird.flying_00" …); installed by the asset layer.
    static std::function<platform::ViewImage(const std::string&)>& imageLoader();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    BirdAnimationViewController() = default;
    friend class platform::ViewController;
};

}  // namespace lumigra
