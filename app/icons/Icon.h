#pragma once

// The app's icon and its alternates, from the built-in list "Icons": each entry names
// its preview, and either the app's own identifier (the primary icon) or an alternate
// icon name. The current icon is never stored as an icon: it is the alternate name the
// desktop side answers (none for the primary). Changing it announces
// "IconCurrentIconWillChange" and, once the desktop side has answered (refused or
// not), "IconCurrentIconDidChange", so observers read the current icon again.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Icon {
public:
    static constexpr const char* kWillChangeNotification = "IconCurrentIconWillChange";
    static constexpr const char* kDidChangeNotification = "IconCurrentIconDidChange";

    static std::shared_ptr<Icon> iconWithPropertyList(const platform::Dictionary& plist);
    // Every icon of the list, built once; empty where alternate icons are not supported.
    static const std::vector<std::shared_ptr<Icon>>& allIcons();
    // The icon whose name is the desktop side's current one, or nothing.
    static std::shared_ptr<Icon> currentIcon();
    static void setCurrentIcon(const std::shared_ptr<Icon>& icon);
    static void reloadForTesting();

    // The desktop side: whether it supports alternates, its current alternate name, and
    // the change (which answers an error or nothing through `done`). Tests replace it.
    struct Service {
        std::function<bool()> supportsAlternateIcons;
        std::function<std::optional<std::string>()> alternateIconName;
        std::function<void(const std::optional<std::string>& name, std::function<void(platform::ErrorPtr)> done)> setAlternateIconName;
    };
    static Service& service();

    std::optional<std::string> iconName;  // nothing for the primary icon
    std::string imageName;
    // The preview: the app's icon in this entry's colours, drawn from the generated icon.
    QImage image(int size = 256) const;

    friend bool operator==(const Icon& a, const Icon& b) { return a.iconName == b.iconName; }
};

// The app icon in the colours of an alternate (the primary for nothing or an unknown
// name), at one of the generated sizes.
QImage appIconImage(const std::optional<std::string>& iconName, int size);

}  // namespace lumigra
