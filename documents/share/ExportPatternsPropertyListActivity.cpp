#include "documents/share/ExportPatternsPropertyListActivity.h"

#include "documents/share/ActivityTypes.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/PropertyListFile.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

namespace {

platform::ErrorPtr patternsExportError(const std::string& description) {
    return platform::Error::make("LumigraErrorDomain", 0, description);
}

}  // namespace

std::string ExportPatternsPropertyListActivity::activityType() const { return kExportPatternsPropertyListActivityType; }

std::string ExportPatternsPropertyListActivity::activityTitle() const { return localizedValue("Patterns Plist"); }

bool ExportPatternsPropertyListActivity::canPerformWithActivityItems(
    const std::vector<platform::ActivityItem>& placeholders) const {
    return placeholders.size() == 1 && placeholders.front().isData();
}

std::optional<std::filesystem::path> ExportPatternsPropertyListActivity::writePropertyList(
    const platform::ActivityItem& item, const std::filesystem::path& folder, platform::ErrorPtr& error) {
    // No list (the tools are not loaded, or have no pattern case) is said as such: an
    // empty file handed on would look like a list without patterns.
    if (!item.isPropertyList() || item.propertyList().isNull()) {
        error = patternsExportError(localizedValue("There are no patterns to export."));
        return std::nullopt;
    }
    if (folder.empty()) {
        error = patternsExportError(localizedFormat("The export could not be written: %@",
                                            {localizedValue("no temporary folder could be made")}));
        return std::nullopt;
    }
    const std::filesystem::path target = folder / fileName;
    // The last export goes first: the new list takes its name, never a name beside it.
    std::error_code code;
    std::filesystem::remove(target, code);
    platform::ErrorPtr written;
    if (!platform::writePropertyListFile(target.string(), item.propertyList(), &written)) {
        error = patternsExportError(localizedFormat("The export could not be written: %@",
                                            {written ? written->localizedDescription() : target.string()}));
        return std::nullopt;
    }
    return target;
}

void ExportPatternsPropertyListActivity::perform(const std::vector<platform::SharedItem>& items,
                                                 platform::ViewController&, Finished finished) {
    platform::ErrorPtr error;
    const std::optional<std::filesystem::path> file =
        items.empty() ? std::nullopt
                      : writePropertyList(items.front().item, platform::AppPaths::temporaryDirectory(), error);
    if (items.empty()) error = patternsExportError(localizedValue("There are no patterns to export."));
    if (!file) return finished(false, error);
    // The open-in flow: the list goes to whatever program the desktop has for it.
    if (!opener_ || !opener_(*file)) return finished(false, patternsExportError(localizedValue("No program could open the file.")));
    finished(true, nullptr);
}

}  // namespace lumigra
