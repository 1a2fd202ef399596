/*
 * Turns a library error code into a platform error carrying a localized title and message, ready
 * for an alert.
 */
#include "library/disk/LibraryError.h"

#include "ui/foundation/Localization.h"

namespace lumigra::library {

platform::ErrorPtr libraryError(LibraryErrorCode code) {
    const char* title = "";
    const char* message = "";
    // Without a default branch, a compiler that checks switches over enumerations can point out a
    // code added to LibraryErrorCode but given no text here.
    switch (code) {
    case LibraryErrorCode::TrashEmpty:
        title = "Trash Folder";
        message = "Your trash folder is empty !";
        break;
    // Two other cases also use the title "Delete", so the title doesn't identify the error; the
    // code does.
    case LibraryErrorCode::FolderKeptForSync:
        title = "Delete";
        message = "This folder contains synchronized files that are still in the iCloud Drive. All the local files "
                  "were moved to trash but the folder won't be deleted until all its files are downloaded locally.";
        break;
    case LibraryErrorCode::FolderExists:
        title = "Folder Exists";
        message = "This folder already exists.";
        break;
    case LibraryErrorCode::FolderNotCreated:
        title = "New Folder";
        message = "The folder could not be created. Check that the library's disk has room and can be written.";
        break;
    case LibraryErrorCode::FolderNotEmptied:
        title = "Delete";
        message = "Some drawings of this folder could not be moved to the trash, so the folder was kept with them.";
        break;
    case LibraryErrorCode::FolderKeptWithFiles:
        title = "Delete";
        message = "The drawings of this folder were moved to the trash. The folder was kept because it also holds "
                  "files that are not drawings, such as the original pictures kept in its \"Imported\" folder.";
        break;
    }
    platform::Dictionary info;
    info[platform::Error::kLocalizedTitleKey] = localizedValue(title);
    info[platform::Error::kLocalizedDescriptionKey] = localizedValue(message);
    // The enumerator's number becomes the error's code: FolderExists arrives as 2 in
    // kLibraryErrorDomain. Renumbering the enumeration would therefore change what callers
    // comparing codes see.
    return std::make_shared<const platform::Error>(kLibraryErrorDomain, static_cast<long>(code), std::move(info));
}

}  // namespace lumigra::library
