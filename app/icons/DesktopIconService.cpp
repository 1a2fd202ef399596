/*
 * Connects the Icon model to a freedesktop desktop by filling in its service callbacks. A change
 * first writes the pictures and the desktop entry, and only when that succeeds stores the name and
 * changes the window icon. In every function here an absent name means the primary icon. install()
 * has to run before the icon list is first read, because that list is built once from what the
 * service supports at that moment.
 */
#include "app/icons/DesktopIconService.h"

#include "app/icons/Icon.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QSaveFile>
#include <QStringList>
#include <fstream>
#include <sstream>

namespace lumigra {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultsKey = "alternate-icon";
constexpr const char* kEntryName = "lumigra.desktop";
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// A stored value that is not a string counts as no choice, which means the primary icon.
std::optional<std::string> storedName() {
    auto value = platform::UserDefaults::standard().objectForKey(formattedKey(kDefaultsKey));
    if (!value || !value->isString()) return std::nullopt;
    return *value->asString();
}

// "night" becomes "lumigra-night". The picture files and the entry's Icon line both take their
// name from here, so they have to stay in step.
std::string themeName(const std::optional<std::string>& name) { return name ? "lumigra-" + *name : "lumigra"; }

void applyWindowIcon(const std::optional<std::string>& name) {
    // Pixmaps need a running GUI application, so without one nothing is done.
    if (!qGuiApp) return;
    QIcon icon;
    for (int size : kSizes) {
        QImage image = appIconImage(name, size);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    // With no picture loaded at any size the window keeps the icon it has.
    if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

// The installed entry the user sees: the user's own first, then the system's.
std::optional<fs::path> installedEntry() {
    std::vector<fs::path> folders{DesktopIconService::userDataDirectory()};
    // An empty variable counts as unset, and the two usual folders are then searched.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    for (const auto& dir : QString(dirs && *dirs ? dirs : "/usr/local/share:/usr/share").split(':', Qt::SkipEmptyParts))
        folders.emplace_back(dir.toStdString());
    for (const auto& folder : folders)
        if (fs::exists(folder / "applications" / kEntryName)) return folder / "applications" / kEntryName;
    return std::nullopt;
}

// QSaveFile writes to a temporary file and renames it on commit, so a reader never meets a
// half-written icon or entry. A failure to create the folder needs no handling of its own, because
// open() then fails and the result is false.
bool writeAtomically(const fs::path& path, const QByteArray& bytes) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    QSaveFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

platform::ErrorPtr applyToDesktop(const std::optional<std::string>& name) {
    const fs::path data = DesktopIconService::userDataDirectory();
    // The primary icon writes no pictures; only the entry is pointed back at the name "lumigra".
    if (name)
        for (int size : kSizes) {
            QImage image = appIconImage(name, size);
            if (image.isNull()) continue;
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            if (!writeAtomically(data / "icons/hicolor" / folder / "apps" / (themeName(name) + ".png"), png))
                return platform::Error::make("Lumigra", 2, "The icon could not be written to " + data.string());
        }
    auto entry = installedEntry();
    if (!entry) return nullptr;  // nothing installed: the window alone changes
    // The entry is read completely before anything is written, because after a first change the
    // source is the user's own copy, the very file replaced below.
    std::ifstream in(*entry);
    std::stringstream out;
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        // Other groups, such as the entry's extra actions, can have Icon lines of their own, and
        // those are copied unchanged.
        if (!line.empty() && line.front() == '[') inMainGroup = line == "[Desktop Entry]";
        if (inMainGroup && line.rfind("Icon=", 0) == 0) line = "Icon=" + themeName(name);
        out << line << '\n';
    }
    if (!writeAtomically(data / "applications" / kEntryName, QByteArray::fromStdString(out.str())))
        return platform::Error::make("Lumigra", 2, "The desktop entry could not be written to " + data.string());
    return nullptr;
}

}  // namespace

fs::path DesktopIconService::userDataDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return data;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local/share";
}

void DesktopIconService::install() {
    auto& service = Icon::service();
    service.supportsAlternateIcons = [] { return true; };
    service.alternateIconName = [] { return storedName(); };
    service.setAlternateIconName = [](const std::optional<std::string>& name, std::function<void(platform::ErrorPtr)> done) {
        auto error = applyToDesktop(name);
        // After a failed write the stored name stays as it was, so the current icon is still
        // reported as the earlier one.
        if (!error) {
            auto& defaults = platform::UserDefaults::standard();
            if (name) defaults.setObject(formattedKey(kDefaultsKey), platform::Value(*name));
            else defaults.removeObject(formattedKey(kDefaultsKey));
            applyWindowIcon(name);
        }
        // Runs before the setter returns, on success and on failure alike.
        if (done) done(error);
    };
    // At start only the window needs its icon again, since the pictures and the entry from the
    // earlier choice are on disk.
    if (auto name = storedName()) applyWindowIcon(name);
}

}  // namespace lumigra
