/*
 * Fetches newly created activities and writes them as drawings. start asks for the first page;
 * recordFetched queues each record and requests its picture, and writeReady writes from the front
 * of the queue. File times are the memory between runs: writeDrawing sets them and newestWritten
 * reads them back to begin the next query. outstanding_ counts the pages and pictures still to be
 * handled; when it reaches zero, or on an error or a cancel, finish ends the run once. mutex_
 * guards the queue, the counter and the running operations.
 */
#include "cloud/gallery/ActivityFeed.h"

#include "documents/formats/ActivityDocument.h"
#include "documents/formats/ImageDocument.h"
#include "platform/files/FileWrapper.h"
#include "platform/foundation/Log.h"

#include <fstream>

namespace lumigra::cloud {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDrawingExtension = ".lmt";

fs::file_time_type fileTime(Timestamp t) {
    return fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(std::chrono::milliseconds(t.milliseconds)));
}

// The description the drawing keeps, as the documents read it.
ActivityInfo describe(const Activity& activity) {
    ActivityInfo info;
    info.recordName = activity.record().recordName;
    info.title = activity.title().value_or("");
    info.localizedTitle = activity.localizedTitle();
    info.author = activity.author().value_or("");
    info.link = activity.link().value_or("");
    if (auto availability = activity.availability()) info.availability = platform::Value(*availability);
    return info;
}

Timestamp timestamp(fs::file_time_type t) {
    auto sys = fs::file_time_type::clock::to_sys(t);
    return {std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count()};
}
}  // namespace

std::shared_ptr<ActivityFeed> ActivityFeed::make(Options options) {
    return std::shared_ptr<ActivityFeed>(new ActivityFeed(std::move(options)));
}

fs::path ActivityFeed::drawingPath(const fs::path& folder, const Activity& activity) {
    return folder / (activity.record().recordName + kDrawingExtension);
}

std::optional<Timestamp> ActivityFeed::newestWritten(const fs::path& folder) {
    std::optional<Timestamp> newest;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != kDrawingExtension) continue;
        const Timestamp t = timestamp(entry.last_write_time(ec));
        if (!newest || t > *newest) newest = t;
    }
    return newest;
}

