/*
 * Runs a screen that shows one working palette, inserted into a temporary child context, above the
 * palettes fetched from the persistent context. A change of selection sets currentPalette_,
 * derives the allowed options from it and rebuilds the rows; the following layout pass places the
 * rows and the selection mark. Saving pushes the temporary context into its parent, fetches again
 * and makes a fresh working palette before the store is written. Rows are matched by position: row
 * 0 is the working palette and row i is persistentPalettes_[i - 1], so a fetch has to be followed
 * by a rebuild of the rows.
 */
#include "colour/palettes/ColorPalettesViewController.h"

#include "app/coredata/CoreDataManager.h"
#include "documents/Document.h"
#include "platform/foundation/Log.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

namespace {
// `title` is the English key; the button shows it in the user's language.
std::shared_ptr<Button> screenButton(const std::string& title) {
    auto button = Button::create(ButtonType::System);
    button->setTitle(localizedValue(title), ControlStateNormal);
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    button->setTitleColor(ViewColor::gray(1, 0.35), ControlStateDisabled);
    return button;
}
}  // namespace

std::shared_ptr<ColorPalettesViewController> ColorPalettesViewController::colorPalettesViewController(
    std::shared_ptr<ColourCanvas> canvas) {
    auto screen = ViewController::make<ColorPalettesViewController>();
    screen->canvas_ = std::move(canvas);
    std::weak_ptr<ColorPalettesViewController> weak = screen;
    // The screen owns this closure, so it captures a weak reference; a strong one would form a
    // cycle and keep the screen alive. Once the screen is gone, the question is dropped and answer
    // is not called.
    screen->askToSave = [weak](std::function<void(bool)> answer) {
        auto self = weak.lock();
        if (!self) return;
        auto alert = AlertUtils::alertControllerWithTitle(std::string("Save current palette?"), std::nullopt, "Save",
                                                          AlertActionStyle::Default, std::move(answer));
        self->presentViewController(alert, false);
    };
    return screen;
}

// MARK: model

void ColorPalettesViewController::makeTemporaryPalette() {
    auto document = canvas_ ? canvas_->document() : nullptr;
    if (!temporaryContext_) return;
    // The new record lives only in the temporary context until save() pushes it up. Without a
    // document it starts with no colours.
    temporaryPalette_ = ColorPalette::insert(*temporaryContext_, document ? document->colors() : std::vector<Color>{});
}

// Replaces persistentPalettes_ only when the fetch succeeds, so after an error the list keeps its
// former entries.
void ColorPalettesViewController::fetch() {
    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) return;
    ErrorPtr error;
    auto fetched = context->fetchAs<ColorPalette>(ColorPalette::fetchVisibleRequest(), &error);
    if (!fetched) {
        logWarning("An error occured while fetching color palettes in CoreData: " + error->localizedDescription());
        return;
    }
    persistentPalettes_ = std::move(*fetched);
}

bool ColorPalettesViewController::needsSave() const {
    if (!currentPalette_) return false;
    // Compares colours, not just identity: a working palette that matches some stored one needs no
    // saving, and neither does a palette taken from the stored list itself.
    return std::none_of(persistentPalettes_.begin(), persistentPalettes_.end(),
                        [&](const auto& palette) { return palette->isEqualToPalette(*currentPalette_); });
}

void ColorPalettesViewController::setCurrentPalette(const std::shared_ptr<ColorPalette>& palette, bool notify) {
    if (!palette) return;
    currentPalette_ = palette;
    // Choosing a stored palette overwrites the working palette's colours, which keeps the working
    // palette equal to the drawing when the same colours go to the document below. Unsaved working
    // colours are lost here, which is why selectItem asks first.
    if (temporaryPalette_ && palette != temporaryPalette_) temporaryPalette_->setColors(palette->colors());
    // Has to come after currentPalette_ is set, because setCurrentOptions calls needsSave, which
    // looks at the current palette.
    setCurrentOptions(palette == temporaryPalette_ ? ColorPalettesOptionSave
                                                   : ColorPalettesOptionLoad | ColorPalettesOptionDelete);
    // Callers here pass false right after building the working palette from the document's
    // colours, when there is nothing to send back.
    if (notify)
        if (auto document = canvas_ ? canvas_->document() : nullptr) document->setColors(palette->colors());
    reloadList();
}

