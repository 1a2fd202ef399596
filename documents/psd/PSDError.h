#pragma once

#include <string>

namespace lumigra {

// An error of the document layer: a domain and code the app shows through its message
// table, and a reason for logs and tests.
struct PSDError {
    static constexpr const char* domain = "DocumentErrorDomain";
    // "This file is empty": the code the document layer answers for any PSD it cannot load.
    static constexpr int cannotLoadCode = 6;

    int code = cannotLoadCode;
    std::string reason;
};

} // namespace lumigra
