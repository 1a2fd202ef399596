#pragma once

// An item provider: one item (a drawing, an image, a file) offered in several typed
// representations, each produced only when a receiver asks for it. Drags to other apps
// and the share sheet carry providers. A representation is registered with its type
// identifier and a loader; loading runs the loader on a background worker and calls the
// completion on the main queue, with the data (or file) or the error that stopped it.
// The receiver gets a Progress at once and may cancel through it.
//
// Registration happens before the provider is handed out; loads may then come from any
// thread. Representations keep their registration order, which is the order of
// preference a receiver sees.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/share/Progress.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

inline constexpr const char* kItemProviderErrorDomain = "NSItemProviderErrorDomain";
// No representation of (or conforming to) the asked type.
inline constexpr long kItemProviderItemUnavailableCode = -1000;
// The loader gave neither a value nor an error.
inline constexpr long kItemProviderUnknownCode = -1;

// Who may load a representation: any process (drags into other apps), or this one only.
enum class ItemVisibility { all, ownProcess };

class ItemProvider : public std::enable_shared_from_this<ItemProvider> {
public:
    // What a data loader hands back: the bytes, or the error that stopped it.
    struct LoadedData {
        Data data;
        ErrorPtr error;
    };
    // What a file loader hands back. A `temporary` file was made for this load only and
    // is removed once the completion has returned.
    struct LoadedFile {
        std::filesystem::path path;
        ErrorPtr error;
        bool temporary = false;
    };
    // Loaders run on a background worker. They may set the progress's total and
    // completed units, and should give up (returning any error) once it is cancelled.
    using DataLoader = std::function<LoadedData(Progress&)>;
    using FileLoader = std::function<LoadedFile(Progress&)>;
    using DataCompletion = std::function<void(const Data& data, const ErrorPtr& error)>;
    // The file may be removed after the completion returns: copy or read it there.
    using FileCompletion = std::function<void(const std::filesystem::path& path, const ErrorPtr& error)>;

    static std::shared_ptr<ItemProvider> make();
    // A provider for an existing file (or package folder): offers the file under
    // `typeIdentifier`, by default the type of its extension ("public.data" when unknown),
    // remembers it as fileURL() and suggests its name without the extension.
    static std::shared_ptr<ItemProvider> withContentsOfFile(const std::filesystem::path& path,
                                                            std::string typeIdentifier = {});

    void registerDataRepresentation(std::string typeIdentifier, ItemVisibility visibility, DataLoader loader);
    void registerFileRepresentation(std::string typeIdentifier, ItemVisibility visibility, FileLoader loader);

    // Registered types in order; with ItemVisibility::all only those other processes may load.
    std::vector<std::string> registeredTypeIdentifiers(ItemVisibility reader = ItemVisibility::ownProcess) const;
    bool hasRepresentationConformingTo(const std::string& typeIdentifier) const;

    // Loads the first representation that conforms to `typeIdentifier`. A file
    // representation is read into memory; a data representation asked for as a file is
    // written to a private temporary folder as "<suggested name>.<extension>" and removed
    // after the completion. Unknown types fail with kItemProviderItemUnavailableCode, a
    // cancelled load with the cancellation error (3072).
    std::shared_ptr<Progress> loadData(const std::string& typeIdentifier, DataCompletion completion);
    std::shared_ptr<Progress> loadFile(const std::string& typeIdentifier, FileCompletion completion);

    // The file the provider was made for, if any.
    std::optional<std::filesystem::path> fileURL() const;
    // A name (without extension) receivers may give the item; never holds "/".
    std::string suggestedName() const;
    void setSuggestedName(std::string name);

    ItemProvider() = default;

private:
    struct Representation {
        std::string type;
        ItemVisibility visibility;
        DataLoader dataLoader;
        FileLoader fileLoader;
    };

    std::optional<Representation> representationConformingTo(const std::string& typeIdentifier) const;

    mutable std::mutex mutex_;
    std::vector<Representation> representations_;
    std::optional<std::filesystem::path> fileURL_;
    std::string suggestedName_;
};

}  // namespace lumigra::platform
