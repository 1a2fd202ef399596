/*
 * Decides what may be dropped on the files grid and carries the drop out. Asking, hovering and
 * dropping each filter the session's items anew by the same test, so nothing is remembered between
 * them. Items carrying a library drawing lead to a move; other items are imported, straight from
 * their file URL or, lacking one, through a loaded copy handed over on the main queue. The
 * destination and the two actions are callbacks set from outside, and each is checked before it is
 * called.
 */
#include "library/screens/files/FilesDropHandler.h"

#include "documents/DocumentTypes.h"
#include "library/screens/files/FilesImport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/share/ItemProvider.h"

#include <atomic>

namespace lumigra::library {

namespace {

// Null items are dropped here, so the callers can dereference what they get without a check.
std::vector<std::shared_ptr<platform::DragItem>> acceptableItems(const platform::DropSession& session) {
    std::vector<std::shared_ptr<platform::DragItem>> out;
    for (const auto& item : session.items())
        if (item && FilesDropHandler::isAcceptable(*item)) out.push_back(item);
    return out;
}

// The first match in the provider's own order wins. Any type conforming to an image counts, while
// the PSD and drawing types must match exactly.
std::optional<std::string> importableType(const platform::ItemProvider& provider) {
    for (const auto& type : provider.registeredTypeIdentifiers())
        if (typeConformsTo(type, kImageType) || type == kPSDType || type == kLMZType || type == kLMTType) return type;
    return std::nullopt;
}

// A private copy of a file a provider lends only for the length of its completion.
Path keepCopy(const Path& lent) {
    // Atomic, so that copies made at the same time on different threads get different folders. In
    // process 4321 the third copy goes to "lumigra-drop-4321-2", as counting starts at 0.
    static std::atomic<int> counter{0};
    const Path folder = std::filesystem::temp_directory_path() /
                        ("lumigra-drop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Path copy = folder / lent.filename();
    // An error from creating the folder needs no test of its own, since copying into a missing
    // folder fails as well. The recursive option also takes a drawing that is a directory; an
    // empty path tells the caller that the copy failed.
    std::filesystem::copy(lent, copy, std::filesystem::copy_options::recursive, error);
    if (error) {
        platform::logWarning("Error while loading file representation: " + error.message());
        return {};
    }
    return copy;
}

}  // namespace

std::optional<Path> FilesDropHandler::localDrawing(const platform::DragItem& item) {
    // The pointer form of any_cast gives null for an empty or differently typed object, where the
    // reference form would throw.
    if (const auto* path = std::any_cast<Path>(&item.localObject)) return *path;
    return std::nullopt;
}

bool FilesDropHandler::isAcceptable(const platform::DragItem& item) {
    if (localDrawing(item)) return true;
    const auto& provider = item.itemProvider();
    if (!provider) return false;
    // Once there is a file URL, it alone decides; the registered types are consulted only without
    // one.
    if (auto file = provider->fileURL()) return FilesImport::canImport(*file);
    return importableType(*provider).has_value();
}

bool FilesDropHandler::canHandleSession(platform::DropInteraction&, platform::DropSession& session, platform::View&) {
    const auto items = acceptableItems(session);
    // A drawing dragged out of this very folder is refused at once: the grid is not even
    // offered as a place to let it go. Only the grid's own target refuses; the bar's drop
    // buttons are targets of their own, asked before it, and still take the same drag.
    const Path folder = destination ? destination() : Path();
    for (const auto& item : items)
        if (auto local = localDrawing(*item); local && !folder.empty() && isEqualToURL(local->parent_path(), folder))
            return false;
    return !items.empty();
}

platform::DropProposal FilesDropHandler::sessionDidUpdate(platform::DropInteraction&, platform::DropSession& session,
                                                          platform::View&) {
    const auto items = acceptableItems(session);
    platform::DropProposal proposal;
    if (items.empty()) return proposal;
    // The first acceptable item speaks for the whole drag: a drawing in front proposes a move even
    // if files follow it.
    if (auto local = localDrawing(*items.front())) {
        // Onto the folder it lies in: nothing would change.
        const bool sameFolder = destination && isEqualToURL(local->parent_path(), destination());
        proposal.operation = sameFolder ? platform::DropOperation::Cancel : platform::DropOperation::Move;
    } else {
        proposal.operation = platform::DropOperation::Copy;
    }
    return proposal;
}

void FilesDropHandler::performDrop(platform::DropInteraction&, platform::DropSession& session, platform::View&) {
    const auto items = acceptableItems(session);
    if (items.empty() || !destination) return;
    const Path folder = destination();
    // Only the drawings that lie in another folder; those already here need no move.
    std::vector<Path> local;
    for (const auto& item : items)
        if (auto drawing = localDrawing(*item))
            if (!isEqualToURL(drawing->parent_path(), folder)) local.push_back(*drawing);
    // Asked of all items, not of the filtered list: when each drawing dropped already lies in this
    // folder, `local` is empty, yet the drop must end here and not go on to the import.
    bool anyLocal = false;
    for (const auto& item : items) anyLocal = anyLocal || localDrawing(*item).has_value();
    if (anyLocal) {
        // Drawings of the library move; anything else in the same drop is left alone.
        if (!local.empty() && moveDrawings) moveDrawings(local, folder);
        return;
    }
    std::vector<Path> files;
    for (const auto& item : items) {
        // No null check is needed: no item carries a drawing at this point, and isAcceptable
        // refuses such items when they have no provider.
        const auto& provider = item->itemProvider();
        if (auto file = provider->fileURL()) {
            files.push_back(*file);
            continue;
        }
        auto type = importableType(*provider);
        if (!type) continue;
        // The callback is copied because loading may end after this handler is gone; the closure
        // below does not touch the handler.
        auto import = importFiles;
        provider->loadFile(*type, [import](const std::filesystem::path& path, const platform::ErrorPtr& error) {
            if (error || path.empty()) {
                platform::logWarning("Error while loading file representation: " +
                                     (error ? error->localizedDescription() : std::string("no file")));
                return;
            }
            // The copy is made here, not in the main queue's block, because the lent file may be
            // gone by the time that block runs.
            const Path copy = keepCopy(path);
            if (copy.empty() || !import) return;
            platform::DispatchQueue::main()->async([import, copy] { import({copy}); });
        });
    }
    // Files with a URL are imported together in one call, while each loaded file comes in a call
    // of its own.
    if (!files.empty() && importFiles) importFiles(files);
}

}  // namespace lumigra::library
