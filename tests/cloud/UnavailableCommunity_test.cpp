// A community store that cannot be opened (garbage in its file, a folder in its place, a
// data folder that is a file): the app gets a database that fails every call with the
// reason, the community screen shows it, and the damaged thing is left exactly as it was.

#include "cloud/database/GalleryClientBackend.h"
#include "cloud/database/PublicDatabaseFactory.h"
#include "cloud/gallery/CommunityGallery.h"
#include "cloud/screens/CommunityViewController.h"
#include "cloud/support/MisbehavingServer.h"
#include "common/ExternalTool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/view/navigation/NavigationController.h"
#include "tests/common/KeepRender.h"
#include "tests/common/MainLoop.h"
#include "tests/common/ScreenFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumigra::testing {
namespace {

using namespace cloud;
using namespace platform;
namespace fs = std::filesystem;

// The parent folders are created first, since an ofstream doesn't make them. The stream is a
// temporary, so it is flushed and closed before the function returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every path under `root` (or `root` itself) with its bytes, to see that nothing changed.
std::string contentsOf(const fs::path& root) {
    std::ostringstream out;
    // A folder gets a trailing slash, so a file swapped for a folder of the same name changes the
    // text even if nothing else does.
    auto add = [&](const fs::path& path) {
        out << path.string() << (fs::is_directory(path) ? "/" : "") << "\n";
        if (fs::is_regular_file(path)) out << std::ifstream(path, std::ios::binary).rdbuf() << "\n";
    };
    add(root);
    // recursive_directory_iterator throws on a plain file, and one of the cases passes just that
    // as the root.
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root)) add(entry.path());
    return out.str();
}

class UnavailableCommunityTest : public ScreenFixture {
protected:
    // The override is process-wide state pointing into a temporary folder, so it is cleared here
    // or a later test would inherit a path that is gone.
    void TearDown() override {
        AppPaths::setHomeOverride(std::nullopt);
        ScreenFixture::TearDown();
    }
};

TEST_F(UnavailableCommunityTest, ACommunityStoreThatCannotBeOpenedIsReportedOnTheScreenAndLeftAsItWas) {
    // A real database file begins with "SQLite format 3", so this comes close without matching.
    // The filler is the same on each run: 7919 % 26 is 15, so the letters step by 15 (a, p, e,
    // ...) and pass through the whole alphabet before repeating.
    std::string garbage = "SQLite format 2? no: ";
    for (int i = 0; i < 4096; ++i) garbage += char('a' + (i * 7919) % 26);
    struct Case {
        const char* name;
        // Gets a fresh home folder, puts the damage in it and returns the path to compare before
        // and after.
        std::function<fs::path(const fs::path& home)> damage;  // answers what must stay as it is
    };
    const std::vector<Case> cases = {
        {"garbage in the store file",
         [&](const fs::path& home) {
             // The enclosing folder is returned, not the file, so that anything newly created
             // beside the store counts as a change too.
             writeFile(home / "data/community/public.sqlite", garbage);
             return home / "data/community";
         }},
        {"a folder in the store file's place",
         [](const fs::path& home) {
             // writeFile creates the parents of kept.txt, which turns public.sqlite itself into a
             // folder, and one with content that could be lost.
             writeFile(home / "data/community/public.sqlite/kept.txt", "mine");
             return home / "data/community";
         }},
        {"a data folder that is a file",
         [](const fs::path& home) {
             // With a plain file named data, the community folder below it cannot be created at
             // all.
             writeFile(home / "data", "not a folder");
             return home / "data";
         }},
    };
    bool rendered = false;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder home;
        // Must be set before makeBackend, so that the store is looked for in this case's damaged
        // home.
        AppPaths::setHomeOverride(home.path().string());
        const fs::path damaged = test.damage(home.path());
        // Taken before anything tries to open the store, since the attempt itself is what might
        // alter the files.
        const std::string before = contentsOf(damaged);

        // A failed open still yields a back end, not null; the failure only shows in the result of
        // its calls.
        auto backend = makeBackend("");
        ASSERT_TRUE(backend);
        auto user = backend->currentUserRecordName();
        ASSERT_FALSE(user);
        // rfind with position 0 can match only at the very start, so this checks a prefix; the
        // reason that follows may vary by case but has to name the store file.
        EXPECT_EQ(user.error().message.rfind("The community is unavailable: ", 0), 0u) << user.error().message;
        EXPECT_NE(user.error().message.find("public.sqlite"), std::string::npos) << user.error().message;

        auto gallery = CommunityGallery::make({std::make_shared<PublicDatabase>(backend), nullptr, nullptr, nullptr});
        auto community = CommunityViewController::communityViewController(gallery);
        auto navigation = NavigationController::create(community);
        navigation->loadViewIfNeeded();
        navigation->setNavigationBarHidden(true);
        openWindow(Rect(0, 0, 1024, 768), navigation);
        // Loading finishes through the main loop, so it has to be pumped. The gallery must settle
        // with categories even though its back end fails each call.
        ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery->hasCategories() && !gallery->isLoading(); }));
        window->layoutIfNeeded();
        const std::string status = community->statusLabel()->text().value_or("");
        EXPECT_FALSE(community->statusLabel()->isHidden());
        // The label carries both the plain sentence for the user and the back end's own reason.
        EXPECT_NE(status.find("The community cannot be reached right now"), std::string::npos) << status;
        EXPECT_NE(status.find("The community is unavailable: "), std::string::npos) << status;
        // One picture is enough: only the first case is rendered, as the later ones would reuse
        // the same name.
        if (!rendered) keepRender(*window, "community-unavailable"), rendered = true;

        // Compared after the open, the user lookup and the whole screen load, so a write by any of
        // them would show.
        EXPECT_EQ(contentsOf(damaged), before);
        // Lets go of this case's window while its home folder still exists; home is removed at the
        // end of the iteration.
        window = nullptr;
    }
}

