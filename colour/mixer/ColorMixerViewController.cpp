/*
 * Runs the panel that chooses what the screen paints with: colour 0, colour 1, or a mix of the two
 * set on a strip. The strip's value decides the choice, with 0 and 1 meaning the slots themselves,
 * and the current colour, the key and the button marks are derived from it. Three states decide
 * which controls show. Edits made here are stored and then written to the document, whose own
 * updates come back through observers and are stored without a second write. User actions post a
 * notification; the plain setters do not.
 */
#include "colour/mixer/ColorMixerViewController.h"

#include "app/preferences/Preferences.h"
#include "colour/editor/ColorViewController.h"
#include "colour/host/ColourNotifications.h"
#include "colour/model/ColorItems.h"
#include "colour/model/ColorMixing.h"
#include "documents/Document.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/graphics/ColorUtils.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

namespace {

// On unless switched off: a preference that is not registered or has no value counts as on.
bool mixerPreferenceOn() {
    auto preference = Preference::preferenceWithIdentifier("color-mixer");
    return !preference || preference->value().isNull() || preference->value().boolValue();
}

std::shared_ptr<Button> symbolButton(const std::string& symbol) {
    auto button = Button::create(ButtonType::System);
    button->setImage(systemSymbolImage(symbol, 17, ViewColor::white()), ControlStateNormal);
    button->setContentEdgeInsets({6, 6, 6, 6});
    return button;
}

}  // namespace

std::shared_ptr<ColorMixerViewController> ColorMixerViewController::colorMixerViewController(
    std::shared_ptr<ColourCanvas> canvas) {
    auto mixer = ViewController::make<ColorMixerViewController>();
    mixer->canvas_ = std::move(canvas);
    mixer->preferredContentSize = {260, 52};
    return mixer;
}

// Before the view loads there is no strip, and 1.0 selects colour 1, the same value loadView()
// gives the strip.
double ColorMixerViewController::value() const { return strip_ ? strip_->value() : 1.0; }
Color ColorMixerViewController::color() const { return mixedColor(color0_, color1_, value()); }
std::string ColorMixerViewController::colorKey() const { return mixerColorKey(value()); }

// MARK: colours

void ColorMixerViewController::applyColor(int slot, const Color& color, bool writeToDocument) {
    Color& stored = slot == 0 ? color0_ : color1_;
    // An unchanged colour ends here, before the document is touched. Since the new colour is also
    // stored ahead of the document write, an update coming back from that write finds the slot
    // already holding it and stops.
    if (ColorUtils::compare(stored, color) == 0) return;
    stored = color;
    // Loading creates the buttons and the strip from the stored colours, so the colour is stored
    // first.
    loadViewIfNeeded();
    (slot == 0 ? color0Button_ : color1Button_)->setDrawable(color);
    if (slot == 0) strip_->setColor0(color);
    else strip_->setColor1(color);
    // While erasing, this puts the eraser image back on colour 1's button, which setDrawable()
    // above has just replaced with the colour.
    updateColorButtons();
    comparisonView_->setColor0(strip_->color());
    if (!writeToDocument) return;
    if (auto document = canvas_ ? canvas_->document() : nullptr) {
        if (slot == 0) document->setColor0(color);
        else document->setColor1(color);
    }
}

void ColorMixerViewController::setColor0(const Color& color) { applyColor(0, color, true); }
void ColorMixerViewController::setColor1(const Color& color) { applyColor(1, color, true); }

void ColorMixerViewController::setValue(double value) {
    loadViewIfNeeded();
    strip_->setValue(value);
    updateColorButtons();
    comparisonView_->setColor0(strip_->color());
}

// Copies both slots with writing turned off and selects colour 1. Without a document the panel
// keeps its present colours and value.
void ColorMixerViewController::mirrorDocument() {
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!document) return;
    applyColor(0, document->color0(), false);
    applyColor(1, document->color1(), false);
    setValue(1);
}

