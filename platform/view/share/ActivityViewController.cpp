/*
 * Runs a share sheet that lists the activities able to take the sources' items, performs the
 * chosen one and reports the outcome once. The list is built from placeholders; the real items are
 * asked for after a choice, when the activity's type is known. A row leads to chooseActivity,
 * while the button and the escape key lead to cancel. Both dismiss a presented sheet first and end
 * in finish. The two built-in activities copy the first item to the pasteboard and save items into
 * a folder the user picks.
 */
#include "platform/view/share/ActivityViewController.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileError.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/share/DocumentPickerViewController.h"

#include <QImage>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace lumigra::platform {

namespace fs = std::filesystem;

namespace {

// A name in `folder` not taken yet: "Drawing.png", then "Drawing 2.png", …
fs::path freeName(const fs::path& folder, const std::string& stem, const std::string& extension) {
    auto named = [&](int n) {
        std::string name = n == 1 ? stem : stem + " " + std::to_string(n);
        return folder / (extension.empty() ? name : name + "." + extension);
    };
    // With an error code the check does not throw. If it fails it answers false, so that name is
    // returned and the loop ends.
    std::error_code error;
    for (int n = 1;; ++n)
        if (!fs::exists(named(n), error)) return named(n);
}

// Keeps a name from a source to one plain file name in the folder.
std::string safeStem(std::string stem, const std::string& fallback) {
    // A slash would lead into another folder and a zero byte would end the name early, so "a/b"
    // becomes "a-b".
    for (auto& c : stem)
        if (c == '/' || c == '\0') c = '-';
    // The two dot names mean folders, not files, so they are replaced like an empty one.
    if (stem.empty() || stem == "." || stem == "..") return fallback;
    return stem;
}

// Reads the whole file into out and returns null on success.
ErrorPtr readFile(const fs::path& path, Data& out) {
    std::ifstream in(path, std::ios::binary);
    // The stream may fail without setting errno, so ENOENT stands in and the error does not carry
    // code 0.
    if (!in) return posixFileError(errno ? errno : ENOENT, "open " + path.string());
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return posixFileError(EIO, "read " + path.string());
    return nullptr;
}

}  // namespace

// --- copy ---

bool CopyActivity::canPerformWithActivityItems(const std::vector<ActivityItem>& placeholders) const {
    // Only the first placeholder matters because perform copies only the first item.
    return !placeholders.empty() && !placeholders.front().isNone();
}

