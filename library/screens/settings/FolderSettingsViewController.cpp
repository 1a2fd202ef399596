/*
 * Lets the user retitle a folder and pick its cover background from two strips, and writes nothing
 * until the choice is saved. The saved background and the current pick are held apart: tapping an
 * item changes the pick alone, after which the preview and both strips are refreshed from it.
 * Saving runs as a chain of callbacks: rename first, then store the background at the folder's
 * possibly new path, then notify and close. Cancelling skips straight to closing. One flag lets
 * whichever of the two comes first win.
 */
#include "library/screens/settings/FolderSettingsViewController.h"

#include "app/config/Config.h"
#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/settings/CompactSettingsLayout.h"
#include "library/screens/settings/FolderSettingsCell.h"
#include "library/screens/settings/IPadSettingsLayout.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/text/TextField.h"
#include "ui/foundation/Localization.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>

namespace lumigra::library {

namespace {

// Passed both to the file operations and to the notification posted after saving, so the two name
// the same source.
constexpr const char* kSourceIdentifier = "FolderSettingsViewController";

FolderCoverContent swatch(const FolderSettings& background) {
    FolderCoverContent content;
    content.settings = background;
    // Just the "user" type gets a picture here; for other types, or when the drawing has no
    // thumbnail, the picture stays empty. The QImage built below merely wraps the thumbnail's
    // bytes, so it is copied before the thumbnail goes out of scope.
    if (background.backgroundType() == "user")
        if (auto drawing = background.userDrawingURL())
            if (auto thumbnail = thumbnailImageForDocumentAtURL(*drawing))
                content.picture = QImage(thumbnail->rgba.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4,
                                         QImage::Format_RGBA8888)
                                      .copy();
    return content;
}

// Gives the position of the first equal entry, or nothing when the background is not in the list.
std::optional<long> indexOf(const std::vector<FolderSettings>& list, const FolderSettings& wanted) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == wanted) return long(i);
    return std::nullopt;
}

}  // namespace

std::shared_ptr<FolderSettingsViewController> FolderSettingsViewController::create(Path folder) {
    auto screen = ViewController::make<FolderSettingsViewController>();
    screen->folder_ = std::move(folder);
    screen->title = "Folder Settings";
    screen->settings_ = FolderSettings::settingsOfFolder(screen->folder_);
    // The pick starts equal to the saved background, so saving without touching the strips finds
    // no difference and skips the background write.
    screen->selected_ = screen->settings_;
    // Every drawing of the folder, hidden ones too, as the folder lists them.
    for (const auto& entry : LibraryLayout::contentsOfDirectory(screen->folder_))
        if (filePredicate(entry))
            screen->userDrawings_.push_back(FolderSettings::settingsWithUserDrawing(entry.filename().string(), screen->folder_));
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("folder-settings.files"),
                                                             kSourceIdentifier);
    return screen;
}

// The order fixes the item positions: colours "1" to "4" take items 0 to 3 and patterns "1" to "8"
// take 4 to 11. scrollToSelectedPreview builds this list again and uses its index in the strip, so
// the result must stay the same from call to call.
std::vector<FolderSettings> FolderSettingsViewController::colorSet() {
    std::vector<FolderSettings> set;
    for (int i = 1; i <= 4; ++i) set.push_back(FolderSettings::settingsWithColor(std::to_string(i)));
    for (int i = 1; i <= 8; ++i) set.push_back(FolderSettings::settingsWithPattern(std::to_string(i)));
    return set;
}

// The folder's own drawings come first, then the five built-in ones. With 3 drawings in the
// folder, built-in "1" is item 3 and the strip has 8 items.
std::vector<FolderSettings> FolderSettingsViewController::drawingSet() const {
    auto set = userDrawings_;
    for (int i = 1; i <= 5; ++i) set.push_back(FolderSettings::settingsWithDrawing(std::to_string(i)));
    return set;
}

void FolderSettingsViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::foldersGround());
    setView(root);
}

