#pragma once

// The colour editor: a screen as large as the window that edits one colour on two pages
// (HSL and RGB, flipped with the page button), showing the colour it was opened on
// beside the colour being made. It ends with Cancel or with one of up to two actions,
// Add and Modify; its callers give the result a meaning through the handlers. Exactly
// one of the cancellation and completion handlers runs, once.
//
// The paper variant previews a paper colour live on a drawing's paper layer and puts
// the layer's exact pixels back when it ends; its copy of the pixels is let go as soon
// as it has been put back, or when the editor goes away.

#include "platform/graphics/Color.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

class ColorEditorPage;
class Layer;
class CanvasView;
class Document;

enum ColorAction : unsigned {
    ColorActionModify = 1,
    ColorActionAdd = 2,
};

class ColorViewController : public platform::ViewController {
public:
    static std::shared_ptr<ColorViewController> colorViewControllerWithColor(const platform::Color& color,
                                                                            unsigned actions);
    // The paper colour of the drawing whose paper layer this is, previewed live on its
    // canvas; with `updatePaperSettings` completing also keeps the colour for new
    // drawings. Without a layer: the paper colour of new drawings.
    static std::shared_ptr<ColorViewController> colorViewControllerForLayer(const std::shared_ptr<Layer>& layer,
                                                                           std::shared_ptr<CanvasView> canvasView,
                                                                           bool updatePaperSettings);
    ~ColorViewController() override;
    std::string className() const override { return "ColorViewController"; }

    const platform::Color& color() const { return color_; }
    const platform::Color& previousColor() const { return previousColor_; }
    unsigned actions() const { return actions_; }
    bool updatesPaperSettings() const { return updatesPaperSettings_; }
    // Whether the paper variant still holds its copy of the layer's pixels.
    bool holdsPaperSnapshot() const { return !snapshot_.empty(); }

    std::function<void(const platform::Color&)> editionHandler;
    std::function<void()> cancellationHandler;
    std::function<void(const platform::Color&, unsigned action)> completionHandler;
    std::function<void(ColorViewController&)> dismissalHandler;

    void setColor(const platform::Color& color);
    void resetColor();
    void cancel();
    void dismissWithAction(unsigned action);
    // Return: Modify when offered, else Add, else Cancel.
    void performDefaultAction();
    bool isShowingHSLPage() const { return hslShown_; }
    void flip();

    // The action buttons: (title, action) of the left and right one; an empty title is hidden.
    struct ActionButton {
        std::string title;
        unsigned action = 0;
    };
    static std::pair<ActionButton, ActionButton> actionButtons(unsigned actions);

    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::Button>& action0Button() const { return action0Button_; }
    const std::shared_ptr<platform::Button>& action1Button() const { return action1Button_; }
    std::shared_ptr<ColorEditorPage> currentPage() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    ColorViewController() = default;
    friend class platform::ViewController;
    bool finish();
    void showColorOnPages();
    void takeSnapshot();
    void restoreSnapshot();
    void previewPaperColor(const platform::Color& color);

    platform::Color color_ = platform::Color::black(), previousColor_ = platform::Color::black();
    unsigned actions_ = 0;
    bool updatesPaperSettings_ = false;
    bool finished_ = false;
    bool hslShown_ = true;
    std::shared_ptr<Layer> layer_;
    std::weak_ptr<CanvasView> canvasView_;
    std::vector<std::uint8_t> snapshot_;

    std::shared_ptr<platform::View> card_, previousSwatch_, colorSwatch_;
    std::shared_ptr<platform::Button> cancelButton_, action0Button_, action1Button_, flipButton_, resetButton_;
    std::shared_ptr<ColorEditorPage> hslPage_, rgbPage_;
};

}  // namespace lumigra
