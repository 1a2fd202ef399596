/*
 * Converts between zip bytes and a tree of file wrappers. Reading lists the directory, checks
 * names and declared sizes, inflates the selected entries in one call, then builds folders and
 * files in directory order. Three lists must stay in step for that: `paths` and `isSelected` hold
 * an element per entry, `inflated` one per selected entry. Writing walks the tree recursively and
 * hands each regular file to a writer that works only while the archive is open.
 */
#include "documents/zip/FileWrapperZip.h"

namespace lumigra {

namespace {

std::vector<std::string_view> componentsOf(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // The `<=` gives a trailing slash its empty last component: "a/" yields "a" and "", and an
    // empty path yields one empty component. packagePathOf relies on this to refuse such names,
    // while createDirectoryAtPath skips the empty parts.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

// Splits an entry name into the components of a path inside the package: one leading
// "/" is the form our archives use, a trailing "/" marks a folder entry; anything
// else empty, "." or ".." could point outside the package, so it is refused.
std::optional<std::vector<std::string_view>> packagePathOf(std::string_view name, FileType type) {
    // Only one slash goes, so "//a" still has an empty first component and is refused below.
    if (name.starts_with('/')) name.remove_prefix(1);
    if (type == FileType::Directory && name.ends_with('/')) name.remove_suffix(1);
    // A folder entry named "/" is the root itself and gets an empty path; a file needs a name.
    if (name.empty()) return type == FileType::Directory ? std::optional(std::vector<std::string_view>{}) : std::nullopt;
    auto components = componentsOf(name);
    for (const auto component : components) {
        if (!platform::isPlainFileName(component)) return std::nullopt;
    }
    return components;
}

std::string joined(std::span<const std::string_view> components) {
    std::string path;
    for (const auto component : components) {
        if (!path.empty()) path += '/';
        path += component;
    }
    return path;
}

}  // namespace

std::shared_ptr<FileWrapper> createDirectoryAtPath(const std::shared_ptr<FileWrapper>& root, std::string_view path,
                                                   const FileAttributes& attributes) {
    // Folders created before a later component fails stay in the tree, so a nullptr result does
    // not mean the tree is unchanged.
    if (!root || !root->isDirectory()) return nullptr;
    std::shared_ptr<FileWrapper> current = root;
    for (const auto component : componentsOf(path)) {
        if (component.empty()) continue;
        if (!platform::isPlainFileName(component)) return nullptr;
        auto child = current->childNamed(component);
        if (!child) {
            child = FileWrapper::directory();
            child->setFileAttributes(attributes);  // the kind is always a folder
            if (!child->setPreferredFilename(std::string(component)) || !current->addFileWrapper(child)) return nullptr;
        } else if (!child->isDirectory()) {
            return nullptr;
        }
        current = std::move(child);
    }
    return current;
}

ZipUnpacking fileWrapperWithCompressedData(std::span<const std::uint8_t> data, const ZipUnpackOptions& options) {
    ZipUnpacking unpacking;
    unpacking.root = FileWrapper::directory();
    // Returns a copy of the result so far, so a refusal during the building loop still carries the
    // entries already added.
    const auto refuse = [&](ZipUnpackStatus status, const std::string& name) {
        unpacking.status = status;
        unpacking.failedEntry = name;
        return unpacking;
    };
    const ZipDirectory directory = readZipDirectory(data);
    // A damaged directory goes on from here: the entries listed before the damage are still
    // unpacked, and the status is set at the end.
    if (directory.status == ZipWalkResult::NotAZip) return refuse(ZipUnpackStatus::NotAZip, {});

    // Every name first, then the declared sizes of the entries to read, all before a byte
    // is inflated: a small file may declare gigabytes.
    std::vector<std::vector<std::string_view>> paths;
    // These pointers, like the views in `paths`, refer into `directory.entries`, which must stay
    // alive and unchanged until the tree is built.
    std::vector<const ZipEntryInfo*> selected;
    std::vector<bool> isSelected;
    std::uint64_t total = 0;
    for (const ZipEntryInfo& entry : directory.entries) {
        auto components = packagePathOf(entry.path, entry.type);
        if (!components) return refuse(ZipUnpackStatus::UnsafeEntryName, entry.path);
        const bool read = entry.type == FileType::Regular && (!options.wanted || options.wanted(joined(*components)));
        if (read) {
            // Comparing with what is left avoids overflow in a sum, and `total` stays within the
            // limit, so the subtraction cannot wrap. With a limit of 100 and 70 taken, an entry of
            // 40 exceeds the remaining 30 and is refused.
            if (entry.uncompressedSize > options.maximumEntryBytes || entry.uncompressedSize > options.maximumTotalBytes - total)
                return refuse(ZipUnpackStatus::TooLarge, entry.path);
            total += entry.uncompressedSize;
            selected.push_back(&entry);
        }
        isSelected.push_back(read);
        paths.push_back(std::move(*components));
    }
    auto inflated = inflateZipEntries(data, selected);

    std::size_t next = 0;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const ZipEntryInfo& entry = directory.entries[i];
        // A file left out does not create its parent folders either, whereas a symbolic link goes
        // on to the folder step.
        if (entry.type == FileType::Regular && !isSelected[i]) continue;
        const std::span<const std::string_view> all(paths[i]);
        // For a file "a/b/c.txt" this is "a/b"; a folder entry uses its whole path. The empty
        // check keeps `all.size() - 1` from wrapping.
        const auto folderPath = entry.type == FileType::Directory ? all : all.first(all.empty() ? 0 : all.size() - 1);
        const auto folder = createDirectoryAtPath(unpacking.root, joined(folderPath), entry.attributes);
        // A file and a folder of the same name cannot both exist: the archive is damaged.
        if (!folder) return refuse(ZipUnpackStatus::Damaged, entry.path);
        if (entry.type != FileType::Regular) continue;

        // `next` advances only for selected entries, which keeps it aligned with the order of
        // `selected`.
        auto& contents = inflated[next++];
        if (!contents) return refuse(ZipUnpackStatus::Damaged, entry.path);
        auto file = FileWrapper::regularFile(std::move(*contents));
        file->setFileAttributes(entry.attributes);
        // The lookup comes before the add, so a second entry with the same name is treated as
        // damage instead of joining the first.
        if (!file->setPreferredFilename(std::string(all.back())) || folder->childNamed(all.back()) ||
            !folder->addFileWrapper(file)) {
            return refuse(ZipUnpackStatus::Damaged, entry.path);
        }
    }
    if (directory.status == ZipWalkResult::Damaged) unpacking.status = ZipUnpackStatus::Damaged;
    return unpacking;
}

// A symbolic link yields false here, and the parent's loop forgives it. Other failures are
// remembered while the remaining children are still written.
bool compressWithFileWriter(const FileWrapper& wrapper, const ZipFileWriter& writer, const std::string& path) {
    if (wrapper.isRegularFile()) return writer(path, wrapper.fileAttributes(), wrapper.regularFileContents());
    if (!wrapper.isDirectory()) return false;
    bool allWritten = true;
    for (const auto& [name, child] : wrapper.fileWrappers()) {
        // The root path "/" already ends in a slash: it gives "/a", and the next level "/a/b".
        const std::string childPath = path.ends_with('/') ? path + name : path + "/" + name;
        if (!compressWithFileWriter(*child, writer, childPath) && !child->isSymbolicLink()) allWritten = false;
    }
    return allWritten;
}

namespace {

// What an archive of the tree takes at most: its files' bytes (deflate stores what it
// cannot shrink, a few bytes a block over), and room for each entry's headers.
std::size_t archiveBound(const FileWrapper& wrapper) {
    if (wrapper.isRegularFile()) {
        const std::size_t size = wrapper.regularFileContents().size();
        // A file of 1,000,000 bytes counts as 1,000,000 + 1,000 + 1,024 = 1,002,024.
        return size + size / 1000 + 1024;
    }
    std::size_t bound = 0;
    for (const auto& [name, child] : wrapper.fileWrappers()) bound += archiveBound(*child) + name.size() * 2;
    return bound;
}

}  // namespace

bool appendCompressedData(const FileWrapper& root, std::vector<std::uint8_t>& data) {
    data.reserve(data.size() + archiveBound(root) + 1024);
    bool entriesWritten = true;
    // The block returns nothing, so the result of the tree walk comes out through
    // `entriesWritten`. It also covers a root that is neither file nor folder, for which the
    // writer is not called.
    const bool archiveWritten = prepareForWritingZipByAccessor(
        data, [&](const ZipFileWriter& writer) { entriesWritten = compressWithFileWriter(root, writer, "/"); });
    return archiveWritten && entriesWritten;
}

std::optional<std::vector<std::uint8_t>> compressedData(const FileWrapper& root) {
    std::vector<std::uint8_t> data;
    if (!appendCompressedData(root, data)) return std::nullopt;
    return data;
}

}  // namespace lumigra
