/*
 * Passes each fetch to the installed fetcher, or completes it with nothing found.
 */
#include "app/video/TutorialVideoSource.h"

#include "platform/foundation/DispatchQueue.h"

namespace lumigra {

TutorialVideoSource::Fetcher& TutorialVideoSource::fetcher() {
    static Fetcher fetch;
    return fetch;
}

std::shared_ptr<TutorialVideoRequest> TutorialVideoSource::fetch(const std::string& identifier, Found found,
                                                                 Completion completion) {
    if (auto& fetch = fetcher()) return fetch(identifier, std::move(found), std::move(completion));
    // Queued rather than called directly, so the caller has stored the returned null request
    // before its completion runs.
    platform::DispatchQueue::main()->async([completion] {
        if (completion) completion(nullptr, false);
    });
    return nullptr;
}

}  // namespace lumigra
