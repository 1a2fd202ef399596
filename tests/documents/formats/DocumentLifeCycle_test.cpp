// Create, open, save, close and reuse of drawings, with the errors each step reports.

#include "documents/support/DocumentTestSupport.h"

#include "common/MainLoop.h"
#include "documents/DocumentEngineHost.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lumigra {
namespace {

using testing::closeSync;
using testing::createSync;
using testing::DocumentTest;
using testing::openSync;
using testing::saveSync;

class DocumentLifeCycleTest : public DocumentTest {};

TEST_F(DocumentLifeCycleTest, CreateWritesANewDrawingThatOpensWithTheSameModel) {
    auto url = folder / "Drawing.lmz";
    std::vector<std::string> posted;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        "", nullptr, [&](const platform::Notification& n) { if (n.name.rfind("DocumentWas", 0) == 0) posted.push_back(n.name); });

    auto created = createSync(url);
    ASSERT_TRUE(created.document) << (created.error ? created.error->localizedDescription() : "");
    auto& document = *created.document;
    EXPECT_EQ(document.layers().size(), 2u);
    EXPECT_EQ(document.layerIndex(), 1u);
    EXPECT_TRUE(document.layers()[0]->fileContents.has_value());
    EXPECT_FALSE(document.layers()[1]->fileContents.has_value());
    // 64 x 48 paper on a landscape screen stays landscape.
    EXPECT_EQ(document.paperSettings().coreSize(), "64x48x132");
    EXPECT_FALSE(document.hasUnsavedChanges());
    EXPECT_EQ(Document::lastOpenedDocumentURL(), url);
    EXPECT_EQ(Document::documentForURL(url), created.document);

    ASSERT_TRUE(closeSync(created.document));
    EXPECT_EQ(Document::documentForURL(url), nullptr);

    auto opened = openSync(url);
    ASSERT_TRUE(opened.document);
    EXPECT_FALSE(opened.reused);
    EXPECT_NE(opened.document, created.document);  // a closed document is never reused
    EXPECT_EQ(opened.document->layers().size(), 2u);
    EXPECT_EQ(opened.document->layerIndex(), 1u);
    EXPECT_EQ(opened.document->paperSettings(), document.paperSettings());
    EXPECT_EQ(opened.document->layers()[0]->fileContents, document.layers()[0]->fileContents);
    // Loading went through the setters, yet nothing counts as a change.
    EXPECT_FALSE(opened.document->hasUnsavedChanges());
    EXPECT_FALSE(opened.document->isAutosaveScheduled());
    EXPECT_EQ(posted, (std::vector<std::string>{"DocumentWasCreatedNotification", "DocumentWasClosedNotification",
                                                "DocumentWasOpenedNotification"}));
}

TEST_F(DocumentLifeCycleTest, OpeningAnOpenDrawingReusesItUnderAnySpellingOfItsPath) {
    auto url = folder / "Reuse.lmz";
    auto created = createSync(url);
    ASSERT_TRUE(created.document);
    std::filesystem::create_directory(folder / "sub");
    auto other = folder / "sub" / ".." / "." / "Reuse.lmz";

    bool called = false;
    Document::openDocumentWithContentsOfURL(other, false, [&](std::shared_ptr<Document> d, bool reused, platform::ErrorPtr e) {
        called = true;
        EXPECT_EQ(d, created.document);
        EXPECT_TRUE(reused);
        EXPECT_EQ(e, nullptr);
    });
    EXPECT_TRUE(called);  // the handler ran before the call returned
}

TEST_F(DocumentLifeCycleTest, ModelChangesAreSavedAndReadBack) {
    auto url = folder / "Colours.lmz";
    auto document = createSync(url).document;
    ASSERT_TRUE(document);
    document->setColor0(*colorWithHexString("#102030"));
    document->setColors({*colorWithHexString("#00ff00"), *colorWithHexString("#ff0000"), *colorWithHexString("#00ff00")});
    document->setPaperColor(*colorWithHexString("#abcdef"));
    document->undoManager().undo();
    EXPECT_EQ(document->paperColor(), "#ffeedd");
    document->undoManager().redo();
    EXPECT_EQ(document->paperColor(), "#abcdef");
    // Without a canvas the paper layer's image follows the paper at once.
    EXPECT_EQ(decodePNG(*document->layers()[0]->fileContents)->rgba[2], 0xef);
    EXPECT_TRUE(document->hasUnsavedChanges());
    ASSERT_TRUE(saveSync(document));
    EXPECT_FALSE(document->hasUnsavedChanges());
    ASSERT_TRUE(closeSync(document));

    auto reopened = openSync(url).document;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(colorHexString(reopened->color0()), "#102030");
    ASSERT_EQ(reopened->colors().size(), 2u);
    EXPECT_EQ(colorHexString(reopened->colors()[0]), "#ff0000");  // the colour order: by hue, red first
    EXPECT_EQ(reopened->paperColor(), "#abcdef");
}

