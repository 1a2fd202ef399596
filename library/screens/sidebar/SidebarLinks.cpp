/*
 * Turns the title of a sidebar row into an address: a fixed table for most titles, a
 * layout-dependent page for the help row, and a mailto address built from the bundle's entries.
 * The address, or none, then goes on to ExternalLinks.
 */
#include "library/screens/sidebar/SidebarLinks.h"

#include "app/info/ExternalLinks.h"
#include "platform/foundation/Bundle.h"

#include <QUrl>

#include <map>

namespace lumigra::library {

namespace {

// Without this a space or "&" in the text would break the mail address's query: "A & B" becomes
// "A%20%26%20B".
std::string percentEncoded(const std::string& text) {
    return QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(text))).toStdString();
}

// The subject names the app and its version, so support knows what they answer about.
std::string supportMail() {
    const auto info = platform::Bundle::main().infoDictionary();
    // A missing key and a value that is not a string both give the fallback, so the mail address
    // can be built either way.
    const auto text = [&](const char* key, const char* fallback) {
        const auto found = info.find(key);
        const std::string* value = found == info.end() ? nullptr : found->second.asString();
        return value ? *value : std::string(fallback);
    };
    const std::string name = text("CFBundleName", "Lumigra");
    const std::string version = text("CFBundleShortVersionString", "");
    return "mailto:support@lumigra.app?subject=" + percentEncoded(name) + "%20" + percentEncoded(version);
}

}  // namespace

std::optional<std::string> SidebarLinks::addressForTitle(const std::string& title, bool phoneLayout) {
    static const std::map<std::string, std::string> pages{
        {"Instagram", "https://www.instagram.com/lumigra.app/"},
        {"TikTok", "https://www.tiktok.com/@lumigra.app"},
        {"Facebook", "https://www.facebook.com/lumigra.app"},
        {"Web", "https://lumigra.app/"},
        {"Discord", "https://lumigra.app/discord"},
        {"What's new", "https://lumigra.app/whats-new"},
        {"Survey", "https://lumigra.app/survey"},
    };
    // Titles are matched exactly, case included. These two rows are tested first because their
    // answers are worked out at the call and cannot sit in the static table.
    if (title == "Online Help") return phoneLayout ? "https://lumigra.app/help/phone" : "https://lumigra.app/help/tablet";
    if (title == "Write us") return supportMail();
    if (auto found = pages.find(title); found != pages.end()) return found->second;
    return std::nullopt;
}

bool SidebarLinks::open(const std::string& title, bool phoneLayout) {
    return ExternalLinks::open(addressForTitle(title, phoneLayout));
}

}  // namespace lumigra::library
