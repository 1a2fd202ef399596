#pragma once

// Turns each new "Activity" record into a drawing of the library's Activities folder:
// one drawing per activity, named after its record, whose file time is the record's
// creation date. The activities created after the newest drawing already there are asked
// for, oldest first; each one's picture (the one for this display) is fetched, and the
// drawings are written in the order the records came, an activity whose picture is still
// on its way holding back those behind it. The activity's title, author and link go
// into the drawing's properties (the "Activity" dictionary the documents read). Any
// failed request ends the run with its error; what was written stays, and the next run
// goes on after it.

#include "cloud/community/Activity.h"
#include "cloud/database/PublicDatabase.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lumigra::cloud {

class ActivityFeed : public std::enable_shared_from_this<ActivityFeed> {
public:
    struct Options {
        std::shared_ptr<PublicDatabase> database;
        std::filesystem::path folder;  // the library's Activities folder
        bool narrowDisplay = false;
        std::string languageCode = "en";
    };
    using Completion = std::function<void(const std::optional<CloudError>&)>;

    static std::shared_ptr<ActivityFeed> make(Options options);
    // Runs once; `completion` comes on the database's queue when every page and picture
    // has been handled, at the first error, or after a cancel.
    void start(Completion completion);
    void cancel();

    // The drawing of an activity, and the newest activity drawing in a folder.
    static std::filesystem::path drawingPath(const std::filesystem::path& folder, const Activity& activity);
    static std::optional<Timestamp> newestWritten(const std::filesystem::path& folder);
    // Writes the drawing of an activity from its picture (PNG or JPEG); a drawing that
    // exists only gets its time set again. False with `error` set when it cannot.
    static bool writeDrawing(const std::filesystem::path& folder, const Activity& activity, const std::string& pictureFile,
                             std::string* error);

private:
    explicit ActivityFeed(Options options) : options_(std::move(options)) {}
    void fetchPage(std::optional<QueryCursor> cursor);
    void recordFetched(const CloudRecord& record);
    void writeReady();
    void addOperation(const std::shared_ptr<CloudOperation>& operation);
    void removeOperation(const std::shared_ptr<CloudOperation>& operation, bool notify);
    void finish(const std::optional<CloudError>& error);

    struct Pending {
        Activity activity;
        bool arrived = false;
        std::string pictureFile;
    };
    Options options_;
    Completion completion_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<Pending>> queue_;
    std::vector<std::shared_ptr<CloudOperation>> operations_;
    int outstanding_ = 0;  // requests whose answer has not been handled yet
    bool finished_ = false;
};

}  // namespace lumigra::cloud