std::shared_ptr<platform::CollectionView> FolderSettingsViewController::makeStrip(bool colours) {
    // The screen holds the strips and the strips hold these closures, so a strong capture would
    // keep all of them alive in a cycle.
    std::weak_ptr<FolderSettingsViewController> weak = self<FolderSettingsViewController>();
    auto strip = platform::CollectionView::create({}, IPadSettingsLayout::make());
    strip->setClipsToBounds(true);
    strip->registerCell(FolderSettingsCell::kReuseIdentifier, [] { return platform::View::make<FolderSettingsCell>(); });
    strip->numberOfItemsProvider = [weak, colours](platform::CollectionView&, long) -> long {
        auto self = weak.lock();
        if (!self) return 0;
        return long(colours ? self->colourChoices_.size() : self->drawingChoices_.size());
    };
    strip->cellProvider = [weak, colours](platform::CollectionView& view,
                                          platform::IndexPath path) -> std::shared_ptr<platform::CollectionViewCell> {
        auto cell = std::static_pointer_cast<FolderSettingsCell>(
            view.dequeueReusableCell(FolderSettingsCell::kReuseIdentifier, path));
        auto self = weak.lock();
        if (!self) return cell;
        const auto& choices = colours ? self->colourChoices_ : self->drawingChoices_;
        // Choices and contents are parallel lists, filled in the same order by viewDidLoad; one
        // item number indexes both.
        const auto& contents = colours ? self->colourContents_ : self->drawingContents_;
        const auto item = std::size_t(path.item);
        if (item >= choices.size()) return cell;
        cell->setChoice(contents[item]);
        // The mark comes from comparing with the screen's pick, not from the collection view's own
        // selection. This also sets or clears it correctly on a reused cell.
        cell->setSelected(choices[item] == self->selected_);
        return cell;
    };
    strip->didSelectItemAtIndexPath = [weak, colours](platform::CollectionView& view, platform::IndexPath path) {
        // The choice is one of both strips: the screen marks it, not each strip.
        view.selectItem(std::nullopt);
        auto self = weak.lock();
        if (!self) return;
        const auto& choices = colours ? self->colourChoices_ : self->drawingChoices_;
        if (std::size_t(path.item) < choices.size()) self->select(choices[std::size_t(path.item)]);
    };
    return strip;
}

void FolderSettingsViewController::viewDidLoad() {
    std::weak_ptr<FolderSettingsViewController> weak = self<FolderSettingsViewController>();
    heading_ = style::label(26, true, platform::ViewColor::white());
    heading_->setText(localizedValue("Folder Settings"));
    view()->addSubview(heading_);
    preview_ = platform::View::make<FolderCoverView>();
    view()->addSubview(preview_);
    titleField_ = platform::View::make<platform::TextField>();
    titleField_->setText(folderTitle(folder_));
    titleField_->setBackgroundColor(platform::ViewColor::white());
    titleField_->borderStyle = platform::TextBorderStyle::RoundedRect;
    // The whole title is chosen as typing begins, so a new title replaces it at once.
    titleField_->didBeginEditing = [](platform::TextField& field) {
        field.setSelectedRange({0, int(field.editing().text().size())});
    };
    // Return ends typing without saving. Once the field is no longer being edited, keyCommands
    // offers Return as Save.
    titleField_->shouldReturn = [](platform::TextField& field) {
        field.endEditing();
        return false;
    };
    view()->addSubview(titleField_);
    coloursLabel_ = style::label(13, true, style::secondaryText());
    coloursLabel_->setText(localizedValue("Colours and patterns"));
    drawingsLabel_ = style::label(13, true, style::secondaryText());
    drawingsLabel_->setText(localizedValue("Drawings"));
    view()->addSubview(coloursLabel_);
    view()->addSubview(drawingsLabel_);

    // The choices and their contents are filled before the strips exist, because the strips'
    // closures read them. The swatches are made once here, so reloading after each tap does not
    // fetch the thumbnails again.
    colourChoices_ = colorSet();
    drawingChoices_ = drawingSet();
    for (const auto& choice : colourChoices_) colourContents_.push_back(swatch(choice));
    for (const auto& choice : drawingChoices_) drawingContents_.push_back(swatch(choice));
    colours_ = makeStrip(true);
    drawings_ = makeStrip(false);
    view()->addSubview(colours_);
    view()->addSubview(drawings_);
    cancelButton_ = style::toolButton("Cancel", [weak] { if (auto s = weak.lock()) s->cancel(); });
    saveButton_ = style::toolButton("Save", [weak] { if (auto s = weak.lock()) s->validate(); });
    view()->addSubview(cancelButton_);
    view()->addSubview(saveButton_);
    updatePreview();
    reloadChoices();
    updateCollectionViewsLayouts(Config::isVerticalDisplay());
}

void FolderSettingsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Once the screen has its size: the strips start at their first choice, and the one
    // holding the chosen background brings it to the middle.
    scrollsToSelection_ = true;
    // Marking the layout as needed forces a pass even if the size has not changed. If the view has
    // no window or no size yet, the flag stays set and a later pass does the scrolling.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void FolderSettingsViewController::viewWillLayoutSubviews() {
    // The strips' rows and columns follow their new heights.
    if (colours_) colours_->invalidateLayout();
    if (drawings_) drawings_->invalidateLayout();
}

