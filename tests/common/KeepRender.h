#pragma once

// Keeps a picture of a view, laid out, as renders/NAME.png in the test program's build
// folder, for a person to look at. The including test target defines
// LUMIGRA_TEST_BINARY_DIR.

#include "platform/view/core/View.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <string>

namespace lumigra::testing {

inline void keepRender(platform::View& view, const std::string& name, double scale = 1) {
    const auto folder = std::filesystem::path(LUMIGRA_TEST_BINARY_DIR) / "renders";
    std::filesystem::create_directories(folder);
    view.layoutIfNeeded();
    EXPECT_TRUE(platform::ViewRenderer::writePNG(view, QString::fromStdString((folder / (name + ".png")).string()), scale))
        << name;
}

}  // namespace lumigra::testing
