/*
 * Turns the property list of the info screen into typed rows and works out the addresses they
 * open. allInfo reads the list once under a mutex; infoWithPropertyList creates the class for an
 * entry's type and calls the virtual parsePropertyList, whose overrides first run the base version
 * for the shared fields. Web and mail addresses go through validURL, so one that does not parse
 * becomes nothing. A link's address is worked out on each URL() call and follows the language at
 * that moment, while social ones are fixed at parsing.
 */
#include "app/info/Info.h"

#include "app/config/Config.h"
#include "app/language/LocalizationManager.h"
#include "app/preferences/Preferences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DictionaryAccess.h"
#include "ui/foundation/Localization.h"

#include <QRegularExpression>
#include <QUrl>
#include <mutex>

namespace lumigra {

using platform::Dictionary;
using platform::stringForKey;
using platform::valueForKey;

namespace {

bool boolOr(const Dictionary& d, const char* key, bool fallback) {
    const auto* v = valueForKey(d, key);
    return v ? v->boolValue() : fallback;
}

std::optional<std::string> validURL(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::TolerantMode);
    // Text without a scheme can still parse as a relative address, so the scheme is required
    // separately. The result is percent-encoded, a space becoming %20.
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// The optional tells a list not yet read from one read and found empty, so a missing resource is
// not looked up on every call.
std::optional<std::vector<std::shared_ptr<Info>>>& infoList() {
    static std::optional<std::vector<std::shared_ptr<Info>>> made;
    return made;
}
std::mutex& infoListMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::shared_ptr<Info> Info::infoWithPropertyList(const Dictionary& d) {
    const auto type = stringForKey(d, "type").value_or("");
    std::shared_ptr<Info> info;
    if (type == "subpanel") info = std::make_shared<SubpanelInfo>();
    else if (type == "switch") info = std::make_shared<SwitchInfo>();
    else if (type == "link") info = std::make_shared<LinkInfo>();
    else if (type == "action") info = std::make_shared<ActionInfo>();
    else if (type == "social") info = std::make_shared<SocialInfo>();
    else info = std::make_shared<Info>();
    // Called on the finished object, so the override of the chosen class runs.
    info->parsePropertyList(d);
    return info;
}

void Info::parsePropertyList(const Dictionary& d) {
    type = stringForKey(d, "type").value_or("");
    title = stringForKey(d, "title");
    if (const auto* h = valueForKey(d, "height")) height = h->doubleValue();
    isDebug = boolOr(d, "debug", false);
    isIPhone = boolOr(d, "iphone", true);
}

// The lock covers the reading, not the returned reference, which reloadForTesting makes invalid.
// The mutex is not recursive, so nothing called while the rows are built may call allInfo.
const std::vector<std::shared_ptr<Info>>& Info::allInfo() {
    std::lock_guard lock(infoListMutex());
    if (!infoList()) {
        infoList().emplace();
        auto plist = platform::Bundle::main().propertyListForResource("Info~basics", "plist");
        const bool debug = Config::isDebugBuild(), phone = Config::isIPhone();
        if (const auto* array = plist ? plist->asArray() : nullptr)
            for (const auto& entry : *array) {
                const auto* d = entry.asDictionary();
                if (!d) continue;
                auto info = infoWithPropertyList(*d);
                if (info->isDebug && !debug) continue;
                if (phone && !info->isIPhone) continue;
                infoList()->push_back(std::move(info));
            }
    }
    return *infoList();
}

void Info::reloadForTesting() {
    std::lock_guard lock(infoListMutex());
    infoList().reset();
}

void SubpanelInfo::parsePropertyList(const Dictionary& d) {
    Info::parsePropertyList(d);
    subpanel = stringForKey(d, "subpanel").value_or("");
}

void SwitchInfo::parsePropertyList(const Dictionary& d) {
    Info::parsePropertyList(d);
    if (auto id = stringForKey(d, "preference")) preference = Preference::preferenceWithIdentifier(*id);
    activeImage = stringForKey(d, "activeImage");
}

void LinkInfo::parsePropertyList(const Dictionary& d) {
    Info::parsePropertyList(d);
    subtitle = stringForKey(d, "subtitle");
    link = stringForKey(d, "link");
    if (Config::isIPhone())
        if (auto phone = stringForKey(d, "linkiphone")) link = phone;
    localized = boolOr(d, "localized", false);
}

std::optional<std::string> LinkInfo::URL() const {
    if (!link) return std::nullopt;
    auto url = validURL(*link);
    if (!url || !localized) return url;
    const auto language = LocalizationManager::language();
    // Looks for parts of the language code, so "fr-CA" gives "l=fr" and "zh-Hant-TW" gives
    // "l=zh-Hant"; a plain "zh" falls through to "l=en".
    const char* query = language.find("fr") != std::string::npos        ? "l=fr"
                        : language.find("zh-Hans") != std::string::npos ? "l=zh-Hans"
                        : language.find("zh-Hant") != std::string::npos ? "l=zh-Hant"
                                                                        : "l=en";
    QUrl withLanguage(QString::fromStdString(*url));
    // setQuery drops the whole former query: "x=1" becomes "l=fr" rather than gaining a second
    // item.
    withLanguage.setQuery(QString::fromLatin1(query));
    return withLanguage.toString(QUrl::FullyEncoded).toStdString();
}

void ActionInfo::parsePropertyList(const Dictionary& d) {
    Info::parsePropertyList(d);
    action = stringForKey(d, "action").value_or("");
    imageName = stringForKey(d, "image");
}

void SocialInfo::parsePropertyList(const Dictionary& d) {
    Info::parsePropertyList(d);
    auto address = [&d](const char* key) -> std::optional<std::string> {
        auto text = stringForKey(d, key);
        return text ? validURL(*text) : std::nullopt;
    };
    websiteURL = address("website");
    facebookURL = address("facebook");
    instagramURL = address("instagram");
    if (auto key = stringForKey(d, "email")) {
        const auto bundleInfo = platform::Bundle::main().infoDictionary();
        // The entry holds a localization key; the tokens are searched for in the translated text.
        QString text = QString::fromStdString(localizedValue(*key));
        static const QRegularExpression token(QStringLiteral("\\$\\{([^}]*)\\}"));
        QString filled;
        qsizetype last = 0;
        // last is the end of the previous token, and the text from there to the next one is copied
        // unchanged. With "A & B" stored under key, "v=${key}" becomes "v=A%20%26%20B"; a key the
        // bundle lacks leaves nothing in its place.
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            filled += text.mid(last, match.capturedStart() - last);
            const auto value = stringForKey(bundleInfo, match.captured(1).toStdString());
            // Values go into the address's query: encoded so a space or '&' stays text.
            if (value) filled += QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(*value)));
            last = match.capturedEnd();
        }
        // Adds what follows the last token, or the whole text when there was none.
        filled += text.mid(last);
        emailURL = validURL(filled.toStdString());
    }
}

}  // namespace lumigra
