/*
 * Shows a document's colours, with an optional eraser row, below a column of buttons. Colours flow
 * from the document into colorSet_, through dataSource() and on to the cells. Taps go to the
 * current state object, which either selects the item or removes its colour. A selection is
 * written to the document and announced by notification, while changes in the document or mixer
 * come back through observers that refresh the list, the highlight and the options. A state is
 * first set when the view loads, after the colours have been read.
 */
#include "colour/bar/ColorBarViewController.h"

#include "colour/bar/ColorBarPinImage.h"
#include "colour/editor/ColorViewController.h"
#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/model/ColorMixing.h"
#include "documents/Document.h"
#include "platform/view/controls/SystemSymbols.h"
#include "ui/views/BubbleChildPresenter.h"

namespace lumigra {

using namespace platform;

namespace {
// An empty symbol leaves the button without an image; the pin button is made this way and gets its
// own image afterwards.
std::shared_ptr<Button> barButton(const std::string& symbol, const std::string& title = {}) {
    auto button = Button::create(ButtonType::System);
    if (!symbol.empty()) button->setImage(systemSymbolImage(symbol, 17, ViewColor::white()), ControlStateNormal);
    if (!title.empty()) {
        button->setTitle(title, ControlStateNormal);
        button->setTitleColor(ViewColor::white(), ControlStateNormal);
    }
    return button;
}
constexpr double kButtonHeight = 44;
const std::string kPinBubble = "colorbar.pin-bar";
const std::string kPalettesBubble = "colorbar.palettes";
const std::string kEraserBubble = "colorbar.color-eraser";
// Beside the bar: arrows to the left or right, at any place along the bubble.
constexpr std::uint64_t kSideArrows = BubbleArrowLeft | BubbleArrowRight;
}  // namespace

std::shared_ptr<ColorBarViewController> ColorBarViewController::colorBarViewControllerWithColorKey(
    std::shared_ptr<ColourCanvas> canvas, const std::string& colorKey) {
    auto bar = ViewController::make<ColorBarViewController>();
    bar->canvas_ = std::move(canvas);
    bar->colorKey_ = colorKey;
    // With 0 every option test fails, so in the select state a bar for another key shows neither
    // option buttons nor an eraser row.
    bar->defaultOptions_ = colorKey == kColor1Key ? 31 : 0;
    return bar;
}

// MARK: list

std::vector<ColorBarItem> ColorBarViewController::dataSource() const {
    // Row numbers refer to this combined list, not to colorSet_: when the eraser is offered it
    // takes row 0, and the colour at colorSet_[2] is row 3.
    std::vector<ColorBarItem> list;
    if (currentOptions_ & ColorBarOptionEraser) list.emplace_back(EraserItem{});
    list.insert(list.end(), colorSet_.begin(), colorSet_.end());
    return list;
}

std::optional<std::size_t> ColorBarViewController::indexOfItem(const ColorBarItem& item) const {
    return lumigra::indexOfItem(dataSource(), item);
}

// Counts the same buttons that viewDidLayoutSubviews() stacks, so a view of this height fits them
// and every row. Three visible buttons give 3 * 44 = 132, plus the rows. Before loadView() the
// buttons are null and only the rows count.
Size ColorBarViewController::preferredSize() const {
    double height = 0;
    for (const auto& button : {addButton_, removeButton_, paletteButton_, pinButton_, helpButton_, validateButton_})
        if (button && !button->isHidden()) height += kButtonHeight;
    for (const auto& item : dataSource()) height += itemSize(item).height;
    return {kWidth, height};
}

void ColorBarViewController::updateColorSet() {
    auto document = canvas_ ? canvas_->document() : nullptr;
    colorSet_ = colorItems(document ? document->colors() : std::vector<Color>{});
}

void ColorBarViewController::reloadList() {
    if (!cellsView_) return;
    // The bar owns the cells view, so its handlers hold the bar weakly; a strong pointer would
    // form a cycle and keep both alive.
    std::weak_ptr<ColorBarViewController> weak = self<ColorBarViewController>();
    cellsView_->prepareCell = [weak](ColorSwatch& cell, const ColorBarItem&, std::size_t index) {
        auto self = weak.lock();
        if (self && self->state_) self->state_->prepareCell(*self, cell, index);
    };
    cellsView_->didSelect = [weak](std::size_t index) {
        if (auto self = weak.lock()) self->tapItemAtIndex(index);
    };
    cellsView_->didScroll = [weak] {
        if (auto self = weak.lock()) self->displayEraserHelpIfNeeded();
    };
    cellsView_->reload(dataSource());
    // Restores the highlight after the reload, and forgets the current item if its row is gone.
    if (currentItem_ && state_ && state_->isSelectionEnabled()) selectCurrentItem();
    view()->setNeedsLayout();
}

void ColorBarViewController::tapItemAtIndex(std::size_t index) {
    const auto list = dataSource();
    // The list is built afresh here, so an index reported for a row that no longer exists is
    // ignored.
    if (index >= list.size() || !state_) return;
    // In remove mode a tap is a command, not a choice, so the highlight it left is cleared before
    // the state acts.
    if (!state_->isSelectionEnabled()) cellsView_->selectIndex(std::nullopt, false);
    state_->selectItem(*this, list[index]);
}

// MARK: selection

void ColorBarViewController::setCurrentItem(const ColorBarItem& item) {
    // Stored before the document is written and the notification posted, so an updateCurrentItem()
    // that either one sets off compares against the new item. The highlight is left to the caller.
    // The eraser has no colour and leaves the document untouched.
    currentItem_ = item;
    auto& center = NotificationCenter::defaultCenter();
    if (auto color = itemColor(item)) {
        if (auto document = canvas_ ? canvas_->document() : nullptr) {
            if (colorKey_ == kColor0Key) document->setColor0(*color);
            else document->setColor1(*color);
        }
        center.post(ColourNotification::BarDidSelectItem, this,
                    {{ColourNotification::kErasing, false}, {ColourNotification::kColor, *color}});
    } else if (isEraserItem(item)) {
        if (canvas_) {
            canvas_->disableHelpBubble(kEraserBubble);
            canvas_->dismissHelpBubble(kEraserBubble);
        }
        center.post(ColourNotification::BarDidSelectItem, this, {{ColourNotification::kErasing, true}});
    }
}

// Works out the selection from the mixer rather than from the last tap. Erasing selects the
// eraser; otherwise the mixer must stand fully at this bar's end. When nothing fits, or the state
// allows no selection, the current item is cleared.
void ColorBarViewController::updateCurrentItem() {
    if (!state_ || !state_->isSelectionEnabled()) {
        deselectCurrentItem();
        return;
    }
    auto mixer = canvas_ ? canvas_->colorMixer() : nullptr;
    std::optional<ColorBarItem> wanted;
    if (mixer && mixer->isErasing()) {
        wanted = EraserItem{};
    } else if (mixer) {
        const double v = mixer->value();
        // Strictly between the ends the colour is a blend and belongs to neither bar. At 0.3 the
        // selection is cleared; at 1 only the bar with kColor1Key selects, and at 0 only the one
        // with kColor0Key.
        if (v > 0 && v < 1) {
            deselectCurrentItem();
            return;
        }
        if ((v > 0.5 ? kColor1Key : kColor0Key) == colorKey_) wanted = ColorItem{mixer->color()};
    }
    if (!wanted) {
        deselectCurrentItem();
        return;
    }
    // Same item as before: the cells are touched only if they have lost their highlight, so
    // repeated mixer notifications do not select it again.
    if (currentItem_ && sameItem(*currentItem_, *wanted)) {
        if (!cellsView_ || !cellsView_->selectedIndex()) selectCurrentItem();
        return;
    }
    deselectCurrentItem();
    currentItem_ = wanted;
    selectCurrentItem();
}

void ColorBarViewController::selectCurrentItem() {
    if (!currentItem_) return;
    auto index = indexOfItem(*currentItem_);
    // An item without a row cannot stay current, for example the eraser in a bar whose options
    // leave it out.
    if (!index) {
        currentItem_.reset();
        return;
    }
    if (cellsView_) cellsView_->selectIndex(*index, true);
}

void ColorBarViewController::deselectCurrentItem() {
    if (cellsView_) cellsView_->selectIndex(std::nullopt, false);
    currentItem_.reset();
}

// MARK: modes and options

void ColorBarViewController::setState(std::shared_ptr<ColorBarState> state) {
    // The old state leaves before the new one enters, so its buttons are put back first. This copy
    // also keeps it alive to the end of the call, since a state may replace itself from within its
    // own method. The size is announced last, once enter() has settled which buttons and rows
    // show.
    auto old = state_;
    if (old) old->exit(*this);
    state_ = std::move(state);
    state_->enter(*this);
    postDidResize();
}

bool ColorBarViewController::isRemoving() const { return state_ && !state_->isSelectionEnabled(); }

void ColorBarViewController::setCurrentOptions(unsigned options) {
    // Masks what cannot be offered now: pinning on a vertical display, and removal once the list
    // is down to the minimum count. A state may therefore ask for its full options whatever the
    // circumstances.
    if (canvas_ && canvas_->isVerticalDisplay()) options &= ~unsigned(ColorBarOptionPin);
    if (colorSet_.size() <= std::size_t(kMinimumColorCount)) options &= ~unsigned(ColorBarOptionRemove);
    currentOptions_ = options;
    applyOptions();
}

void ColorBarViewController::applyOptions() {
    // The buttons are created in loadView(); until then there is nothing to show or hide. The help
    // button has no option of its own and follows the palette bit.
    if (!addButton_) return;
    addButton_->setHidden(!(currentOptions_ & ColorBarOptionAdd));
    removeButton_->setHidden(!(currentOptions_ & ColorBarOptionRemove));
    paletteButton_->setHidden(!(currentOptions_ & ColorBarOptionPalette));
    pinButton_->setHidden(!(currentOptions_ & ColorBarOptionPin));
    helpButton_->setHidden(!(currentOptions_ & ColorBarOptionPalette));
    // The cells are rebuilt only when the list shown changes (the eraser comes or goes).
    const auto shown = dataSource();
    if (!cellsView_ || cellsView_->count() != shown.size() || !itemDifference(cellsView_->items(), shown).empty())
        reloadList();
    else if (view()) view()->setNeedsLayout();
}

void ColorBarViewController::postDidResize() {
    NotificationCenter::defaultCenter().post(ColourNotification::BarDidResize, this);
}

void ColorBarViewController::setSticky(bool sticky) {
    // Stored before the notification is posted, because the presenter asks isSticky() while
    // handling it to decide whether the bar may be dismissed.
    sticky_ = sticky;
    if (pinButton_) {
        // Pressed, the button shows what a tap will make of it.
        pinButton_->setImage(colorBarPinImage(sticky), ControlStateNormal);
        pinButton_->setImage(colorBarPinImage(!sticky), ControlStateHighlighted);
    }
    NotificationCenter::defaultCenter().post(ColourNotification::BarStickinessDidChange, this,
                                             {{ColourNotification::kStickiness, sticky}});
}

// MARK: document notifications

void ColorBarViewController::documentColorsDidChange() {
    // Order matters: the cells are built from colorSet_, and the selection is looked up among the
    // refreshed rows.
    updateColorSet();
    reloadList();
    updateCurrentItem();
    // Handling the change may replace the state. The copy keeps the old one alive during its call
    // and shows whether a swap took place; if so, setState() has already announced the size and a
    // second post is skipped.
    auto state = state_;
    if (state) state->colorsDidUpdate(*this);
    if (state == state_) postDidResize();
}

void ColorBarViewController::documentColorsDidUpdate() {
    // Must be taken before updateColorSet(), since dataSource() reads colorSet_ and would
    // otherwise be compared with itself.
    const auto before = dataSource();
    updateColorSet();
    const auto difference = itemDifference(before, dataSource());
    // Only a real difference touches the cells: near-equal colours never flicker.
    if (!difference.empty()) reloadList();
    updateCurrentItem();
    auto state = state_;
    if (state) state->colorsDidUpdate(*this);
    if (state == state_) postDidResize();
}

// MARK: colour edits

void ColorBarViewController::removeColor(const Color& color) {
    // Only the document is changed here; colorSet_ and the cells follow through the document's
    // notifications.
    if (auto document = canvas_ ? canvas_->document() : nullptr) document->removeColor(color);
}

void ColorBarViewController::presentEditor(const Color& color, unsigned actions, bool modify) {
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!document || !canvas_) return;
    auto editor = ColorViewController::colorViewControllerWithColor(color, actions);
    std::weak_ptr<ColorBarViewController> weak = self<ColorBarViewController>();
    // The handler keeps the document alive but not the bar, so an edit finished after the bar is
    // gone still reaches the document. The document is changed before the item is selected.
    editor->completionHandler = [weak, document, color, modify](const Color& edited, unsigned action) {
        if (action == ColorActionAdd) document->addColor(edited);
        else if (action == ColorActionModify && modify) document->replaceColor(color, edited);
        else return;
        if (auto self = weak.lock()) self->setCurrentItem(ColorItem{edited});
    };
    canvas_->presentColorEditor(editor);
}

