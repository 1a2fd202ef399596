/*
 * Lets the user browse one folder tree and hands back either chosen files or a folder to save
 * into. The picker keeps the mode, the resolved root and the finished flag, and lists folders on
 * behalf of its screens; each screen keeps its own entries and choices and refers back to the
 * picker weakly. A tap on a folder pushes another screen, while a tap on a file or the Done button
 * ends in finishWithURLs. That and cancel share the finished flag, so one picker reports at most
 * one outcome.
 */
#include "platform/view/share/DocumentPickerViewController.h"

#include "platform/foundation/Bundle.h"

#include "platform/share/TypeIdentifiers.h"

#include <algorithm>
#include <system_error>

namespace lumigra::platform {

namespace fs = std::filesystem;

namespace {
constexpr double kToolbarHeight = 50;

// The path with links resolved, or empty when it cannot be resolved.
fs::path resolved(const fs::path& path) {
    // The overload with an error code keeps a bad path from throwing. The weak form also accepts a
    // path whose last parts don't exist yet.
    std::error_code error;
    auto canonical = fs::weakly_canonical(path, error);
    return error ? fs::path() : canonical;
}

// Gives "png" for "Photo.PNG" and an empty string when there is no extension. The unsigned char
// parameter matters because tolower is undefined for negative values, which bytes above 127 can
// be.
std::string lowerExtension(const fs::path& path) {
    auto extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}
}  // namespace

// --- picker ---

std::shared_ptr<DocumentPickerViewController> DocumentPickerViewController::forOpeningContentTypes(
    std::vector<std::string> contentTypes, fs::path root) {
    auto picker = ViewController::make<DocumentPickerViewController>();
    picker->mode_ = Mode::Open;
    picker->contentTypes_ = std::move(contentTypes);
    // Root, mode and types are set before start, because the screens it creates ask the picker for
    // them when they load. The root is resolved once here so that later comparisons, which are
    // purely lexical, work on the same form of path.
    picker->root_ = resolved(root);
    picker->start(picker->root_);
    return picker;
}

std::shared_ptr<DocumentPickerViewController> DocumentPickerViewController::forExporting(fs::path root) {
    auto picker = ViewController::make<DocumentPickerViewController>();
    picker->mode_ = Mode::ExportToFolder;
    picker->root_ = resolved(root);
    picker->start(picker->root_);
    return picker;
}

// For root /docs and directory /docs/a/b it stacks screens for /docs, /docs/a and /docs/a/b. The
// directory must already be resolved and lie inside the root. When it is the root itself, the
// relative path is "." and only the root screen remains. It needs shared_from_this, so it can't be
// called from the constructor.
void DocumentPickerViewController::start(fs::path directory) {
    std::weak_ptr<DocumentPickerViewController> weak = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
    // One screen per folder from the root down to the start, so Back walks up.
    std::vector<std::shared_ptr<ViewController>> stack;
    fs::path relative = directory.lexically_relative(root_);
    fs::path walk = root_;
    stack.push_back(FolderBrowserViewController::create(weak, walk));
    for (auto& part : relative) {
        if (part == "." || part.empty()) continue;
        walk /= part;
        stack.push_back(FolderBrowserViewController::create(weak, walk));
    }
    setViewControllers(stack);
}

void DocumentPickerViewController::setDirectoryURL(const fs::path& directory) {
    auto target = resolved(directory);
    std::error_code error;
    // Anything unresolvable, outside the root or not a folder leaves the current stack as it is.
    // Otherwise start replaces the whole stack with new screens, which begin with nothing chosen.
    if (target.empty() || !isInsideRoot(target) || !fs::is_directory(target, error)) return;
    start(target);
}

// Compares whole path components, not string prefixes: with root /docs, the path /docs2/x becomes
// ../docs2/x and is refused, while the root itself becomes "." and counts as inside. Links are
// resolved first, so a link is judged by where it leads.
bool DocumentPickerViewController::isInsideRoot(const fs::path& path) const {
    auto target = resolved(path);
    if (target.empty() || root_.empty()) return false;
    auto relative = target.lexically_relative(root_);
    return !relative.empty() && *relative.begin() != "..";
}

std::vector<DocumentPickerEntry> DocumentPickerViewController::entriesOfFolder(const fs::path& folder) const {
    std::vector<DocumentPickerEntry> folders, files;
    if (!isInsideRoot(folder)) return {};
    std::error_code error;
    // A folder that can't be opened gives an empty list, and an error midway ends the loop with
    // the entries read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        const auto name = path.filename().string();
        if (!showsHiddenFiles && !name.empty() && name[0] == '.') continue;
        if (!isInsideRoot(path)) continue;  // a link out of the root
        // Kept apart from the loop's own error, so that one entry that can't be examined is
        // skipped without ending the listing.
        std::error_code statError;
        // Follows links, so a link to a folder inside the root is listed as a folder.
        if (fs::is_directory(path, statError)) {
            folders.push_back({path, true, types::kFolder});
            continue;
        }
        if (mode_ == Mode::ExportToFolder || !fs::is_regular_file(path, statError)) continue;
        auto type = types::typeForExtension(lowerExtension(path));
        // A file whose extension maps to no type is left out, and an empty list of content types
        // matches no file at all.
        bool allowed = std::any_of(contentTypes_.begin(), contentTypes_.end(),
                                   [&](const std::string& wanted) { return !type.empty() && types::conformsTo(type, wanted); });
        if (allowed) files.push_back({path, false, type});
    }
    // Compares bytes, so capitals sort before small letters: "Zebra" comes ahead of "apple".
    auto byName = [](const DocumentPickerEntry& a, const DocumentPickerEntry& b) {
        return a.path.filename().string() < b.path.filename().string();
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

void DocumentPickerViewController::finishWithURLs(std::vector<fs::path> urls) {
    if (finished_) return;
    // Set before the dismissal starts, so a second tap while the sheet is animating away can't
    // deliver again.
    finished_ = true;
    // The callback holds a strong reference, which keeps the picker alive until the handler has
    // run, even if the presenter has let go of it by then.
    auto self = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
    auto deliver = [self, urls = std::move(urls)] {
        if (self->didPickDocumentsAtURLs) self->didPickDocumentsAtURLs(*self, urls);
    };
    // When presented, the handler runs as the dismissal's completion; a picker that nobody
    // presented, for example one embedded directly, reports at once.
    if (presentingViewController()) dismissViewControllerAnimated(true, deliver);
    else deliver();
}

// Does nothing once files or a folder have been handed back, and in turn blocks any later
// finishWithURLs.
void DocumentPickerViewController::cancel() {
    if (finished_) return;
    finished_ = true;
    auto self = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
    auto deliver = [self] {
        if (self->wasCancelled) self->wasCancelled(*self);
    };
    if (presentingViewController()) dismissViewControllerAnimated(true, deliver);
    else deliver();
}

// --- one folder ---

FolderBrowserViewController::FolderBrowserViewController(std::weak_ptr<DocumentPickerViewController> picker,
                                                         fs::path folder)
    : picker_(std::move(picker)), folder_(std::move(folder)) {
    title = folder_.filename().string();
}

std::shared_ptr<FolderBrowserViewController> FolderBrowserViewController::create(
    std::weak_ptr<DocumentPickerViewController> picker, fs::path folder) {
    return ViewController::make<FolderBrowserViewController>(std::move(picker), std::move(folder));
}

void FolderBrowserViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    table_ = TableView::create(Rect(0, 0, 320, 400));
    table_->registerCellStyle("entry", TableViewCell::Style::Subtitle);
    // The table and buttons belong to this screen and store these closures, so a strong capture
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<FolderBrowserViewController> weak =
        std::static_pointer_cast<FolderBrowserViewController>(shared_from_this());
    table_->numberOfRowsInSection = [weak](TableView&, long) {
        auto self = weak.lock();
        return self ? long(self->entries_.size()) : 0L;
    };
    table_->cellForRowAtIndexPath = [weak](TableView& table, IndexPath ip) {
        auto cell = table.dequeueReusableCellWithIdentifier("entry", ip);
        auto self = weak.lock();
        // The row may no longer exist by the time the table asks for it; the cell is then returned
        // without content, since the table still needs one.
        if (!self || ip.item >= long(self->entries_.size())) return cell;
        const auto& entry = self->entries_[size_t(ip.item)];
        cell->setText(entry.path.filename().string());
        cell->setDetailText(entry.isFolder ? std::optional<std::string>() : std::optional(entry.path.extension().string()));
        bool chosen = std::find(self->chosen_.begin(), self->chosen_.end(), entry.path) != self->chosen_.end();
        cell->setAccessoryType(entry.isFolder ? TableViewCell::AccessoryType::DisclosureIndicator
                               : chosen      ? TableViewCell::AccessoryType::Checkmark
                                             : TableViewCell::AccessoryType::None);
        return cell;
    };
    table_->didSelectRowAtIndexPath = [weak](TableView&, IndexPath ip) {
        if (auto self = weak.lock()) self->rowChosen(ip);
    };
    root->addSubview(table_);

    toolbar_ = View::make();
    toolbar_->setBackgroundColor(ViewColor::gray(0.96));
    cancelButton_ = Button::create();
    cancelButton_->setTitle(Bundle::main().localizedString("Cancel"), ControlStateNormal);
    cancelButton_->addAction(
        [weak](Control&) {
            if (auto self = weak.lock())
                if (auto picker = self->picker_.lock()) picker->cancel();
        },
        ControlEventTouchUpInside);
    doneButton_ = Button::create();
    auto picker = picker_.lock();
    // Read once while the view loads, which is enough because the mode is set before any screen
    // exists.
    bool exporting = picker && picker->mode() == DocumentPickerViewController::Mode::ExportToFolder;
    doneButton_->setTitle(Bundle::main().localizedString(exporting ? "Save Here" : "Open"), ControlStateNormal);
    doneButton_->addAction(
        [weak](Control&) {
            auto self = weak.lock();
            auto picker = self ? self->picker_.lock() : nullptr;
            if (!picker) return;
            // Export hands back the folder on screen, so no row has to be chosen; to save into a
            // subfolder the user opens it first.
            if (picker->mode() == DocumentPickerViewController::Mode::ExportToFolder) picker->finishWithURLs({self->folder_});
            else if (!self->chosen_.empty()) picker->finishWithURLs(self->chosen_);
        },
        ControlEventTouchUpInside);
    toolbar_->addSubview(cancelButton_);
    toolbar_->addSubview(doneButton_);
    root->addSubview(toolbar_);
    setView(root);
    // Comes last because it fills the table and sets the state of the Done button, both created
    // above.
    reload();
}

void FolderBrowserViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    Rect b = view()->bounds();
    // The table gets what the toolbar leaves: a height of 400 gives 350 for the table and puts the
    // toolbar at 350. The lower bound avoids a negative height in a very short view.
    table_->setFrame(Rect(0, 0, b.size.width, std::max(0.0, b.size.height - kToolbarHeight)));
    toolbar_->setFrame(Rect(0, b.size.height - kToolbarHeight, b.size.width, kToolbarHeight));
    cancelButton_->setFrame(Rect(12, 5, 100, 40));
    doneButton_->setFrame(Rect(b.size.width - 112, 5, 100, 40));
}

