#include "platform/share/ItemProvider.h"

#include "common/MainLoop.h"
#include "common/TestHome.h"
#include "platform/files/FileError.h"
#include "platform/foundation/Clock.h"
#include "platform/share/TypeIdentifiers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

using namespace lumigra::platform;

namespace {

using lumigra::testing::pumpMainLoopUntil;

struct DataOutcome {
    bool done = false;
    bool onMainThread = false;
    Data data;
    ErrorPtr error;
};

DataOutcome loadData(ItemProvider& provider, const std::string& type) {
    DataOutcome outcome;
    provider.loadData(type, [&](const Data& data, const ErrorPtr& error) {
        outcome = {true, isMainThread(), data, error};
    });
    EXPECT_TRUE(pumpMainLoopUntil([&] { return outcome.done; }));
    return outcome;
}

Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

class ItemProviderTest : public lumigra::testing::PrivateHomeTest {};

}  // namespace

TEST_F(ItemProviderTest, DataRepresentationLoadsOnAWorkerAndCompletesOnTheMainQueue) {
    auto provider = ItemProvider::make();
    std::atomic<bool> loaderOnMainThread{true};
    provider->registerDataRepresentation(types::kPNG, ItemVisibility::all, [&](Progress& progress) {
        loaderOnMainThread = isMainThread();
        progress.setTotalUnitCount(2);
        progress.setCompletedUnitCount(1);
        return ItemProvider::LoadedData{bytes("png bytes"), nullptr};
    });
    provider->registerDataRepresentation("com.example.private", ItemVisibility::ownProcess,
                                         [](Progress&) { return ItemProvider::LoadedData{bytes("x"), nullptr}; });

    EXPECT_EQ(provider->registeredTypeIdentifiers(),
              (std::vector<std::string>{types::kPNG, "com.example.private"}));
    EXPECT_EQ(provider->registeredTypeIdentifiers(ItemVisibility::all), std::vector<std::string>{types::kPNG});

    // Asked for any image, the PNG representation answers.
    std::shared_ptr<Progress> progress;
    DataOutcome outcome;
    progress = provider->loadData(types::kImage, [&](const Data& data, const ErrorPtr& error) {
        outcome = {true, isMainThread(), data, error};
    });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return outcome.done; }));
    EXPECT_FALSE(loaderOnMainThread);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.data, bytes("png bytes"));
    EXPECT_EQ(progress->totalUnitCount(), 2);
    EXPECT_TRUE(progress->isFinished());
}

TEST_F(ItemProviderTest, DataAskedForAsAFileIsWrittenUnderTheSuggestedNameAndRemovedAfterwards) {
    auto provider = ItemProvider::make();
    provider->registerDataRepresentation(types::kJPEG, ItemVisibility::all,
                                         [](Progress&) { return ItemProvider::LoadedData{bytes("jpeg"), nullptr}; });
    // A drawing's name may hold a "/"; the file must still land inside the private folder.
    provider->setSuggestedName("../Sketch/1");

    bool done = false;
    std::filesystem::path seen;
    std::string contents;
    provider->loadFile(types::kJPEG, [&](const std::filesystem::path& path, const ErrorPtr& error) {
        EXPECT_EQ(error, nullptr);
        seen = path;
        std::ifstream in(path, std::ios::binary);
        contents.assign(std::istreambuf_iterator<char>(in), {});
        done = true;
    });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return done; }));
    EXPECT_EQ(seen.filename(), ".._Sketch_1.jpeg");
    EXPECT_EQ(seen.parent_path().parent_path(), std::filesystem::path(AppPaths::temporaryDirectory()));
    EXPECT_EQ(contents, "jpeg");
    EXPECT_FALSE(std::filesystem::exists(seen.parent_path()));
}

