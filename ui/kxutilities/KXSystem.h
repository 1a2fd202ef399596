#pragma once

// The utility library's system side: the operating system's version text, a bundle's
// version and build, timing of asynchronous work, the key window and its topmost
// screen, and whether the network can be reached. Nothing is kept between calls.

#include "platform/foundation/Bundle.h"
#include "platform/system/NetworkReachability.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

struct KXUtilities {
    using Console = std::function<void(const std::string& line)>;
    using Completion = std::function<void()>;

    // The system's name and version and the kernel's release, e.g.
    // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64)".
    static std::string operatingSystemVersion();

    // Calls `work` at once with a completion; each call of the completion, on any
    // thread, writes "<label> - time: <seconds>" measured from the start.
    static void measureTime(const std::string& label, const std::function<void(Completion)>& work,
                            Console console = {});
    // The same, handing the seconds to `handler` instead.
    static void measureDuration(const std::function<void(Completion)>& work, std::function<void(double)> handler);

    // There are no window scenes here: the foreground scene is the key window's.
    static std::shared_ptr<platform::Window> currentKeyWindow() { return platform::Window::keyWindow(); }
    static std::shared_ptr<platform::Window> foregroundWindowScene() { return currentKeyWindow(); }
    static std::shared_ptr<platform::ViewController> keyWindowRootController();
    // Follows navigation stacks (their visible screen), tab bars (their selected tab)
    // and presentations down to the screen on top.
    static std::shared_ptr<platform::ViewController> topmostViewController(
        const std::shared_ptr<platform::ViewController>& base);
};

struct BundleVersion {
    // "CFBundleShortVersionString" and "CFBundleVersion" when they are text.
    static std::optional<std::string> versionNumber(const platform::Bundle& bundle);
    static std::optional<std::string> buildNumber(const platform::Bundle& bundle);
    // "2.5(123)"; whichever part is missing is left out ("2.5", "(123)", "").
    static std::string versionWithBuild(const platform::Bundle& bundle);
    static std::string versionOrEmpty(const platform::Bundle& bundle);
};

struct Reachability {
    static bool isConnectedToNetwork();
    // Reachable without first having to bring a connection up; false when unknown.
    static bool isConnected(const std::optional<platform::ReachabilityFlags>& flags) {
        return flags && flags->reachable && !flags->connectionRequired;
    }
};

}  // namespace lumigra
