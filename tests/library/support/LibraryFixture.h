#pragma once

// A library in a private home: the documents folder under the test's own LUMIGRA_HOME,
// this machine named "Desk", the folder records in a fresh store, and small helpers to
// make folders and drawings on disk.

#include "app/coredata/CoreDataManager.h"
#include "common/MainLoop.h"
#include "common/TestHome.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/operations/LibraryFileOperations.h"
#include "library/records/FolderInfo.h"
#include "library/sync/SyncedFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace lumigra::testing {

class LibraryTest : public PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        library::setDeviceNameOverride("Desk");
        library::FolderInfo::registerEntity();
        CoreDataManager::resetSharedManager();
        library::SyncedFolder::setProvider(nullptr);
        library::LibraryFileOperations::setDocumentCloser(nullptr);
        library::LibraryFileOperations::setDefaultTimeout(std::chrono::milliseconds(5000));
        documents = library::LibraryLayout::documentsDirectory();
        std::filesystem::create_directories(documents);
    }
    void TearDown() override {
        CoreDataManager::resetSharedManager();
        library::SyncedFolder::setProvider(nullptr);
        library::LibraryFileOperations::setDocumentCloser(nullptr);
        library::LibraryFileOperations::setStepObserver(nullptr);
        library::LibraryFileOperations::setForceCopyMoves(false);
        library::setDeviceNameOverride(std::nullopt);
        PrivateHomeTest::TearDown();
    }

    std::filesystem::path makeFolder(const std::string& name) {
        const auto path = documents / name;
        std::filesystem::create_directories(path);
        return path;
    }
    // A drawing stand-in: a file with the given contents (its name says the format).
    static std::filesystem::path makeFile(const std::filesystem::path& path, const std::string& contents = "drawing") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> names(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path documents;
};

}  // namespace lumigra::testing
