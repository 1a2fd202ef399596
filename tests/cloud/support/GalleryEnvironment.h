#pragma once

// How the tests reach the gallery service and its database: scripts/test starts both and
// sets LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB. A test that needs them skips with a
// clear message when they are absent (a bare ctest run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lumigra::testing {

inline std::string galleryURL() {
    const char* v = std::getenv("LUMIGRA_GALLERY_URL");
    return v ? v : "";
}

inline std::string galleryDatabase() {
    const char* v = std::getenv("LUMIGRA_GALLERY_DB");
    return v ? v : "";
}

inline bool galleryAvailable() { return !galleryURL().empty() && !galleryDatabase().empty(); }

inline constexpr const char* kNoGalleryMessage =
    "no gallery service: LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/test starts one)";

}  // namespace lumigra::testing

#define SKIP_WITHOUT_GALLERY()                                                        \
    do {                                                                              \
        if (!::lumigra::testing::galleryAvailable()) GTEST_SKIP() << ::lumigra::testing::kNoGalleryMessage; \
    } while (0)