// Load and New both end here: the working palette is changed in place, becomes the current one and
// is applied to the document.
void ColorPalettesViewController::setTemporaryColors(const std::vector<Color>& colors) {
    if (!temporaryPalette_) return;
    temporaryPalette_->setColors(colors);
    setCurrentPalette(temporaryPalette_, true);
}

void ColorPalettesViewController::setCurrentOptions(unsigned options) {
    // With one stored palette left, options 6 (Load and Delete) become 2 (Load alone), so the last
    // one listed cannot be deleted.
    if (persistentPalettes_.size() <= kMinimumPaletteCount) options &= ~unsigned(ColorPalettesOptionDelete);
    currentOptions_ = options;
    if (!needsSave()) currentOptions_ &= ~unsigned(ColorPalettesOptionSave);
    applyOptions();
}

void ColorPalettesViewController::applyOptions() {
    // The buttons are created in loadView; before that the options are only remembered.
    if (!actionButton_) return;
    // One button serves both actions. Load takes precedence here and in performAction, so the
    // title always matches what a press does.
    const bool load = currentOptions_ & ColorPalettesOptionLoad;
    actionButton_->setTitle(localizedValue(load ? "Load" : "Save"), ControlStateNormal);
    actionButton_->setEnabled(load || (currentOptions_ & ColorPalettesOptionSave));
    trashButton_->setEnabled(currentOptions_ & ColorPalettesOptionDelete);
    createButton_->setEnabled(true);
}

// MARK: actions

void ColorPalettesViewController::selectItem(int section, std::size_t index) {
    if (section == 0) {
        // The document is not touched: selecting a stored palette has already copied its colours
        // into the working palette, so the drawing shows them.
        currentPalette_ = temporaryPalette_;
        setCurrentOptions(ColorPalettesOptionSave);
        reloadList();
        return;
    }
    if (index >= persistentPalettes_.size()) return;
    auto palette = persistentPalettes_[index];
    if (palette == currentPalette_) return;
    // Only leaving the working palette can lose colours, so moving from one stored palette to
    // another never asks. The selection stays as it is until the answer arrives.
    if (currentPalette_ == temporaryPalette_ && needsSave() && askToSave) {
        std::weak_ptr<ColorPalettesViewController> weak = self<ColorPalettesViewController>();
        // Captures the palette itself and not its index, because save() fetches the list again and
        // the new record shifts the positions.
        askToSave([weak, palette](bool keep) {
            auto self = weak.lock();
            if (!self) return;
            // A successful save replaces temporaryPalette_ with a fresh record, so the call below
            // overwrites that one and leaves the record just saved intact.
            if (keep) self->save();
            self->setCurrentPalette(palette, true);
        });
        return;
    }
    setCurrentPalette(palette, true);
}

void ColorPalettesViewController::performAction() {
    if (currentOptions_ & ColorPalettesOptionLoad) load();
    else if (currentOptions_ & ColorPalettesOptionSave) save();
}

void ColorPalettesViewController::load() {
    // With a stored palette current, this copies its colours and selects the working palette, so
    // later edits do not reach the stored record.
    if (currentPalette_) setTemporaryColors(currentPalette_->colors());
}

void ColorPalettesViewController::create() { setTemporaryColors(Document::defaultColors()); }

