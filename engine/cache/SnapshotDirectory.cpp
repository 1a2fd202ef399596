/*
 * Gives each process its own snapshot folder and puts the process id in the folder's name, so a
 * later process can tell from the name whether the owner still runs. Creation sweeps the leftovers
 * of ended processes first, then makes the new folder; removal takes the folder with all its
 * contents.
 */
#include "engine/cache/SnapshotDirectory.h"

#include "engine/resources/EngineLog.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "lumigra-snapshots.";

// "lumigra-snapshots.<pid>.<random>" → pid, or 0 when the name is not ours.
pid_t ownerOf(const std::string& name)
{
    const std::string prefix = kPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* begin = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    long pid = 0;
    // For "lumigra-snapshots.4711.Ab3dEf" this reads 4711 and leaves rest at the second dot. A
    // name with no digits, no dot after them or a number too large for long gives 0.
    auto [rest, error] = std::from_chars(begin, end, pid);
    if (error != std::errc() || rest == begin || rest == end || *rest != '.' || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

bool processHasEnded(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process runs under
    // another user, so ESRCH alone counts as ended.
    return pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH;
}

} // namespace

std::filesystem::path SnapshotDirectory::temporaryRoot()
{
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (fromEnvironment == nullptr || fromEnvironment[0] != '/')
        return "/tmp";
    std::filesystem::path root = std::filesystem::path(fromEnvironment).lexically_normal();
    // A trailing slash leaves the path without a filename, and parent_path then drops the slash.
    return root.has_filename() ? root : root.parent_path(); // "/var/tmp/" → "/var/tmp"
}

size_t SnapshotDirectory::sweepStale(const std::filesystem::path& root)
{
    size_t removed = 0;
    std::error_code error;
    // When root cannot be opened, the iterator equals the end and nothing is swept.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const pid_t owner = ownerOf(entry.path().filename().string());
        if (owner == 0 || !processHasEnded(owner))
            continue;
        // Only real folders of this user: never follow a link planted under our name.
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        std::error_code removeError;
        // remove_all reports failure as the largest uintmax_t, so a folder that was only partly
        // removed is not counted.
        if (std::filesystem::remove_all(entry.path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            ++removed;
    }
    return removed;
}

std::unique_ptr<SnapshotDirectory> SnapshotDirectory::create(const std::filesystem::path& root)
{
    sweepStale(root);
    std::string pattern = (root / (kPrefix + std::to_string(getpid()) + ".XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700 under a name nobody else can predict.
    if (mkdtemp(pattern.data()) == nullptr) {
        engineLog(1, "CACHE DATA", "Cannot create the snapshot folder in %s: %s\n", root.c_str(),
                      std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<SnapshotDirectory>(new SnapshotDirectory(pattern));
}

SnapshotDirectory::~SnapshotDirectory()
{
    removeAll();
}

void SnapshotDirectory::removeAll()
{
    std::error_code error;
    // Errors are dropped, and a folder already gone is no error, so a second call is harmless.
    std::filesystem::remove_all(path_, error);
}
