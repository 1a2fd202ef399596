/*
 * Builds new contents under a hidden name in the target's own folder and gives them the target's
 * name once they are synced. Both writers start with checkTarget; a regular file ends in
 * moveIntoPlace, while a folder, or a link that replaces a folder, goes through
 * swapFolderIntoPlace. The order matters: sync the contents, rename, sync the parent folder, then
 * delete the old contents. The hidden names on disk are the record of an interrupted write, and
 * recoverInterruptedSwap and the sweep work out from them what is left to do.
 */
#include "platform/files/AtomicFileWriter.h"

#include "platform/files/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra::platform {

namespace {

constexpr std::string_view kNewMarker = ".lumigra-new-";
constexpr std::string_view kOldMarker = ".lumigra-old";
// The loops count from 0 and compare after a failed try, so up to 101 names are tried before the
// error is returned.
constexpr int kNameAttempts = 100;

void reach(const AtomicWriteOptions& options, AtomicWriteStep step) {
    if (options.stepObserver) options.stepObserver(step);
}

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    // The array holds 62 characters and a closing NUL, so sizeof gives 63 and the last usable
    // index is 61; the distribution includes both ends.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(8, ' ');
    for (auto& c : suffix) c = kAlphabet[pick(generator)];
    return suffix;
}

// A hidden name beside the target: "." + the target's name + a marker (+ suffix).
std::filesystem::path hiddenSibling(const std::filesystem::path& target, std::string_view marker, std::string_view suffix) {
    std::string name(".");
    name.append(target.filename().string()).append(marker).append(suffix);
    return target.parent_path() / name;
}

std::filesystem::path temporarySibling(const std::filesystem::path& target) {
    return hiddenSibling(target, kNewMarker, randomSuffix());
}

// Without a random part, the name can be derived from the target alone, which is how recovery
// finds the old folder after a restart.
std::filesystem::path asideSibling(const std::filesystem::path& target) { return hiddenSibling(target, kOldMarker, {}); }

std::filesystem::path folderOf(const std::filesystem::path& target) {
    // A bare name such as "a.txt" has an empty parent path, which names no folder to sync, so "."
    // is used.
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// A target its owner may not write (mode 0444, a package folder of 0555) is not
// replaced: a rename over it would need only the folder's permission, and would drop
// the mark the user set.
FileResult checkTarget(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    // The hidden names are built from this one, so a name that is not plain is refused before
    // anything is created.
    if (!isPlainFileName(name)) return invalidFileNameError(name);
    struct stat info {};
    // A missing target passes because stat fails. Mode 0444 lacks the owner's write bit and is
    // refused; 0644 passes.
    if (::stat(target.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
        !(info.st_mode & S_IWUSR))
        return readOnlyFileError(target.string());
    return {};
}

// This can overwrite errno, so a caller that reports errno has to save it first.
void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// lstat does not follow links, so a link whose destination is gone still counts as an entry.
bool entryExists(const std::filesystem::path& path, struct stat* info = nullptr) {
    struct stat local {};
    return ::lstat(path.c_str(), info ? info : &local) == 0;
}

// An interrupted swap without exchange leaves the old folder aside. With the target
// missing the new one never arrived: put the old one back. With the target present the
// new one is complete: the old one can go.
FileResult recoverInterruptedSwap(const std::filesystem::path& target) {
    const auto aside = asideSibling(target);
    if (!entryExists(aside)) return {};
    // Whether the target exists tells how far the swap got, since the new folder takes that name
    // in a single rename.
    if (entryExists(target)) {
        removeQuietly(aside);
    } else if (::rename(aside.c_str(), target.c_str()) != 0) {
        return posixFileError(errno, "restore " + target.string());
    }
    return posix::syncPath(folderOf(target));
}

// Renames the finished temporary over the target and makes the rename durable.
FileResult moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                         const AtomicWriteOptions& options) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Saved before the cleanup, whose own system calls may change errno.
        const int error = errno;
        removeQuietly(temporary);
        return posixFileError(error, "rename over " + target.string());
    }
    reach(options, AtomicWriteStep::Replaced);
    // If this sync fails, the error is returned although the target already carries the new
    // contents.
    if (auto synced = posix::syncPath(folderOf(target)); !synced) return synced;
    reach(options, AtomicWriteStep::FolderSynced);
    reach(options, AtomicWriteStep::Finished);
    return {};
}

