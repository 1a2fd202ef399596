// The names exports are written under: the drawing's own name with its number, and a
// name already taken where the user saves gets a number after it.

#include "canvas/support/CanvasScreenFixture.h"

#include "documents/share/ActivityTypes.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class CanvasExportNamesTest : public testing::CanvasScreenTest {
protected:
    fs::path exported(const std::string& type) {
        bool done = false;
        fs::path file;
        screen->exports().writeExport(type, [&](const CanvasExporter::Result& result) {
            done = true;
            if (result.file) file = *result.file;
        });
        for (int i = 0; i < 2000 && !done; ++i) {
            frames(1);
            platform::RunLoop::main().runOnce();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return file;
    }
};

TEST_F(CanvasExportNamesTest, ExportsKeepTheDrawingsNameAndNumber) {
    showNewDrawing("Lumigra 4.lmz");
    stroke({{40, 40}, {80, 60}, {120, 80}});
    const std::map<std::string, std::string> expected{{kExportPNGActivityType, "Lumigra 4.png"},
                                                      {kExportJPEGActivityType, "Lumigra 4.jpeg"},
                                                      {kExportPSDActivityType, "Lumigra 4.psd"},
                                                      {kExportLMZActivityType, "Lumigra 4.lmz"},
                                                      {kExportTransparentPNGActivityType, "Lumigra 4.png"}};
    std::map<std::string, fs::path> files;
    for (const auto& [type, name] : expected) {
        files[type] = exported(type);
        EXPECT_EQ(files[type].filename(), name) << type;
    }
    // Saved side by side: the second PNG gets a number after the name; the name's own
    // number stays.
    const fs::path target = folder / "saved";
    fs::create_directories(target);
    platform::ErrorPtr error;
    auto opaque = CanvasExporter::copyNumbered(files[kExportPNGActivityType], target, error);
    auto transparent = CanvasExporter::copyNumbered(files[kExportTransparentPNGActivityType], target, error);
    ASSERT_TRUE(opaque && transparent);
    EXPECT_EQ(opaque->filename(), "Lumigra 4.png");
    EXPECT_EQ(transparent->filename(), "Lumigra 4 2.png");
}

}  // namespace
}  // namespace lumigra
