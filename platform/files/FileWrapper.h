#pragma once

// A file or a folder tree held in memory: what a document hands over to be written
// and what it gets back when a package or an archive is read. Children are keyed by
// their file name; a name must be a plain name inside its folder, so a tree read from
// outside (an archive, a package) can never reach a path outside its root.

#include "platform/files/FileError.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra::platform {

using Bytes = std::vector<std::uint8_t>;

enum class FileType { Regular, Directory, SymbolicLink };

// The attributes a wrapper carries to disk and into archives; unset values are left to
// the file system.
struct FileAttributes {
    std::optional<FileType> type;
    std::optional<std::chrono::system_clock::time_point> creationDate;
    std::optional<std::chrono::system_clock::time_point> modificationDate;
    std::optional<std::uint32_t> posixPermissions;  // the 0777 bits (and set-id, sticky)

    bool operator==(const FileAttributes&) const = default;
};

// True for a name that stays inside its folder: not empty, not "." or "..", without
// "/" and without NUL.
bool isPlainFileName(std::string_view name);

class FileWrapper {
public:
    static std::shared_ptr<FileWrapper> directory();
    static std::shared_ptr<FileWrapper> regularFile(Bytes contents);
    // Shares bytes that never change instead of copying them: a save hands over layer
    // files of tens of megabytes that the drawing keeps holding.
    static std::shared_ptr<FileWrapper> regularFileSharing(std::shared_ptr<const Bytes> contents);
    static std::shared_ptr<FileWrapper> symbolicLink(std::string destination);

    // Reads a file, link or folder tree from disk; links are kept as links, never
    // followed. Sockets, pipes and devices inside a folder are left out.
    static std::shared_ptr<FileWrapper> readFromPath(const std::filesystem::path& path, ErrorPtr* error = nullptr);

    FileType type() const { return type_; }
    bool isDirectory() const { return type_ == FileType::Directory; }
    bool isRegularFile() const { return type_ == FileType::Regular; }
    bool isSymbolicLink() const { return type_ == FileType::SymbolicLink; }

    const std::string& preferredFilename() const { return preferredFilename_; }
    // Refuses a name that is not plain; the wrapper keeps its old name then.
    FileResult setPreferredFilename(std::string name);

    const FileAttributes& fileAttributes() const { return attributes_; }
    void setFileAttributes(FileAttributes attributes);

    // Contents of a regular file (empty for the other kinds).
    const Bytes& regularFileContents() const;
    // The same bytes, for a holder that keeps them beyond the wrapper without a copy.
    std::shared_ptr<const Bytes> sharedRegularFileContents() const { return contents_; }
    const std::string& symbolicLinkDestination() const { return linkDestination_; }

    // Children of a folder by name, in name order.
    const std::map<std::string, std::shared_ptr<FileWrapper>>& fileWrappers() const { return children_; }
    std::shared_ptr<FileWrapper> childNamed(std::string_view name) const;

    // Adds a child under its preferred file name, replacing a child of that name.
    // Refused when the receiver is no folder or the name is not plain.
    FileResult addFileWrapper(std::shared_ptr<FileWrapper> child);
    // Adds a regular file with the given contents and name.
    FileResult addRegularFile(Bytes contents, std::string name);
    FileResult addRegularFileSharing(std::shared_ptr<const Bytes> contents, std::string name);
    void removeFileWrapper(std::string_view name);

    // Creates `path` (which must not exist) with this tree, every file and folder
    // flushed to disk before it returns. Used by the atomic writer, which writes beside
    // the target and moves the result into place.
    FileResult writeToPath(const std::filesystem::path& path) const;

    // Same kind, contents, link destination and children (names and attributes aside).
    bool hasSameContents(const FileWrapper& other) const;

private:
    explicit FileWrapper(FileType type) : type_(type) { attributes_.type = type; }

    FileType type_;
    std::string preferredFilename_;
    FileAttributes attributes_;
    std::shared_ptr<const Bytes> contents_;  // none for an empty file
    std::string linkDestination_;
    std::map<std::string, std::shared_ptr<FileWrapper>> children_;
};

}  // namespace lumigra::platform