// Positions flow downward from the preview. In a 1000 by 800 view the preview height is capped at
// 120, so it is 160 wide and ends at y 188. The title field starts at x 234 and is capped at 360
// wide. The first label sits at 200, each strip is (800 - 200 - 44 - 8) / 2 = 274 high, and the
// second strip ends exactly at 800.
void FolderSettingsViewController::viewDidLayoutSubviews() {
    const auto b = view()->bounds();
    heading_->setFrame({24, 16, std::max(0.0, b.width() - 260), 36});
    cancelButton_->setFrame({b.width() - 220, 14, 96, 40});
    saveButton_->setFrame({b.width() - 116, 14, 96, 40});
    // The cover's preview with the title beside it, then the two strips sharing the rest.
    const double previewHeight = std::clamp(b.height() * 0.16, 60.0, 120.0);
    preview_->setFrame({50, 68, previewHeight * 4 / 3, previewHeight});
    const double fieldX = preview_->frame().maxX() + 24;
    titleField_->setFrame({fieldX, preview_->frame().midY() - 18, std::clamp(b.width() - fieldX - 50, 80.0, 360.0), 36});
    const double top = preview_->frame().maxY() + 12, labelHeight = 22;
    const double stripHeight = std::max(0.0, (b.height() - top - 2 * labelHeight - 8) / 2);
    coloursLabel_->setFrame({50, top, b.width() - 100, labelHeight});
    colours_->setFrame({0, top + labelHeight, b.width(), stripHeight});
    drawingsLabel_->setFrame({50, colours_->frame().maxY() + 8, b.width() - 100, labelHeight});
    drawings_->setFrame({0, drawingsLabel_->frame().maxY(), b.width(), stripHeight});
    if (scrollsToSelection_ && view()->window() && !b.isEmpty()) {
        // Cleared before scrolling so that later layout passes, such as a window resize, leave the
        // user's scroll position alone.
        scrollsToSelection_ = false;
        for (const auto& strip : {colours_, drawings_}) {
            strip->layoutIfNeeded();
            strip->setContentOffset(strip->minimumOffset());
        }
        scrollToSelectedPreview();
    }
}

void FolderSettingsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Trait changes that keep the width class need no new layouts, and before the view is loaded
    // there are no strips to change.
    if (!isViewLoaded() || traitCollection().horizontalSizeClass == previous.horizontalSizeClass) return;
    updateCollectionViewsLayouts(traitCollection().horizontalSizeClass == platform::SizeClass::Compact);
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void FolderSettingsViewController::updateCollectionViewsLayouts(bool compact) {
    for (const auto& strip : {colours_, drawings_}) {
        if (!strip) continue;
        if (compact) strip->setCollectionViewLayout(CompactSettingsLayout::make());
        else strip->setCollectionViewLayout(IPadSettingsLayout::make());
        // Skips strips not made yet, and gives each strip a layout object of its own.
        strip->invalidateLayout();
    }
}

void FolderSettingsViewController::scrollToSelectedPreview() {
    std::shared_ptr<platform::CollectionView> strip;
    // Colours are searched first, then drawings. A pick found in neither list, such as a drawing
    // no longer in the folder, leaves both strips at their start.
    std::optional<long> index = indexOf(colorSet(), selected_);
    if (index) strip = colours_;
    else if ((index = indexOf(drawingSet(), selected_))) strip = drawings_;
    if (!strip || !index) return;
    // The item's frame is read next, so the strip must be laid out first.
    strip->layoutIfNeeded();
    auto attributes = strip->layoutAttributesForItemAtIndexPath({0, *index});
    if (!attributes) return;
    // Puts the item's middle at the strip's middle: an item centred at 900 in a strip 600 wide
    // wants offset 600. If the strip can scroll no further than 500, it stops there.
    const double wanted = attributes->frame.midX() - strip->bounds().width() / 2;
    // The upper limit is raised to at least the lower one, since std::clamp needs its bounds in
    // order even when the content is narrower than the strip.
    const double lowest = strip->minimumOffset().x, highest = std::max(lowest, strip->maximumOffset().x);
    strip->setContentOffset({std::clamp(wanted, lowest, highest), strip->contentOffset().y}, true);
}