void ColorBarViewController::modifyColor(const Color& color) {
    presentEditor(color, ColorActionModify | ColorActionAdd, true);
}

void ColorBarViewController::add() {
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!document) return;
    // The editor opens on the colour this bar currently paints with, which serves as the starting
    // point for the new one.
    presentEditor(colorKey_ == kColor0Key ? document->color0() : document->color1(), ColorActionAdd, false);
}

void ColorBarViewController::remove() { setState(std::make_shared<ColorBarRemoveState>()); }
void ColorBarViewController::validate() {
    if (state_) state_->validate(*this);
}
void ColorBarViewController::pin() {
    // Pinning works without a canvas; only the bubble handling below needs one. Using the button
    // also disables the bubble that explains it.
    setSticky(!sticky_);
    if (!canvas_) return;
    canvas_->disableHelpBubble(kPinBubble);
    canvas_->dismissHelpBubble(kPinBubble);
}
void ColorBarViewController::palette() {
    if (!canvas_) return;
    canvas_->presentColorPalettes();
    canvas_->disableHelpBubble(kPalettesBubble);
    canvas_->dismissHelpBubble(kPalettesBubble);
}
void ColorBarViewController::help() {
    if (canvas_) canvas_->presentHelpGroup("canvas.colorbar");
}

// MARK: help

