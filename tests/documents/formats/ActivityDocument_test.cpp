// Activity drawings: created once in the activities folder, opened as drawings, and
// carrying their description.

#include "documents/support/DocumentTestSupport.h"

#include "documents/formats/ActivityDocument.h"

#include "platform/files/FileWrapper.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumigra {
namespace {

// Creates a drawing from an activity, then checks what can be read back from its package on disk.
// The first test makes one through the asynchronous create call, tries the same again, then opens,
// changes and closes the result to see that the activity survives a save. The second opens no
// document: it builds two packages by hand, one for each stored form, and reads the activity
// straight from their paths.
class ActivityTest : public testing::DocumentTest {};

TEST_F(ActivityTest, ActivityDrawingIsMadeOnceAndOpensAsADrawing) {
    // A static setting that outlives this test, so the last line resets it; the 64x48x240 size
    // expected below depends on it.
    PaperSettings::setNativeScreen({48, 64, 2, false});
    ActivityInfo activity;
    activity.recordName = "cat-42";
    activity.title = "Draw a cat";
    activity.author = "Ann";
    activity.link = "https://example.org/cat";
    activity.imageWithSize = [](int w, int h) { return RasterImage::filled(w, h, 10, 20, 30); };

    // Turns the callback into a return value: the completion fills the result before it sets the
    // flag, and the pump keeps this scope, whose locals it captures, alive meanwhile.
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
    // Closed first, so the second create meets the package on disk and not an open document.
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
    // Closing saves the colour change, so the checks after it look at a package the document wrote
    // again, not the one first created.
    ASSERT_TRUE(testing::closeSync(opened.document));
    EXPECT_TRUE(std::filesystem::is_directory(url));
    EXPECT_TRUE(activityForProperties(*LMTDocument::propertiesForDocumentAtURL(url)));
    PaperSettings::setNativeScreen({});
}

// The description is read from the properties; packages written by earlier versions of
// the feed kept it in "Activity.json" instead, and still show their activity.
TEST_F(ActivityTest, AnUnopenedDrawingTellsItsActivityFromEitherStoredForm) {
    // The parent folder made here is the package itself. The stream is a temporary, closed and
    // flushed at the end of its statement, before anything reads the file.
    const auto write = [](const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    const auto older = folder / "older.lmt";
    // The title is JSON text inside a JSON string, hence the escaped quotes; the read is expected
    // to give its "en" entry.
    write(older / "Activity.json",
          R"({"record": "older", "title": "{\"en\": \"Draw a cat\", \"fr\": \"Dessine un chat\"}", "author": "Ann", "link": "https://example.org/cat"})");
    auto read = activityForDocumentAtURL(older);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Draw a cat");
    EXPECT_EQ(read->author, "Ann");
    EXPECT_EQ(read->link, "https://example.org/cat");

    auto newer = platform::FileWrapper::directory();
    newer->addRegularFile(platform::Bytes{}, LMTDocument::kPropertiesEntry);
    ActivityInfo activity;
    activity.title = "A lighthouse";
    activity.localizedTitle = "Un phare";
    activity.link = "https://example.org/light";
    EXPECT_FALSE(addActivityToPackage(*newer, activity, nullptr));  // no properties to add to
    // The empty entry goes first, leaving its name free for a real property list.
    newer->removeFileWrapper(LMTDocument::kPropertiesEntry);
    const std::string plist = platform::serializePropertyList(platform::Value(platform::Dictionary{{"Version", platform::Value(std::string("4.0"))}}));
    newer->addRegularFile(platform::Bytes(plist.begin(), plist.end()), LMTDocument::kPropertiesEntry);
    ASSERT_TRUE(addActivityToPackage(*newer, activity, nullptr));
    ASSERT_TRUE(newer->writeToPath(folder / "newer.lmt"));
    read = activityForDocumentAtURL(folder / "newer.lmt");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "A lighthouse");
    EXPECT_EQ(read->localizedTitle, "Un phare");
    EXPECT_EQ(read->link, "https://example.org/light");
    EXPECT_TRUE(read->author.empty());

    EXPECT_FALSE(activityForDocumentAtURL(folder / "missing.lmt"));
}

}  // namespace
}  // namespace lumigra