std::vector<std::shared_ptr<platform::KeyCommand>> FolderSettingsViewController::keyCommands() const {
    std::weak_ptr<FolderSettingsViewController> weak =
        std::const_pointer_cast<FolderSettingsViewController>(self<FolderSettingsViewController>());
    auto cancel = [weak](platform::KeyCommand&) {
        if (auto self = weak.lock()) self->cancel();
    };
    std::vector<std::shared_ptr<platform::KeyCommand>> commands;
    // While the title is typed, Escape and Return are the text's.
    if (!titleField_ || !titleField_->isEditing()) {
        commands.push_back(ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, "Cancel", cancel));
        commands.push_back(ResponderUtils::keyCommandWithInput("\r", 0, std::nullopt, [weak](platform::KeyCommand&) {
            if (auto self = weak.lock()) self->validate();
        }));
    }
    // Offered during typing too, unlike the two above.
    commands.push_back(ResponderUtils::keyCommandWithInput("w", platform::KeyModifierCommand, std::nullopt, cancel));
    return commands;
}

// Changes the field's text alone; the folder is renamed when validate runs. Before the view is
// loaded there is no field and the call does nothing.
void FolderSettingsViewController::setTitleText(const std::string& text) {
    if (titleField_) titleField_->setText(text);
}

// Keeps the pick in memory. Both strips are reloaded because the previous mark may be in the other
// one.
void FolderSettingsViewController::select(const FolderSettings& background) {
    selected_ = background;
    updatePreview();
    reloadChoices();
}

void FolderSettingsViewController::reloadChoices() {
    if (colours_) colours_->reloadData();
    if (drawings_) drawings_->reloadData();
}

void FolderSettingsViewController::updatePreview() {
    if (!preview_) return;
    auto content = FolderCoverContent::read(FolderItem::userFolder(folder_));
    content.settings = selected_;
    // Replaced even when the new picture is empty, so the picture of a saved drawing does not
    // linger behind a newly picked colour.
    content.picture = swatch(selected_).picture;
    preview_->setContent(content);
}

void FolderSettingsViewController::cancel() {
    // Shared with validate: while a save waits for its callbacks, Cancel or a second Save is
    // ignored. The flag is not lowered again, so a screen closes once.
    if (closing_) return;
    closing_ = true;
    close();
}

void FolderSettingsViewController::validate() {
    if (closing_) return;
    closing_ = true;
    // Typing ends before the text is read below, so the title taken is the one the field holds
    // after editing.
    if (titleField_ && titleField_->isEditing()) titleField_->endEditing();
    std::weak_ptr<FolderSettingsViewController> weak = self<FolderSettingsViewController>();
    const std::string text = titleField_ ? titleField_->text() : folderTitle(folder_);
    // A title another folder has takes the next free number; a title that cannot be
    // used leaves the folder where it is, and its background is still saved.
    operations_->renameFolder(folder_, text, 0, [weak](FolderRenameResult result, std::optional<Path> url) {
        auto self = weak.lock();
        if (!self) return;
        // From here on folder_ must name the new place, because the background write and the
        // notification both use it. An unchanged path or a failed rename keeps the old one.
        if (result == FolderRenameResult::Done && url && *url != self->folder_) {
            self->folder_ = *url;
            self->settings_ = FolderSettings::settingsOfFolder(self->folder_);
        }
        // Nothing to write, so this goes straight to the notification and the close.
        if (self->settings_ == self->selected_) return self->finishValidating();
        // A copy, so that re-anchoring a drawing to the moved folder leaves the pick itself
        // unchanged.
        auto background = self->selected_;
        // A drawing of the folder is named relative to wherever the folder is now.
        if (background.backgroundType() == "user")
            background = FolderSettings::settingsWithUserDrawing(background.userDrawing(), self->folder_);
        self->operations_->setFolderBackground(self->folder_, background, [weak] {
            if (auto self = weak.lock()) self->finishValidating();
        });
    });
}

// The last step of a save, reached with or without a background write. It posts the folder's path
// after any rename.
void FolderSettingsViewController::finishValidating() {
    // Told even when nothing changed: the screens showing the folder refresh it.
    postFolderNotification(kFolderDidUpdateNotification, folder_, kSourceIdentifier);
    close();
}

void FolderSettingsViewController::close() {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController());
    // Pops just when this screen is on top, so a screen pushed over it is not removed by mistake.
    if (navigation && navigation->topViewController().get() == this) navigation->popViewControllerAnimated(true);
    // Runs whether or not anything was popped. The stack may have let go of the screen by now,
    // which is why the button, key and file callbacks hold a locked pointer to it during the call.
    if (done) done();
}

}  // namespace lumigra::library