const std::vector<std::string>& ColorBarViewController::helpBubbleIdentifiers() {
    static const std::vector<std::string> identifiers{kPinBubble, kPalettesBubble, kEraserBubble};
    return identifiers;
}

// Lists bubbles only for buttons the options show. The eraser's is left out because its row can
// scroll out of view; displayEraserHelpIfNeeded() handles that one.
std::vector<ViewControllerUtils::HelpBubbleRequest> ColorBarViewController::helpBubbleStack() const {
    std::vector<ViewControllerUtils::HelpBubbleRequest> stack;
    if (currentOptions_ & ColorBarOptionPin) stack.push_back({kPinBubble, pinButton_, kSideArrows, BubbleArrowAnyPosition});
    if (currentOptions_ & ColorBarOptionPalette)
        stack.push_back({kPalettesBubble, paletteButton_, kSideArrows, BubbleArrowAnyPosition});
    return stack;
}

void ColorBarViewController::displayEraserHelpIfNeeded() {
    if (!canvas_ || !cellsView_) return;
    auto index = indexOfItem(EraserItem{});
    if (!index) return;
    const auto shown = canvas_->presentedHelpBubbleIdentifier();
    // A different bubble already on display is left alone, so scrolling does not replace it.
    if (shown && *shown != kEraserBubble) return;
    const Rect frame = cellsView_->cellFrame(*index);
    const double top = cellsView_->contentOffset().y, bottom = top + cellsView_->bounds().size.height;
    // Only the row's top edge is tested. With an offset of 100 and a height of 300 the window runs
    // from 100 to 400, so a row starting at 90 counts as off screen even if its lower part still
    // shows.
    const bool onScreen = frame.origin.y >= top && frame.origin.y <= bottom;
    if (onScreen && !shown) canvas_->presentHelpBubbleIfNeeded({kEraserBubble, cellsView_->cell(*index), kSideArrows, BubbleArrowAnyPosition});
    else if (!onScreen && shown) canvas_->dismissHelpBubble(kEraserBubble);
}