void ColorMixerViewController::setErasing(bool erasing) {
    erasing_ = erasing;
    // This may leave the state as it is and then refreshes nothing, so the buttons are updated
    // separately to swap the eraser image in or out.
    updateState();
    updateColorButtons();
}

// MARK: state

void ColorMixerViewController::updateState() {
    const bool vertical = canvas_ && canvas_->isVerticalDisplay();
    const bool zen = canvas_ && canvas_->isZenModeEnabled();
    // Two colours need a display that is not vertical, no erasing, no zen mode and the preference
    // on. Only oneColor is raised to twoColors, so a refresh during mixing does not interrupt it;
    // a failed condition forces oneColor, from mixing too.
    if (!vertical && !erasing_ && !zen && mixerPreferenceOn()) {
        if (state_ == oneColor) setState(twoColors);
    } else {
        setState(oneColor);
    }
}

// exitState() reads the old state and enterState() the new one, so the assignment has to stand
// between them. The early return keeps a repeated request from closing the colour bars or moving
// the value.
void ColorMixerViewController::setState(int state) {
    if (state == state_) return;
    exitState();
    state_ = state;
    enterState();
}

void ColorMixerViewController::exitState() {
    const double v = value();
    if (state_ == mixing && v > 0 && v < 1) {
        // Leaving the strip between its ends keeps the mixed colour as colour 1.
        setColor1(strip_->color());
        // With the strip at 0.3, colour 1 has just become the 0.3 mix. Left at 0.3, the strip
        // would mix that new colour with colour 0 once more, so the value moves to 1, where the
        // kept colour shows unchanged.
        setValue(1);
    }
}

void ColorMixerViewController::enterState() {
    if (canvas_) canvas_->dismissColorBars(false);
    loadViewIfNeeded();
    // Colour 0's button is hidden in this state, so a value of 0 would paint with a slot that is
    // not on show.
    if (state_ == oneColor) setValue(1);
    showControlsOfState();
    updateColorButtons();
    view()->setNeedsLayout();
}

void ColorMixerViewController::showControlsOfState() {
    color0Button_->setHidden(state_ == oneColor);
    strip_->setHidden(state_ != mixing);
    mixerButton_->setHidden(state_ != twoColors);
    cancelButton_->setHidden(state_ != mixing);
    // The stack places only the views shown when it makes its constraints: without a
    // rebuild, hidden controls would keep their room and push the shown ones out.
    stackView_->rebuild();
    if (widthConstraint_) widthConstraint_->setConstant(fittingWidth());
}

// Counts the width from what is shown, so the hidden flags must be set before it is called. In
// oneColor it is 16 + 36 = 52; in twoColors, with a plus button no wider than 36, it is 16 + 3 *
// 36 + 2 * 8 = 140.
double ColorMixerViewController::fittingWidth() const {
    if (!stackView_) return preferredContentSize.width;
    // The stack's margins, then each shown control at its own width.
    double width = 16;
    int shown = 0;
    for (const auto& v : stackView_->arrangedSubviews()) {
        if (v->isHidden()) continue;
        double w = v == strip_ ? kStripWidth : 36;
        if (v == mixerButton_ || v == cancelButton_) w = std::max(w, v->intrinsicContentSize().width);
        width += w;
        ++shown;
    }
    return width + stackView_->spacing() * std::max(0, shown - 1);
}

// Derives the selected button and the marks from state and value. In oneColor, colour 1 is
// selected but not marked; between the ends, say at 0.4, neither button is selected; at 0 or 1 the
// matching one is selected and marked. Does nothing until the view has loaded.
void ColorMixerViewController::updateColorButtons() {
    if (!color0Button_) return;
    const double v = value();
    std::shared_ptr<ColorButton> selected;
    if (state_ == oneColor) {
        selected = color1Button_;
        color1Button_->setButtonState(0);
        color0Button_->setButtonState(0);
    } else if (v > 0 && v < 1) {
        color0Button_->setButtonState(0);
        color1Button_->setButtonState(0);
    } else {
        selected = v >= 1 ? color1Button_ : color0Button_;
        color1Button_->setButtonState(v >= 1 ? 1 : 0);
        color0Button_->setButtonState(v >= 1 ? 0 : 1);
    }
    selectedButton_ = selected;
    if (erasing_) color1Button_->setDrawable(eraserImage());
    else color1Button_->setDrawable(color1_);
    if (canvas_) {
        // Between the ends the canvas button is given neither a colour nor the eraser. The eraser
        // is reported only with colour 1 selected, the button that carries its image.
        if (!selected) canvas_->showOnColorButton(std::nullopt, false);
        else if (selected == color1Button_ && erasing_) canvas_->showOnColorButton(std::nullopt, true);
        else canvas_->showOnColorButton(selected == color0Button_ ? color0_ : color1_, false);
    }
}

