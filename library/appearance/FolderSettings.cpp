/*
 * Keeps a folder's appearance in the file name of its cover picture: key and value pairs joined by
 * dashes, such as .folder-color-2-model-3.png. parse turns such a name into the ordered list
 * values_, the setters change that list, and urlWithValues turns it back into a name. Saving
 * therefore means writing a new picture under a new name and then deleting the old one. The
 * picture itself is derived from the background type, which follows from the keys present. url_
 * also gives the folder in which a user drawing is looked up.
 */
#include "library/appearance/FolderSettings.h"

#include "app/config/Config.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "ui/graphics/ColorUtils.h"

#include <QBuffer>
#include <QColor>

#include <algorithm>
#include <array>
#include <cctype>
#include <typeinfo>

namespace lumigra::library {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = ".folder";
// The keys that choose a background. They are cleared together when it changes, while model and
// unknown keys stay.
const std::array<const char*, 5> kBackgroundKeys{"color", "hex", "pattern", "drawing", "user"};

// The four built-in cover colours.
platform::Color builtInColor(const std::string& index) {
    static const std::map<std::string, platform::Color> colors{
        {"1", platform::Color::rgb(0.231, 0.510, 0.965)},
        {"2", platform::Color::rgb(0.937, 0.427, 0.341)},
        {"3", platform::Color::rgb(0.302, 0.702, 0.498)},
        {"4", platform::Color::rgb(0.961, 0.765, 0.259)},
    };
    const auto found = colors.find(index);
    // An index not in the table gives the first colour, so the result is always usable.
    return found == colors.end() ? colors.at("1") : found->second;
}

// Accepts exactly one digit from 1 to last and replaces the rest with "1". With last = 8, "8" is
// kept, while "9", "10" and an empty string become "1". As the limit is built from '0' + last,
// last must not exceed 9.
std::string inList(const std::string& value, int last) {
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '0' + last) return value;
    return "1";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes percentEncoded. A broken escape rejects the whole text instead of being kept literally,
// so the caller can drop the pair.
std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist. In "%41" i + 2 is 2 and the size 3, so it decodes to 4 * 16 + 1
        // = 65, "A"; in "%4" the size is 2 and the text is rejected.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

QImage onePixel(const platform::Color& color) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(QColor::fromRgbF(static_cast<float>(color.red()), static_cast<float>(color.green()),
                                static_cast<float>(color.blue()), static_cast<float>(color.alpha())));
    return image;
}

}  // namespace

// --- names ---

