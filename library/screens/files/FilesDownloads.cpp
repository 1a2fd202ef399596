/*
 * Starts a download for each file that needs one and gathers the results in a single shared
 * record, which lives as long as a callback refers to it. The running operations are held in
 * operations_, so that they can be cancelled and counted as under way. When the last result is in,
 * the record is sorted into arrived and failed files and handed to the completion.
 */
#include "library/screens/files/FilesDownloads.h"

#include "library/sync/DownloadOperation.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra::library {

void FilesDownloads::download(const std::vector<Path>& files, Completion completion, std::function<void(bool)> waiting) {
    struct Wait {
        Outcome outcome;
        std::vector<std::pair<Path, bool>> results;  // per file: arrived or not
        std::size_t remaining = 0;
        Completion completion;
        std::function<void(bool)> waiting;
        bool waited = false;
    };
    auto wait = std::make_shared<Wait>();
    wait->completion = std::move(completion);
    wait->waiting = std::move(waiting);
    wait->results.resize(files.size());
    // The extra one keeps a download that ends during the loop from completing the whole wait
    // early. With three files the count starts at 4, and the closing finishOne call takes the last
    // one away if all three are done by then. An empty list starts at 1 and completes at once with
    // an empty outcome.
    wait->remaining = files.size() + 1;  // held until every download has started
    auto finishOne = [wait](std::size_t index, const Path& file, platform::ErrorPtr error) {
        // The closing call passes an index one past the end, so it counts down without writing a
        // result. A download without an error still counts as failed when its file is not on the
        // disk.
        if (index < wait->results.size()) wait->results[index] = {file, !error && itemExists(syncURL(file))};
        if (error && !wait->outcome.error) wait->outcome.error = error;
        if (--wait->remaining > 0) return;
        // Results sit at the index of their file, so both lists keep the order asked, whatever
        // order the downloads end in.
        for (const auto& [path, arrived] : wait->results)
            if (arrived) wait->outcome.ready.push_back(syncURL(path));
            else wait->outcome.failed.push_back(path);
        if (wait->waited && wait->waiting) wait->waiting(false);
        if (wait->completion) wait->completion(wait->outcome);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Path file = files[i];
        if (!isUbiquitous(file) && itemExists(file)) {
            finishOne(i, file, nullptr);
            continue;
        }
        // The callback uses this object's operations_, so the object has to outlive the downloads
        // it started.
        auto operation = DownloadOperation::downloadFile(file, {}, [this, finishOne, i, file](platform::ErrorPtr error) {
            std::erase_if(operations_, [](const auto& op) { return op->isFinished(); });
            finishOne(i, file, error);
        });
        if (operation) {
            operations_.push_back(operation);
            // However many downloads start, waiting(true) is sent once per call, and
            // waiting(false) follows only if it was sent.
            if (!wait->waited) {
                wait->waited = true;
                if (wait->waiting) wait->waiting(true);
            }
        }
    }
    finishOne(files.size(), {}, nullptr);
}

void FilesDownloads::cancelAll() {
    // The list is emptied before cancelling: a cancelled operation's callback may erase from
    // operations_, which must not happen to the list being walked.
    auto operations = std::move(operations_);
    for (const auto& operation : operations) operation->cancel();
}

std::string FilesDownloads::failureMessage(const Outcome& outcome) {
    // Only a count of exactly 1 takes the singular sentence; the error's text, when there is one,
    // follows in brackets.
    const std::size_t n = outcome.failed.size();
    std::string text = n == 1 ? localizedValue("1 drawing could not be downloaded, so nothing was done to it.")
                              : localizedFormat("%@ drawings could not be downloaded, so nothing was done to them.",
                                                {std::to_string(n)});
    if (outcome.error && !outcome.error->localizedDescription().empty())
        text += " (" + outcome.error->localizedDescription() + ")";
    return text;
}

}  // namespace lumigra::library