// MARK: actions

void ColorMixerViewController::postColorDidChange(const std::optional<Color>& color) {
    UserInfo info;
    // A mere change of selection passes no colour and the key is left out, so receivers must
    // expect it to be missing. Posting with this as the sender lets the host listen to its own
    // mixer alone.
    if (color) info[ColourNotification::kColor] = *color;
    NotificationCenter::defaultCenter().post(ColourNotification::MixerColorDidChange, this, std::move(info));
}

void ColorMixerViewController::chooseButton(const std::shared_ptr<ColorButton>& button) {
    // The first tap selects; a tap on the selected button opens its colour bar. Between the ends
    // nothing is selected, so a tap moves the value to that button's end and the mix is not kept.
    if (button == selectedButton()) {
        if (canvas_) canvas_->presentColorBar(button == color0Button_ ? kColor0Key : kColor1Key,
                                              button == color0Button_ ? std::shared_ptr<View>(color0Button_) : nullptr);
        return;
    }
    setValue(button == color0Button_ ? 0 : 1);
    if (canvas_) canvas_->dismissColorBars(true);
    postColorDidChange(std::nullopt);
    helpBubbleWasAnswered("canvas.modify-color");
}

void ColorMixerViewController::longPressButton(const std::shared_ptr<ColorButton>& button) {
    // Selecting first makes the edited slot the one painted with. The test matters: for a button
    // already selected, chooseButton() would open the colour bar instead.
    if (button != selectedButton()) chooseButton(button);
    // While erasing, colour 1's button holds an image and not a colour, so no editor opens for it.
    if (button->drawable() && std::holds_alternative<Color>(*button->drawable())) {
        presentColorPickerWithSender(button);
        helpBubbleWasAnswered("canvas.long-press-edit-color");
    }
}

void ColorMixerViewController::enterMixing() {
    setState(mixing);
    helpBubbleWasAnswered("canvas.color-mixer");
}

void ColorMixerViewController::helpBubbleWasAnswered(const std::string& identifier) {
    // The user found what the bubble points at: it goes, and for good.
    if (!canvas_) return;
    canvas_->disableHelpBubble(identifier);
    canvas_->dismissHelpBubble(identifier);
}
// Leaves through exitState(), so a mix between the ends is kept as colour 1 and not thrown away.
void ColorMixerViewController::cancelMixing() { setState(twoColors); }

void ColorMixerViewController::presentColorPickerWithSender(const std::shared_ptr<ColorButton>& sender) {
    // Without a sender, or with one that shows no plain colour, the current colour is edited,
    // which may be a mix.
    const Color edited = sender && sender->drawable() && std::holds_alternative<Color>(*sender->drawable())
                             ? std::get<Color>(*sender->drawable())
                             : color();
    auto document = canvas_ ? canvas_->document() : nullptr;
    unsigned actions = ColorActionAdd;
    // Modify replaces a colour in the document, so it is offered only when the document contains
    // this one.
    if (document && document->containsColor(edited)) actions |= ColorActionModify;
    auto editor = ColorViewController::colorViewControllerWithColor(edited, actions);
    std::weak_ptr<ColorMixerViewController> weak = self<ColorMixerViewController>();
    // Fixed when the editor opens, so the result goes to the slot it was opened for even if the
    // selection changes meanwhile.
    const std::string key = !sender ? colorKey() : sender == color0Button_ ? kColor0Key : kColor1Key;
    editor->completionHandler = [weak, key, edited](const Color& color, unsigned action) {
        auto self = weak.lock();
        if (!self) return;
        auto doc = self->canvas_ ? self->canvas_->document() : nullptr;
        if (!doc) return;
        // Replacing comes before the slot is set: it names the colour to replace by what the slot
        // still holds, which the setter below overwrites.
        if (action == ColorActionModify) doc->replaceColor(key == kColor0Key ? self->color0_ : self->color1_, color);
        else if (action == ColorActionAdd) doc->addColor(color);
        else return;
        if (key == kColor0Key) self->setColor0(color);
        else self->setColor1(color);
        self->postColorDidChange(color);
        (void)edited;
    };
    if (canvas_) canvas_->presentColorEditor(editor);
}

