#include "platform/foundation/SetAsideFiles.h"

#include "platform/foundation/Log.h"

#include <mutex>
#include <utility>

namespace lumigra::platform {

namespace {
std::mutex& notesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& notes() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

std::filesystem::path SetAsideFiles::setAside(const std::filesystem::path& file, const std::string& what,
                                              const std::string& reason) {
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) aside.clear();
    logWarning("The file " + file.string() + " is damaged (" + reason + ")" +
               (aside.empty() ? "; it could not be moved aside: " + error.message() : "; moved to " + aside.string()));
    std::lock_guard lock(notesMutex());
    notes().push_back(what + " (" + file.filename().string() + ") could not be read" +
                      (aside.empty() ? std::string(" and was left as it was")
                                     : " and was set aside as \"" + aside.filename().string() + "\" in " +
                                           aside.parent_path().string()) +
                      "; Lumigra started with defaults.");
    return aside;
}

std::vector<std::string> SetAsideFiles::takeNotes() {
    std::lock_guard lock(notesMutex());
    return std::exchange(notes(), {});
}

}  // namespace lumigra::platform
