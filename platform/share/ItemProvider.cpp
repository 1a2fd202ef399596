/*
 * Keeps one item's representations in registration order and turns one of them into bytes or a
 * file on request. A load copies the first conforming representation under the mutex, then runs
 * its loader on a global worker queue without that lock. The outcome is settled as either a result
 * or an error and handed to the completion on the main queue. Temporary files are removed once the
 * completion has returned, so a receiver has to read or copy them inside it.
 */
#include "platform/share/ItemProvider.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileError.h"
#include "platform/files/PosixFile.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/share/TypeIdentifiers.h"

#include <system_error>

namespace lumigra::platform {
namespace {

ErrorPtr unavailableError(const std::string& typeIdentifier) {
    return Error::make(kItemProviderErrorDomain, kItemProviderItemUnavailableCode,
                       "No representation of type " + typeIdentifier + " is available.");
}

ErrorPtr cancelledError() {
    return Error::make(Error::kCocoaDomain, Error::kUserCancelledCode, "The loading was cancelled.");
}

ErrorPtr emptyResultError(const std::string& typeIdentifier) {
    return Error::make(kItemProviderErrorDomain, kItemProviderUnknownCode,
                       "The representation of type " + typeIdentifier + " could not be made.");
}

// A suggested name holds no "/" (setSuggestedName sees to that); these are the names
// that still would not be a file of their own inside the folder.
std::string fileNameFor(std::string suggestedName) {
    // An empty name would leave nothing but an extension, and "." and ".." would point at the
    // folder itself or its parent when no extension is added.
    if (suggestedName.empty() || suggestedName == "." || suggestedName == "..") return "Item";
    return suggestedName;
}

void removeProvidedQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A file made for one load goes afterwards, and with it the private folder it was made
// in when that folder sits in the app's temporary folder and holds nothing else.
void removeTemporaryFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const auto folder = file.parent_path();
    // A folder is removed this way only when it is empty. With tmp as the temporary folder, tmp/a
    // goes after tmp/a/x.png, while for tmp/x.png the folder is tmp itself, whose parent is not
    // tmp, so it stays.
    if (folder.parent_path() == std::filesystem::path(AppPaths::temporaryDirectory()))
        std::filesystem::remove(folder, ignored);
}

// A total that is not positive never counts as finished, so 0 becomes 1 of 1; a loader's total of
// 40 becomes 40 of 40.
void finish(Progress& progress) {
    auto total = progress.totalUnitCount();
    if (total <= 0) progress.setTotalUnitCount(total = 1);
    progress.setCompletedUnitCount(total);
}

}  // namespace

std::shared_ptr<ItemProvider> ItemProvider::make() { return std::make_shared<ItemProvider>(); }

std::shared_ptr<ItemProvider> ItemProvider::withContentsOfFile(const std::filesystem::path& path,
                                                               std::string typeIdentifier) {
    auto provider = make();
    if (typeIdentifier.empty()) typeIdentifier = types::typeForExtension(path.extension().string());
    if (typeIdentifier.empty()) typeIdentifier = types::kData;
    // The loader hands back the original path with temporary set to false, so a load never deletes
    // the user's file.
    provider->registerFileRepresentation(std::move(typeIdentifier), ItemVisibility::all,
                                         [path](Progress&) { return LoadedFile{path, nullptr, false}; });
    provider->fileURL_ = path;
    // stem() drops only the last extension: "Sketch.v2.png" suggests "Sketch.v2".
    provider->setSuggestedName(path.stem().string());
    return provider;
}

void ItemProvider::registerDataRepresentation(std::string typeIdentifier, ItemVisibility visibility,
                                              DataLoader loader) {
    std::lock_guard lock(mutex_);
    // A data representation has a null file loader and a file representation a null data loader;
    // the load methods choose their path by testing which one is set.
    representations_.push_back({std::move(typeIdentifier), visibility, std::move(loader), nullptr});
}

void ItemProvider::registerFileRepresentation(std::string typeIdentifier, ItemVisibility visibility,
                                              FileLoader loader) {
    std::lock_guard lock(mutex_);
    representations_.push_back({std::move(typeIdentifier), visibility, nullptr, std::move(loader)});
}

std::vector<std::string> ItemProvider::registeredTypeIdentifiers(ItemVisibility reader) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& representation : representations_) {
        if (reader == ItemVisibility::all && representation.visibility != ItemVisibility::all) continue;
        result.push_back(representation.type);
    }
    return result;
}

bool ItemProvider::hasRepresentationConformingTo(const std::string& typeIdentifier) const {
    return representationConformingTo(typeIdentifier).has_value();
}

// Returns a copy, so the loader can run after the lock is gone. The direction matters: a
// registered public.png answers a request for public.image, but not the other way round. The
// registry's mutex is taken while mutex_ is held, so registry code must not call back into a
// provider.
std::optional<ItemProvider::Representation> ItemProvider::representationConformingTo(
    const std::string& typeIdentifier) const {
    std::lock_guard lock(mutex_);
    for (const auto& representation : representations_)
        if (types::conformsTo(representation.type, typeIdentifier)) return representation;
    return std::nullopt;
}

