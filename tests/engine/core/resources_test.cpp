/*
 * Checks how resource names are turned into file contents and paths, and how a log call becomes a
 * line of text. The fixture builds a temporary tree with a root, a documents folder holding a
 * rival copy of one file, and a file outside both. It points the engine's shared folder settings
 * at that tree and puts the earlier ones back afterwards. The log test uses no fixture and reads
 * its lines from a capture object instead.
 */
#include "LogCapture.h"

#include "engine/resources/EngineResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string text(const EngineResource& resource) {
    return std::string(reinterpret_cast<const char*>(resource.bytes), resource.length);
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files,
        // and the removal below clears what an interrupted run with the same id left behind.
        folder = fs::temp_directory_path() / ("lumigra-resources-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        root = folder / "root";
        documents = folder / "Documents";
        writeFile(root / "xmls/pen.xml", "built-in");
        writeFile(root / "xmls/only-built-in.xml", "only");
        writeFile(documents / "xmls/pen.xml", "user");
        writeFile(folder / "secret.txt", "outside");
        // The link's own name is harmless and lies inside the root; only its target is outside, so
        // checking the text of the name would not be enough to refuse it.
        fs::create_symlink(folder / "secret.txt", root / "escape.txt");
        savedRoot = resourceGetRoot();
        savedDocuments = resourceGetDocumentsFolder();
        resourceSetRoot(root.string());
        resourceSetDocumentsFolder(documents.string());
    }
    void TearDown() override {
        resourceSetRoot(savedRoot);
        resourceSetDocumentsFolder(savedDocuments);
        fs::remove_all(folder);
    }
    fs::path folder, root, documents;
    std::string savedRoot, savedDocuments;
};

TEST_F(Resources, DocumentsOverrideTheBuiltInResources) {
    EXPECT_EQ(text(resourceLoadData("xmls/pen.xml")), "user");
    EXPECT_EQ(text(resourceLoadData("xmls/only-built-in.xml")), "only");
    EXPECT_EQ(resourceGetPath("xmls/only-built-in.xml"), (root / "xmls/only-built-in.xml").string());
    // A new folder counts from the next load on: the name that gave "user" above now gives the
    // root's copy.
    resourceSetDocumentsFolder("");
    EXPECT_EQ(text(resourceLoadData("xmls/pen.xml")), "built-in");
}

TEST_F(Resources, RefusesNamesThatLeaveTheirFolder) {
    // The target file exists, so an empty result for a path to it means refusal, not a missing
    // file. The third name goes down one folder and up two, which ends beside the root.
    for (std::string name : {(folder / "secret.txt").string(), std::string("../secret.txt"),
                             std::string("xmls/../../secret.txt"), std::string("escape.txt"), std::string("")}) {
        EngineResource resource = resourceLoadData(name.c_str());
        EXPECT_EQ(resource.bytes, nullptr) << name;
        EXPECT_EQ(resource.length, 0u) << name;
    }
    EXPECT_EQ(resourceGetPath("../secret.txt"), "");
    EXPECT_FALSE(resourceNameIsPlain("/etc/passwd"));
    EXPECT_TRUE(resourceNameIsPlain("a..b/c.png")) << "dots inside a name are fine";
}

TEST_F(Resources, MissingAndNoneLoadAsEmpty) {
    EngineResource missing = resourceLoadData("xmls/none.xml");
    EXPECT_EQ(missing.length, 0u);
    EXPECT_EQ(missing.data, nullptr);
    EngineResource none = resourceLoadData(nullptr);
    EXPECT_EQ(none.bytes, nullptr);
    // The root is the fallback for a name found nowhere, so a path in the answer does not prove
    // that the file exists.
    EXPECT_EQ(resourceGetPath("xmls/none.xml"), (root / "xmls/none.xml").string());

    EngineResource loaded = resourceLoadData("xmls/pen.xml");
    resourceDataRelease(&loaded);
    EXPECT_EQ(loaded.bytes, nullptr);
}

TEST(EngineLogLine, MarkTagColonBlankMessage) {
    lumigra::testing::LogCapture capture;
    engineLog(0, "TEXTURES", "Error in texture generation: %d", 5);
    engineLog(1, "LAYER", "x\n");
    engineLog(2, "SHADER", "y\n");
    // Level 7 has no mark, so its line starts with the tag.
    engineLog(7, "SHADER", "z\n");
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0], "🔨TEXTURES: Error in texture generation: 5");
    EXPECT_EQ(capture.lines()[1], "🛑LAYER: x\n");
    EXPECT_EQ(capture.lines()[2], "⚠️SHADER: y\n");
    EXPECT_EQ(capture.lines()[3], "SHADER: z\n");
}

}  // namespace
