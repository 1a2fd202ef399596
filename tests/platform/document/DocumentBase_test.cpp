// The document base with a one-file text document: open, save and close on the file
// queue with completions on the main queue, the change count, autosave and the registry.

#include "platform/document/DocumentBase.h"

#include "common/ExternalTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace lumigra::platform {
namespace {

class TextDocument : public DocumentBase {
public:
    using DocumentBase::DocumentBase;
    std::string text;
    int loads = 0;
    bool loadedOnMainThread = false;

protected:
    std::shared_ptr<FileWrapper> contentsForType(const std::string&, ErrorPtr*) override {
        return FileWrapper::regularFile(Bytes(text.begin(), text.end()));
    }
    bool loadFromContents(const std::shared_ptr<FileWrapper>& contents, const std::string&, ErrorPtr* error) override {
        ++loads;
        loadedOnMainThread = isMainThread();
        if (!contents->isRegularFile()) {
            *error = Error::make("Test", 1, "not a file");
            return false;
        }
        text.assign(contents->regularFileContents().begin(), contents->regularFileContents().end());
        return true;
    }
};

// Waits in real time, so it also works while the main loop runs on a virtual clock.
bool pump(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool run(const std::function<void(DocumentBase::Completion)>& operation) {
    bool done = false, ok = false;
    operation([&](bool success) {
        EXPECT_TRUE(isMainThread());
        ok = success;
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done; }));
    return ok;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DocumentBaseTest, OpenSaveCloseAndTheRegistry) {
    testing::TemporaryFolder folder;
    auto path = folder / "note.txt";
    std::ofstream(path) << "hello";
    auto document = std::make_shared<TextDocument>(path);
    EXPECT_EQ(document->documentState(), DocumentState::Closed);
    ASSERT_TRUE(run([&](auto done) { document->openWithCompletionHandler(done); }));
    EXPECT_EQ(document->text, "hello");
    EXPECT_TRUE(document->loadedOnMainThread);
    EXPECT_EQ(document->documentState(), DocumentState::Normal);
    EXPECT_EQ(DocumentBase::openDocumentForURL(folder.path() / "." / "note.txt"), document);

    document->text = "changed";
    document->updateChangeCount(ChangeKind::Done);
    EXPECT_TRUE(document->hasUnsavedChanges());
    ASSERT_TRUE(run([&](auto done) { document->closeWithCompletionHandler(done); }));
    EXPECT_EQ(contentsOf(path), "changed");
    EXPECT_EQ(document->documentState(), DocumentState::Closed);
    EXPECT_EQ(DocumentBase::openDocumentForURL(path), nullptr);

    // A save for creating never replaces an existing file.
    auto other = std::make_shared<TextDocument>(path);
    other->text = "other";
    EXPECT_FALSE(run([&](auto done) { other->saveToURL(path, SaveOperation::ForCreating, done); }));
    EXPECT_TRUE(other->documentState() & DocumentState::SavingError);
    EXPECT_EQ(contentsOf(path), "changed");
    // A failed open reports its error.
    auto missing = std::make_shared<TextDocument>(folder / "missing.txt");
    EXPECT_FALSE(run([&](auto done) { missing->openWithCompletionHandler(done); }));
    ASSERT_TRUE(missing->lastError());
}

// The main loop on a virtual clock for one test; the system clock comes back however
// the test ends.
struct VirtualMainClock {
    VirtualMainClock() { RunLoop::main().setClock(std::make_shared<VirtualClock>(50)); }
    ~VirtualMainClock() { RunLoop::main().setClock(SystemClock::shared()); }
};

// Writes a new document's file for the first time, with the text "new".
bool saveNewDocument(const std::shared_ptr<TextDocument>& document, const std::filesystem::path& path) {
    document->text = "new";
    return run([&](auto done) { document->saveToURL(path, SaveOperation::ForCreating, done); });
}

TEST(DocumentBaseTest, UndoGroupsCountAsChangesAndAutosaveFollows) {
    testing::TemporaryFolder folder;
    VirtualMainClock clock;
    auto path = folder / "auto.txt";
    auto document = std::make_shared<TextDocument>(path);
    ASSERT_TRUE(saveNewDocument(document, path));

    auto& undo = document->undoManager();
    // An action whose undo registers its redo, as real ones do.
    std::function<void()> toggle = [&] { undo.registerUndo(document.get(), toggle); };
    undo.beginUndoGrouping();
    undo.registerUndo(document.get(), toggle);
    undo.endUndoGrouping();
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_TRUE(document->isAutosaveScheduled());
    undo.undo();
    EXPECT_FALSE(document->hasUnsavedChanges());
    EXPECT_FALSE(document->isAutosaveScheduled());
    undo.redo();
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_TRUE(document->isAutosaveScheduled());
    document->text = "autosaved";
    RunLoop::main().advance(document->autosavingDelay() - 1);
    EXPECT_EQ(contentsOf(path), "new");
    RunLoop::main().advance(1);
    ASSERT_TRUE(pump([&] { return !document->hasUnsavedChanges(); }));
    EXPECT_EQ(contentsOf(path), "autosaved");
    ASSERT_TRUE(run([&](auto done) { document->closeWithCompletionHandler(done); }));
}

// An autosave that falls due while a save runs (here while its contents are gathered,
// with the main loop run from inside) comes after that save: started inside it, each
// save would start another one and never end on a slow disk.
TEST(DocumentBaseTest, AnAutosaveDueWhileContentsAreGatheredComesAfterThatSave) {
    class SlowDocument : public TextDocument {
    public:
        using TextDocument::TextDocument;
        int depth = 0, deepest = 0, gathered = 0;

    protected:
        std::shared_ptr<FileWrapper> contentsForType(const std::string& type, ErrorPtr* error) override {
            deepest = std::max(deepest, ++depth);
            if (++gathered == 2) {
                // The first autosave: an edit lands, and its own autosave falls due.
                text = "edited while saving";
                updateChangeCount(ChangeKind::Done);
                RunLoop::main().advance(autosavingDelay() + 1);
            }
            auto contents = TextDocument::contentsForType(type, error);
            --depth;
            return contents;
        }
    };
    testing::TemporaryFolder folder;
    VirtualMainClock clock;
    auto path = folder / "slow.txt";
    auto document = std::make_shared<SlowDocument>(path);
    ASSERT_TRUE(saveNewDocument(document, path));
    document->updateChangeCount(ChangeKind::Done);
    RunLoop::main().advance(document->autosavingDelay());
    ASSERT_TRUE(pump([&] { return document->gathered >= 2 && !document->hasUnsavedChanges(); }));
    EXPECT_EQ(document->deepest, 1);
    EXPECT_EQ(contentsOf(path), "edited while saving");
    ASSERT_TRUE(run([&](auto done) { document->closeWithCompletionHandler(done); }));
}

// One save of a document at a time: saves asked for while one runs wait for it, those
// to the same file with the same operation become one save, and every completion is
// called.
TEST(DocumentBaseTest, SavesAskedForWhileOneRunsAreCoalescedIntoOneAfterIt) {
    class CountingDocument : public TextDocument {
    public:
        using TextDocument::TextDocument;
        std::vector<std::string> gathered;

    protected:
        std::shared_ptr<FileWrapper> contentsForType(const std::string& type, ErrorPtr* error) override {
            gathered.push_back(text);
            return TextDocument::contentsForType(type, error);
        }
    };
    testing::TemporaryFolder folder;
    auto path = folder / "many.txt";
    auto document = std::make_shared<CountingDocument>(path);
    document->text = "new";
    ASSERT_TRUE(run([&](auto done) { document->saveToURL(path, SaveOperation::ForCreating, done); }));
    document->gathered.clear();

    std::vector<std::pair<std::string, bool>> results;
    auto note = [&](std::string name) { return [&results, name](bool ok) { results.emplace_back(name, ok); }; };
    document->text = "first";
    document->updateChangeCount(ChangeKind::Done);
    document->saveToURL(path, SaveOperation::ForOverwriting, note("running"));
    EXPECT_TRUE(document->isSaving());
    document->text = "second";
    document->updateChangeCount(ChangeKind::Done);
    document->saveToURL(folder / "copy.txt", SaveOperation::ForCreating, note("copy"));
    document->saveToURL(path, SaveOperation::ForOverwriting, note("again"));
    document->autosaveWithCompletionHandler(note("autosave"));
    document->saveToURL(folder.path() / "." / "many.txt", SaveOperation::ForOverwriting, note("same file"));
    // Nothing more was gathered while the first save runs.
    EXPECT_EQ(document->gathered, std::vector<std::string>{"first"});
    ASSERT_TRUE(pump([&] { return results.size() == 5; }));
    EXPECT_FALSE(document->isSaving());
    EXPECT_EQ(document->gathered, (std::vector<std::string>{"first", "second", "second"}));
    const std::vector<std::pair<std::string, bool>> expected = {
        {"running", true}, {"copy", true}, {"again", true}, {"autosave", true}, {"same file", true}};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(contentsOf(path), "second");
    EXPECT_EQ(contentsOf(folder / "copy.txt"), "second");
    EXPECT_FALSE(document->hasUnsavedChanges());
    ASSERT_TRUE(run([&](auto done) { document->closeWithCompletionHandler(done); }));
}

}  // namespace
}  // namespace lumigra::platform
