#pragma once

// The names of the library on disk. A library folder is named owner, "|", title: the
// owner is the device that made it, so folders synced from several machines never
// clash. A drawing that is in the synced folder but not on this machine yet is stood for
// by a placeholder ".<name>.icloud" beside where it will be. Free names are found by
// numbering: "Drawing.lmt", "Drawing 2.lmt", "Drawing 3.lmt", …
//
// Plain functions on names (single path components); nothing here touches the disk
// except the listing of a folder when looking for a free name.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumigra::library {

inline constexpr const char* kOwnerSeparator = "|";
inline constexpr const char* kDefaultFolderName = "Lumigra";
inline constexpr const char* kLogsFolderName = "logs";
inline constexpr const char* kTrashFolderName = "Trash";
inline constexpr const char* kImportFolderName = "Import";
inline constexpr const char* kActivitiesFolderName = "Activities";
inline constexpr const char* kHiddenMarkerName = ".hidden";

// "Trash", "Activities": titles no user folder may carry, whatever its owner.
const std::vector<std::string>& reservedFolderNames();

// This machine's owner name: its user-visible name (the pretty host name, else the host
// name) without the characters ".#%;:?,/|[]{}@$^*"; "Unknown" when nothing is left.
// Worked out once per run.
std::string deviceName();
// Tests (and a second simulated machine) set another name; nullopt goes back.
void setDeviceNameOverride(std::optional<std::string> name);
// The text without the characters above; "Unknown" when nothing is left.
std::string stringByEscapingURLCharacters(const std::string& text);

struct FolderName {
    std::string title;
    std::string owner;
};
// Everything before the first "|" is the owner, everything after it the title ("A|B|C"
// is owner "A", title "B|C"); a name without "|" is all title, with no owner.
FolderName splitFolderName(const std::string& name);
std::string fileNameWithTitle(const std::string& title, const std::string& owner);
bool titleOfNameEquals(const std::string& name, const std::string& title);
bool isOwner(const std::string& owner);
bool isFileOwned(const std::string& name);
bool isFolderTrash(const std::string& name);
bool isFolderActivities(const std::string& name);
bool isReservedTitle(const std::string& title);
// Keeps ASCII letters, digits, "_" and spaces, trims the ends; "Lumigra" when empty.
std::string folderNameByStandardizingName(const std::string& title);

// Placeholders.
bool isFileUbiquitous(const std::string& name);           // extension "icloud"
std::string ubiquitousFile(const std::string& name);      // ".<name>.icloud" (a placeholder stays)
std::string syncFile(const std::string& name);            // the name a placeholder stands for

// The first name, starting with `name` itself, that is neither excluded nor present in
// the folder (as itself or as its placeholder). "Drawing 3.lmt" counts on with 4;
// "Drawing.lmt" tries "Drawing 2.lmt" next, and so does a number that is part of the
// name: "big-4096.png" tries "big-4096 2.png". Numbers never wrap.
std::string fileNameByIncrementingVersion(const std::string& name, const std::filesystem::path& folder,
                                          const std::set<std::string>& excluding = {});

// Names in the order a person expects: placeholders as the names they stand for, digit
// runs by their value ("Drawing 2" before "Drawing 10"). Answers -1, 0 or 1.
int compareFileNames(const std::string& a, const std::string& b);
// This machine's names before the others'; -1, 0 or 1.
int compareOwnership(const std::string& a, const std::string& b);

}  // namespace lumigra::library
