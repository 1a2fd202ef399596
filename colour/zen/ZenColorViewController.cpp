/*
 * Keeps one edited colour in step with two pickers, two slot buttons, a grid of cells and the
 * document. Input from each of them ends in setColor, which refreshes the controls and posts a
 * continuous change; colorDidChange then finishes the edit by writing the slot, posting the final
 * change and rebuilding the grid. The grid shows colorSet_, and its callbacks come back as indexes
 * into that vector, so the two are renewed together. Notifications from the document are followed
 * only between appearing and disappearing.
 */
#include "colour/zen/ZenColorViewController.h"

#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/model/ColorConversions.h"
#include "colour/model/ColorMixing.h"
#include "documents/Document.h"
#include "platform/view/menus/MenuViewController.h"
#include "ui/foundation/Localization.h"

#include <cmath>

namespace lumigra {

using namespace platform;

std::shared_ptr<ZenColorViewController> ZenColorViewController::zenColorViewControllerWithColorKey(
    std::shared_ptr<ColourCanvas> canvas, const std::string& colorKey) {
    auto zen = ViewController::make<ZenColorViewController>();
    // Canvas and key must be in place before the view loads, because viewDidLoad reads both to
    // choose the slot and its colour.
    zen->canvas_ = std::move(canvas);
    zen->colorKey_ = colorKey;
    zen->preferredContentSize = {kPreferredWidth, kPreferredHeight};
    return zen;
}

void ZenColorViewController::post(UserInfo info) {
    NotificationCenter::defaultCenter().post(ColourNotification::ZenColorDidChange, this, std::move(info));
}

// MARK: the edited colour

void ZenColorViewController::setColor(const Color& color) {
    color_ = color;
    loadViewIfNeeded();
    const HSB hsb = hsbOfColor(color);
    huePicker_->setHue(hsb.hue);
    fieldPicker_->setSaturation(hsb.saturation);
    fieldPicker_->setLightness(hsb.brightness);
    fieldPicker_->setHue(hsb.hue);
    if (auto button = selectedButton()) {
        button->setDrawable(color);
        button->layer()->setBorderColor(ViewColor::black());
    }
    // Posted as continuous even for a single tap. The document is not written here; callers that
    // mean the change to last go on to colorDidChange.
    post({{ColourNotification::kContinuous, true}, {ColourNotification::kColor, color}});
}

bool ZenColorViewController::canAddColor() const {
    auto mixer = canvas_ ? canvas_->colorMixer() : nullptr;
    auto document = canvas_ ? canvas_->document() : nullptr;
    // Adding is refused while erasing, without a document, and for a colour the document already
    // lists, which keeps duplicates out.
    return !(mixer && mixer->isErasing()) && document && !document->containsColor(color_);
}

void ZenColorViewController::updateColorSet() {
    auto document = canvas_ ? canvas_->document() : nullptr;
    colorSet_ = zenColorSet(document ? document->colors() : std::vector<Color>{}, color_, canAddColor());
}

double ZenColorViewController::gridHeight() const {
    // Rounds up to whole rows: 17 items give (17 + 7) / 8 = 3. A cell is (320 - 32) / 8 = 36 high,
    // so the grid is 108 high; from four rows on it stays at 144.
    const int rows = int((colorSet_.size() + kColorsPerRow - 1) / kColorsPerRow);
    return std::round((kPreferredWidth - 2 * kCollectionViewMargin) / kColorsPerRow * std::min(rows, kMaximumRows));
}

void ZenColorViewController::colorWillChange() {
    // Runs before setColor, so color_ is still the old colour, the one to compare against.
    // Vertical displays get no comparison.
    if (canvas_ && !canvas_->isVerticalDisplay()) canvas_->presentColorComparison(color_);
}


void ZenColorViewController::colorDidChange() {
    if (canvas_) canvas_->dismissColorComparison(true);
    updateDocumentColor();
    // The set has to be rebuilt before the reload, which hands it to the grid. Whether the add
    // cell appears depends on the colour just finished.
    updateColorSet();
    reloadGrid();
}

void ZenColorViewController::updateDocumentColor() {
    if (auto document = canvas_ ? canvas_->document() : nullptr) {
        // The selected button decides the slot; whatever is not the second button writes slot 0.
        if (selectedButton() == color1Button_) document->setColor1(color_);
        else document->setColor0(color_);
    }
    // The final change is posted even without a document, and after the slot has been written, so
    // listeners find the document up to date.
    post({{ColourNotification::kContinuous, false}, {ColourNotification::kColor, color_}});
}

void ZenColorViewController::updateTracking(bool& flag, bool dragging) {
    // The flag tells the caller what to do next: false after this call means the edit is complete.
    // Changes with dragging true, true, false leave the flag true, true, false, so colorWillChange
    // runs on the first and the caller finishes on the third.
    if (!flag) {
        flag = true;
        colorWillChange();
    } else if (!dragging) {
        flag = false;
    }
}

void ZenColorViewController::hueDidChange() {
    updateTracking(hueTracking_, huePicker_->isDragging());
    // Saturation and brightness are kept from the edited colour and only the hue is taken from the
    // strip. Alpha becomes 1, so a picked colour is opaque whatever the old one was.
    HSB hsb = hsbOfColor(color_);
    hsb.hue = huePicker_->hue();
    hsb.alpha = 1;
    setColor(colorOfHSB(hsb));
    // setColor has to come first, since colorDidChange writes color_ into the document.
    if (!hueTracking_) colorDidChange();
}

void ZenColorViewController::saturationLightnessDidChange() {
    updateTracking(fieldTracking_, fieldPicker_->isDragging());
    const HSB hsb = hsbOfColor(color_);
    // The mirror of hueDidChange: here the hue is kept and the field supplies the other two
    // components, again at full alpha.
    setColor(colorOfHSB({hsb.hue, fieldPicker_->saturation(), fieldPicker_->lightness(), 1}));
    if (!fieldTracking_) colorDidChange();
}

void ZenColorViewController::selectSlot(int slot) {
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!document) return;
    // Has to run before selectedButton_ moves on, because selectedButton() answers with the old
    // slot until then.
    if (auto previous = selectedButton(); previous && previous->drawable()) previous->setDrawable(*previous->drawable());
    selectedButton_ = slot == 0 ? color0Button_ : color1Button_;
    // The new button is already selected, so setColor paints that one. colorDidChange then writes
    // the same colour back to its slot and posts it as final, which makes the slot's colour the
    // current one for listeners.
    setColor(slot == 0 ? document->color0() : document->color1());
    colorDidChange();
    // The reload inside colorDidChange selects without scrolling; this second pass brings the cell
    // into view.
    updateItemSelection(true);
}