void ColorMixerViewController::stripDidChange() {
    // A hidden comparison marks the first change of a gesture. Whether it is a scroll or a drag is
    // noted then, and its end is judged by the same kind.
    if (comparisonView_->isHidden()) {
        comparisonView_->setHidden(false);
        if (canvas_) canvas_->dismissColorBars(true);
        scrolling_ = strip_->isScrolling();
    }
    // A change with neither a scroll nor a drag in progress counts as ended at once, so a single
    // jump still posts its colour.
    const bool ended = scrolling_ ? !strip_->isScrolling() : !strip_->isDragging();
    if (ended) {
        comparisonView_->setHidden(true);
        // The final colour becomes the reference the next gesture is compared with.
        comparisonView_->setColor0(strip_->color());
        postColorDidChange(strip_->color());
    } else {
        comparisonView_->setColor1(strip_->color());
        const Rect s = strip_->frame();
        comparisonView_->setFrame({{s.origin.x + strip_->value() * s.size.width - kComparisonSize.width / 2,
                                    s.origin.y - kComparisonSize.height - 4},
                                   kComparisonSize});
    }
    updateColorButtons();
}

// MARK: view

void ColorMixerViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.15, 0.92));
    root->layer()->setCornerRadius(12);
    std::weak_ptr<ColorMixerViewController> weak = self<ColorMixerViewController>();

    color0Button_ = ColorButton::colorButton();
    color1Button_ = ColorButton::colorButton();
    // The closures hold weak references because this controller owns the controls they belong to;
    // strong ones would form a cycle.
    for (const auto& button : {color0Button_, color1Button_}) {
        button->borderStyle = ColorButtonBorderLight;
        std::weak_ptr<ColorButton> weakButton = button;
        button->addAction([weak, weakButton](Control&) {
            auto self = weak.lock();
            auto b = weakButton.lock();
            if (self && b) self->chooseButton(b);
        }, ControlEventTouchUpInside);
        auto press = LongPressGestureRecognizer::create([weak, weakButton](GestureRecognizer& recognizer) {
            auto self = weak.lock();
            auto b = weakButton.lock();
            if (!self || !b || recognizer.state() != GestureState::Began) return;
            recognizer.setEnabled(false);  // cancelled: the tap does not follow
            recognizer.setEnabled(true);
            self->longPressButton(b);
        });
        button->addGestureRecognizer(press);
        button->setDrawable(button == color0Button_ ? color0_ : color1_);
    }
    mixerButton_ = symbolButton("plus");
    mixerButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->enterMixing(); }, ControlEventTouchUpInside);
    cancelButton_ = symbolButton("xmark");
    cancelButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->cancelMixing(); }, ControlEventTouchUpInside);
    strip_ = ColorMixerStrip::strip();
    strip_->setColor0(color0_);
    strip_->setColor1(color1_);
    strip_->setValue(1);
    strip_->addAction([weak](Control&) { if (auto s = weak.lock()) s->stripDidChange(); }, ControlEventValueChanged);

    stackView_ = StackView::create(LayoutAxis::Horizontal);
    stackView_->setAlignment(StackAlignment::Center);
    stackView_->setSpacing(8);
    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const std::shared_ptr<View>& v : std::vector<std::shared_ptr<View>>{color0Button_, mixerButton_, strip_,
                                                                             cancelButton_, color1Button_})
        stackView_->addArrangedSubview(v);
    root->addSubview(stackView_);
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{
        stackView_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 8),
        stackView_->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -8),
        stackView_->centerYAnchor().constraintEqualTo(root->centerYAnchor(), 0),
        strip_->heightAnchor().constraintEqualToConstant(36),
        strip_->widthAnchor().constraintGreaterThanOrEqualToConstant(120)};
    // The panel is as wide as what it shows (placed by its presenter's edges alone).
    widthConstraint_ = root->widthAnchor().constraintEqualToConstant(preferredContentSize.width);
    // Just below a required priority, so a width demanded by the presenter wins instead of
    // conflicting.
    widthConstraint_->setPriority(999);
    constraints.push_back(widthConstraint_);
    for (const auto& button : {color0Button_, color1Button_}) {
        constraints.push_back(button->widthAnchor().constraintEqualToConstant(36));
        constraints.push_back(button->heightAnchor().constraintEqualToConstant(36));
    }
    LayoutConstraint::activateConstraints(constraints);

    comparisonView_ = ColorComparisonView::comparisonView({{0, 0}, kComparisonSize});
    comparisonView_->setBorderWidth(2);
    // Must start hidden, since stripDidChange() takes that as the sign of a new gesture.
    comparisonView_->setHidden(true);
    // Added to the root and not to the stack, so showing it takes no room from the row of
    // controls.
    root->addSubview(comparisonView_);
    setView(root);
}

void ColorMixerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The panel starts in the two-colour state without entering it.
    showControlsOfState();
    View::performWithoutAnimation([&] { updateState(); });
    // updateState() changes nothing when twoColors already fits, so the buttons are brought up to
    // date here.
    updateColorButtons();
}

void ColorMixerViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // The display may have become vertical or stopped being so, which decides whether two colours
    // are allowed.
    View::performWithoutAnimation([&] { updateState(); });
}

void ColorMixerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observe(true);
}

void ColorMixerViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    observe(false);
}

void ColorMixerViewController::observe(bool on) {
    // The old observers go first because both installing and appearing switch this on, and two
    // sets would handle an update twice.
    observers_.clear();
    preferenceObservation_ = {};
    if (!on) return;
    // The document is looked up once per call, so following a different one takes another call.
    // Without a document, only zen mode and the preference are followed.
    auto document = canvas_ ? canvas_->document() : nullptr;
    std::weak_ptr<ColorMixerViewController> weak = self<ColorMixerViewController>();
    auto& center = NotificationCenter::defaultCenter();
    if (document) {
        // The document already holds the colour: it is mirrored, not written back.
        auto follow = [weak](int slot) {
            return [weak, slot](const Notification& note) {
                auto self = weak.lock();
                const Color* color = note.info<Color>(DocumentNotification::kUpdatedColor);
                if (!self || !color) return;
                self->applyColor(slot, *color, false);
                // The slot number doubles as the strip's value: an update of slot 0 moves it to 0,
                // one of slot 1 to 1. The updated slot is thus selected even when its colour was
                // unchanged and applyColor() returned early.
                self->setValue(slot);
            };
        };
        observers_.push_back(center.addObserver(DocumentNotification::Color0DidUpdate, document.get(), follow(0)));
        observers_.push_back(center.addObserver(DocumentNotification::Color1DidUpdate, document.get(), follow(1)));
    }
    observers_.push_back(center.addObserver("CanvasZenModeDidChangeNotification", nullptr, [weak](const Notification&) {
        if (auto self = weak.lock()) self->updateState();
    }));
    if (auto preference = Preference::preferenceWithIdentifier("color-mixer"))
        preferenceObservation_ = preference->observeValue(ObserveNew, [weak](const Change<Value>&) {
            if (auto self = weak.lock()) self->updateState();
        });
}

}  // namespace lumigra