bool ActivityFeed::writeDrawing(const fs::path& folder, const Activity& activity, const std::string& pictureFile,
                                std::string* error) {
    const fs::path target = drawingPath(folder, activity);
    std::error_code ec;
    // A drawing already there keeps its picture and properties, which also covers a record that is
    // fetched a second time.
    if (!fs::exists(target, ec)) {
        std::ifstream in(pictureFile, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = decodeImage(bytes);
        if (!image) {
            if (error) *error = "the activity's picture cannot be read";
            return false;
        }
        platform::ErrorPtr failure;
        auto package = ImportedDocument::packageForDrawing(ImageDocument::importedDrawing(*image), &failure);
        if (!package) {
            if (error) *error = failure ? failure->localizedDescription() : "the drawing cannot be made";
            return false;
        }
        if (!addActivityToPackage(*package, describe(activity), &failure)) {
            if (error) *error = failure ? failure->localizedDescription() : "the drawing cannot be made";
            return false;
        }
        // Written beside, then moved in: a run cut short leaves no half drawing.
        const fs::path partial = folder / ("." + activity.record().recordName + ".partial");
        fs::remove_all(partial, ec);
        if (auto written = package->writeToPath(partial); !written) {
            if (error) *error = written.error()->localizedDescription();
            fs::remove_all(partial, ec);
            return false;
        }
        fs::rename(partial, target, ec);
        if (ec) {
            if (error) *error = ec.message();
            return false;
        }
    }
    // The next run begins from this time, so it is set for an old drawing as well as a new one. A
    // failure is only logged, since the drawing itself is complete.
    fs::last_write_time(target, fileTime(activity.creationDate()), ec);
    if (ec) platform::logWarning("Error while setting creation date to activity: " + ec.message());
    return true;
}

void ActivityFeed::start(Completion completion) {
    completion_ = std::move(completion);
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    if (ec) platform::logWarning("Error while creating Activities folder: " + ec.message());
    fetchPage(std::nullopt);
}

// Ends the run as an error does: the completion is called on the caller's thread before this
// returns, unless the run had already finished.
void ActivityFeed::cancel() { finish(CloudError{CloudErrorCode::Cancelled, "The operation was cancelled"}); }

void ActivityFeed::addOperation(const std::shared_ptr<CloudOperation>& operation) {
    std::lock_guard lock(mutex_);
    if (operation) operations_.push_back(operation);
}

// Each handled request and each skipped activity gives back its count here, with notify true.
// finish is called after the block because it locks mutex_ itself, which one thread must not do
// twice.
void ActivityFeed::removeOperation(const std::shared_ptr<CloudOperation>& operation, bool notify) {
    bool done = false;
    {
        std::lock_guard lock(mutex_);
        std::erase(operations_, operation);
        done = notify && --outstanding_ == 0;
    }
    if (done) finish(std::nullopt);
}

void ActivityFeed::fetchPage(std::optional<QueryCursor> cursor) {
    auto self = shared_from_this();
    auto slot = std::make_shared<std::shared_ptr<CloudOperation>>();
    {
        std::lock_guard lock(mutex_);
        ++outstanding_;
    }
    auto fetched = [self](const CloudRecord& record) { self->recordFetched(record); };
    auto done = [self, slot](const std::optional<QueryCursor>& next, const std::optional<CloudError>& error) {
        if (error) return self->finish(error);
        // The next page is counted before this one is given back. If only this page is left, the
        // count goes 1, 2, 1; the other order would touch 0 and end the run early.
        if (next) self->fetchPage(next);
        self->removeOperation(*slot, true);
    };
    const std::vector<std::string> keys = {"availability", "author", "link", "media", "title"};
    std::shared_ptr<CloudOperation> operation;
    // newestWritten is read for the first page only. Later pages follow the cursor, so drawings
    // written in the meantime do not move the start of the query.
    if (cursor) operation = options_.database->queryRecords(*cursor, keys, {}, PublicDatabase::kMaximumResults, fetched, nullptr, done);
    else
        operation = options_.database->queryRecords(Activity::newActivitiesQuery(newestWritten(options_.folder)), keys, {},
                                                    PublicDatabase::kMaximumResults, fetched, nullptr, done);
    *slot = operation;
    addOperation(operation);
}

void ActivityFeed::recordFetched(const CloudRecord& record) {
    auto pending = std::make_shared<Pending>(Pending{Activity::activityWithRecord(record, options_.languageCode)});
    auto media = pending->activity.mediaReference();
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        // Queued before its picture is requested, so the queue keeps the order of the records
        // whatever order the pictures come in.
        queue_.push_back(pending);
        ++outstanding_;
    }
    if (!media) {
        // No picture to fetch: the activity is skipped, and those behind it go on.
        platform::logWarning("An activity without a picture was skipped");
        {
            std::lock_guard lock(mutex_);
            // With no picture file writeReady drops the entry, but it must still be marked, or the
            // queue would stop at it for good.
            pending->arrived = true;
        }
        writeReady();
        removeOperation(nullptr, true);
        return;
    }
    auto self = shared_from_this();
    auto slot = std::make_shared<std::shared_ptr<CloudOperation>>();
    const std::string key = ActivityMedia::mediaKey(options_.narrowDisplay);
    auto operation = options_.database->fetchRecords(
        {{ActivityMedia::recordType(), media->recordName}}, std::vector<std::string>{key}, {}, nullptr,
        [self, slot, pending, narrow = options_.narrowDisplay, name = media->recordName](std::map<RecordID, CloudRecord>& records,
                                                                                        const std::optional<CloudError>& error) {
            if (error) return self->finish(error);
            {
                std::lock_guard lock(self->mutex_);
                pending->arrived = true;
                if (auto found = records.find({ActivityMedia::recordType(), name}); found != records.end())
                    pending->pictureFile = ActivityMedia::imageFile(found->second, narrow);
            }
            // Writing comes before the count is given back: the last count calls finish, and
            // writeReady writes nothing once finished_ is set.
            self->writeReady();
            self->removeOperation(*slot, true);
        });
    *slot = operation;
    addOperation(operation);
}

// Writes from the front of the queue while the front's picture has come.
void ActivityFeed::writeReady() {
    // The lock is held while writing, so drawings are made one at a time and a cancel waits for
    // them. If B's picture comes before A's, B stays queued until A's has come, then both are
    // written. Were B written first and the run stopped, newestWritten would start the next run
    // after B, and the older A would be passed over.
    std::lock_guard lock(mutex_);
    while (!queue_.empty() && queue_.front()->arrived && !finished_) {
        auto front = queue_.front();
        queue_.pop_front();
        if (front->pictureFile.empty()) {
            platform::logInfo("Error while creating document for activity: no picture for " + front->activity.record().recordName);
            continue;
        }
        std::string error;
        if (!writeDrawing(options_.folder, front->activity, front->pictureFile, &error))
            platform::logInfo("Error while creating document for activity: " + error);
    }
}

void ActivityFeed::finish(const std::optional<CloudError>& error) {
    std::vector<std::shared_ptr<CloudOperation>> running;
    Completion completion;
    {
        // The first caller wins. The operations and the completion are taken out under the lock
        // but used after it, since a callback they set off may need mutex_ again.
        std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
        running.swap(operations_);
        completion = std::move(completion_);
    }
    for (auto& o : running)
        if (o) o->cancel();
    if (completion) completion(error);
}

}  // namespace lumigra::cloud