void ZenColorViewController::dismiss() {
    if (canvas_) canvas_->dismissZenColor(true);
}

// MARK: grid

void ZenColorViewController::reloadGrid() {
    // There is no grid until loadView has run.
    if (!grid_) return;
    grid_->reload(colorSet_);
    updateItemSelection(false);
    // A different number of rows changes the grid's height, and the field above it takes up the
    // difference.
    view()->setNeedsLayout();
}

void ZenColorViewController::updateItemSelection(bool scroll) {
    if (!grid_) return;
    auto mixer = canvas_ ? canvas_->colorMixer() : nullptr;
    // While the mixer is erasing, the eraser cell is the selected one and the edited colour's cell
    // is not.
    const ColorBarItem wanted = mixer && mixer->isErasing() ? ColorBarItem{EraserItem{}} : ColorBarItem{ColorItem{color_}};
    grid_->selectIndex(indexOfItem(colorSet_, wanted), scroll);
}

bool ZenColorViewController::shouldSelectItemAtIndex(std::size_t index) {
    // The add cell may be out of date, as erasing can begin after the set was built. Refusing it
    // puts the selection back on the current item.
    if (index < colorSet_.size() && isAddColorItem(colorSet_[index]) && !canAddColor()) {
        updateItemSelection(false);
        return false;
    }
    return true;
}

