/*
 * Builds, takes apart and orders the names of library entries. Folder names are cut at the owner
 * separator, and the owner part is compared with the device name, which is worked out under a lock
 * and then kept. Placeholder names turn into file names and back; the search for a free name and
 * the comparison both go through that pair, so a file counts the same in either form. Apart from
 * the machine's own name and one folder listing, everything is computed from the text handed in.
 */
#include "library/disk/LibraryNames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace lumigra::library {

namespace {

// The owner separator is among these, so a machine name that contains it cannot shift the place
// where a folder name is cut.
constexpr std::string_view kRemovedCharacters = ".#%;:?,/|[]{}@$%^*";
constexpr std::string_view kPlaceholderExtension = ".icloud";

// The mutex guards both names. An override hides the resolved name without erasing it, so taking
// the override back needs no second look at the machine.
struct DeviceNameState {
    std::mutex mutex;
    std::optional<std::string> override;
    std::optional<std::string> resolved;
};
DeviceNameState& deviceNameState() {
    static DeviceNameState state;
    return state;
}

// The name a person gave the machine ("PRETTY_HOSTNAME" of machine-info), else its host name.
std::string userVisibleMachineName() {
    std::ifstream info("/etc/machine-info");
    std::string line;
    while (std::getline(info, line)) {
        constexpr std::string_view key = "PRETTY_HOSTNAME=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // Quotes go only as a matching pair around the value; the size test keeps a single quote
        // character from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // An empty value does not end the search: later lines, and then the host name, still get
        // their turn.
        if (!value.empty()) return value;
    }
    // The zeroed buffer is offered one byte short, so the text stays terminated even when the host
    // name fills it.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) return host;
    return {};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A dot at the very start marks a hidden name, not an extension, so ".hidden" has none. stemOf
// follows the same rule, and the two must keep agreeing on where a name is cut.
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string stemOf(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// Adds 1 to a decimal written as text, so that no count ever wraps.
void incrementDecimal(std::string& digits) {
    // Trailing nines become zeros and the digit before them takes the carry: "199" gives "200".
    // When all digits were nines the carry goes in front: "99" gives "100".
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[i];
}

}  // namespace

const std::vector<std::string>& reservedFolderNames() {
    static const std::vector<std::string> names{kTrashFolderName, kActivitiesFolderName};
    return names;
}

std::string stringByEscapingURLCharacters(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (kRemovedCharacters.find(c) == std::string_view::npos) kept += c;
    return kept.empty() ? "Unknown" : kept;
}

std::string deviceName() {
    auto& state = deviceNameState();
    std::lock_guard lock(state.mutex);
    if (state.override) return *state.override;
    // This runs with the mutex held, and the mutex is not recursive, so nothing called from here
    // may ask for deviceName() again.
    if (!state.resolved) state.resolved = stringByEscapingURLCharacters(userVisibleMachineName());
    return *state.resolved;
}

void setDeviceNameOverride(std::optional<std::string> name) {
    auto& state = deviceNameState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(name);
}

FolderName splitFolderName(const std::string& name) {
    const auto bar = name.find(kOwnerSeparator);
    if (bar == std::string::npos) return {name, ""};
    return {name.substr(bar + 1), name.substr(0, bar)};
}

std::string fileNameWithTitle(const std::string& title, const std::string& owner) {
    return owner + kOwnerSeparator + title;
}

bool titleOfNameEquals(const std::string& name, const std::string& title) { return splitFolderName(name).title == title; }
bool isOwner(const std::string& owner) { return owner == deviceName(); }
bool isFileOwned(const std::string& name) {
    const auto split = splitFolderName(name);
    // A bare name splits into an empty owner, which an empty override would match, so the
    // separator itself is required too.
    return name.find(kOwnerSeparator) != std::string::npos && isOwner(split.owner);
}
bool isFolderTrash(const std::string& name) { return titleOfNameEquals(name, kTrashFolderName); }
bool isFolderActivities(const std::string& name) { return titleOfNameEquals(name, kActivitiesFolderName); }
bool isReservedTitle(const std::string& title) {
    const auto& reserved = reservedFolderNames();
    return std::find(reserved.begin(), reserved.end(), title) != reserved.end();
}

// Filters byte by byte, then trims, so inner spaces survive: " Été 2024! " loses both accented
// letters and the "!" and becomes "t 2024".
std::string folderNameByStandardizingName(const std::string& title) {
    std::string kept;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        // isalnum depends on the locale; the range test before it keeps bytes of multi-byte UTF-8
        // characters out whatever the locale says.
        if (u < 0x80 && (std::isalnum(u) || c == '_' || c == ' ')) kept += c;
    }
    const auto first = kept.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return kDefaultFolderName;
    const auto last = kept.find_last_not_of(" \t\n\r\f\v");
    return kept.substr(first, last - first + 1);
}

bool isFileUbiquitous(const std::string& name) { return extensionOf(name) == "icloud"; }

std::string ubiquitousFile(const std::string& name) {
    if (isFileUbiquitous(name)) return name;
    return "." + name + std::string(kPlaceholderExtension);
}

std::string syncFile(const std::string& name) {
    if (!isFileUbiquitous(name)) return name;
    // The extension goes first, then the leading dot: ".Drawing.lmt.icloud" becomes
    // ".Drawing.lmt", then "Drawing.lmt".
    std::string stem = name.substr(0, name.size() - kPlaceholderExtension.size());
    return stem.empty() ? stem : stem.substr(1);
}

std::string fileNameByIncrementingVersion(const std::string& name, const std::filesystem::path& folder,
                                          const std::set<std::string>& excluding) {
    // A version number is the last word of the name, after a space, before one
    // extension: "Drawing 3.lmt" counts on with 4. Digits that belong to the name
    // ("big-4096.png", "IMG_0042.jpeg") are never changed: "big-4096 2.png" follows.
    std::string base;
    std::string number;  // decimal digits, counted up as text so that it never wraps
    const std::string extension = extensionOf(name);
    const std::string stem = stemOf(name);
    // Searching backwards finds the character before the trailing digits; its base() is the first
    // of those digits. For "Drawing 3" these are the space and the "3". A name without an
    // extension never counts on: "Album 3" is followed by "Album 3 2".
    const auto lastNonDigit = std::find_if(stem.rbegin(), stem.rend(), [](char c) { return !isDigit(c); });
    const auto firstDigit = lastNonDigit.base();
    const bool numbered = !extension.empty() && firstDigit != stem.end() && lastNonDigit != stem.rend() &&
                          *lastNonDigit == ' ';
    if (numbered) {
        base.assign(stem.begin(), firstDigit);
        number.assign(firstDigit, stem.end());
        // Leading zeros go, but one digit always stays: "007" becomes "7" and "000" becomes "0",
        // so there is a digit left to increment.
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
        incrementDecimal(number);
    } else {
        base = stem + " ";
        number = "2";
    }

    // The folder is listed once, so the answer holds for that moment. An unreadable folder counts
    // as empty, and then only the excluded names can be taken.
    std::set<std::string> present;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        present.insert(it->path().filename().string());
    const auto taken = [&](const std::string& candidate) {
        const auto placeholder = ubiquitousFile(candidate);
        return excluding.count(candidate) || excluding.count(placeholder) || present.count(candidate) ||
               present.count(placeholder);
    };

    std::string candidate = name;
    // The name itself is tried before any number. The numbers only grow and the taken names are
    // finite, so the loop ends.
    while (taken(candidate)) {
        candidate = base + number + (extension.empty() ? "" : "." + extension);
        incrementDecimal(number);
    }
    return candidate;
}

int compareFileNames(const std::string& left, const std::string& right) {
    const std::string a = syncFile(left), b = syncFile(right);
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie])) ++ie;
            while (je < b.size() && isDigit(b[je])) ++je;
            // Leading zeros are skipped up to the last digit. Of what remains, the longer run is
            // the larger number, and runs of equal length compare as text, so no run is too long:
            // "2" comes before "10" by length alone. "01" and "1" count as equal, so different
            // names can answer 0.
            std::size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            const auto la = ie - is, lb = je - js;
            if (la != lb) return la < lb ? -1 : 1;
            if (const int c = a.compare(is, la, b, js, lb); c != 0) return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        // Bytes compare unsigned, which puts non-ASCII characters after ASCII ones; upper and
        // lower case stay distinct.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int compareOwnership(const std::string& a, const std::string& b) {
    const bool ownsA = isFileOwned(a), ownsB = isFileOwned(b);
    if (ownsA == ownsB) return 0;
    return ownsA ? -1 : 1;
}

}  // namespace lumigra::library