TEST_F(UnavailableCommunityTest, AGalleryThatNeverAnswersEndsLoadingAndTheScreenSaysSo) {
    // Takes every request and answers none of them.
    MisbehavingServer silent([](const MisbehavingServer::Connection& c) {
        // The request is read in full up to the blank line, then the connection stays open without
        // a byte in reply. 60 s is far beyond the client's limit below, and pause returns early
        // when the server stops, so the test doesn't last a minute.
        c.readHead();
        c.pause(std::chrono::seconds(60));
    });
    TemporaryFolder home;
    GalleryClientLimits limits;
    // Half a second keeps the test short while the server holds each connection for 60 s, so it is
    // the client's limit that ends the call.
    limits.callTime = std::chrono::milliseconds(500);
    auto keychain = std::make_shared<Keychain>("gallery", (home / "keychain").string());
    auto client = std::make_shared<GalleryClientBackend>(silent.url(), keychain, (home / "assets").string(), limits);
    // The stored entry goes in under the client's own service name, and before the gallery makes
    // its first request.
    keychain->setString(client->keychainService(), R"({"token":"t0k3n","recordName":"me"})");

    auto gallery = CommunityGallery::make({std::make_shared<PublicDatabase>(client), nullptr, nullptr, nullptr});
    auto community = CommunityViewController::communityViewController(gallery);
    auto navigation = NavigationController::create(community);
    navigation->loadViewIfNeeded();
    navigation->setNavigationBarHidden(true);
    openWindow(Rect(0, 0, 1024, 768), navigation);
    // The wait ends only if the timed-out calls are treated as finished; a load left hanging would
    // fail here.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery->hasCategories() && !gallery->isLoading(); }));
    window->layoutIfNeeded();
    const std::string status = community->statusLabel()->text().value_or("");
    EXPECT_NE(status.find("did not answer in time"), std::string::npos) << status;
    keepRender(*window, "community-gallery-silent");
}

}  // namespace
}  // namespace lumigra::testing
