// Several processes on one embedded store file, as when two copies of the app run at once:
// the children are this test program again, running the voter below.

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Checks that votes cast and taken back by several processes at once leave one store file
// consistent. The parent test imports three drawings, then spawns its own executable with a filter
// that selects only the voter test, handing over the store's folder and the drawings' names in
// environment variables. Without those variables the voter skips, so it does no harm in an
// ordinary run. The parent must wait for all the children before it reopens the store, because
// only then do the votes and counts stand still to be compared.
extern char** environ;

namespace lumigra::testing {
namespace {

using namespace cloud;

constexpr const char* kVoterFolder = "LUMIGRA_TEST_VOTER_FOLDER";
constexpr const char* kVoterImages = "LUMIGRA_TEST_VOTER_IMAGES";
constexpr int kProcesses = 4;
constexpr int kVotesPerProcess = 300;

// An empty text gives no parts at all; "a,b" gives two.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

// A child's part: votes for the drawings and takes votes back, at random, as fast as it
// can. Skipped when run by itself.
TEST(EmbeddedStoreVoter, VotesAndTakesVotesBack) {
    const char* folder = std::getenv(kVoterFolder);
    const char* images = std::getenv(kVoterImages);
    if (!folder || !images) GTEST_SKIP() << "run by EmbeddedStoreAcrossProcesses";
    auto store = EmbeddedDatabaseBackend::open(folder);
    ASSERT_TRUE(store);
    const auto names = split(images);
    // Seeded by process id, so the children choose differently instead of all making the same
    // moves in step.
    std::mt19937 random(unsigned(::getpid()));
    for (int i = 0; i < kVotesPerProcess; ++i) {
        // The remainder needs at least one name; the parent passes three.
        const std::string& image = names[random() % names.size()];
        if (random() % 2) {
            CloudRecord vote{record_types::Votes, "", {}, {}};
            vote.set("image", RecordReference{image});
            auto saved = store->save(vote);
            // With three drawings and 300 rounds, a save often meets a vote that already stands.
            // That must succeed too, so any error ends the child.
            ASSERT_TRUE(saved) << saved.error().message;
        } else if (auto removed = store->removeVote(image); !removed) {
            // NotFound is expected when no vote was cast yet or another process has just taken it
            // back. Any other error is a failure.
            ASSERT_EQ(removed.error().code, CloudErrorCode::NotFound) << removed.error().message;
        }
    }
}

TEST(EmbeddedStoreAcrossProcesses, VotesFromSeveralProcessesOnOneFileStayOneEachWithExactCounts) {
    TemporaryFolder folder;
    const std::string storeFolder = (folder.path() / "community").string();
    auto store = EmbeddedDatabaseBackend::open(storeFolder);
    ASSERT_TRUE(store);
    // The machine's one user votes for its own drawings: its given and its received counts
    // both follow every vote.
    const std::string me = store->currentUserRecordName().value();
    std::vector<CloudRecord> images;
    std::string list;
    for (int i = 0; i < 3; ++i) {
        CloudRecord image{record_types::Images, makeRecordName(), {}, {}};
        image.set("user", RecordReference{me});
        image.set("createdAt", Timestamp{1000 + i});
        images.push_back(image);
        list += (list.empty() ? "" : ",") + image.recordName;
    }
    ASSERT_TRUE(store->importRecords(images));

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.push_back(std::string(kVoterFolder) + "=" + storeFolder);
    environment.push_back(std::string(kVoterImages) + "=" + list);
    // These pointers refer into the strings of `environment`, so they are collected only after its
    // last push_back, and both vectors must outlive the spawn calls. The closing null marks the
    // end of the list for posix_spawn.
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=EmbeddedStoreVoter.*";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A failed assertion makes the child's test program exit with a nonzero status, and a
        // crash makes WIFEXITED false, so both show up here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a voting process failed";
    }

    // Read afresh from the file: one vote at most per drawing, and every count equal to the votes.
    auto reopened = EmbeddedDatabaseBackend::open(storeFolder);
    ASSERT_TRUE(reopened);
    const CloudQuery mine{record_types::Votes, {{"user", CompareOp::Equal, RecordReference{me}}}, {}};
    auto votes = reopened->query(mine, std::nullopt, std::nullopt, 400);
    ASSERT_TRUE(votes) << votes.error().message;
    std::map<std::string, int> perImage;
    for (const auto& vote : votes->records) ++perImage[vote.reference("image")->recordName];
    // The user goes first, which is why drawing i is found at position i + 1 of the answer.
    std::vector<RecordID> ids{{record_types::Users, me}};
    for (const auto& image : images) ids.push_back(image.recordID());
    auto fetched = reopened->fetch(ids, std::vector<std::string>{"voteCount", "likeCount"});
    ASSERT_TRUE(fetched) << fetched.error().message;
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i].recordName);
        EXPECT_LE(perImage[images[i].recordName], 1) << "a duplicate vote";
        // A drawing without a vote has no entry in the map, so the lookup gives 0 and the stored
        // count must be 0 as well.
        EXPECT_EQ(fetched->at(i + 1).record->integer("voteCount"), perImage[images[i].recordName]);
    }
    const auto& user = *fetched->at(0).record;
    EXPECT_EQ(user.integer("voteCount"), std::int64_t(votes->records.size()));
    EXPECT_EQ(user.integer("likeCount"), std::int64_t(votes->records.size()));
}

}  // namespace
}  // namespace lumigra::testing
