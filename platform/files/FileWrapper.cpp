/*
 * Holds a file, link or folder tree in memory and carries it to and from disk. readFromPath and
 * writeToPath both walk the tree recursively, a folder joining the names of its children to its
 * own path, and both stop at the first error. The names of children are checked by isPlainFileName
 * on their way into a folder, so that joining them never leads out of it. File bytes sit behind
 * shared pointers to const data, which lets several holders use one copy.
 */
#include "platform/files/FileWrapper.h"

#include "platform/files/PosixFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra::platform {

namespace {

std::chrono::system_clock::time_point timeFrom(const struct timespec& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

struct timespec timespecFrom(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    // Floor instead of truncation keeps tv_nsec within 0 to 999,999,999 for dates before 1970: a
    // quarter second before the epoch becomes second -1 plus 750,000,000 ns. Truncating would give
    // a negative tv_nsec, which futimens rejects.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    struct timespec result {};
    result.tv_sec = static_cast<time_t>(seconds.count());
    result.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    return result;
}

FileAttributes attributesFrom(const struct stat& info, FileType type) {
    FileAttributes attributes;
    attributes.type = type;
    attributes.modificationDate = timeFrom(info.st_mtim);
    attributes.posixPermissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    return attributes;
}

// Applies the modification date, once the contents are in place (writing them would
// move it again).
FileResult applyModificationDate(int fd, const FileAttributes& attributes, const std::filesystem::path& path) {
    if (!attributes.modificationDate) return {};
    const struct timespec times[2] = {{0, UTIME_OMIT}, timespecFrom(*attributes.modificationDate)};
    if (::futimens(fd, times) != 0) return posixFileError(errno, "set the date of " + path.string());
    return {};
}

}  // namespace

bool isPlainFileName(std::string_view name) {
    // The system calls take C strings, so a name with a NUL inside would reach the disk cut off at
    // that point.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::shared_ptr<FileWrapper> FileWrapper::directory() {
    return std::shared_ptr<FileWrapper>(new FileWrapper(FileType::Directory));
}

std::shared_ptr<FileWrapper> FileWrapper::regularFile(Bytes contents) {
    return regularFileSharing(std::make_shared<const Bytes>(std::move(contents)));
}

std::shared_ptr<FileWrapper> FileWrapper::regularFileSharing(std::shared_ptr<const Bytes> contents) {
    auto wrapper = std::shared_ptr<FileWrapper>(new FileWrapper(FileType::Regular));
    wrapper->contents_ = std::move(contents);
    return wrapper;
}

const Bytes& FileWrapper::regularFileContents() const {
    // Gives the returned reference something that outlives the call when contents_ is null, as it
    // is for folders, links and a file made from a null pointer.
    static const Bytes none;
    return contents_ ? *contents_ : none;
}

std::shared_ptr<FileWrapper> FileWrapper::symbolicLink(std::string destination) {
    auto wrapper = std::shared_ptr<FileWrapper>(new FileWrapper(FileType::SymbolicLink));
    wrapper->linkDestination_ = std::move(destination);
    return wrapper;
}

std::shared_ptr<FileWrapper> FileWrapper::readFromPath(const std::filesystem::path& path, ErrorPtr* error) {
    const auto fail = [&](ErrorPtr failure) -> std::shared_ptr<FileWrapper> {
        if (error) *error = std::move(failure);
        return nullptr;
    };
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return fail(posixFileError(errno, "stat " + path.string()));

    std::shared_ptr<FileWrapper> wrapper;
    if (S_ISLNK(info.st_mode)) {
        std::string destination(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
        if (length < 0) return fail(posixFileError(errno, "readlink " + path.string()));
        destination.resize(static_cast<std::size_t>(length));
        wrapper = symbolicLink(std::move(destination));
        wrapper->attributes_ = attributesFrom(info, FileType::SymbolicLink);
    } else if (S_ISREG(info.st_mode)) {
        Bytes contents;
        // readAll opens with O_NOFOLLOW, so a file swapped for a link since the lstat above fails
        // here with ELOOP instead of being followed.
        if (auto read = posix::readAll(path, contents); !read) return fail(read.error());
        wrapper = regularFile(std::move(contents));
        wrapper->attributes_ = attributesFrom(info, FileType::Regular);
    } else if (S_ISDIR(info.st_mode)) {
        wrapper = directory();
        wrapper->attributes_ = attributesFrom(info, FileType::Directory);
        DIR* folder = ::opendir(path.c_str());
        if (!folder) return fail(posixFileError(errno, "open folder " + path.string()));
        std::vector<std::string> names;
        // readdir returns null both at the end and on failure, and only errno tells the two apart.
        // It is zeroed before the loop and saved before closedir can change it.
        errno = 0;
        while (const dirent* entry = ::readdir(folder)) {
            if (isPlainFileName(entry->d_name)) names.emplace_back(entry->d_name);
        }
        const int readError = errno;
        ::closedir(folder);
        if (readError != 0) return fail(posixFileError(readError, "read folder " + path.string()));
        // The names were collected first so that the folder is closed before descending; a deep
        // tree then does not hold one open descriptor per level.
        for (const auto& name : names) {
            struct stat childInfo {};
            if (::lstat((path / name).c_str(), &childInfo) != 0) return fail(posixFileError(errno, "stat " + (path / name).string()));
            // Other kinds are skipped before the recursive call, because readFromPath answers them
            // with EINVAL and that would fail the whole read.
            if (!S_ISREG(childInfo.st_mode) && !S_ISDIR(childInfo.st_mode) && !S_ISLNK(childInfo.st_mode)) continue;
            // A failing child has already stored its error through the same pointer, so null is
            // simply passed up and the part of the tree read so far is dropped.
            auto child = readFromPath(path / name, error);
            if (!child) return nullptr;
            child->preferredFilename_ = name;
            wrapper->children_[name] = std::move(child);
        }
    } else {
        return fail(posixFileError(EINVAL, "not a file, folder or link: " + path.string()));
    }
    wrapper->preferredFilename_ = path.filename().string();
    return wrapper;
}

FileResult FileWrapper::setPreferredFilename(std::string name) {
    if (!isPlainFileName(name)) return invalidFileNameError(name);
    preferredFilename_ = std::move(name);
    return {};
}

void FileWrapper::setFileAttributes(FileAttributes attributes) {
    // The kind is fixed at construction, so a type passed in is overwritten and the attributes
    // cannot contradict type_.
    attributes.type = type_;
    attributes_ = std::move(attributes);
}

std::shared_ptr<FileWrapper> FileWrapper::childNamed(std::string_view name) const {
    const auto found = children_.find(std::string(name));
    return found == children_.end() ? nullptr : found->second;
}

FileResult FileWrapper::addFileWrapper(std::shared_ptr<FileWrapper> child) {
    if (!isDirectory()) return posixFileError(ENOTDIR, "add \"" + (child ? child->preferredFilename_ : "") + "\"");
    if (!child) return posixFileError(EINVAL, "add a missing file wrapper");
    if (!isPlainFileName(child->preferredFilename_)) return invalidFileNameError(child->preferredFilename_);
    // The name at this moment becomes the key. Renaming the child later leaves the key as it is,
    // and childNamed and writeToPath go by the key.
    const std::string name = child->preferredFilename_;
    children_[name] = std::move(child);
    return {};
}

FileResult FileWrapper::addRegularFile(Bytes contents, std::string name) {
    return addRegularFileSharing(std::make_shared<const Bytes>(std::move(contents)), std::move(name));
}

FileResult FileWrapper::addRegularFileSharing(std::shared_ptr<const Bytes> contents, std::string name) {
    auto child = regularFileSharing(std::move(contents));
    if (auto named = child->setPreferredFilename(std::move(name)); !named) return named;
    return addFileWrapper(std::move(child));
}

void FileWrapper::removeFileWrapper(std::string_view name) { children_.erase(std::string(name)); }

// The first failure ends the walk and leaves on disk whatever was created until then.
FileResult FileWrapper::writeToPath(const std::filesystem::path& path) const {
    const mode_t requested = attributes_.posixPermissions ? static_cast<mode_t>(*attributes_.posixPermissions & 07777) : 0;
    switch (type_) {
    case FileType::SymbolicLink:
        if (::symlink(linkDestination_.c_str(), path.c_str()) != 0) return posixFileError(errno, "symlink " + path.string());
        return {};
    case FileType::Regular: {
        // O_EXCL makes an existing file or link at the path an error instead of overwriting it.
        // Given permissions are widened by read and write for the owner: 0444 is requested as
        // 0644, from which the umask then takes its share.
        posix::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, attributes_.posixPermissions ? (requested | 0600) : 0666));
        if (!file.valid()) return posixFileError(errno, "create " + path.string());
        if (auto written = posix::writeAll(file.get(), regularFileContents(), path); !written) return written;
        // The date is set after the last write and before fsync, so that the flush covers it too.
        if (auto dated = applyModificationDate(file.get(), attributes_, path); !dated) return dated;
        if (::fsync(file.get()) != 0) return posixFileError(errno, "fsync " + path.string());
        return file.close(path);
    }
    case FileType::Directory: {
        // Permissions go through the umask like those of files; the owner keeps access
        // so that the children can be written and the folder removed again.
        const mode_t mode = (attributes_.posixPermissions ? requested : 0777) | 0700;
        if (::mkdir(path.c_str(), mode) != 0) return posixFileError(errno, "create folder " + path.string());
        for (const auto& [name, child] : children_) {
            if (auto written = child->writeToPath(path / name); !written) return written;
        }
        // The folder is opened and dated only now because each new entry moves its modification
        // date. A read-only descriptor is enough for futimens and fsync.
        posix::FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid()) return posixFileError(errno, "open folder " + path.string());
        if (auto dated = applyModificationDate(folder.get(), attributes_, path); !dated) return dated;
        if (::fsync(folder.get()) != 0) return posixFileError(errno, "fsync " + path.string());
        return folder.close(path);
    }
    }
    return {};
}

bool FileWrapper::hasSameContents(const FileWrapper& other) const {
    if (type_ != other.type_ || regularFileContents() != other.regularFileContents() || linkDestination_ != other.linkDestination_ ||
        children_.size() != other.children_.size()) {
        return false;
    }
    // With equal counts, finding each name of this folder in the other proves that both have the
    // same names, so the other needs no pass of its own.
    for (const auto& [name, child] : children_) {
        const auto match = other.children_.find(name);
        if (match == other.children_.end() || !child->hasSameContents(*match->second)) return false;
    }
    return true;
}

}  // namespace lumigra::platform
