// Saving under pressure: autosave while the canvas is busy, conflicts with another
// writer, and a process killed in the middle of a save.

#include "documents/support/DocumentTestSupport.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lumigra {
namespace {

using testing::createSync;
using testing::DocumentTest;
using testing::readBytes;

// Judges saving by what lies on disk: each test compares the file's bytes with a copy taken
// earlier. The autosave tests run on virtual time, so a test changes a colour, moves the clock and
// lets the main run loop drain, while this fake host supplies the idle and wet answers and counts
// imprints. The other two tests use no host: one replaces the file behind an open document, the
// other forks a child that dies at a chosen write step and lets the parent examine what is left.
class FakeEngineHost : public DocumentEngineHost {
public:
    EngineCanvas* canvas() override { return nullptr; }
    void synchronizeBlock(const std::function<void()>& block) override { block(); }
    bool isReady() override { return false; }
    bool isIdle() override { return idle; }
    bool isWet() override { return wet; }
    // Clearing wet here mirrors a finished imprint, so a caller that checks isWet() first imprints
    // once.
    void imprintCanvas() override { ++imprints; wet = false; }
    bool idle = true;
    bool wet = false;
    int imprints = 0;
};

class AutosaveTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The main run loop outlives this fixture, so TearDown has to put the system clock back or
        // later tests would run on frozen time.
        platform::RunLoop::main().setClock(clock);
        url = folder / "Auto.lmz";
        document = createSync(url).document;
        ASSERT_TRUE(document);
        document->setEngineHost(host);
        saved = readBytes(url);
    }
    void TearDown() override {
        document.reset();
        DocumentTest::TearDown();
        platform::RunLoop::main().setClock(platform::SystemClock::shared());
    }
    void advance(double seconds) {
        platform::RunLoop::main().advance(seconds);
        platform::RunLoop::main().runUntilIdle();
    }
    // A save that writes identical bytes goes unnoticed, which is why the tests change a colour
    // before relying on this.
    bool fileChanged() { return readBytes(url) != saved; }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::shared_ptr<FakeEngineHost> host = std::make_shared<FakeEngineHost>();
    std::filesystem::path url;
    std::shared_ptr<Document> document;
    std::vector<std::uint8_t> saved;
};

TEST_F(AutosaveTest, WaitsForAQuietCanvasInFiveSecondSteps) {
    host->idle = false;
    document->setColor0(*colorWithHexString("#336699"));
    advance(5);
    advance(5);
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_FALSE(fileChanged());
    host->idle = true;
    advance(5);
    ASSERT_TRUE(testing::pumpUntil([&] { return !document->hasUnsavedChanges(); }));
    EXPECT_TRUE(fileChanged());
    EXPECT_EQ(host->imprints, 0);
}

TEST_F(AutosaveTest, BusyCanvasIsSavedAfterTheCeiling) {
    host->idle = false;
    host->wet = true;
    document->setColor0(*colorWithHexString("#336699"));
    // With a ceiling that is a multiple of 5, this loop advances to ceiling − 10 seconds, still
    // too early for a forced save; the three further steps end at ceiling + 5, just past it.
    for (double t = 0; t < Document::kAutosaveCeiling - 10; t += 5) advance(5);
    EXPECT_FALSE(fileChanged());
    for (int i = 0; i < 3; ++i) advance(5);
    ASSERT_TRUE(testing::pumpUntil([&] { return !document->hasUnsavedChanges(); }));
    EXPECT_TRUE(fileChanged());
    EXPECT_EQ(host->imprints, 1);  // what was wet went into the save
}

TEST_F(AutosaveTest, ClosingCancelsAPostponedAutosave) {
    host->idle = false;
    document->setColor0(*colorWithHexString("#336699"));
    advance(5);
    ASSERT_TRUE(testing::closeSync(document));  // saves what is unsaved
    // Closing has itself written the file, so the baseline is taken again; from here a difference
    // can only come from a late autosave.
    saved = readBytes(url);
    host->idle = true;
    advance(120);
    EXPECT_FALSE(fileChanged());
    EXPECT_EQ(host->imprints, 0);
}

