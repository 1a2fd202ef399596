/*
 * Turns property lists into pages and keeps one page per identifier for the life of the process.
 * Parsing is lenient: a missing or mistyped part is left empty or skipped, and the rest of the
 * list still loads. AuxiliaryPage::named reads through a cache guarded by a mutex and hands out
 * references into it.
 */
#include "app/auxiliary/AuxiliaryPage.h"

#include "platform/foundation/DictionaryAccess.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "ui/graphics/ColorUtils.h"

#include <QUrl>
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace lumigra {

namespace {

std::optional<std::string> webAddress(const std::optional<std::string>& link) {
    if (!link) return std::nullopt;
    const QUrl url(QString::fromStdString(*link), QUrl::StrictMode);
    // Another scheme or an address without a host counts as no link. The text is returned as it
    // was written, not as QUrl would spell it.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) return std::nullopt;
    return link;
}

// Six hexadecimal digits, with or without a leading number sign.
bool isSixHexDigits(std::string_view text) {
    // Only one sign is removed, so "#1e1e22" passes while "#fff" leaves three digits and fails.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, AuxiliaryPage>& cache() {
    static std::map<std::string, AuxiliaryPage> pages;
    return pages;
}

}  // namespace

AuxiliaryPage AuxiliaryPage::fromPropertyList(const platform::Value& plist) {
    AuxiliaryPage page;
    const auto* root = plist.asDictionary();
    if (!root) return page;
    if (auto info = root->find("info"); info != root->end())
        if (const auto* d = info->second.asDictionary())
            page.info = {platform::stringForKey(*d, "identifier").value_or(""), platform::stringForKey(*d, "title").value_or(""),
                         platform::stringForKey(*d, "subtitle").value_or(""), platform::stringForKey(*d, "image").value_or(""),
                         platform::stringForKey(*d, "background").value_or("")};
    auto content = root->find("content");
    if (content == root->end() || !content->second.isArray()) return page;
    for (const auto& item : *content->second.asArray()) {
        const auto* d = item.asDictionary();
        if (!d) continue;
        // An entry without the "enabled" key is kept; only an explicit false value drops it.
        if (auto enabled = d->find("enabled"); enabled != d->end() && !enabled->second.boolValue()) continue;
        AuxiliaryEntry entry;
        entry.identifier = platform::stringForKey(*d, "identifier").value_or("");
        entry.title = platform::stringForKey(*d, "title").value_or("");
        entry.imageName = platform::stringForKey(*d, "image").value_or("");
        entry.subtitle = platform::stringForKey(*d, "subtitle");
        // Checked first, so malformed text never reaches the converter and the entry simply has no
        // colour.
        if (auto hex = platform::stringForKey(*d, "color"); hex && isSixHexDigits(*hex)) entry.color = ColorUtils::colorWithHexString(*hex);
        entry.link = webAddress(platform::stringForKey(*d, "link"));
        entry.linkTitle = platform::stringForKey(*d, "linkTitle");
        entry.flag = platform::stringForKey(*d, "flag");
        page.entries.push_back(std::move(entry));
    }
    return page;
}

const AuxiliaryPage& AuxiliaryPage::named(const std::string& identifier) {
    // Held while the list loads, so two threads asking for the same page cannot both read it.
    std::lock_guard lock(cacheMutex());
    auto& pages = cache();
    auto it = pages.find(identifier);
    if (it == pages.end()) {
        auto plist = platform::Bundle::main().propertyListForResource("Auxiliary~" + identifier, "plist");
        // A list that cannot be found is cached as an empty page and not looked up again. Map
        // nodes do not move, so references handed out earlier survive later insertions.
        it = pages.emplace(identifier, plist ? fromPropertyList(*plist) : AuxiliaryPage{}).first;
    }
    return it->second;
}

void AuxiliaryPage::reloadForTesting() {
    std::lock_guard lock(cacheMutex());
    // Destroys the cached pages, so references obtained from named() before this call must not be
    // used afterwards.
    cache().clear();
}

}  // namespace lumigra
