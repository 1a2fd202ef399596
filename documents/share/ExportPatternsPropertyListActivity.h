#pragma once

// The share sheet's "Patterns Plist": writes the pattern tool's property list, as the
// drawing's item source hands it over, unchanged into "Patterns.plist" (an XML property
// list) in the app's temporary folder, and hands that file to the program the desktop
// opens it with. A list that cannot be written, or a file no program takes, ends the
// activity as failed, with the reason.

#include "platform/view/share/ActivityViewController.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lumigra {

class ExportPatternsPropertyListActivity : public platform::Activity {
public:
    // Opens the written file in another program; false when none took it.
    using FileOpener = std::function<bool(const std::filesystem::path& file)>;
    explicit ExportPatternsPropertyListActivity(FileOpener opener) : opener_(std::move(opener)) {}

    static constexpr const char* fileName = "Patterns.plist";

    std::string activityType() const override;
    std::string activityTitle() const override;
    // Offered for the drawing's placeholder only: exactly one data item.
    bool canPerformWithActivityItems(const std::vector<platform::ActivityItem>& placeholders) const override;
    void perform(const std::vector<platform::SharedItem>& items, platform::ViewController& presenter,
                 Finished finished) override;

    // Writes the item's property list as "Patterns.plist" into the folder, in place of a
    // file of that name, atomically: the path, or nothing with the reason in `error`.
    static std::optional<std::filesystem::path> writePropertyList(const platform::ActivityItem& item,
                                                                  const std::filesystem::path& folder,
                                                                  platform::ErrorPtr& error);

private:
    FileOpener opener_;
};

}  // namespace lumigra