TEST_F(ItemProviderTest, FileProviderOffersTheFileItselfAndTemporaryFilesAreRemoved) {
    types::declareType("com.example.drawing", {types::kData}, {"drw"});
    const auto file = std::filesystem::path(home) / "Cat.drw";
    std::ofstream(file, std::ios::binary) << "drawing";

    auto provider = ItemProvider::withContentsOfFile(file);
    EXPECT_EQ(provider->fileURL(), file);
    EXPECT_EQ(provider->suggestedName(), "Cat");
    EXPECT_EQ(provider->registeredTypeIdentifiers(), std::vector<std::string>{"com.example.drawing"});
    EXPECT_EQ(loadData(*provider, types::kData).data, bytes("drawing"));

    bool done = false;
    provider->loadFile("com.example.drawing", [&](const std::filesystem::path& path, const ErrorPtr& error) {
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(path, file);
        done = true;
    });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return done; }));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the offered file is the user's own";

    // A file made for one load only goes once the receiver has read it.
    const auto made = std::filesystem::path(home) / "made.psd";
    auto exporting = ItemProvider::make();
    exporting->registerFileRepresentation(types::kPSD, ItemVisibility::all, [&](Progress&) {
        std::ofstream(made, std::ios::binary) << "8BPS";
        return ItemProvider::LoadedFile{made, nullptr, true};
    });
    EXPECT_EQ(loadData(*exporting, types::kPSD).data, bytes("8BPS"));
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(ItemProviderTest, FailuresReachTheCompletionAsErrors) {
    struct Case {
        const char* name;
        ItemProvider::DataLoader loader;
        const char* askedType;
        std::string domain;
        long code;
    };
    const auto failing = Error::make("DocumentErrorDomain", 6, "no preview");
    const std::vector<Case> cases = {
        {"unknown type", [](Progress&) { return ItemProvider::LoadedData{bytes("x"), nullptr}; }, types::kPSD,
         kItemProviderErrorDomain, kItemProviderItemUnavailableCode},
        {"loader error", [&](Progress&) { return ItemProvider::LoadedData{{}, failing}; }, types::kPNG,
         "DocumentErrorDomain", 6},
        {"nothing made", [](Progress&) { return ItemProvider::LoadedData{}; }, types::kPNG,
         kItemProviderErrorDomain, kItemProviderUnknownCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = ItemProvider::make();
        provider->registerDataRepresentation(types::kPNG, ItemVisibility::all, c.loader);
        auto outcome = loadData(*provider, c.askedType);
        ASSERT_NE(outcome.error, nullptr);
        EXPECT_TRUE(outcome.error->is(c.domain, c.code)) << outcome.error->localizedDescription();
        EXPECT_TRUE(outcome.data.empty());
        EXPECT_TRUE(outcome.onMainThread);

        bool done = false;
        provider->loadFile(c.askedType, [&](const std::filesystem::path& path, const ErrorPtr& error) {
            EXPECT_TRUE(path.empty());
            EXPECT_TRUE(error && error->is(c.domain, c.code));
            done = true;
        });
        ASSERT_TRUE(pumpMainLoopUntil([&] { return done; }));
    }
}

TEST_F(ItemProviderTest, ACancelledLoadEndsWithTheCancellationErrorEvenWhenTheLoaderFinished) {
    auto provider = ItemProvider::make();
    std::promise<void> started, release;
    auto released = release.get_future().share();
    provider->registerDataRepresentation(types::kPNG, ItemVisibility::all, [&, released](Progress&) {
        started.set_value();
        released.wait();
        return ItemProvider::LoadedData{bytes("late"), nullptr};
    });
    DataOutcome outcome;
    auto progress = provider->loadData(types::kPNG, [&](const Data& data, const ErrorPtr& error) {
        outcome = {true, isMainThread(), data, error};
    });
    started.get_future().wait();
    progress->cancel();
    release.set_value();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return outcome.done; }));
    ASSERT_NE(outcome.error, nullptr);
    EXPECT_TRUE(isCancellation(*outcome.error));
    EXPECT_TRUE(outcome.data.empty());
    EXPECT_FALSE(progress->isFinished());
}

TEST(TypeIdentifiersTest, ConformanceAndExtensions) {
    EXPECT_TRUE(types::conformsTo(types::kPNG, types::kImage));
    EXPECT_TRUE(types::conformsTo(types::kPSD, types::kData));
    EXPECT_TRUE(types::conformsTo(types::kJPEG, types::kItem));
    EXPECT_FALSE(types::conformsTo(types::kImage, types::kPNG));
    EXPECT_FALSE(types::conformsTo(types::kZipArchive, types::kImage));
    EXPECT_FALSE(types::conformsTo("com.example.unknown", types::kData));

    EXPECT_EQ(types::typeForExtension("JPG"), types::kJPEG);
    EXPECT_EQ(types::typeForExtension(".psd"), types::kPSD);
    EXPECT_EQ(types::preferredExtension(types::kJPEG), "jpeg");
    EXPECT_EQ(types::typeForExtension("nothing"), "");

    // A declared cycle must not hang the lookup.
    types::declareType("com.example.a", {"com.example.b"}, {});
    types::declareType("com.example.b", {"com.example.a"}, {});
    EXPECT_FALSE(types::conformsTo("com.example.a", types::kData));
}
