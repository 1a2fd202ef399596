#pragma once

// The library's errors ("FileManagerErrorDomain"): each with a title and a message from
// the strings table, for the alerts of the library screens.

#include "platform/foundation/Error.h"

namespace lumigra::library {

inline constexpr const char* kLibraryErrorDomain = "FileManagerErrorDomain";

enum class LibraryErrorCode : long {
    TrashEmpty = 0,          // "Trash Folder": the trash is empty
    FolderKeptForSync = 1,   // "Delete": drawings still only in the synced folder keep it
    FolderExists = 2,        // "Folder Exists"
    FolderNotCreated = 3,    // "New Folder": the folder could not be made
    FolderNotEmptied = 4,    // "Delete": some drawings could not go to the trash
    FolderKeptWithFiles = 5, // "Delete": files that are not drawings (imported originals) keep it
};

platform::ErrorPtr libraryError(LibraryErrorCode code);

}  // namespace lumigra::library
