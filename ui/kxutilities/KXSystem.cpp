/*
 * Reads facts about the system, a bundle and the screens, and times work that ends through a
 * callback. measureTime only builds the text line and leaves the clock to measureDuration, while
 * the version functions share infoText, so a missing entry is handled in one place.
 * topmostViewController walks down one container or presentation per recursive step.
 */
#include "ui/kxutilities/KXSystem.h"

#include "platform/view/navigation/NavigationController.h"

#include <QSysInfo>

#include <chrono>
#include <cstdio>
#include <sstream>

namespace lumigra {

using namespace platform;

std::string KXUtilities::operatingSystemVersion() {
    return QSysInfo::prettyProductName().toStdString() + " (" + QSysInfo::kernelType().toStdString() + " " +
           QSysInfo::kernelVersion().toStdString() + ")";
}

void KXUtilities::measureDuration(const std::function<void(Completion)>& work, std::function<void(double)> handler) {
    // The steady clock is unaffected by changes to the system time, so a duration cannot come out
    // negative.
    const auto start = std::chrono::steady_clock::now();
    work([start, handler = std::move(handler)] {
        handler(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
}

void KXUtilities::measureTime(const std::string& label, const std::function<void(Completion)>& work, Console console) {
    // Label and console are held by value because the completion may run after this function has
    // returned.
    measureDuration(work, [label, console = std::move(console)](double seconds) {
        std::ostringstream line;
        line << label << " - time: " << seconds;
        if (console) console(line.str());
        else std::printf("%s\n", line.str().c_str());
    });
}

std::shared_ptr<ViewController> KXUtilities::keyWindowRootController() {
    auto window = currentKeyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ViewController> KXUtilities::topmostViewController(const std::shared_ptr<ViewController>& base) {
    // Also ends the recursion when a navigation controller has no visible screen; the result is
    // then null, not the navigation controller.
    if (!base) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(base))
        return topmostViewController(navigation->visibleViewController());
    // A tab bar without a selected tab falls through to the presentation check and may itself be
    // the answer.
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(base); tabs && tabs->selectedViewController)
        return topmostViewController(tabs->selectedViewController);
    if (auto presented = base->presentedViewController()) return topmostViewController(presented);
    return base;
}

namespace {
std::optional<std::string> infoText(const Bundle& bundle, const char* key) {
    const auto info = bundle.infoDictionary();
    auto it = info.find(key);
    // A build stored as a number instead of text counts as missing.
    if (it == info.end() || !it->second.isString()) return std::nullopt;
    return *it->second.asString();
}
}  // namespace

std::optional<std::string> BundleVersion::versionNumber(const Bundle& bundle) {
    return infoText(bundle, "CFBundleShortVersionString");
}

std::optional<std::string> BundleVersion::buildNumber(const Bundle& bundle) { return infoText(bundle, "CFBundleVersion"); }

std::string BundleVersion::versionWithBuild(const Bundle& bundle) {
    const auto build = buildNumber(bundle);
    return versionOrEmpty(bundle) + (build ? "(" + *build + ")" : "");
}

std::string BundleVersion::versionOrEmpty(const Bundle& bundle) { return versionNumber(bundle).value_or(""); }

bool Reachability::isConnectedToNetwork() { return isConnected(currentReachabilityFlags()); }

}  // namespace lumigra
