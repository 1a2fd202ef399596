/*
 * Runs an editor card around one current colour. The pages report a colour, setColor stores it,
 * shows it and calls editionHandler; Cancel and the action buttons go through finish(), which lets
 * one of them through, and then call the matching handler. Opened for a paper layer, the editor
 * first copies the layer's pixels and fills the layer with each trial colour. On cancelling or
 * accepting it puts the pixels back, and for an accepted change the document is given the new
 * paper colour after that.
 */
#include "colour/editor/ColorViewController.h"

#include "canvas/view/CanvasView.h"
#include "colour/editor/ColorEditorPages.h"
#include "colour/views/DrawableDrawing.h"
#include "documents/Document.h"
#include "documents/model/Layer.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/text/TextField.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"
#include "ui/foundation/Localization.h"

#include <cmath>
#include <cstring>

namespace lumigra {

using namespace platform;

namespace {
// `title` is the English key; the button shows it in the user's language.
std::shared_ptr<Button> editorButton(const std::string& title) {
    auto button = Button::create(ButtonType::System);
    button->setTitle(localizedValue(title), ControlStateNormal);
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    button->setContentEdgeInsets({8, 6, 8, 6});
    return button;
}
}  // namespace

std::shared_ptr<ColorViewController> ColorViewController::colorViewControllerWithColor(const Color& color,
                                                                                      unsigned actions) {
    auto editor = ViewController::make<ColorViewController>();
    editor->color_ = color;
    // The starting colour is kept apart from the edited one: Reset returns to it and the first
    // swatch shows it.
    editor->previousColor_ = color;
    editor->actions_ = actions;
    return editor;
}

std::shared_ptr<ColorViewController> ColorViewController::colorViewControllerForLayer(const std::shared_ptr<lumigra::Layer>& layer,
                                                                                     std::shared_ptr<CanvasView> canvasView,
                                                                                     bool updatePaperSettings) {
    // No layer, or a layer whose document is gone, means no preview: the editor starts from the
    // last paper settings and can at most store a new colour there.
    auto document = layer ? layer->document.lock() : nullptr;
    const Color start = document ? PaperSettings::settingsWithColor(document->paperColor()).color()
                                 : Document::lastPaperSettings().color();
    auto editor = colorViewControllerWithColor(start, ColorActionModify);
    editor->updatesPaperSettings_ = updatePaperSettings;
    editor->layer_ = document ? layer : nullptr;
    editor->canvasView_ = canvasView;
    // The copy needs layer_ and canvasView_ to be set, and must come before the first setColor,
    // because a preview clears the layer.
    editor->takeSnapshot();
    std::weak_ptr<ColorViewController> weak = editor;
    auto storeForNewDrawings = [updatePaperSettings](const Color& color) {
        if (!updatePaperSettings) return;
        // The stored settings are read, given the new colour and written back, rather than
        // replaced by settings made from the colour alone.
        PaperSettings last = Document::lastPaperSettings();
        last.applyColorFrom(PaperSettings::settingsWithColor(colorHexString(color)));
        Document::setLastPaperSettings(last);
    };
    if (editor->layer_) {
        // The editor stores these handlers itself, so a strong pointer to it in them would be a
        // cycle and it would never be freed.
        editor->editionHandler = [weak](const Color& color) {
            if (auto self = weak.lock()) self->previewPaperColor(color);
        };
        editor->cancellationHandler = [weak] {
            if (auto self = weak.lock()) self->restoreSnapshot();
        };
        std::weak_ptr<Document> weakDocument = document;
        editor->completionHandler = [weak, weakDocument, storeForNewDrawings](const Color& color, unsigned action) {
            // The preview is taken back even when the colour is accepted, so that setPaperColor
            // starts from the layer's pixels as they were before editing.
            if (auto self = weak.lock()) self->restoreSnapshot();
            if (action != ColorActionModify) return;
            storeForNewDrawings(color);
            if (auto doc = weakDocument.lock()) doc->setPaperColor(color);
        };
    } else {
        editor->completionHandler = [storeForNewDrawings](const Color& color, unsigned action) {
            if (action == ColorActionModify) storeForNewDrawings(color);
        };
    }
    return editor;
}

ColorViewController::~ColorViewController() = default;  // the snapshot goes with the editor

// MARK: paper preview

void ColorViewController::takeSnapshot() {
    auto view = canvasView_.lock();
    // A copy already held is kept. Taking another after a preview would record the cleared layer
    // in place of the original pixels.
    if (!layer_ || !view || holdsPaperSnapshot()) return;
    view->synchronizeBlock([&] {
        EngineLayer* engineLayer = layer_->engineLayer;
        if (!engineLayer) return;
        const uint32_t count = layerGetPixelByteCount(engineLayer);
        const uint8_t* pixels = layerLockPixels(engineLayer, true);
        // When there are no pixels the copy stays empty, which restoreSnapshot reads as nothing to
        // put back.
        if (pixels && count > 0) snapshot_.assign(pixels, pixels + count);
        layerUnlockPixels(engineLayer);
    });
}

void ColorViewController::restoreSnapshot() {
    auto view = canvasView_.lock();
    if (view && layer_ && !snapshot_.empty()) {
        view->synchronizeBlock([&] {
            EngineLayer* engineLayer = layer_->engineLayer;
            // The copy goes back only into a buffer of the same byte count; with any other size
            // memcpy would run past the layer's pixels or fill just part of them.
            if (!engineLayer || layerGetPixelByteCount(engineLayer) != snapshot_.size()) return;
            if (uint8_t* pixels = layerLockPixels(engineLayer, false)) std::memcpy(pixels, snapshot_.data(), snapshot_.size());
            layerUnlockPixels(engineLayer);
            float frame[4];
            // The first two values are cut to whole numbers and the last two rounded up for the
            // redraw: 10.5 becomes 10, 100.2 becomes 101.
            layerGetFrame(engineLayer, frame);
            if (EngineCanvas* canvas = view->canvas())
                canvasSetNeedsDisplayInRect(canvas, int(frame[0]), int(frame[1]), int(std::ceil(frame[2])), int(std::ceil(frame[3])));
        });
    }
    // Put back once: the copy is not needed any more.
    snapshot_.clear();
    // clear() alone keeps the capacity; this asks for the memory back, which can be a lot for a
    // layer's pixels.
    snapshot_.shrink_to_fit();
}

void ColorViewController::previewPaperColor(const Color& color) {
    auto view = canvasView_.lock();
    if (!view || !layer_) return;
    // The components are read one by one below, so a colour without RGB is first rendered into a
    // pixel, with white passed along.
    const Color plain = color.hasRGB() ? color : color.renderedInPixel(Color::white());
    view->synchronizeBlock([&] {
        EngineLayer* engineLayer = layer_->engineLayer;
        if (!engineLayer) return;
        // The paper colour is written in place through this pointer, before the clear and the
        // redraw, so that both come after the new values are set. The fourth component is 1,
        // whatever the alpha of the colour being tried.
        float* paper = layerGetPaperColor(engineLayer);
        paper[0] = float(plain.red());
        paper[1] = float(plain.green());
        paper[2] = float(plain.blue());
        paper[3] = 1;
        layerClear(engineLayer);
        float frame[4];
        layerGetFrame(engineLayer, frame);
        if (EngineCanvas* canvas = view->canvas())
            canvasSetNeedsDisplayInRect(canvas, int(frame[0]), int(frame[1]), int(std::ceil(frame[2])), int(std::ceil(frame[3])));
    });
}

// MARK: editing

void ColorViewController::setColor(const Color& color) {
    // The colour is stored first because showColorOnPages reads color_ and not the argument. The
    // handler runs last, when the card already shows the new colour.
    color_ = color;
    showColorOnPages();
    if (editionHandler) editionHandler(color);
}

// Going through setColor makes the reset reach editionHandler too, so a paper preview follows it.
void ColorViewController::resetColor() { setColor(previousColor_); }

bool ColorViewController::finish() {
    if (finished_ || isBeingDismissed()) return false;
    // The flag is set before dismissing, so a call that comes back in during the dismissal gets
    // false. An editor that nobody presents still returns true, and its handler runs.
    finished_ = true;
    if (presentingViewController()) ViewControllerUtils::dismiss(*this);
    return true;
}

void ColorViewController::cancel() {
    // Cancelling after an action, or twice, stops here, so the cancellation handler doesn't run on
    // top of a completion.
    if (!finish()) return;
    if (cancellationHandler) cancellationHandler();
}

void ColorViewController::dismissWithAction(unsigned action) {
    // A field still being typed in (a hex code ended with Return or left for Add) gives
    // its colour first: the action takes what the user sees.
    if (isViewLoaded())
        if (auto window = view()->window())
            if (auto field = std::dynamic_pointer_cast<TextField>(window->firstResponder());
                field && field->isDescendantOfView(view().get()))
                field->endEditing();
    // This comes after the field's edit has ended, since that can still change color_, which the
    // handler gets below.
    if (!finish()) return;
    if (completionHandler) completionHandler(color_, action);
}

void ColorViewController::performDefaultAction() {
    // Modify wins when both actions are offered; with neither, Return has nothing to confirm and
    // cancels.
    if (actions_ & ColorActionModify) dismissWithAction(ColorActionModify);
    else if (actions_ & ColorActionAdd) dismissWithAction(ColorActionAdd);
    else cancel();
}

std::pair<ColorViewController::ActionButton, ColorViewController::ActionButton> ColorViewController::actionButtons(
    unsigned actions) {
    const bool modify = actions & ColorActionModify, add = actions & ColorActionAdd;
    // The first of the pair is the left button, the second the right one. A lone action goes in
    // the second, so it stands at the card's edge, and the empty title of the first hides that
    // button.
    if (modify && add) return {{"Add", ColorActionAdd}, {"Modify", ColorActionModify}};
    if (add) return {{}, {"Add", ColorActionAdd}};
    if (modify) return {{}, {"Modify", ColorActionModify}};
    return {{}, {}};
}

std::shared_ptr<ColorEditorPage> ColorViewController::currentPage() const { return hslShown_ ? hslPage_ : rgbPage_; }

void ColorViewController::flip() {
    // The flag changes first, since the hidden states, the title and currentPage() are all taken
    // from it.
    hslShown_ = !hslShown_;
    if (hslPage_) hslPage_->setHidden(!hslShown_);
    if (rgbPage_) rgbPage_->setHidden(hslShown_);
    // The button names the page it flips to.
    if (flipButton_) flipButton_->setTitle(hslShown_ ? "RGB" : "HSB", ControlStateNormal);
    // The page coming into view may hold old values, because colour changes go to the shown page
    // alone.
    showColorOnPages();
    if (isViewLoaded()) view()->setNeedsLayout();
}

void ColorViewController::showColorOnPages() {
    // The null checks let setColor and flip run before loadView has made the swatch and pages.
    if (colorSwatch_) colorSwatch_->setBackgroundColor(viewColorOf(color_));
    if (auto page = currentPage()) page->showColor(color_);
}

// MARK: view

void ColorViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0, 0.4));
    card_ = View::make();
    card_->setBackgroundColor(ViewColor::gray(0.12, 0.97));
    card_->layer()->setCornerRadius(16);
    root->addSubview(card_);

    previousSwatch_ = View::make();
    previousSwatch_->setBackgroundColor(viewColorOf(previousColor_));
    colorSwatch_ = View::make();
    card_->addSubview(previousSwatch_);
    card_->addSubview(colorSwatch_);

    std::weak_ptr<ColorViewController> weak = self<ColorViewController>();
    // Wraps a call on the editor as a button action. The editor owns the buttons through its card,
    // so the action holds it weakly and does nothing once it is gone.
    auto act = [weak](std::function<void(ColorViewController&)> body) {
        return [weak, body](Control&) {
            if (auto self = weak.lock()) body(*self);
        };
    };
    cancelButton_ = editorButton("Cancel");
    cancelButton_->addAction(act([](ColorViewController& s) { s.cancel(); }), ControlEventTouchUpInside);
    flipButton_ = editorButton("RGB");
    flipButton_->addAction(act([](ColorViewController& s) { s.flip(); }), ControlEventTouchUpInside);
    resetButton_ = editorButton("Reset");
    resetButton_->addAction(act([](ColorViewController& s) { s.resetColor(); }), ControlEventTouchUpInside);
    const auto [left, right] = actionButtons(actions_);
    action0Button_ = editorButton(left.title);
    action1Button_ = editorButton(right.title);
    action0Button_->setHidden(left.title.empty());
    action1Button_->setHidden(right.title.empty());
    // The tag carries the action's bit to the loop below, where the closure copies the number and
    // not the button, which would otherwise hold itself.
    action0Button_->tag = int(left.action);
    action1Button_->tag = int(right.action);
    for (const auto& button : {action0Button_, action1Button_})
        button->addAction(act([tag = button->tag](ColorViewController& s) { s.dismissWithAction(unsigned(tag)); }),
                          ControlEventTouchUpInside);
    for (const auto& button : {cancelButton_, flipButton_, resetButton_, action0Button_, action1Button_})
        card_->addSubview(button);

    auto report = [weak](const Color& color) {
        if (auto self = weak.lock()) self->setColor(color);
    };
    // Pages ask for the colour through this at each edit, so they work from the latest color_;
    // black stands in if the editor is gone.
    auto current = [weak] {
        auto self = weak.lock();
        return self ? self->color_ : Color::black();
    };
    hslPage_ = ColorHSLPage::page();
    rgbPage_ = ColorRGBPage::page();
    for (const auto& page : {hslPage_, rgbPage_}) {
        page->colorChanged = report;
        page->currentColor = current;
        card_->addSubview(page);
    }
    // The HSL page is the one seen first, in step with the flip button, which starts by offering
    // RGB.
    rgbPage_->setHidden(true);
    setView(root);
    showColorOnPages();
}

void ColorViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Size size = view()->bounds().size;
    // The card keeps 12 points free on each side until it reaches its full size. A 400 by 800 view
    // gives a card of 376 by 520 at (12, 140).
    const double width = std::min(420.0, size.width - 24), height = std::min(520.0, size.height - 24);
    card_->setFrame({{(size.width - width) / 2, (size.height - height) / 2}, {width, height}});
    const double pad = 16, bar = 44;
    // The swatches share the row with a gap of 4 points: in a card 376 wide each is 170, from 16
    // to 186 and from 190 to 360.
    previousSwatch_->setFrame({{pad, pad}, {(width - 2 * pad) / 2 - 2, 40}});
    colorSwatch_->setFrame({{width / 2 + 2, pad}, {(width - 2 * pad) / 2 - 2, 40}});
    const double pageTop = pad + 40 + 12;
    // Both pages get the same frame, as one is hidden at a time. In a card 520 high it runs from
    // 68 to 444, which leaves 16 points above the button row at 460.
    const Rect page{{pad, pageTop}, {width - 2 * pad, height - pageTop - bar - 2 * pad}};
    hslPage_->setFrame(page);
    rgbPage_->setFrame(page);
    const double y = height - bar - pad;
    // Cancel, Reset and the page flip from the left; the actions from the right.
    double x = pad;
    for (const auto& button : {cancelButton_, resetButton_, flipButton_}) {
        const double w = button->intrinsicContentSize().width;
        button->setFrame({{x, y}, {w, bar}});
        x += w + 4;
    }
    x = width - pad;
    // Placed from the right edge inwards, action1 first. A hidden button is skipped before x
    // moves, so it leaves no hole.
    for (const auto& button : {action1Button_, action0Button_}) {
        if (button->isHidden()) continue;
        const double w = button->intrinsicContentSize().width;
        x -= w;
        button->setFrame({{x, y}, {w, bar}});
        x -= 4;
    }
}

void ColorViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Called whenever the view has disappeared, whether or not a button closed the editor, so it
    // is separate from the cancel and completion handlers.
    if (dismissalHandler) dismissalHandler(*this);
}

std::vector<std::shared_ptr<KeyCommand>> ColorViewController::keyCommands() const {
    // The method is const but the commands call methods that change the editor, hence the cast.
    // The pointer is weak, so a command that outlives the editor does nothing.
    std::weak_ptr<ColorViewController> weak = std::const_pointer_cast<ColorViewController>(self<ColorViewController>());
    auto command = [weak](const std::string& input, unsigned flags, std::optional<std::string> title,
                          void (ColorViewController::*action)()) {
        return ResponderUtils::keyCommandWithInput(input, flags, title, [weak, action](KeyCommand&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    return {command(KeyInputEscape, 0, std::string("Cancel"), &ColorViewController::cancel),
            command("w", KeyModifierCommand, std::nullopt, &ColorViewController::cancel),
            command("\r", 0, std::nullopt, &ColorViewController::performDefaultAction)};
}

}  // namespace lumigra