TEST_F(DocumentTest, ChangeUnderAnOpenDrawingSavesAConflictCopyAndGoesOnThere) {
    auto url = folder / "Portrait.lmz";
    auto document = createSync(url).document;
    ASSERT_TRUE(document);
    // An earlier conflict copy is there already and must survive.
    const auto earlier = folder / ("Portrait~" + Document::deviceName() + ".lmz");
    const std::vector<std::uint8_t> earlierBytes = {'o', 'l', 'd'};
    testing::writeBytes(earlier, earlierBytes);
    // Another device's version arrives.
    const std::vector<std::uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    ASSERT_TRUE(platform::writeFileAtomically(url, theirs));

    document->setColor0(*colorWithHexString("#aa0000"));
    ASSERT_TRUE(testing::saveSync(document));
    // The plain conflict name is taken by the earlier copy, so the new one must get the suffix "
    // 2".
    const auto copy = folder / ("Portrait~" + Document::deviceName() + " 2.lmz");
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(readBytes(url), theirs);
    EXPECT_EQ(readBytes(earlier), earlierBytes);
    EXPECT_FALSE(document->hasConflicts());
    EXPECT_EQ(document->fileURL(), copy);

    // Later saves go on in the copy, never over the other writer's file.
    document->setColor0(*colorWithHexString("#00aa00"));
    ASSERT_TRUE(testing::saveSync(document));
    EXPECT_EQ(readBytes(url), theirs);
    ASSERT_TRUE(testing::closeSync(document));
    EXPECT_EQ(colorHexString(testing::openSync(copy).document->color0()), "#00aa00");
}

TEST_F(DocumentTest, ASaveKilledAtAnyStepLeavesADrawingThatOpens) {
    auto url = folder / "Killed.lmz";
    auto document = createSync(url).document;
    ASSERT_TRUE(document);
    ASSERT_TRUE(testing::closeSync(document));
    const auto before = readBytes(url);
    // The new contents: the same drawing with other colours, as the next save writes it.
    auto edited = testing::openSync(url).document;
    edited->setColor0(*colorWithHexString("#010203"));
    ASSERT_TRUE(testing::saveSync(edited));
    const auto after = readBytes(url);
    ASSERT_TRUE(testing::closeSync(edited));

    using platform::AtomicWriteStep;
    for (auto step : {AtomicWriteStep::TemporaryCreated, AtomicWriteStep::TemporaryPartlyWritten,
                      AtomicWriteStep::TemporarySynced, AtomicWriteStep::Replaced, AtomicWriteStep::FolderSynced}) {
        SCOPED_TRACE(static_cast<int>(step));
        // The previous round may have left the new contents in place, so each step starts again
        // from the old ones.
        testing::writeBytes(url, before);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::AtomicWriteOptions options;
            options.stepObserver = [step](AtomicWriteStep reached) {
                // SIGKILL cannot be caught, so no destructor or cleanup runs in the child and the
                // disk stays as it was at that step.
                if (reached == step) raise(SIGKILL);
            };
            platform::writeFileAtomically(url, after, options);
            // Reached only if the step was never reported; the child then exits normally,
            // WIFSIGNALED is false and the parent's assertion fails. _exit also keeps the child
            // from running the parent's exit handlers.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(platform::sweepAtomicWriteLeftovers(folder.path()));
        const auto found = readBytes(url);
        // Either whole version is accepted, whatever the step; a mixture or a truncated file
        // matches neither.
        EXPECT_TRUE(found == before || found == after);
        auto opened = testing::openSync(url);
        ASSERT_TRUE(opened.document);
        ASSERT_TRUE(testing::closeSync(opened.document));
        // The drawing's own name, "Killed.lmz", has no dot before it and so does not match the
        // search.
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))  // no temporary left beside it
            EXPECT_EQ(entry.path().filename().string().find(".Killed"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace lumigra
