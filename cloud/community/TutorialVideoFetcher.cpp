/*
 * Connects the tutorials page to the public database. Each request runs one TutorialVideo query,
 * hands over the file's path and then reports the outcome on the main queue. The returned request
 * holds the running operation so that the page can cancel it.
 */
#include "cloud/community/TutorialVideoFetcher.h"

#include "cloud/community/TutorialVideo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

namespace lumigra::cloud {

namespace {
class Request : public TutorialVideoRequest {
public:
    std::shared_ptr<CloudOperation> operation;
    void cancel() override {
        // Does nothing when no operation has been set.
        if (operation) operation->cancel();
    }
};
}  // namespace

TutorialVideoSource::Fetcher tutorialVideoFetcher(std::shared_ptr<PublicDatabase> database) {
    return [database](const std::string& identifier, TutorialVideoSource::Found found,
                      TutorialVideoSource::Completion completion) -> std::shared_ptr<TutorialVideoRequest> {
        auto request = std::make_shared<Request>();
        request->operation = TutorialVideo::fetch(
            *database, identifier,
            [identifier, found](const TutorialVideo& video) {
                const auto file = video.videoFile();
                if (file.empty()) {
                    platform::logWarning("Unable to load video with identifier " + identifier + " on the community database (not in cache)");
                    // Only the found callback is skipped; the completion still reports how the
                    // query itself ended, so no file does not imply an error.
                    return;
                }
                // Called directly on the thread the database answers on, unlike the completion,
                // which is moved to the main queue.
                if (found) found(file);
            },
            [completion](const std::optional<CloudError>& error) {
                platform::ErrorPtr failure;
                // Cancelling is not a failure: it arrives as a null error with the flag true, and
                // success as a null error with the flag false.
                const bool cancelled = error && error->code == CloudErrorCode::Cancelled;
                // The code is the enumerator's position, 4 for NotFound, so reordering
                // CloudErrorCode changes the reported numbers.
                if (error && !cancelled) failure = platform::Error::make("LumigraCloudErrorDomain", long(error->code), error->message);
                platform::DispatchQueue::main()->async([completion, failure, cancelled] {
                    if (completion) completion(failure, cancelled);
                });
            });
        return request;
    };
}

void installTutorialVideoFetcher() { TutorialVideoSource::fetcher() = tutorialVideoFetcher(PublicDatabase::shared()); }

}  // namespace lumigra::cloud
