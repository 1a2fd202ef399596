// Activity drawings: created once in the activities folder, opened as drawings, and
// carrying their description.

#include "documents/support/DocumentTestSupport.h"

#include "documents/formats/ActivityDocument.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class ActivityTest : public testing::DocumentTest {};

TEST_F(ActivityTest, ActivityDrawingIsMadeOnceAndOpensAsADrawing) {
    PaperSettings::setNativeScreen({48, 64, 2, false});
    ActivityInfo activity;
    activity.recordName = "cat-42";
    activity.title = "Draw a cat";
    activity.author = "Ann";
    activity.link = "https://example.org/cat";
    activity.imageWithSize = [](int w, int h) { return RasterImage::filled(w, h, 10, 20, 30); };

    auto create = [&] {
        testing::CreateResult result;
        bool done = false;
        createDocumentWithActivity(folder.path(), activity, [&](std::shared_ptr<Document> d, platform::ErrorPtr e) {
            result = {std::move(d), std::move(e)};
            done = true;
        });
        testing::pumpUntil([&] { return done; });
        return result;
    };
    auto first = create();
    ASSERT_TRUE(first.document) << (first.error ? first.error->localizedDescription() : "");
    const auto url = folder / "cat-42.lmz";
    ASSERT_TRUE(std::filesystem::is_directory(url));
    ASSERT_TRUE(testing::closeSync(first.document));
    auto before = LMTDocument::propertiesForDocumentAtURL(url);

    auto second = create();
    EXPECT_FALSE(second.document);
    EXPECT_TRUE(isDocumentError(second.error, DocumentErrorCode::FileExists));
    EXPECT_EQ(LMTDocument::propertiesForDocumentAtURL(url), before);

    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription() : "");
    ASSERT_EQ(opened.document->layers().size(), 2u);
    EXPECT_EQ(opened.document->layers()[1]->compositingMode, 1);
    EXPECT_EQ(opened.document->paperSettings().coreSize(), "64x48x240");
    auto read = activityForProperties(*before);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Draw a cat");
    EXPECT_FALSE(read->availability);
    // Saved again as a package, still with its activity.
    opened.document->setColor0(*colorWithHexString("#445566"));
    ASSERT_TRUE(testing::closeSync(opened.document));
    EXPECT_TRUE(std::filesystem::is_directory(url));
    EXPECT_TRUE(activityForProperties(*LMTDocument::propertiesForDocumentAtURL(url)));
    PaperSettings::setNativeScreen({});
}

}  // namespace
}  // namespace lumigra
