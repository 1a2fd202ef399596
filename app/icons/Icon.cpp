/*
 * Keeps the list of app icons and makes the alternates by recolouring the one set of bundled
 * pictures, so no alternate has files of its own in the bundle. What the desktop can do comes
 * through the replaceable service(), which refuses alternates until another side fills it in. The
 * current icon is not stored here: it is found by matching the service's name against the list,
 * and a change is framed by two notifications.
 */
#include "app/icons/Icon.h"

#include "platform/foundation/DictionaryAccess.h"
#include "app/config/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <cmath>
#include <mutex>

namespace lumigra {

namespace {

std::mutex& iconListMutex() {
    static std::mutex mutex;
    return mutex;
}
// An empty optional means not read yet, while a present but empty vector means read and nothing
// offered.
std::optional<std::vector<std::shared_ptr<Icon>>>& iconList() {
    static std::optional<std::vector<std::shared_ptr<Icon>>> icons;
    return icons;
}

// Each alternate turns the icon's hues and lightness its own way.
QColor recolour(const QColor& c, const std::string& name) {
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    // Qt gives greys a hue of -1. Left alone, "night" would compute -1 + 0.55 = -0.45, which is
    // outside the range fromHslF accepts.
    if (h < 0) h = 0;
    // The hue wraps round, so 0.6 becomes 0.15, and the lightness is turned over: white goes to
    // 0.15 and black to 1.
    if (name == "night") return QColor::fromHslF(std::fmod(h + 0.55f, 1.0f), s, 1.0f - l * 0.85f, a);
    if (name == "paper") return QColor::fromHslF(0.09f, s * 0.35f, 0.25f + l * 0.7f, a);
    // The saturation is capped because 0.9 * 1.2 = 1.08 would be out of range.
    if (name == "sunset") return QColor::fromHslF(std::fmod(h + 0.42f, 1.0f), std::min(1.0f, s * 1.2f), l, a);
    // An unknown name leaves the colours as they are.
    return c;
}

}  // namespace

QImage appIconImage(const std::optional<std::string>& iconName, int size) {
    QImage icon(QString::fromStdString(platform::Bundle::main().path() + "/icons/lumigra-" + std::to_string(size) + ".png"));
    // A size without a bundled file gives a null image, which callers must check for.
    if (icon.isNull() || !iconName) return icon;
    // The loop reads each pixel as a plain QRgb, so the picture must first be in a 32 bit format
    // whose colours are not premultiplied by alpha.
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) line[x] = recolour(QColor::fromRgba(line[x]), *iconName).rgba();
    }
    return icon;
}

Icon::Service& Icon::service() {
    // Without a desktop side, alternates are not offered.
    static Service s{[] { return false; }, [] { return std::optional<std::string>(); },
                     [](const std::optional<std::string>&, std::function<void(platform::ErrorPtr)> done) {
                         done(platform::Error::make("Lumigra", 1, "Alternate icons are not supported"));
                     }};
    return s;
}

// An entry whose bundle identifier is this build's own keeps `iconName` unset, which marks it as
// the primary icon. An entry without an identifier counts as an alternate.
std::shared_ptr<Icon> Icon::iconWithPropertyList(const platform::Dictionary& d) {
    auto icon = std::make_shared<Icon>();
    icon->imageName = platform::stringForKey(d, "image").value_or("");
    // One list serves every build: a build finds its primary icon by its own identifier.
    if (platform::stringForKey(d, "bundleIdentifier") != Config::suiteName()) icon->iconName = platform::stringForKey(d, "icon");
    return icon;
}

const std::vector<std::shared_ptr<Icon>>& Icon::allIcons() {
    std::lock_guard lock(iconListMutex());
    if (!iconList()) {
        // Set before the support check, so an unsupported desktop leaves an empty list that is
        // remembered. A service installed later is not noticed until the list is reset.
        iconList().emplace();
        auto& s = service();
        auto plist = s.supportsAlternateIcons && s.supportsAlternateIcons()
                         ? platform::Bundle::main().propertyListForResource("Icons", "plist")
                         : std::nullopt;
        if (const auto* array = plist ? plist->asArray() : nullptr)
            for (const auto& entry : *array)
                if (const auto* d = entry.asDictionary()) iconList()->push_back(iconWithPropertyList(*d));
    }
    return *iconList();
}

std::shared_ptr<Icon> Icon::currentIcon() {
    auto& s = service();
    if (!s.supportsAlternateIcons || !s.supportsAlternateIcons()) return nullptr;
    const auto name = s.alternateIconName ? s.alternateIconName() : std::nullopt;
    // Both sides are optionals, so with no name chosen the entry without an `iconName` matches.
    for (const auto& icon : allIcons())
        if (icon->iconName == name) return icon;
    return nullptr;
}

void Icon::setCurrentIcon(const std::shared_ptr<Icon>& icon) {
    auto& s = service();
    if (!icon || !s.supportsAlternateIcons || !s.supportsAlternateIcons() || !s.setAlternateIconName) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted while the old icon is still the current one. The matching notification comes from the
    // completion, which the service may run before its setter returns.
    center.post(kWillChangeNotification, nullptr);
    s.setAlternateIconName(icon->iconName, [](platform::ErrorPtr error) {
        if (error) platform::logWarning("Error while setting current icon: " + error->localizedDescription());
        // Refused or not, observers read the current icon again.
        platform::NotificationCenter::defaultCenter().post(kDidChangeNotification, nullptr);
    });
}

// The next allIcons() reads the list anew. References it returned earlier end with the reset,
// while shared pointers copied from it stay valid.
void Icon::reloadForTesting() {
    std::lock_guard lock(iconListMutex());
    iconList().reset();
}

QImage Icon::image(int size) const { return appIconImage(iconName, size); }

}  // namespace lumigra