std::string FolderSettings::percentEncoded(const std::string& value) {
    // What a URL query may hold unescaped, less "." and "-" (which structure the name)
    // and "/" (which no file name may hold).
    static const std::string allowed = "_~!$&'()*+,;=:?@";
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // Unsigned, because isalnum is undefined for negative values and a negative char would
        // give a wrong index into digits.
        const auto u = static_cast<unsigned char>(c);
        // Non-ASCII bytes are always escaped, whatever the locale calls a letter. So the UTF-8
        // bytes of "é" become %C3%A9, and a dash inside a value becomes %2D and cannot be taken
        // for a separator.
        if ((u < 0x80 && std::isalnum(u)) || allowed.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

// True for a name that stays a single entry when joined to a folder. Both validateKey and
// userDrawingURL depend on this to keep a user drawing inside its folder.
bool FolderSettings::isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string FolderSettings::validateModel(const std::string& value) { return inList(value, 4); }
std::string FolderSettings::validateColor(const std::string& value) { return inList(value, 4); }
std::string FolderSettings::validatePattern(const std::string& value) { return inList(value, 8); }
std::string FolderSettings::validateDrawing(const std::string& value) { return inList(value, 5); }

// Takes the value still encoded, as it stands in the file name. The four numbered keys fall back
// to "1" and never fail. The others are decoded, and no result means the pair must be dropped.
std::optional<std::string> FolderSettings::validateKey(const std::string& key, const std::string& raw) {
    if (key == "model") return validateModel(raw);
    if (key == "color") return validateColor(raw);
    if (key == "pattern") return validatePattern(raw);
    if (key == "drawing") return validateDrawing(raw);
    auto decoded = percentDecoded(raw);
    // An empty user value passes, and means that no drawing is named yet. Keys unknown here are
    // decoded and kept too, so they survive a save.
    if (decoded && key == "user" && !decoded->empty() && !isPlainFileName(*decoded)) return std::nullopt;
    return decoded;
}

Path FolderSettings::urlWithValues(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string name = kPrefix;
    // Only the value is encoded, so a key must not contain a dash or a slash. The list order
    // becomes the name order: color 2 followed by model 3 gives .folder-color-2-model-3.png, and
    // an empty list gives .folder.png.
    for (const auto& [key, value] : values) name += "-" + key + "-" + percentEncoded(value);
    return LibraryLayout::documentsDirectory() / (name + ".png");
}

// The settings come from the name alone; the picture is not opened.
FolderSettings FolderSettings::settingsWithContentsOfURL(const Path& url) {
    FolderSettings settings;
    settings.url_ = url;
    settings.parse();
    return settings;
}

FolderSettings FolderSettings::settingsOfFolder(const Path& folder) {
    // A folder without a settings file gets the plain name, which holds no pairs, so the getters
    // return their defaults.
    return settingsWithContentsOfURL(LibraryLayout::settingsURLOfFolder(folder).value_or(folder / ".folder.png"));
}

FolderSettings FolderSettings::defaultSettings() {
    FolderSettings settings;
    settings.set("color", "1");
    settings.set("model", "1");
    // The values are set directly, so the URL has to be built from them afterwards.
    settings.url_ = urlWithValues(settings.values_);
    return settings;
}

// Goes through a file name and back, so the value is validated by parse. For "9" color() returns
// "1", while url_ still carries the 9 until the settings are saved.
FolderSettings FolderSettings::settingsWithColor(const std::string& value) { return settingsWithContentsOfURL(urlWithValues({{"color", value}})); }
FolderSettings FolderSettings::settingsWithHexColor(const std::string& value) { return settingsWithContentsOfURL(urlWithValues({{"hex", value}})); }
FolderSettings FolderSettings::settingsWithPattern(const std::string& value) { return settingsWithContentsOfURL(urlWithValues({{"pattern", value}})); }
FolderSettings FolderSettings::settingsWithDrawing(const std::string& value) { return settingsWithContentsOfURL(urlWithValues({{"drawing", value}})); }
FolderSettings FolderSettings::settingsWithUserDrawing(const std::string& name, const Path& folder) {
    // Only the file name is taken from urlWithValues; the given folder replaces the documents
    // directory, because userDrawingURL looks for the drawing next to url_. A name with a slash is
    // encoded, then refused by validateKey, so no user key remains.
    return settingsWithContentsOfURL(folder / urlWithValues({{"user", name}}).filename());
}

void FolderSettings::parse() {
    values_.clear();
    std::string name = syncFile(url_.filename().string());
    // Cuts the extension. Dots in values are encoded, so the last dot is the one before it. The
    // dot > 0 test keeps a bare ".folder" from being erased as if it were all extension.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    const std::string pairsPrefix = std::string(kPrefix) + "-";
    if (!name.starts_with(pairsPrefix)) return;
    std::vector<std::string> parts;
    std::string rest = name.substr(pairsPrefix.size());
    // Splits at every dash and keeps empty parts, since an empty value must still take up its
    // place or later keys and values would swap roles. "color-2-model-3" gives four parts.
    for (std::size_t start = 0;;) {
        const auto dash = rest.find('-', start);
        parts.push_back(rest.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    // A last key without a value is ignored. When a key occurs twice the later pair decides: a
    // valid value replaces the earlier one and an invalid value removes it.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (auto value = validateKey(parts[i], parts[i + 1])) set(parts[i], *value);
        else erase(parts[i]);
    }
}

std::optional<std::string> FolderSettings::value(const std::string& key) const {
    for (const auto& [k, v] : values_)
        if (k == key) return v;
    return std::nullopt;
}

void FolderSettings::set(const std::string& key, const std::string& value) {
    for (auto& [k, v] : values_)
        if (k == key) {
            // Changed in place so the key keeps its position, and with it the order of pairs in
            // the file name.
            v = value;
            return;
        }
    values_.emplace_back(key, value);
}

void FolderSettings::erase(const std::string& key) {
    std::erase_if(values_, [&](const auto& entry) { return entry.first == key; });
}

// --- values ---

void FolderSettings::setModel(const std::string& model) { set("model", validateModel(model)); }
std::string FolderSettings::color() const { return value("color").value_or("1"); }
// Does not drop the other background keys, and neither do the setters for pattern, drawing and
// user drawing. A hex key that is still present wins in backgroundType, so call
// emptyBackgroundType first when switching type.
void FolderSettings::setColor(const std::string& color) { set("color", validateColor(color)); }
std::string FolderSettings::pattern() const { return value("pattern").value_or("1"); }
void FolderSettings::setPattern(const std::string& pattern) { set("pattern", validatePattern(pattern)); }
std::string FolderSettings::drawing() const { return value("drawing").value_or("1"); }
void FolderSettings::setDrawing(const std::string& drawing) { set("drawing", validateDrawing(drawing)); }
std::string FolderSettings::hexColor() const { return value("hex").value_or("000000"); }
void FolderSettings::setHexColor(const std::optional<std::string>& hex) {
    // Unlike the other setters, this one clears the rival background keys itself.
    emptyBackgroundType();
    set("hex", hex.value_or("000000"));
}
std::string FolderSettings::userDrawing() const { return value("user").value_or(""); }
bool FolderSettings::setUserDrawing(const std::string& name) {
    // An empty name is allowed and still makes the type "user"; userDrawingURL then returns
    // nothing.
    if (!name.empty() && !isPlainFileName(name)) return false;
    set("user", name);
    return true;
}
void FolderSettings::emptyBackgroundType() {
    for (const char* key : kBackgroundKeys) erase(key);
}

std::string FolderSettings::backgroundType() const {
    // The first key present decides, in this order, so color 2 together with pattern 5 counts as a
    // pattern. Color is the answer when none of the four is there, even without a color key.
    for (const char* key : {"hex", "pattern", "drawing", "user"})
        if (value(key)) return key;
    return "color";
}

// Lies in the documents directory, not in the folder these settings came from;
// saveBackgroundSettings uses just its file name.
Path FolderSettings::resultingURL() const { return urlWithValues(values_); }

std::optional<Path> FolderSettings::userDrawingURL() const {
    const auto name = userDrawing();
    // Checked again here because the default is an empty name, which would otherwise resolve to
    // the folder itself.
    if (!isPlainFileName(name)) return std::nullopt;
    return url_.parent_path() / name;
}

std::optional<platform::Color> FolderSettings::backgroundColor() const {
    const auto type = backgroundType();
    if (type == "hex") {
        // A hex value that cannot be parsed falls back to the built-in colour, which is number 1
        // unless a color key is present as well.
        if (auto color = ColorUtils::colorWithHexString(hexColor())) return color;
        return builtInColor(color());
    }
    if (type == "color") return builtInColor(color());
    // Patterns and drawings have no single colour; callers go on to the image instead.
    return std::nullopt;
}

std::optional<std::string> FolderSettings::backgroundImageName() const {
    const auto type = backgroundType();
    if (type == "pattern") return "folders.pattern." + pattern();
    if (type == "drawing") return "folders.drawing." + drawing();
    return std::nullopt;
}

std::vector<std::uint8_t> FolderSettings::backgroundPNGRepresentation() const {
    // One pixel is enough for a plain colour.
    if (auto color = backgroundColor()) return pngOf(onePixel(*color));
    QImage picture;
    if (auto name = backgroundImageName()) {
        if (auto path = platform::Bundle::main().pathForResource(*name, "png")) picture.load(QString::fromStdString(*path));
    } else if (auto drawing = userDrawingURL(); drawing && fs::exists(*drawing)) {
        // A drawing's own picture: its cover falls back to the file written now.
        picture.load(QString::fromStdString(url_.string()));
    }
    // Reached with no picture when the resource or drawing is missing or cannot be loaded; a white
    // pixel keeps the cover a valid image.
    if (picture.isNull()) picture = onePixel(platform::Color::rgb(1, 1, 1));
    return pngOf(picture);
}

// --- saving ---

void FolderSettings::saveBackgroundSettings(const FolderSettings& background,
                                            const std::shared_ptr<platform::FilePresenter>& presenter) {
    // Only the background is taken over from the other settings. This folder's model and any
    // unknown keys remain.
    emptyBackgroundType();
    const auto type = background.backgroundType();
    if (type == "hex") setHexColor(background.hexColor());
    else if (type == "pattern") setPattern(background.pattern());
    else if (type == "drawing") setDrawing(background.drawing());
    else if (type == "user") setUserDrawing(background.userDrawing());
    else setColor(background.color());

    const Path source = url_;
    // Same folder, new name. Starting from .folder-color-1-model-2.png, choosing pattern 5 removes
    // color and appends pattern, which gives .folder-model-2-pattern-5.png.
    const Path destination = source.parent_path() / resultingURL().filename();
    platform::FileCoordinator coordinator(presenter);
    const auto result = coordinator.coordinateWritingItemsAtURLs(
        source, destination, std::chrono::milliseconds(5000), [&](const Path& from, const Path& to) {
            // The new file first: a folder is never left without its cover.
            if (auto written = platform::writeFileAtomically(to, backgroundPNGRepresentation()); !written) {
                platform::logWarning("Error writing folder settings to " + to.string() + ":\n" +
                                     written.error()->localizedDescription());
                // Returns before the removal, so the old cover stays when the new one could not be
                // written.
                return;
            }
            std::error_code error;
            // With an unchanged name both paths are the same file, and removing it would delete
            // the cover just written. symlink_status does not follow links, so a link whose target
            // is gone is still removed.
            if (!isEqualToURL(from, to) && fs::exists(fs::symlink_status(from, error))) {
                fs::remove(from, error);
                if (error)
                    platform::logWarning("Error deleting folder settings at " + from.string() + ":\n" + error.message());
            }
        });
    if (!result)
        platform::logWarning("Error writing folder settings to " + destination.string() + ":\n" +
                             result.error()->localizedDescription());
    // Changed only after the coordinated block, which still reads url_ through
    // backgroundPNGRepresentation.
    url_ = destination;
}

std::string FolderSettings::modelNibName() const {
    // The phone has one layout for all models, while on the iPad the model number is part of the
    // name, as in Folder~ipad3.
    return Config::isIPhone() ? "Folder~iphone" : "Folder~ipad" + model();
}

bool FolderSettings::operator==(const FolderSettings& other) const {
    if (this == &other) return true;
    // Compares nib names, not models, so on a phone two folders that differ only in model are
    // equal.
    if (typeid(*this) != typeid(other) || modelNibName() != other.modelNibName()) return false;
    // Only the value belonging to the active type counts. Leftover keys of other types, and the
    // URL, make no difference.
    const auto type = backgroundType();
    if (type != other.backgroundType()) return false;
    if (type == "hex") return hexColor() == other.hexColor();
    if (type == "pattern") return pattern() == other.pattern();
    if (type == "drawing") return drawing() == other.drawing();
    if (type == "user") return userDrawing() == other.userDrawing();
    return color() == other.color();
}

std::string colorHexDigits(const platform::Color& color) {
    auto hex = ColorUtils::hexString(color);
    // The hex key holds bare digits; a leading "#" would be written into the file name as %23.
    if (hex.starts_with("#")) hex.erase(0, 1);
    return hex;
}

}  // namespace lumigra::library
