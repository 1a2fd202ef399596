// Backups into the app's album: a folder of the user's pictures (the test's own home).

#include "documents/support/DocumentTestSupport.h"

#include "common/ExternalTool.h"
#include "documents/export/PhotoLibraryManager.h"
#include "platform/foundation/DispatchQueue.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class PhotoLibraryTest : public testing::DocumentTest {
protected:
    // Saves and waits for the completion; nullopt when it was never called.
    std::optional<platform::ErrorPtr> save(PhotoLibraryManager& manager, const std::optional<RasterImage>& image) {
        std::optional<platform::ErrorPtr> result;
        manager.saveImage(image, [&](platform::ErrorPtr error) { result = error; });
        manager.waitUntilIdle();
        // The main queue runs in order: once this marker ran, any completion did too.
        bool drained = false;
        platform::DispatchQueue::main()->async([&] { drained = true; });
        testing::pumpUntil([&] { return drained; });
        return result;
    }
};

TEST_F(PhotoLibraryTest, SavesLandAsSeparatePNGsInTheExistingAlbum) {
    const fs::path album = platform::PhotoAlbum::picturesDirectory() / "Lumigra";
    fs::create_directories(album);
    testing::writeBytes(album / "earlier.png", {'x'});

    auto manager = PhotoLibraryManager::make();
    const RasterImage red = RasterImage::filled(30, 20, 255, 0, 0);
    const RasterImage blue = RasterImage::filled(30, 20, 0, 0, 255);
    for (const auto* image : {&red, &blue}) {
        auto result = save(*manager, *image);
        ASSERT_TRUE(result);
        EXPECT_FALSE(*result);
    }
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(album))
        if (entry.path().filename() != "earlier.png") saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(testing::readBytes(album / "earlier.png"), std::vector<std::uint8_t>{'x'});
    std::sort(saved.begin(), saved.end());
    for (const auto& path : saved) {
        auto identified = testing::runCommand("identify -format '%w %h %m' " + testing::shellQuoted(path.string()));
        EXPECT_EQ(identified.output, "30 20 PNG") << path;
    }
}

TEST_F(PhotoLibraryTest, WithoutAnImageOrAnAlbumTheUserIsToldOnce) {
    auto manager = PhotoLibraryManager::make();
    auto none = save(*manager, std::nullopt);
    ASSERT_TRUE(none && *none);
    EXPECT_EQ((*none)->domain(), "LumigraErrorDomain");

    // A pictures "folder" that is a file: no album can be made.
    const fs::path pictures = platform::PhotoAlbum::picturesDirectory();
    fs::remove_all(pictures);
    testing::writeBytes(pictures, {'x'});
    auto blocked = PhotoLibraryManager::make();
    const RasterImage image = RasterImage::filled(4, 4, 0, 0, 0);
    auto first = save(*blocked, image);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->code(), 0);
    EXPECT_FALSE(save(*blocked, image));
}

}  // namespace
}  // namespace lumigra
