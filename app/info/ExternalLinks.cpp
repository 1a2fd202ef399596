/*
 * Checks an address, starts the opener program on it and reports when that fails. open filters by
 * scheme and calls the replaceable opener, by default runOpenerProgram, which spawns the child and
 * leaves the wait to a detached thread. A failed start is reported at once on the caller's thread,
 * a bad exit later on the main queue, and both go through reportFailure. A refused address only
 * returns false, with no report.
 */
#include "app/info/ExternalLinks.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/core/Window.h"
#include "ui/foundation/Localization.h"

#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace lumigra {

namespace {
// The screen in front: the key window's root and whatever is presented over it.
std::shared_ptr<platform::ViewController> frontScreen() {
    auto window = platform::Window::keyWindow();
    if (!window) {
        const auto windows = platform::Window::allWindows();
        if (!windows.empty()) window = windows.front();
    }
    auto screen = window ? window->rootViewController() : nullptr;
    // Climbs to the topmost presented screen but stops below one being dismissed, so the alert is
    // not put over a screen that is going away.
    while (screen && screen->presentedViewController() && !screen->presentedViewController()->isBeingDismissed())
        screen = screen->presentedViewController();
    return screen;
}

void presentFailureAlert(const std::string& url, const std::string& reason) {
    auto screen = frontScreen();
    if (!screen) return;
    auto alert = platform::AlertController::alertControllerWithTitle(
        localizedValue("The link could not be opened"),
        localizedFormat("%1$@ could not be opened: %2$@. You can copy the address and open it in a browser.", {url, reason}));
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Copy Address"), platform::AlertActionStyle::Default,
                                                            [url](platform::AlertAction&) {
                                                                platform::Pasteboard::generalPasteboard().setString(
                                                                    QString::fromStdString(url));
                                                            }));
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("OK"), platform::AlertActionStyle::Cancel, {}));
    screen->presentViewController(alert, true);
}

// Waits for the opener on a thread of its own (a browser it starts may keep it running
// for as long as the browser is open), then tells a failure on the main queue.
void awaitOpener(pid_t pid, std::string url) {
    // The thread is detached and outlives this call, so it takes its own copies. Its wait also
    // reaps the child, which would otherwise stay a zombie.
    std::thread([pid, url = std::move(url)] {
        int status = 0;
        pid_t waited;
        // A signal can interrupt the wait with EINTR while the child still runs, so only that
        // error is retried.
        do waited = ::waitpid(pid, &status, 0);
        while (waited < 0 && errno == EINTR);
        // Without a status (someone else reaped it) nothing is known: nothing is said.
        if (waited != pid) return;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        // Empty when a signal ended the opener: there is no exit code then, and the text without a
        // status is used.
        const std::optional<int> exitStatus = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        // Texts are looked up on the main thread, where the language is read.
        platform::DispatchQueue::main()->async([url, exitStatus] {
            ExternalLinks::reportFailure(
                url, exitStatus ? localizedFormat("the program that opens links failed (status %@)", {std::to_string(*exitStatus)})
                                : localizedValue("the program that opens links stopped"));
        });
    }).detach();
}
}  // namespace

std::function<bool(const std::string&)>& ExternalLinks::opener() {
    static std::function<bool(const std::string&)> open = [](const std::string& url) { return runOpenerProgram(url); };
    return open;
}

std::string& ExternalLinks::openerProgram() {
    // The environment is read once, on the first call; after that the program changes only by
    // assigning to the returned string. An empty variable counts as unset.
    static std::string program = [] {
        const char* named = std::getenv("LUMIGRA_LINK_OPENER");
        return std::string(named && *named ? named : "xdg-open");
    }();
    return program;
}

bool ExternalLinks::runOpenerProgram(const std::string& url) {
    const std::string program = openerProgram();
    // The address is one argument of the program itself: no shell reads it.
    std::string programArgument = program, urlArgument = url;
    // argv needs writable char pointers and a closing null, hence the copies, which must last
    // until the spawn call returns.
    char* argv[] = {programArgument.data(), urlArgument.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno, so strerror is given the
    // result itself.
    if (failed != 0) {
        platform::logError("could not run " + program + " for " + url + ": " + std::strerror(failed));
        reportFailure(url, localizedValue("no program to open links is installed"));
        return false;
    }
    awaitOpener(pid, url);
    return true;
}

std::function<void(const std::string&, const std::string&)>& ExternalLinks::failureReporter() {
    static std::function<void(const std::string&, const std::string&)> report = presentFailureAlert;
    return report;
}

void ExternalLinks::reportFailure(const std::string& url, const std::string& reason) {
    // Assigning an empty function turns reporting off.
    if (failureReporter()) failureReporter()(url, reason);
}

bool ExternalLinks::open(const std::optional<std::string>& url) {
    if (!url) return false;
    const QUrl parsed(QString::fromStdString(*url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // The scheme is compared in lower case, and an address without one is refused too. The opener
    // gets the original text, not the parsed form.
    if (!parsed.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
    return opener() && opener()(*url);
}

}  // namespace lumigra
