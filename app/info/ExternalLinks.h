#pragma once

// Opening an address outside the app: web pages in the desktop's browser, mail
// addresses in its mail program. Only http, https and mailto are handed over; anything
// else (a file, a custom scheme from a list) is refused. Tests replace the opener.

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

struct ExternalLinks {
    // Whether the address was handed over.
    static bool open(const std::optional<std::string>& url);
    static std::function<bool(const std::string& url)>& opener();
};

}  // namespace lumigra
