#pragma once

// Drawings made for an activity of the community feed: a package in the library's
// activities folder named after the activity's record, with the activity's picture on
// a multiplied layer above the paper and its description in the properties.

#include "documents/formats/LMTDocument.h"

#include <chrono>

namespace lumigra {

// What the documents need of a feed activity.
struct ActivityInfo {
    std::string recordName;
    std::string title;
    std::optional<std::string> localizedTitle;
    std::string author;
    std::string link;
    std::optional<platform::Value> availability;
    std::optional<std::chrono::system_clock::time_point> creationDate;
    // Draws the picture aspect-filled and centred at a size.
    std::function<RasterImage(int width, int height)> imageWithSize;
};

// The "Activity" dictionary the package stores; absent values are left out.
platform::Dictionary activityProperties(const ActivityInfo& activity);
// The activity described by package properties; nothing without "Activity".
std::optional<ActivityInfo> activityForProperties(const platform::Dictionary& properties);
// The activity an unopened drawing was made for: its properties' "Activity" dictionary,
// or the "Activity.json" entry that activity packages of earlier versions carried.
std::optional<ActivityInfo> activityForDocumentAtURL(const std::filesystem::path& url);
// Adds the activity's description to the properties of a package about to be written.
bool addActivityToPackage(platform::FileWrapper& package, const ActivityInfo& activity, platform::ErrorPtr* error);
std::filesystem::path documentURLForActivity(const std::filesystem::path& activitiesFolder, const ActivityInfo& activity);

// Creates the activity's drawing. Error 1 when one exists already (the caller uses
// it), error 4 when the first save fails.
void createDocumentWithActivity(const std::filesystem::path& activitiesFolder, const ActivityInfo& activity,
                                Document::CreateHandler handler);

}  // namespace lumigra
