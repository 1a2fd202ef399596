#pragma once

// A drawing of the library as the share sheet and the export menu see it, without
// opening it: per activity, its flattened picture as PNG (over a transparent background
// for the transparent-background export, as JPEG at quality 0.92 for the JPEG export),
// or the drawing's own file for the zipped-file and PSD exports, which write it out in
// their own form. A drawing with no picture to give (unreadable, not downloaded) shares
// a question mark rather than nothing.

#include "library/disk/LibraryURL.h"
#include "platform/share/ActivityItemSource.h"

namespace lumigra::library {

class DrawingShareSource : public platform::ActivityItemSource {
public:
    explicit DrawingShareSource(Path drawing) : drawing_(std::move(drawing)) {}
    const Path& drawing() const { return drawing_; }

    // Empty data: the exports act on data items.
    platform::ActivityItem placeholderItem() override;
    platform::ActivityItem itemForActivityType(const std::string& activityType) override;
    // "public.png" whatever the activity: the exports name their own files.
    std::string dataTypeIdentifierForActivityType(const std::string& activityType) override;
    // The drawing's name, which the saved files take.
    std::string subjectForActivityType(const std::string& activityType) override;

    // The question mark shared in place of a missing picture, as PNG or JPEG.
    static platform::Data questionMark(bool jpeg);

private:
    Path drawing_;
};

}  // namespace lumigra::library
