#pragma once

// Writes that leave either the old or the new file complete, whenever the process
// stops. A file is written to a hidden temporary file beside the target, flushed, and
// renamed over it; a package folder is written beside the old one and swapped in with
// one exchange of the two names. The hidden names carry a marker so that leftovers of
// an interrupted write can be swept (or an interrupted swap undone) at the next start.

#include "platform/files/FileError.h"
#include "platform/files/FileWrapper.h"

#include <filesystem>
#include <functional>
#include <span>

namespace lumigra::platform {

// The points of a write at which a crash is survivable; tests stop a process there.
enum class AtomicWriteStep {
    TemporaryCreated,        // the hidden file or folder exists, nothing written yet
    TemporaryPartlyWritten,  // part of the contents are in it
    TemporarySynced,         // all contents are on disk, the target is untouched
    OldMovedAside,           // (swap without exchange) the old folder is renamed aside
    Replaced,                // the new contents carry the target's name
    FolderSynced,            // the rename is on disk
    Finished,                // the old contents are removed
};

struct AtomicWriteOptions {
    // Swaps folders with renameat2(RENAME_EXCHANGE). When the file system cannot, or
    // when this is off, the old folder is renamed aside first and the new one moved in;
    // a crash in between is undone by sweepAtomicWriteLeftovers.
    bool allowExchange = true;
    // Told of every step reached, in order.
    std::function<void(AtomicWriteStep)> stepObserver;
};

// Replaces (or creates) the file at `target` with `data`. The new file keeps the
// permissions of the file it replaces.
FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> data,
                               const AtomicWriteOptions& options = {});

// Replaces (or creates) `target` with the wrapper: a regular file is written as
// above, a folder as a package swap.
FileResult writeFileWrapperAtomically(const std::filesystem::path& target, const FileWrapper& wrapper,
                                      const AtomicWriteOptions& options = {});

// Removes what interrupted writes left in `folder` (hidden temporary files and
// folders) and finishes or undoes interrupted package swaps, so that every target holds
// its complete old or new contents. Meant for start-up, before anything writes there.
FileResult sweepAtomicWriteLeftovers(const std::filesystem::path& folder);

}  // namespace lumigra::platform