void ZenColorViewController::didSelectItemAtIndex(std::size_t index) {
    if (index >= colorSet_.size()) return;
    // A copy, because the add and colour branches replace colorSet_ and a reference into it would
    // dangle.
    const ColorBarItem item = colorSet_[index];
    if (isAddColorItem(item)) {
        if (auto document = canvas_ ? canvas_->document() : nullptr) document->addColor(color_);
        // The document now holds the colour, so the rebuilt set has no add cell for it and the
        // selection lands on the colour's own cell.
        updateColorSet();
        reloadGrid();
        updateItemSelection(true);
    } else if (auto color = itemColor(item)) {
        setColor(*color);
        colorDidChange();
        updateItemSelection(true);
    } else if (isEraserItem(item)) {
        // Erasing leaves color_ and the document's slot as they were. The mixer's flag is not set
        // here but by whoever handles the notification.
        post({{ColourNotification::kContinuous, false}, {ColourNotification::kErasing, true}});
    }
}

std::shared_ptr<Menu> ZenColorViewController::menuForItemAtIndex(std::size_t index) {
    if (index >= colorSet_.size()) return nullptr;
    auto color = itemColor(colorSet_[index]);
    if (!color) return nullptr;
    const std::string hex = colorHexString(*color);
    if (hex == "#000000" || hex == "#ffffff") return nullptr;
    std::weak_ptr<ZenColorViewController> weak = self<ZenColorViewController>();
    auto menu = std::make_shared<Menu>();
    // The handlers keep the cell's colour by value, since the index may mean another cell by the
    // time an action is chosen. The replacement, in contrast, is color_ as it stands at that
    // moment.
    const Color cellColor = *color;
    MenuAction update;
    update.title = localizedValue("Update color");
    update.handler = [weak, cellColor] {
        auto self = weak.lock();
        auto document = self && self->canvas_ ? self->canvas_->document() : nullptr;
        if (document) document->replaceColor(cellColor, self->color_);
    };
    menu->children.push_back(update);
    MenuAction remove;
    remove.title = localizedValue("Delete color");
    remove.handler = [weak, cellColor] {
        auto self = weak.lock();
        auto document = self && self->canvas_ ? self->canvas_->document() : nullptr;
        if (document) document->removeColor(cellColor);
    };
    remove.destructive = true;
    menu->children.push_back(remove);
    return menu;
}

// MARK: view

void ZenColorViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.13, 0.96));
    root->layer()->setCornerRadius(14);
    // The controller owns the view and its controls, so the closures below hold it weakly to avoid
    // a cycle.
    std::weak_ptr<ZenColorViewController> weak = self<ZenColorViewController>();
    color0Button_ = ColorButton::colorButton();
    color1Button_ = ColorButton::colorButton();
    for (int slot = 0; slot < 2; ++slot) {
        const auto& button = slot == 0 ? color0Button_ : color1Button_;
        button->lightBorderColor = ViewColor::gray(0.6);
        button->addAction([weak, slot](Control&) { if (auto s = weak.lock()) s->selectSlot(slot); },
                          ControlEventTouchUpInside);
        root->addSubview(button);
    }
    okButton_ = Button::create(ButtonType::System);
    okButton_->setTitle(localizedValue("OK"), ControlStateNormal);
    okButton_->setTitleColor(ViewColor::white(), ControlStateNormal);
    okButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->dismiss(); }, ControlEventTouchUpInside);
    root->addSubview(okButton_);
    huePicker_ = ColorHuePicker::huePicker();
    huePicker_->addAction([weak](Control&) { if (auto s = weak.lock()) s->hueDidChange(); }, ControlEventValueChanged);
    fieldPicker_ = ColorSaturationBrightnessPicker::picker();
    fieldPicker_->addAction([weak](Control&) { if (auto s = weak.lock()) s->saturationLightnessDidChange(); },
                            ControlEventValueChanged);
    root->addSubview(huePicker_);
    root->addSubview(fieldPicker_);
    grid_ = ColorCellsView::cellsView(kColorsPerRow);
    grid_->shouldSelect = [weak](std::size_t index) {
        auto self = weak.lock();
        // With the controller gone, every selection is refused.
        return self && self->shouldSelectItemAtIndex(index);
    };
    grid_->didSelect = [weak](std::size_t index) {
        if (auto self = weak.lock()) self->didSelectItemAtIndex(index);
    };
    grid_->prepareCell = [weak](ColorSwatch& cell, const ColorBarItem&, std::size_t index) {
        cell.setRemovable(false);
        cell.modifyHandler = nullptr;
        auto self = weak.lock();
        // The menu is built here only to learn whether this cell has one; black, white, the eraser
        // and the add cell do not.
        if (!self || !self->menuForItemAtIndex(index)) return;
        cell.presentMenu = [weak, index](ColorSwatch& swatch) {
            auto zen = weak.lock();
            // Built afresh at the press, because the colour set may have changed since the cell
            // was prepared.
            auto menu = zen ? zen->menuForItemAtIndex(index) : nullptr;
            if (!menu) return;
            zen->presentViewController(MenuViewController::create(menu, swatch.convertRectTo(swatch.bounds(), nullptr)), true);
        };
    };
    root->addSubview(grid_);
    setView(root);
}

void ZenColorViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Size size = view()->bounds().size;
    const double m = kCollectionViewMargin;
    color0Button_->setFrame({{m, m}, {44, 44}});
    color1Button_->setFrame({{m + 52, m}, {44, 44}});
    okButton_->setFrame({{size.width - m - 60, m}, {60, 44}});
    // OK is the panel's own way to close and is shown on vertical displays only.
    okButton_->setHidden(!(canvas_ && canvas_->isVerticalDisplay()));
    huePicker_->setFrame({{m, m + 56}, {size.width - 2 * m, 44}});
    // The buttons and hue strip are placed from the top, the grid from the bottom, and the field
    // gets what is left. At 568 high with two rows the grid is 72 high and starts at 480, the
    // field starts at 128 and is 480 - 12 - 128 = 340 high. Too little room gives a height of 0,
    // not a negative one.
    const double gridHeight = this->gridHeight();
    const double gridTop = size.height - m - gridHeight;
    const double fieldTop = m + 56 + 44 + 12;
    fieldPicker_->setFrame({{m, fieldTop}, {size.width - 2 * m, std::max(0.0, gridTop - 12 - fieldTop)}});
    grid_->setFrame({{m, gridTop}, {size.width - 2 * m, gridHeight}});
}

void ZenColorViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (document) {
        color0Button_->setDrawable(document->color0());
        color1Button_->setDrawable(document->color1());
    }
    const bool first = colorKey_ == kColor0Key;
    // Any key other than kColor0Key selects the second slot. The selection must precede setColor,
    // which paints the selected button.
    selectedButton_ = first ? color0Button_ : color1Button_;
    // This posts only a continuous change and writes nothing to the document, so opening the panel
    // does not count as a choice.
    setColor(document ? (first ? document->color0() : document->color1()) : Color::black());
    updateColorSet();
    reloadGrid();
    updateItemSelection(true);
}

void ZenColorViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observe(true);
}

void ZenColorViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    observe(false);
}

void ZenColorViewController::observe(bool on) {
    // Emptying the list first keeps repeated calls from piling up observers. They are tied to the
    // document present now; another document needs a new call.
    observers_.clear();
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!on || !document) return;
    std::weak_ptr<ZenColorViewController> weak = self<ZenColorViewController>();
    auto& center = NotificationCenter::defaultCenter();
    auto slotUpdated = [weak](int slot) {
        return [weak, slot](const Notification& note) {
            auto self = weak.lock();
            // A notification without a colour is ignored. Otherwise only the slot's button
            // follows; color_ and the pickers keep the edited colour.
            const Color* color = note.info<Color>(DocumentNotification::kUpdatedColor);
            if (!self || !color) return;
            (slot == 0 ? self->color0Button_ : self->color1Button_)->setDrawable(*color);
            // The black border marks the selected slot and is set again whichever slot was
            // updated.
            if (auto selected = self->selectedButton()) selected->layer()->setBorderColor(ViewColor::black());
        };
    };
    observers_.push_back(center.addObserver(DocumentNotification::Color0DidUpdate, document.get(), slotUpdated(0)));
    observers_.push_back(center.addObserver(DocumentNotification::Color1DidUpdate, document.get(), slotUpdated(1)));
    observers_.push_back(center.addObserver(DocumentNotification::ColorsDidUpdate, document.get(), [weak](const Notification&) {
        auto self = weak.lock();
        if (!self) return;
        self->updateColorSet();
        self->reloadGrid();
    }));
}

}  // namespace lumigra
