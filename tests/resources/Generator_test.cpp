// The resource generator is deterministic: run again, it writes byte for byte the files the
// build staged, so every build, machine and test sees the same textures and sounds.
#include "common/ExternalTool.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

using namespace resources_test;

TEST(ResourceGenerator, ASecondRunWritesExactlyTheStagedFiles) {
    const char* generator = std::getenv("LUMIGRA_RESOURCE_GENERATOR");
    ASSERT_NE(generator, nullptr);
    lumigra::testing::TemporaryFolder folder;
    const auto result = lumigra::testing::runCommand(lumigra::testing::shellQuoted(generator) + " " +
                                                     lumigra::testing::shellQuoted(folder.path().string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;

    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!entry.is_regular_file()) continue;
        const auto name = std::filesystem::relative(entry.path(), folder.path()).string();
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> fresh{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(fresh == readResource(name)) << name << " differs from the staged file";
        ++compared;
    }
    EXPECT_GT(compared, 0u);
}

// A folder it cannot write into is reported, not ignored.
TEST(ResourceGenerator, AnUnwritableFolderFailsTheRun) {
    const char* generator = std::getenv("LUMIGRA_RESOURCE_GENERATOR");
    ASSERT_NE(generator, nullptr);
    lumigra::testing::TemporaryFolder folder;
    std::ofstream(folder / "file") << "not a folder";
    const auto result = lumigra::testing::runCommand(lumigra::testing::shellQuoted(generator) + " " +
                                                     lumigra::testing::shellQuoted((folder / "file").string()));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("resource generation failed"), std::string::npos) << result.output;
}