std::shared_ptr<Progress> ItemProvider::loadData(const std::string& typeIdentifier, DataCompletion completion) {
    auto progress = Progress::make(1);
    auto representation = representationConformingTo(typeIdentifier);
    if (!representation) {
        // Reported through the main queue like any other outcome, so a caller on that queue gets
        // its Progress back before the completion runs.
        DispatchQueue::main()->async([completion, error = unavailableError(typeIdentifier)] { completion({}, error); });
        return progress;
    }
    // The worker holds the representation, progress and completion but not the provider, which may
    // be released while the load runs.
    DispatchQueue::global()->async([representation = std::move(*representation), progress, completion] {
        LoadedData result;
        std::optional<std::filesystem::path> temporaryFile;
        if (progress->isCancelled()) {
            result.error = cancelledError();
        } else if (representation.dataLoader) {
            result = representation.dataLoader(*progress);
        } else {
            LoadedFile file = representation.fileLoader(*progress);
            // Noted before the error check, so a temporary file is removed even when the loader or
            // the read fails.
            if (file.temporary) temporaryFile = file.path;
            if (file.error) {
                result.error = file.error;
            } else if (auto read = posix::readAll(file.path, result.data); !read) {
                result.error = read.error();
            }
        }
        // A cancel that came while the loader ran wins over a finished result. It is checked
        // before the empty test, so a cancelled load without bytes reports the cancellation.
        if (!result.error && progress->isCancelled()) result.error = cancelledError();
        if (!result.error && result.data.empty()) result.error = emptyResultError(representation.type);
        // The completion gets either bytes or an error, not both, and the progress is completed
        // here only on success.
        if (result.error) result.data.clear();
        else finish(*progress);
        DispatchQueue::main()->async([completion, result = std::move(result), temporaryFile] {
            completion(result.data, result.error);
            if (temporaryFile) removeTemporaryFile(*temporaryFile);
        });
    });
    return progress;
}

std::shared_ptr<Progress> ItemProvider::loadFile(const std::string& typeIdentifier, FileCompletion completion) {
    auto progress = Progress::make(1);
    auto representation = representationConformingTo(typeIdentifier);
    if (!representation) {
        DispatchQueue::main()->async([completion, error = unavailableError(typeIdentifier)] { completion({}, error); });
        return progress;
    }
    std::string fileName = fileNameFor(suggestedName());
    DispatchQueue::global()->async([representation = std::move(*representation), progress, completion, fileName] {
        LoadedFile result;
        std::optional<std::filesystem::path> removeAfterwards, temporaryFile;
        if (progress->isCancelled()) {
            result.error = cancelledError();
        } else if (representation.fileLoader) {
            result = representation.fileLoader(*progress);
            if (result.temporary) temporaryFile = result.path;
            if (!result.error && result.path.empty()) result.error = emptyResultError(representation.type);
        } else {
            LoadedData data = representation.dataLoader(*progress);
            if (!data.error && data.data.empty()) data.error = emptyResultError(representation.type);
            if (data.error) {
                result.error = data.error;
            } else {
                // Each load gets its own folder, so two loads of one item never share a file.
                std::filesystem::path folder = AppPaths::makeTemporarySubdirectory("share");
                std::string extension = types::preferredExtension(representation.type);
                // With the name "Sketch", public.png gives "Sketch.png"; a type without a declared
                // extension, such as public.data, gives just "Sketch".
                result.path = folder / (extension.empty() ? fileName : fileName + "." + extension);
                // Set before the write, so the folder is removed even when writing fails.
                removeAfterwards = folder;
                if (auto written = writeFileAtomically(result.path, data.data); !written) result.error = written.error();
            }
        }
        if (!result.error && progress->isCancelled()) result.error = cancelledError();
        if (result.error) result.path.clear();
        else finish(*progress);
        DispatchQueue::main()->async([completion, result = std::move(result), removeAfterwards, temporaryFile] {
            completion(result.path, result.error);
            if (removeAfterwards) removeProvidedQuietly(*removeAfterwards);
            if (temporaryFile) removeTemporaryFile(*temporaryFile);
        });
    });
    return progress;
}

std::optional<std::filesystem::path> ItemProvider::fileURL() const {
    std::lock_guard lock(mutex_);
    return fileURL_;
}

std::string ItemProvider::suggestedName() const {
    std::lock_guard lock(mutex_);
    return suggestedName_;
}

void ItemProvider::setSuggestedName(std::string name) {
    // A slash would split the name into folders and a zero byte would end it early in system
    // calls, so "a/b" becomes "a_b".
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    std::lock_guard lock(mutex_);
    suggestedName_ = std::move(name);
}

}  // namespace lumigra::platform