void FolderBrowserViewController::reload() {
    auto picker = picker_.lock();
    entries_ = picker ? picker->entriesOfFolder(folder_) : std::vector<DocumentPickerEntry>{};
    // Drops choices whose files are gone from the new listing, so Done can't hand back a path that
    // is no longer shown.
    std::erase_if(chosen_, [&](const fs::path& p) {
        return std::none_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.path == p; });
    });
    // The table is null until loadView has run, and reload is public and may come earlier.
    if (table_) table_->reloadData();
    updateDoneButton();
}

void FolderBrowserViewController::updateDoneButton() {
    auto picker = picker_.lock();
    if (!doneButton_ || !picker) return;
    doneButton_->setEnabled(picker->mode() == DocumentPickerViewController::Mode::ExportToFolder || !chosen_.empty());
}

void FolderBrowserViewController::rowChosen(IndexPath indexPath) {
    auto picker = picker_.lock();
    if (!picker || indexPath.item >= long(entries_.size())) return;
    // A copy, so it stays valid if entries_ is refilled while the picker reacts.
    const auto entry = entries_[size_t(indexPath.item)];
    if (entry.isFolder) {
        picker->pushViewController(create(picker_, entry.path), true);
        return;
    }
    if (!picker->allowsMultipleSelection) {
        picker->finishWithURLs({entry.path});
        return;
    }
    // A second tap takes the choice back. Paths are kept in the order they were tapped, and only
    // those of this folder are handed back by its Done button.
    auto it = std::find(chosen_.begin(), chosen_.end(), entry.path);
    if (it == chosen_.end()) chosen_.push_back(entry.path);
    else chosen_.erase(it);
    table_->reloadRowsAtIndexPaths({indexPath});
    updateDoneButton();
}

}  // namespace lumigra::platform
