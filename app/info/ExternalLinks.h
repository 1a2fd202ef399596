#pragma once

// Opening an address outside the app: web pages in the desktop's browser, mail
// addresses in its mail program. Only http, https and mailto are handed over; anything
// else (a file, a custom scheme from a list) is refused.
//
// The opener program ("xdg-open") gets the address as its one argument, without a shell.
// It is waited for off the main thread: when it is missing or exits with a failure (a
// machine with no browser), an alert says the link could not be opened and shows the
// address, so the user can copy it. Tests replace the opener or name another program.

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

struct ExternalLinks {
    // Whether the address was handed over: an allowed address and an opener started
    // (whether the opener then succeeds is told later, by the alert when it does not).
    static bool open(const std::optional<std::string>& url);
    // What open() runs for an allowed address; by default runOpenerProgram.
    static std::function<bool(const std::string& url)>& opener();
    // The opener program, looked up in PATH unless it is a path: LUMIGRA_LINK_OPENER when
    // set (a machine's own choice, or a stand-in under test), else "xdg-open".
    static std::string& openerProgram();
    // Starts the opener program on the address; false (and the failure told) when it
    // cannot start. Its exit status arrives later on the main queue.
    static bool runOpenerProgram(const std::string& url);
    // Tells that the address could not be opened and why; by default an alert over the
    // front screen of the key window, with the address and a way to copy it.
    static std::function<void(const std::string& url, const std::string& reason)>& failureReporter();
    static void reportFailure(const std::string& url, const std::string& reason);
};

}  // namespace lumigra
