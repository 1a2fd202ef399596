#pragma once

// The files screen's wait for drawings that are not on this machine yet (placeholders of
// the synced folder): every action first downloads what it needs. The wait reports which
// drawings arrived and which did not (cancelled, failed, timed out), so an action goes
// on with the first and tells the user of the second instead of acting on placeholders.

#include "library/disk/LibraryURL.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::library {

class DownloadOperation;

class FilesDownloads {
public:
    struct Outcome {
        std::vector<Path> ready;   // downloaded forms, in the order asked
        std::vector<Path> failed;  // as asked
        platform::ErrorPtr error;  // the first failure's reason
    };
    using Completion = std::function<void(const Outcome&)>;

    // Downloads the placeholders among `files`; `completion` runs on the main queue (at
    // once, on the caller's thread, when nothing needs downloading). `waiting` is told
    // true when a download must be waited for and false once it is over.
    void download(const std::vector<Path>& files, Completion completion, std::function<void(bool)> waiting = {});
    void cancelAll();
    bool isDownloading() const { return !operations_.empty(); }

    // "1 drawing could not be downloaded…" for an outcome with failures.
    static std::string failureMessage(const Outcome& outcome);

private:
    std::vector<std::shared_ptr<DownloadOperation>> operations_;
};

}  // namespace lumigra::library
