/*
 * Finds resource files by relative name and reads them whole into shared memory. A lookup tries
 * the Documents folder and then the root, accepting only regular files whose resolved path stays
 * inside the folder. Both folder settings sit behind one mutex, and the environment stands in
 * until they are set.
 */
#include "engine/resources/EngineResources.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

struct Folders {
    std::mutex mutex;
    // The flags tell a folder set to "" from one never set; only the latter falls back to the
    // environment.
    bool rootSet = false;
    bool documentsSet = false;
    std::string root;
    std::string documents;
};

Folders& folders() {
    // Never deleted, so it can still be used while other statics are destroyed at exit.
    static auto* instance = new Folders;
    return *instance;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The candidate path when it exists inside folder, without leaving it through links.
std::string existingInside(const std::string& folder, const char* name) {
    // An empty folder would make the candidate relative to the working directory.
    if (folder.empty()) return "";
    std::error_code error;
    fs::path candidate = fs::path(folder) / name;
    if (!fs::is_regular_file(candidate, error)) return "";
    // Both sides are resolved, since the folder itself may be reached through a link.
    fs::path realFolder = fs::canonical(folder, error);
    if (error) return "";
    fs::path realCandidate = fs::canonical(candidate, error);
    if (error) return "";
    auto relative = realCandidate.lexically_relative(realFolder);
    // For folder /r, a link to /x/f gives "../x/f" and is refused.
    if (relative.empty() || *relative.begin() == "..") return "";
    return candidate.string();
}

}  // namespace

void resourceSetRoot(const std::string& folder) {
    std::lock_guard lock(folders().mutex);
    folders().root = folder;
    folders().rootSet = true;
}

std::string resourceGetRoot() {
    std::lock_guard lock(folders().mutex);
    return folders().rootSet ? folders().root : environment("LUMIGRA_RESOURCES");
}

void resourceSetDocumentsFolder(const std::string& folder) {
    std::lock_guard lock(folders().mutex);
    folders().documents = folder;
    folders().documentsSet = true;
}

std::string resourceGetDocumentsFolder() {
    std::lock_guard lock(folders().mutex);
    if (folders().documentsSet) return folders().documents;
    std::string home = environment("LUMIGRA_HOME");
    return home.empty() ? "" : home + "/Documents";
}

bool resourceNameIsPlain(const char* name) {
    if (!name || !*name || name[0] == '/') return false;
    // Whole components are compared: "a..b" passes, "a/../b" does not.
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

std::string resourceGetPath(const char* name) {
    if (!resourceNameIsPlain(name)) return "";
    std::string found = existingInside(resourceGetDocumentsFolder(), name);
    if (!found.empty()) return found;
    std::string root = resourceGetRoot();
    found = existingInside(root, name);
    if (!found.empty()) return found;
    // Missing (or linked out of the root): a path that loading reports as missing.
    return (fs::path(root.empty() ? "." : root) / name).string();
}

EngineResource resourceLoadData(const char* name) {
    std::string path = resourceGetPath(name);
    if (path.empty()) return {};
    std::string root = resourceGetRoot();
    // resourceGetPath answers a place under the root for missing files; only read what
    // the lookup vouched for.
    if (existingInside(resourceGetDocumentsFolder(), name).empty() && existingInside(root, name).empty()) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    auto data = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) return {};
    EngineResource resource;
    resource.length = data->size();
    resource.bytes = data->data();
    // Moving the shared pointer leaves the vector where it is, so bytes stays valid.
    resource.data = std::move(data);
    return resource;
}

// Gives up this share only; copies of the resource keep the bytes alive.
void resourceDataRelease(EngineResource* resource) {
    if (resource) *resource = EngineResource{};
}
