/*
 * Keeps one hook per destination, created on first use with a default action and handed out by
 * reference, so every caller works on the same hook.
 */
#include "library/screens/common/LibraryHooks.h"

#include "library/screens/folders/FolderOperationDialogs.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library {

namespace {
// The lambda keeps the bare pointer, so `what` must outlive the hook, as the string literals below
// do. The text is localized when the hook runs.
platform::Hook<void(platform::ViewController&)> unavailable(const char* what) {
    return platform::Hook<void(platform::ViewController&)>([what](platform::ViewController& from) {
        FolderOperationDialogs::presentMessage(from, localizedValue(what), localizedValue("This screen is not available."));
    });
}
}  // namespace

platform::Hook<void(platform::ViewController&)>& LibraryHooks::openCommunity() {
    static auto hook = unavailable("Community");
    return hook;
}
platform::Hook<void(platform::ViewController&)>& LibraryHooks::openSettings() {
    static auto hook = unavailable("Settings");
    return hook;
}
platform::Hook<void(platform::ViewController&)>& LibraryHooks::openHelp() {
    static auto hook = unavailable("Online Help");
    return hook;
}

platform::Hook<void(const std::filesystem::path&)>& LibraryHooks::openDrawing() {
    // The default does nothing: its argument is a path, with no screen to show an alert from.
    static platform::Hook<void(const std::filesystem::path&)> hook([](const std::filesystem::path&) {});
    return hook;
}

}  // namespace lumigra::library