void ColorPalettesViewController::save() {
    if (!temporaryContext_) return;
    ErrorPtr error;
    // Saving the child context only hands its changes to the persistent context; synchronize()
    // below asks the manager to save that one.
    if (!temporaryContext_->save(&error)) {
        logWarning("An error occured while trying to save temporary context: " + error->localizedDescription());
        return;
    }
    // The order matters. The fetch picks up the record just pushed up, and since the old working
    // palette now stands for a stored one, a new working palette must be made before anything
    // edits temporaryPalette_ again.
    fetch();
    makeTemporaryPalette();
    setCurrentPalette(temporaryPalette_, false);
    synchronize();
}

void ColorPalettesViewController::trash() {
    // The option test also covers callers other than the button, so the minimum palette count
    // holds for them too.
    if (!currentPalette_ || currentPalette_ == temporaryPalette_ || !(currentOptions_ & ColorPalettesOptionDelete)) return;
    currentPalette_->trash();
    synchronize();
    fetch();
    // The working palette took over the deleted palette's colours when that was selected, so the
    // drawing keeps them, and they can be saved anew if no other stored palette has them.
    setCurrentPalette(temporaryPalette_, true);
}

void ColorPalettesViewController::synchronize() {
    ErrorPtr error;
    if (!CoreDataManager::sharedManager().saveContextWithError(&error))
        logWarning("An error occured while trying to save persistent palettes: " +
                   (error ? error->localizedDescription() : std::string("unknown")));
}

void ColorPalettesViewController::close() {
    // Does nothing when the screen was not presented by another one.
    if (presentingViewController()) ViewControllerUtils::dismiss(*this);
}

// MARK: view

void ColorPalettesViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.11, 1));
    std::weak_ptr<ColorPalettesViewController> weak = self<ColorPalettesViewController>();
    // Turns a member function into a button handler. The screen owns the buttons, so the handler
    // holds it weakly to avoid a cycle.
    auto act = [weak](void (ColorPalettesViewController::*action)()) {
        return [weak, action](Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    actionButton_ = screenButton("Save");
    trashButton_ = screenButton("Delete");
    createButton_ = screenButton("New");
    closeButton_ = screenButton("Close");
    actionButton_->addAction(act(&ColorPalettesViewController::performAction), ControlEventTouchUpInside);
    trashButton_->addAction(act(&ColorPalettesViewController::trash), ControlEventTouchUpInside);
    createButton_->addAction(act(&ColorPalettesViewController::create), ControlEventTouchUpInside);
    closeButton_->addAction(act(&ColorPalettesViewController::close), ControlEventTouchUpInside);
    for (const auto& button : {actionButton_, trashButton_, createButton_, closeButton_}) root->addSubview(button);
    list_ = View::make<ScrollView>();
    list_->setClipsToBounds(true);
    root->addSubview(list_);
    selectionMark_ = View::make();
    selectionMark_->setBackgroundColor(ViewColor::clear());
    selectionMark_->layer()->setBorderColor(ViewColor::white());
    selectionMark_->layer()->setBorderWidth(3);
    selectionMark_->layer()->setCornerRadius(4);
    separator_ = View::make();
    separator_->setBackgroundColor(ViewColor::gray(1, 0.25));
    setView(root);
}

void ColorPalettesViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (auto context = CoreDataManager::sharedManager().persistentContext())
        temporaryContext_ = CoreDataManager::sharedManager().temporaryContextWithParent(context);
    makeTemporaryPalette();
    fetch();
    setCurrentPalette(temporaryPalette_, false);
}

