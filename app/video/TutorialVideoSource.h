#pragma once

// Where the tutorials page gets its videos: the "TutorialVideo" records of the community
// database, looked up by identifier. The cloud module installs the real fetcher at
// start-up; until then (and in a build without it) every fetch ends at once with
// nothing found.
//
// `found` runs on the database's queue with the downloaded video file; `completion`
// runs once, on the main queue, last: with no error, an error, or `cancelled` when the
// request was cancelled (which the page does not report to the user).

#include "platform/foundation/Error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class TutorialVideoRequest {
public:
    virtual ~TutorialVideoRequest() = default;
    virtual void cancel() = 0;
};

class TutorialVideoSource {
public:
    using Found = std::function<void(const std::filesystem::path& videoFile)>;
    using Completion = std::function<void(const platform::ErrorPtr& error, bool cancelled)>;
    using Fetcher = std::function<std::shared_ptr<TutorialVideoRequest>(const std::string& identifier, Found found,
                                                                        Completion completion)>;
    static Fetcher& fetcher();
    static std::shared_ptr<TutorialVideoRequest> fetch(const std::string& identifier, Found found, Completion completion);
};

}  // namespace lumigra