// Writes the new folder under a hidden sibling name.
FileResult writeTemporaryFolder(const FileWrapper& wrapper, const std::filesystem::path& target,
                                std::filesystem::path& temporary, const AtomicWriteOptions& options) {
    for (int attempt = 0;; ++attempt) {
        temporary = temporarySibling(target);
        // mkdir both tests and claims the name: EEXIST means somebody else has it, so the loop
        // draws another suffix. Any other error ends the attempt.
        if (::mkdir(temporary.c_str(), 0777) == 0) break;
        if (errno != EEXIST || attempt == kNameAttempts) return posixFileError(errno, "create folder beside " + target.string());
    }
    reach(options, AtomicWriteStep::TemporaryCreated);
    bool first = true;
    for (const auto& [name, child] : wrapper.fileWrappers()) {
        // One failed child discards the whole temporary folder; the target has not been touched at
        // this point.
        if (auto written = child->writeToPath(temporary / name); !written) {
            removeQuietly(temporary);
            return written;
        }
        // Reported after the first child only, so an empty folder skips this step.
        if (first) reach(options, AtomicWriteStep::TemporaryPartlyWritten);
        first = false;
    }
    // The mode is applied after the children are written. The owner's bits are forced on so that
    // the folder stays usable: 0555 becomes 0755.
    if (wrapper.fileAttributes().posixPermissions) {
        ::chmod(temporary.c_str(), static_cast<mode_t>(*wrapper.fileAttributes().posixPermissions & 07777) | 0700);
    }
    if (auto synced = posix::syncPath(temporary); !synced) {
        removeQuietly(temporary);
        return synced;
    }
    reach(options, AtomicWriteStep::TemporarySynced);
    return {};
}

FileResult swapFolderIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                               const AtomicWriteOptions& options) {
    const auto folder = folderOf(target);
    // With nothing under the target's name there is nothing to exchange or move aside, so a plain
    // rename is enough.
    if (!entryExists(target)) return moveIntoPlace(temporary, target, options);

    if (options.allowExchange) {
        // Both names change in one operation, so the target's name is at no moment missing.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            reach(options, AtomicWriteStep::Replaced);
            // The exchange has to be on disk before the old contents are deleted; otherwise a
            // crash could bring back the old name pointing at a folder already emptied.
            if (auto synced = posix::syncPath(folder); !synced) return synced;
            reach(options, AtomicWriteStep::FolderSynced);
            // The temporary name now holds the old contents.
            removeQuietly(temporary);
            reach(options, AtomicWriteStep::Finished);
            return {};
        }
        // These three errors mean that the exchange is not supported here, and control falls
        // through to the two renames below. Any other error is final.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            const int error = errno;
            removeQuietly(temporary);
            return posixFileError(error, "exchange " + target.string());
        }
    }

    const auto aside = asideSibling(target);
    // From here until the second rename the target's name is missing; recoverInterruptedSwap
    // closes that gap after a crash by renaming the aside folder back.
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        removeQuietly(temporary);
        return posixFileError(error, "move aside " + target.string());
    }
    if (auto synced = posix::syncPath(folder); !synced) return synced;
    reach(options, AtomicWriteStep::OldMovedAside);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // The cause is kept first, then the old folder is moved back under its name before the new
        // one is dropped.
        const int error = errno;
        ::rename(aside.c_str(), target.c_str());
        removeQuietly(temporary);
        return posixFileError(error, "move in " + target.string());
    }
    reach(options, AtomicWriteStep::Replaced);
    if (auto synced = posix::syncPath(folder); !synced) return synced;
    reach(options, AtomicWriteStep::FolderSynced);
    // Deleted last: a crash before this leaves both folders, and recovery then removes the aside
    // one because the target exists.
    removeQuietly(aside);
    reach(options, AtomicWriteStep::Finished);
    return {};
}

}  // namespace

FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> data,
                               const AtomicWriteOptions& options) {
    if (auto valid = checkTarget(target); !valid) return valid;
    std::filesystem::path temporary;
    posix::FileDescriptor file;
    for (int attempt = 0;; ++attempt) {
        temporary = temporarySibling(target);
        // O_EXCL makes open fail on an existing name instead of writing into it. Mode 0666 is
        // narrowed by the umask and stays that way when there is no old file to copy a mode from.
        file = posix::FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.valid()) break;
        if (errno != EEXIST || attempt == kNameAttempts) return posixFileError(errno, "create a file beside " + target.string());
    }
    reach(options, AtomicWriteStep::TemporaryCreated);

    // The result is built before this runs, so closing and unlinking cannot disturb the errno it
    // came from.
    const auto failWith = [&](FileResult result) {
        file = {};
        ::unlink(temporary.c_str());
        return result;
    };
    struct stat old {};
    // stat follows a link, so the mode comes from the file behind it, while the later rename
    // replaces the link itself.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(file.get(), old.st_mode & 07777) != 0) {
        return failWith(posixFileError(errno, "chmod " + temporary.string()));
    }
    // Two halves give the observer a point with incomplete contents: 5 bytes are written as 2 and
    // 3, and empty data as 0 and 0.
    const std::size_t half = data.size() / 2;
    if (auto written = posix::writeAll(file.get(), data.first(half), temporary); !written) return failWith(written);
    reach(options, AtomicWriteStep::TemporaryPartlyWritten);
    if (auto written = posix::writeAll(file.get(), data.subspan(half), temporary); !written) return failWith(written);
    // Without this flush the rename could reach the disk before the data, leaving the target's
    // name on an incomplete file.
    if (::fsync(file.get()) != 0) return failWith(posixFileError(errno, "fsync " + temporary.string()));
    // Closing can still report a write error, so its result is checked before the rename.
    if (auto closed = file.close(temporary); !closed) return failWith(closed);
    reach(options, AtomicWriteStep::TemporarySynced);
    return moveIntoPlace(temporary, target, options);
}

FileResult writeFileWrapperAtomically(const std::filesystem::path& target, const FileWrapper& wrapper,
                                      const AtomicWriteOptions& options) {
    if (auto valid = checkTarget(target); !valid) return valid;
    if (wrapper.isRegularFile()) return writeFileAtomically(target, wrapper.regularFileContents(), options);
    // The aside name is fixed, so an old folder left there must be dealt with first, or the next
    // move aside would collide with it.
    if (auto recovered = recoverInterruptedSwap(target); !recovered) return recovered;

    std::filesystem::path temporary;
    if (wrapper.isDirectory()) {
        if (auto written = writeTemporaryFolder(wrapper, target, temporary, options); !written) return written;
        return swapFolderIntoPlace(temporary, target, options);
    }
    // A link replaces a file by a rename like any file; over a folder it swaps.
    for (int attempt = 0;; ++attempt) {
        temporary = temporarySibling(target);
        const auto written = wrapper.writeToPath(temporary);
        if (written) break;
        // writeToPath creates the entry itself, so a taken name shows up as EEXIST in its error
        // rather than in errno.
        if (written.error()->code() != EEXIST || attempt == kNameAttempts) return written;
    }
    reach(options, AtomicWriteStep::TemporarySynced);
    struct stat info {};
    // A link cannot be renamed over a folder, so that case swaps. entryExists does not follow
    // links, so a link to a folder is replaced by a plain rename.
    if (entryExists(target, &info) && S_ISDIR(info.st_mode)) return swapFolderIntoPlace(temporary, target, options);
    return moveIntoPlace(temporary, target, options);
}

FileResult sweepAtomicWriteLeftovers(const std::filesystem::path& folder) {
    std::error_code error;
    // Names are collected first because the loop below deletes and renames entries in the same
    // folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    if (error) return posixFileError(error.value(), "list " + folder.string());

    for (const auto& name : names) {
        if (name.size() < 2 || name[0] != '.') continue;
        if (name.size() > kOldMarker.size() + 1 && name.ends_with(kOldMarker)) {
            // ".a.lumigra-old" has 14 characters and the marker 12, so one character from index 1
            // is taken, giving "a". The size test above keeps this from being empty.
            const std::string target = name.substr(1, name.size() - 1 - kOldMarker.size());
            if (isPlainFileName(target)) {
                // The first failure ends the sweep and leaves the remaining names as they are.
                if (auto recovered = recoverInterruptedSwap(folder / target); !recovered) return recovered;
            }
        } else if (name.find(kNewMarker) != std::string::npos) {
            std::filesystem::remove_all(folder / name, error);
            if (error) return posixFileError(error.value(), "remove " + (folder / name).string());
        }
    }
    return {};
}

}  // namespace lumigra::platform