void ColorPalettesViewController::reloadList() {
    if (!list_) return;
    for (const auto& row : rows_) row->removeFromSuperview();
    rows_.clear();
    std::vector<std::shared_ptr<ColorPalette>> shown{temporaryPalette_};
    shown.insert(shown.end(), persistentPalettes_.begin(), persistentPalettes_.end());
    std::weak_ptr<ColorPalettesViewController> weak = self<ColorPalettesViewController>();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto row = ColorPaletteView::paletteView();
        row->setColors(shown[i] ? shown[i]->colors() : std::vector<Color>{});
        // Row 0 becomes section 0, index 0; row 3 becomes section 1, index 2.
        row->addGestureRecognizer(TapGestureRecognizer::create([weak, i](GestureRecognizer& recognizer) {
            if (recognizer.state() != GestureState::Ended) return;
            if (auto self = weak.lock()) self->selectItem(i == 0 ? 0 : 1, i == 0 ? 0 : i - 1);
        }));
        list_->addSubview(row);
        rows_.push_back(row);
    }
    list_->addSubview(separator_);
    list_->addSubview(selectionMark_);
    // New rows have no frames yet; the layout pass requested here places them and moves the
    // selection mark to the current palette.
    view()->setNeedsLayout();
}

void ColorPalettesViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Size size = view()->bounds().size;
    const double bar = 52;
    closeButton_->setFrame({{12, 8}, {70, 36}});
    createButton_->setFrame({{size.width - 232, 8}, {70, 36}});
    trashButton_->setFrame({{size.width - 158, 8}, {70, 36}});
    actionButton_->setFrame({{size.width - 84, 8}, {70, 36}});
    list_->setFrame({{0, bar}, {size.width, std::max(0.0, size.height - bar)}});
    // With a first row 100 points high, that row sits at y = 15 and y moves on to 15 + 100 + 31 =
    // 146. The separator then goes to 130.5 and the first stored row to 146 + 30 = 176.
    double y = std::floor(kLineSpacing / 2);
    // All rows share this left edge, taken from the width of a view with no colours and never
    // negative, so they line up however many colours each holds.
    const double x = std::max(0.0, (size.width - ColorPaletteView::contentSizeForColorCount(0).width) / 2);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Size rowSize = rows_[i]->intrinsicContentSize();
        if (i == 1) {
            separator_->setFrame({{0, y - kLineSpacing / 2}, {size.width, 1}});
            y += 2 * std::floor(kLineSpacing / 2);
        }
        rows_[i]->setFrame({{x, y}, rowSize});
        const bool current = i == 0 ? currentPalette_ == temporaryPalette_
                                    : currentPalette_ == persistentPalettes_[i - 1];
        // The mark reaches 5 points beyond the row on each side, hence 10 more in width and
        // height.
        if (current) selectionMark_->setFrame({{x - 5, y - 5}, {rowSize.width + 10, rowSize.height + 10}});
        y += rowSize.height + kLineSpacing;
    }
    separator_->setHidden(rows_.size() < 2);
    list_->setContentSize({size.width, y});
}

std::vector<std::shared_ptr<KeyCommand>> ColorPalettesViewController::keyCommands() const {
    // The method is const but the commands call actions that change the screen, so constness is
    // cast away from the weak reference.
    std::weak_ptr<ColorPalettesViewController> weak =
        std::const_pointer_cast<ColorPalettesViewController>(self<ColorPalettesViewController>());
    auto command = [weak](const std::string& input, const std::string& title, void (ColorPalettesViewController::*action)()) {
        return ResponderUtils::keyCommandWithInput(input, KeyModifierCommand, title, [weak, action](KeyCommand&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    std::vector<std::shared_ptr<KeyCommand>> commands{command("w", "Close", &ColorPalettesViewController::close),
                                                      command("n", "New", &ColorPalettesViewController::create)};
    // The options also decide which shortcuts exist, so a command is offered only while its action
    // is allowed; Close and New are always there.
    if (currentOptions_ & ColorPalettesOptionLoad) commands.push_back(command("l", "Load", &ColorPalettesViewController::load));
    if (currentOptions_ & ColorPalettesOptionSave) commands.push_back(command("s", "Save", &ColorPalettesViewController::save));
    if (currentOptions_ & ColorPalettesOptionDelete)
        commands.push_back(command("\b", "Delete", &ColorPalettesViewController::trash));
    return commands;
}

}  // namespace lumigra