void ColorBarViewController::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ViewController::didMoveToParentViewController(parent);
    if (parent && canvas_) canvas_->presentHelpBubbleStack(helpBubbleStack());
}

void ColorBarViewController::willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ViewController::willMoveToParentViewController(parent);
    // A null parent means the bar is being removed, and its bubbles must not outlast the buttons
    // they point at.
    if (parent || !canvas_) return;
    for (const auto& request : helpBubbleStack()) canvas_->dismissHelpBubble(request.identifier);
}

void ColorBarViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Runs the mask again, since the canvas may have changed to or from a vertical display.
    View::performWithoutAnimation([&] { setCurrentOptions(currentOptions_); });
    // Without its pin button a pinned bar could not be released by the user, so it is unpinned
    // here. The notification also lets the presenter take back the width it had made room for.
    if (!(currentOptions_ & ColorBarOptionPin) && sticky_) setSticky(false);
}

// MARK: view

void ColorBarViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.15, 0.92));
    std::weak_ptr<ColorBarViewController> weak = self<ColorBarViewController>();
    // Turns a member function into a button handler that holds the bar weakly, as the bar owns the
    // buttons, and does nothing once it is gone.
    auto act = [weak](void (ColorBarViewController::*action)()) {
        return [weak, action](Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    addButton_ = barButton("plus");
    removeButton_ = barButton("minus");
    paletteButton_ = barButton("chevron.right");
    pinButton_ = barButton({});
    pinButton_->setImage(colorBarPinImage(sticky_), ControlStateNormal);
    helpButton_ = barButton("questionmark");
    validateButton_ = barButton("checkmark");
    // No option bit governs this button: it stays hidden until the remove state enters and is
    // hidden again when that state exits.
    validateButton_->setHidden(true);
    addButton_->addAction(act(&ColorBarViewController::add), ControlEventTouchUpInside);
    removeButton_->addAction(act(&ColorBarViewController::remove), ControlEventTouchUpInside);
    paletteButton_->addAction(act(&ColorBarViewController::palette), ControlEventTouchUpInside);
    pinButton_->addAction(act(&ColorBarViewController::pin), ControlEventTouchUpInside);
    helpButton_->addAction(act(&ColorBarViewController::help), ControlEventTouchUpInside);
    validateButton_->addAction(act(&ColorBarViewController::validate), ControlEventTouchUpInside);
    for (const auto& button : {addButton_, removeButton_, paletteButton_, pinButton_, helpButton_, validateButton_})
        root->addSubview(button);
    cellsView_ = ColorCellsView::cellsView(0);
    root->addSubview(cellsView_);
    setView(root);
}

void ColorBarViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    double y = 0;
    // Keep this list and its order the same as in preferredSize(). Hidden buttons take no space,
    // so those below move up.
    for (const auto& button : {addButton_, removeButton_, paletteButton_, pinButton_, helpButton_, validateButton_}) {
        if (button->isHidden()) continue;
        button->setFrame({{0, y}, {kWidth, kButtonHeight}});
        y += kButtonHeight;
    }
    const Size size = view()->bounds().size;
    // The cells get what the buttons leave. In a view 100 high, three buttons take 132, and the
    // limit gives the cells height 0 instead of -32.
    cellsView_->setFrame({{0, y}, {size.width, std::max(0.0, size.height - y)}});
}

void ColorBarViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The colours come first, because entering the select state checks their number for the remove
    // option and builds the rows from them.
    updateColorSet();
    View::performWithoutAnimation([&] { setState(std::make_shared<ColorBarSelectState>()); });
}

void ColorBarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observe(true);
}

void ColorBarViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    observe(false);
}

void ColorBarViewController::observe(bool on) {
    // Clearing first lets a repeated call replace the observers instead of adding to them. The
    // document and mixer are looked up at the time of the call, so the observers belong to
    // whichever are current then.
    observers_.clear();
    if (!on) return;
    std::weak_ptr<ColorBarViewController> weak = self<ColorBarViewController>();
    auto call = [weak](void (ColorBarViewController::*handler)()) {
        return [weak, handler](const Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        };
    };
    auto& center = NotificationCenter::defaultCenter();
    if (auto document = canvas_ ? canvas_->document() : nullptr) {
        observers_.push_back(center.addObserver(DocumentNotification::ColorsDidChange, document.get(),
                                                call(&ColorBarViewController::documentColorsDidChange)));
        observers_.push_back(center.addObserver(DocumentNotification::ColorsDidUpdate, document.get(),
                                                call(&ColorBarViewController::documentColorsDidUpdate)));
        // Each bar follows only its own painting colour: a change of the other one does not
        // concern its selection.
        observers_.push_back(center.addObserver(colorKey_ == kColor0Key ? DocumentNotification::Color0DidUpdate
                                                                        : DocumentNotification::Color1DidUpdate,
                                                document.get(), call(&ColorBarViewController::updateCurrentItem)));
    }
    if (auto mixer = canvas_ ? canvas_->colorMixer() : nullptr)
        observers_.push_back(center.addObserver(ColourNotification::MixerColorDidChange, mixer.get(),
                                                call(&ColorBarViewController::updateCurrentItem)));
}