void CopyActivity::perform(const std::vector<SharedItem>& items, ViewController&, Finished finished) {
    auto& board = Pasteboard::generalPasteboard();
    bool copied = false;
    if (!items.empty()) {
        const auto& item = items.front().item;
        if (item.isData()) {
            const auto& data = item.data();
            QImage image;
            // Bytes that decode as an image are copied as a picture, and the rest are taken as
            // UTF-8 text.
            copied = image.loadFromData(data.data(), int(data.size()))
                         ? board.setImage(image)
                         : board.setString(QString::fromUtf8(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
        } else if (item.isFile()) {
            QImage image(QString::fromStdString(item.file().string()));
            // A file that does not load as an image is still copied, as its URL.
            copied = !image.isNull() ? board.setImage(image) : board.setFileURL(item.file());
        } else if (item.isPropertyList() && item.propertyList().asString()) {
            copied = board.setString(QString::fromStdString(*item.propertyList().asString()));
        }
    }
    // Called whether or not something was copied, because the sheet waits for it to report its
    // end.
    finished(copied, nullptr);
}

// --- save ---

bool SaveToFilesActivity::canPerformWithActivityItems(const std::vector<ActivityItem>& placeholders) const {
    // Accepts the same two kinds that saveItems can write, and one such item among the
    // placeholders is enough.
    return std::any_of(placeholders.begin(), placeholders.end(), [](auto& p) { return p.isData() || p.isFile(); });
}

// Writes the items one by one and stops at the first failure, with the cause in error. Files
// already written stay in the folder and are returned. A file item keeps its own stem, while data
// is named by its subject or else by suggestedName.
std::vector<fs::path> SaveToFilesActivity::saveItems(const std::vector<SharedItem>& items, const fs::path& folder,
                                                     const std::string& suggestedName, ErrorPtr& error) {
    std::vector<fs::path> written;
    error = nullptr;
    for (auto& shared : items) {
        const auto& item = shared.item;
        Data bytes;
        fs::path target;
        if (item.isFile()) {
            if ((error = readFile(item.file(), bytes))) return written;
            auto extension = item.file().extension().string();
            // The path's extension starts with a dot, which freeName adds itself.
            if (!extension.empty()) extension.erase(0, 1);
            target = freeName(folder, safeStem(item.file().stem().string(), suggestedName), extension);
        } else if (item.isData()) {
            bytes = item.data();
            auto extension = shared.typeIdentifier.empty() ? std::string() : types::preferredExtension(shared.typeIdentifier);
            target = freeName(folder, safeStem(shared.subject.empty() ? suggestedName : shared.subject, suggestedName),
                              extension);
        } else {
            continue;  // nothing a file can hold
        }
        // Each file is written before the next name is chosen, so two items called "Photo.png" end
        // as "Photo.png" and "Photo 2.png".
        auto result = writeFileAtomically(target, bytes);
        if (!result) {
            error = result.error();
            return written;
        }
        written.push_back(target);
    }
    return written;
}

void SaveToFilesActivity::perform(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished) {
    auto picker = DocumentPickerViewController::forExporting(root_);
    std::string name = suggestedName;
    // The picker's two outcomes each end the activity once.
    auto done = std::make_shared<Finished>(std::move(finished));
    // Runs after perform has returned, so it holds copies of the items and the name and does not
    // refer to the activity.
    picker->didPickDocumentsAtURLs = [items, name, done](DocumentPickerViewController&, const std::vector<fs::path>& urls) {
        ErrorPtr error;
        // Only the first picked folder is used.
        if (!urls.empty()) saveItems(items, urls.front(), name, error);
        (*done)(!error && !urls.empty(), error);
    };
    picker->wasCancelled = [done](DocumentPickerViewController&) { (*done)(false, nullptr); };
    presenter.presentViewController(picker, true);
}

// --- sheet ---

std::shared_ptr<ActivityViewController> ActivityViewController::create(
    std::vector<std::shared_ptr<ActivityItemSource>> itemSources, std::vector<std::shared_ptr<Activity>> applicationActivities) {
    auto sheet = ViewController::make<ActivityViewController>();
    sheet->sources_ = std::move(itemSources);
    sheet->applicationActivities_ = std::move(applicationActivities);
    sheet->title = "Share";
    return sheet;
}

// Rebuilds offered_ on each call: the application's activities first, then copying, then saving if
// there is a root for it. Excluded types and activities that cannot take the placeholders are left
// out. The table's rows are indexes into this list, so a call also replaces what the rows refer
// to.
std::vector<std::shared_ptr<Activity>> ActivityViewController::activities() const {
    std::vector<ActivityItem> placeholders;
    for (auto& source : sources_) placeholders.push_back(source->placeholderItem());
    std::vector<std::shared_ptr<Activity>> candidates = applicationActivities_;
    candidates.push_back(std::make_shared<CopyActivity>());
    if (!saveRoot.empty()) candidates.push_back(std::make_shared<SaveToFilesActivity>(saveRoot));
    offered_.clear();
    for (auto& activity : candidates) {
        auto type = activity->activityType();
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), type) != excludedActivityTypes.end())
            continue;
        if (activity->canPerformWithActivityItems(placeholders)) offered_.push_back(activity);
    }
    return offered_;
}

void ActivityViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    root->layer()->setCornerRadius(12);
    root->setClipsToBounds(true);
    table_ = TableView::create(Rect(0, 0, 320, 300));
    table_->registerCellStyle("activity", TableViewCell::Style::Default);
    // The table keeps these callbacks and the sheet keeps the table, so strong pointers here would
    // form a cycle that is never freed.
    std::weak_ptr<ActivityViewController> weak = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // Fills offered_ before the table can ask for its rows.
    activities();
    table_->numberOfRowsInSection = [weak](TableView&, long) {
        auto self = weak.lock();
        return self ? long(self->offered_.size()) : 0L;
    };
    table_->cellForRowAtIndexPath = [weak](TableView& table, IndexPath ip) {
        auto cell = table.dequeueReusableCellWithIdentifier("activity", ip);
        auto self = weak.lock();
        // A row beyond the present list gets a cell without new content instead of reading past
        // its end.
        if (self && ip.item < long(self->offered_.size())) {
            auto& activity = self->offered_[size_t(ip.item)];
            cell->setText(activity->activityTitle());
            auto image = activity->activityImage();
            // Passed on even when there is no image, since a reused cell may still show an earlier
            // row's picture.
            cell->setImage(image.isNull() ? std::nullopt : std::optional(image));
        }
        return cell;
    };
    table_->didSelectRowAtIndexPath = [weak](TableView&, IndexPath ip) {
        if (auto self = weak.lock()) self->chooseActivity(size_t(ip.item));
    };
    root->addSubview(table_);
    cancelButton_ = Button::create();
    cancelButton_->setTitle(cancelTitle, ControlStateNormal);
    cancelButton_->addAction([weak](Control&) { if (auto self = weak.lock()) self->cancel(); }, ControlEventTouchUpInside);
    root->addSubview(cancelButton_);
    setView(root);
}

void ActivityViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Rect bounds = view()->bounds();
    // The button keeps its full height at the bottom and the table gets the rest, never less than
    // zero.
    const double table = std::max(0.0, bounds.size.height - kRowHeight);
    table_->setFrame({0, 0, bounds.size.width, table});
    cancelButton_->setFrame({0, table, bounds.size.width, kRowHeight});
}

// The extra row is the cancel button.
double ActivityViewController::fittingHeight() const { return kRowHeight * double(activities().size() + 1); }

std::vector<std::shared_ptr<KeyCommand>> ActivityViewController::keyCommands() const {
    // This method is const but cancel is not, so the constness is cast away for the callback.
    std::weak_ptr<ActivityViewController> weak = std::const_pointer_cast<ActivityViewController>(self<ActivityViewController>());
    return {KeyCommand::create(KeyInputEscape, 0, [weak](KeyCommand&) {
        if (auto self = weak.lock()) self->cancel();
    })};
}

void ActivityViewController::chooseActivity(size_t index) {
    if (finished_ || index >= offered_.size()) return;
    auto activity = offered_[index];
    auto type = activity->activityType();
    std::vector<SharedItem> items;
    // Each source answers for the chosen type, so it can give different activities different
    // items.
    for (auto& source : sources_)
        items.push_back({source->itemForActivityType(type), source->dataTypeIdentifierForActivityType(type),
                         source->subjectForActivityType(type)});
    // Fetched before the dismissal, because run comes after it and still needs a host.
    auto presenter = presentingViewController();
    // The sheet stays alive until its activity has reported, though it is off screen.
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // Without a presenter the sheet itself serves as the host. The report goes to finish with the
    // type recorded at the time of the choice.
    auto run = [self, activity, items, presenter, type] {
        auto host = presenter ? presenter : std::static_pointer_cast<ViewController>(self);
        activity->perform(items, *host, [self, type](bool completed, ErrorPtr error) {
            self->finish(type, completed, std::move(error));
        });
    };
    // The sheet makes way first: the activity may present a screen of its own.
    if (presenter) dismissViewControllerAnimated(false, run);
    else run();
}

// Reports once the sheet is dismissed, or at once if it was not presented. The callback holds the
// sheet so that it lives until then.
void ActivityViewController::cancel() {
    if (finished_) return;
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // An empty type with no error is how the handler can tell a cancelled sheet from a failed
    // activity.
    auto report = [self] { self->finish({}, false, nullptr); };
    if (presentingViewController()) dismissViewControllerAnimated(true, report);
    else report();
}

void ActivityViewController::finish(const std::string& type, bool completed, ErrorPtr error) {
    if (finished_) return;
    // Set before the handler runs, so a handler that cancels the sheet again, or an activity that
    // reports twice, does not cause a second report.
    finished_ = true;
    if (completionWithItemsHandler) completionWithItemsHandler(type, completed, std::move(error));
}

}  // namespace lumigra::platform
