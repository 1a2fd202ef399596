/*
 * Renames unreadable files and remembers them until the user can be told. setAside() may be called
 * before the translations are ready, so it stores only raw names in a list shared by the whole
 * process; takeNotes() later empties that list and builds the sentences. notesMutex() guards the
 * list.
 */
#include "platform/foundation/SetAsideFiles.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <mutex>
#include <utility>

namespace lumigra::platform {

namespace {
// What is known of a file set aside; the sentence is made when it is shown, in the
// language chosen by then (the settings that name it may be the file set aside).
struct SetAsideNote {
    // asideName and folder are both empty when the rename failed; sentenceOf() chooses its
    // sentence by that.
    std::string what, fileName, asideName, folder;
};

// Built on first use, so it also works when called while other static objects are being
// initialised.
std::mutex& notesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<SetAsideNote>& notes() {
    static std::vector<SetAsideNote> list;
    return list;
}

// The translation of `key` with "%1$@"… filled in by number.
std::string localizedSentence(const std::string& key, const std::vector<std::string>& arguments) {
    std::string text = Bundle::main().localizedString(key);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string place = "%" + std::to_string(i + 1) + "$@";
        // The search goes on after the inserted text, so an argument containing its own
        // placeholder cannot loop for ever. Numbered places let a translation change the word
        // order.
        for (auto at = text.find(place); at != std::string::npos; at = text.find(place, at + arguments[i].size()))
            text.replace(at, place.size(), arguments[i]);
    }
    return text;
}

std::string sentenceOf(const SetAsideNote& note) {
    const std::string what = Bundle::main().localizedString(note.what);
    if (note.asideName.empty())
        return localizedSentence("%1$@ (%2$@) could not be read and was left as it was; Lumigra started with defaults.",
                                 {what, note.fileName});
    return localizedSentence(
        "%1$@ (%2$@) could not be read and was set aside as \"%3$@\" in %4$@; Lumigra started with defaults.",
        {what, note.fileName, note.asideName, note.folder});
}
}  // namespace

std::filesystem::path SetAsideFiles::setAside(const std::filesystem::path& file, const std::string& what,
                                              const std::string& reason) {
    std::filesystem::path aside = file;
    // Appends to the name itself: "settings.json" becomes "settings.json.damaged", where /= would
    // have made a path below the file.
    aside += ".damaged";
    std::error_code error;
    // This overload reports failure through error instead of throwing, so start-up goes on even if
    // the file cannot be moved.
    std::filesystem::rename(file, aside, error);
    if (error) aside.clear();
    logWarning("The file " + file.string() + " is damaged (" + reason + ")" +
               (aside.empty() ? "; it could not be moved aside: " + error.message() : "; moved to " + aside.string()));
    std::lock_guard lock(notesMutex());
    notes().push_back({what, file.filename().string(), aside.empty() ? std::string() : aside.filename().string(),
                       aside.empty() ? std::string() : aside.parent_path().string()});
    return aside;
}

std::vector<std::string> SetAsideFiles::takeNotes() {
    std::vector<SetAsideNote> taken;
    {
        std::lock_guard lock(notesMutex());
        // Only the swap needs the lock. The translation lookups run after it is released, so a
        // setAside() made meanwhile is not blocked.
        taken = std::exchange(notes(), {});
    }
    std::vector<std::string> sentences;
    for (const auto& note : taken) sentences.push_back(sentenceOf(note));
    return sentences;
}

}  // namespace lumigra::platform
