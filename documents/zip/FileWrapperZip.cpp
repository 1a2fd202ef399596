#include "documents/zip/FileWrapperZip.h"

namespace lumigra {

namespace {

std::vector<std::string_view> componentsOf(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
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
    if (name.starts_with('/')) name.remove_prefix(1);
    if (type == FileType::Directory && name.ends_with('/')) name.remove_suffix(1);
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

ZipUnpacking fileWrapperWithCompressedData(std::span<const std::uint8_t> data) {
    ZipUnpacking unpacking;
    unpacking.root = FileWrapper::directory();
    const auto walk = prepareForReadingZipInParallel(
        data, [&](const std::string& name, FileType type, const FileAttributes& attributes,
                  const ZipDataProvider* provider, bool& stop) {
            const auto refuse = [&](ZipUnpackStatus status) {
                unpacking.status = status;
                unpacking.failedEntry = name;
                stop = true;
            };
            const auto components = packagePathOf(name, type);
            if (!components) return refuse(ZipUnpackStatus::UnsafeEntryName);
            const std::span<const std::string_view> all(*components);
            const auto folderPath = type == FileType::Directory ? all : all.first(all.empty() ? 0 : all.size() - 1);
            const auto folder = createDirectoryAtPath(unpacking.root, joined(folderPath), attributes);
            // A file and a folder of the same name cannot both exist: the archive is damaged.
            if (!folder) return refuse(ZipUnpackStatus::Damaged);
            if (type != FileType::Regular) return;

            auto contents = (*provider)();
            if (!contents) return refuse(ZipUnpackStatus::Damaged);
            auto file = FileWrapper::regularFile(std::move(*contents));
            file->setFileAttributes(attributes);
            if (!file->setPreferredFilename(std::string(all.back())) || folder->childNamed(all.back()) ||
                !folder->addFileWrapper(file)) {
                return refuse(ZipUnpackStatus::Damaged);
            }
        });
    if (unpacking.status == ZipUnpackStatus::Complete) {
        if (walk == ZipWalkResult::NotAZip) unpacking.status = ZipUnpackStatus::NotAZip;
        if (walk == ZipWalkResult::Damaged) unpacking.status = ZipUnpackStatus::Damaged;
    }
    return unpacking;
}

bool compressWithFileWriter(const FileWrapper& wrapper, const ZipFileWriter& writer, const std::string& path) {
    if (wrapper.isRegularFile()) return writer(path, wrapper.fileAttributes(), wrapper.regularFileContents());
    if (!wrapper.isDirectory()) return false;
    bool allWritten = true;
    for (const auto& [name, child] : wrapper.fileWrappers()) {
        const std::string childPath = path.ends_with('/') ? path + name : path + "/" + name;
        if (!compressWithFileWriter(*child, writer, childPath) && !child->isSymbolicLink()) allWritten = false;
    }
    return allWritten;
}

std::optional<std::vector<std::uint8_t>> compressedData(const FileWrapper& root) {
    std::vector<std::uint8_t> data;
    bool entriesWritten = true;
    const bool archiveWritten = prepareForWritingZipByAccessor(
        data, [&](const ZipFileWriter& writer) { entriesWritten = compressWithFileWriter(root, writer, "/"); });
    if (!archiveWritten || !entriesWritten) return std::nullopt;
    return data;
}

}  // namespace lumigra