TEST_F(DocumentLifeCycleTest, ClosingSavesUnsavedChangesAndCloseAtUrlsWaitsForAll) {
    auto a = createSync(folder / "A.lmz").document;
    auto b = createSync(folder / "B.lmz").document;
    ASSERT_TRUE(a && b);
    a->setColor1(*colorWithHexString("#123456"));
    bool done = false;
    Document::closeDocumentsAtURLs({folder / "A.lmz", folder / "B.lmz", folder / "C.lmz"}, [&] { done = true; });
    ASSERT_TRUE(testing::pumpUntil([&] { return done; }));
    EXPECT_TRUE(Document::documents().empty());
    EXPECT_EQ(colorHexString(openSync(folder / "A.lmz").document->color1()), "#123456");

    bool immediate = false;
    Document::closeDocumentsAtURLs({folder / "None.lmz"}, [&] { immediate = true; });
    EXPECT_TRUE(immediate);
}

// Every code of the document error domain, reached the way the app reaches it.
TEST_F(DocumentLifeCycleTest, ErrorsOfEachFailingStep) {
    EXPECT_EQ(documentError(DocumentErrorCode::NotImplemented)->localizedDescription(), "Method not implemented");
    EXPECT_EQ(documentError(DocumentErrorCode::FileExists)->localizedDescription(),
              "A file already exists at the same path and cannot be overwritten");
    EXPECT_EQ(documentError(DocumentErrorCode::UnsupportedVersion)->localizedDescription(),
              "The version of this file is not supported");

    auto url = folder / "Open.lmz";
    auto open = createSync(url).document;
    ASSERT_TRUE(open);
    // 2: creating over a drawing that is open.
    auto again = createSync(url);
    EXPECT_FALSE(again.document);
    EXPECT_TRUE(isDocumentError(again.error, DocumentErrorCode::AlreadyOpened));
    EXPECT_EQ(open->documentState(), platform::DocumentState::Normal);

    // 3: a type nobody registered, and a file whose header is not ours.
    EXPECT_TRUE(isDocumentError(createSync(folder / "x.txt", "public.text").error, DocumentErrorCode::UnsupportedFormat));
    platform::ErrorPtr error;
    EXPECT_FALSE(LMZDocument::packageForFileData(std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &error));
    EXPECT_TRUE(isDocumentError(error, DocumentErrorCode::UnsupportedFormat));

    // 4: creating where a file already is (a closed drawing is never overwritten).
    testing::writeBytes(folder / "Taken.lmz", {1, 2, 3});
    auto taken = createSync(folder / "Taken.lmz");
    EXPECT_TRUE(isDocumentError(taken.error, DocumentErrorCode::CannotOpen));
    EXPECT_EQ(testing::readBytes(folder / "Taken.lmz"), (std::vector<std::uint8_t>{1, 2, 3}));
    // 4 as well when opening fails, whatever the format's own reason.
    auto broken = openSync(folder / "Taken.lmz");
    EXPECT_FALSE(broken.document);
    EXPECT_TRUE(isDocumentError(broken.error, DocumentErrorCode::CannotOpen));
}

// A screen standing in for the drawing's engine host: where it is let go of.
class ScreenHost : public DocumentEngineHost {
public:
    explicit ScreenHost(std::atomic<int>& releasedOnMain) : releasedOnMain_(releasedOnMain) {}
    ~ScreenHost() override { releasedOnMain_ = platform::isMainThread() ? 1 : 2; }
    EngineCanvas* canvas() override { return nullptr; }
    void synchronizeBlock(const std::function<void()>& block) override { block(); }
    bool isReady() override { return false; }
    bool isIdle() override { return true; }
    bool isWet() override { return false; }
    void imprintCanvas() override {}

private:
    std::atomic<int>& releasedOnMain_;
};

// The last hold on a document may go on a worker; its screen (views) goes on the main
// thread all the same.
TEST_F(DocumentLifeCycleTest, TheEngineHostIsLetGoOfOnTheMainThreadWhereverTheDocumentEnds) {
    std::atomic<int> released{0};
    auto document = testing::createSync(folder / "Host.lmz").document;
    ASSERT_TRUE(document);
    document->setEngineHost(std::make_shared<ScreenHost>(released));
    ASSERT_TRUE(testing::closeSync(document));
    std::thread([held = std::move(document)]() mutable { held.reset(); }).join();
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return released != 0; }));
    EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace lumigra
