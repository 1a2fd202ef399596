#pragma once

// Keeps a picture of a view, laid out, as renders/NAME.png in the test program's build
// folder, for a person to look at. CTest names that folder in LUMIGRA_TEST_RENDERS (an
// environment variable rather than a define, so the objects do not depend on where the
// build folder is); a test run by hand without it writes to ./renders.

#include "platform/view/core/View.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lumigra::testing {

inline void keepRender(platform::View& view, const std::string& name, double scale = 1) {
    const char* chosen = std::getenv("LUMIGRA_TEST_RENDERS");
    const auto folder = std::filesystem::path(chosen && *chosen ? chosen : "renders");
    std::filesystem::create_directories(folder);
    view.layoutIfNeeded();
    EXPECT_TRUE(platform::ViewRenderer::writePNG(view, QString::fromStdString((folder / (name + ".png")).string()), scale))
        << name;
}

}  // namespace lumigra::testing