// MARK: states

void ColorBarSelectState::enter(ColorBarViewController& bar) {
    // Options come before the selection, since they decide whether there is an eraser row to
    // select.
    bar.setCurrentOptions(bar.defaultOptions());
    bar.updateCurrentItem();
}

void ColorBarSelectState::prepareCell(ColorBarViewController& bar, ColorSwatch& cell, std::size_t index) {
    cell.setRemovable(false);
    std::weak_ptr<ColorBarViewController> weak = bar.self<ColorBarViewController>();
    // The handler remembers a row number, not a colour, so it reads the list again and checks the
    // range when it runs. The eraser has no colour and cannot be edited.
    cell.modifyHandler = [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        const auto list = self->dataSource();
        if (index >= list.size()) return;
        if (auto color = itemColor(list[index])) {
            self->setCurrentItem(list[index]);
            // setCurrentItem() does not highlight the row, so that is done here before the editor
            // opens.
            self->selectCurrentItem();
            self->modifyColor(*color);
        }
    };
}

void ColorBarSelectState::selectItem(ColorBarViewController& bar, const ColorBarItem& item) { bar.setCurrentItem(item); }

// The number of colours may have crossed the minimum, so the defaults are masked again: the remove
// button comes back once there are enough colours.
void ColorBarSelectState::colorsDidUpdate(ColorBarViewController& bar) { bar.setCurrentOptions(bar.defaultOptions()); }

void ColorBarRemoveState::enter(ColorBarViewController& bar) {
    if (bar.validateButton_) bar.validateButton_->setHidden(false);
    bar.setCurrentOptions(bar.removeOptions());
    // Selection is disabled in this state, so this call clears the current item and its highlight.
    bar.updateCurrentItem();
}

void ColorBarRemoveState::exit(ColorBarViewController& bar) {
    if (bar.validateButton_) bar.validateButton_->setHidden(true);
}

void ColorBarRemoveState::prepareCell(ColorBarViewController&, ColorSwatch& cell, std::size_t) {
    cell.setRemovable(true);
    // Clears the handler that the select state may have set on the same cell, so no editor opens
    // while removing.
    cell.modifyHandler = nullptr;
}

void ColorBarRemoveState::selectItem(ColorBarViewController& bar, const ColorBarItem& item) {
    // The eraser row yields no colour, so tapping it here does nothing.
    if (auto color = itemColor(item)) bar.removeColor(*color);
}

void ColorBarRemoveState::colorsDidUpdate(ColorBarViewController& bar) {
    // At the minimum nothing more may be removed, so the bar returns to selecting by itself, just
    // as the validate button would make it do.
    if (bar.colorSet().size() <= std::size_t(ColorBarViewController::kMinimumColorCount))
        bar.setState(std::make_shared<ColorBarSelectState>());
}

void ColorBarRemoveState::validate(ColorBarViewController& bar) { bar.setState(std::make_shared<ColorBarSelectState>()); }

}  // namespace lumigra
