/*
 * Loads the list of highlights from a plist and decides which of them can be shown now.
 * allHighlights reads the list once and shares it behind a mutex; availableHighlights filters it
 * through isAvailable, which weighs dismissal, device, dates and the expiry that starts with
 * print. Printed and dismissed states live in the user defaults, keyed by identifier, while a
 * fetched price stays in the object. The clock and the store lookup are replaceable functions that
 * the other methods call through now() and lookup().
 */
#include "app/highlights/Highlight.h"

#include "app/config/Config.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <mutex>

namespace lumigra {

namespace {

constexpr const char* kDateFormat = "yyyy-MM-dd";
constexpr qint64 kDay = 86400;
// The store's product pages; its lookup service is `lookup()`'s business.
constexpr const char* kStoreAppPage = "https://apps.apple.com/app/id";

// Gives nothing for a missing key or a non-text value, which lets callers tell absent from empty.
std::optional<std::string> text(const platform::Dictionary& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || !it->second.isString()) return std::nullopt;
    return *it->second.asString();
}

// The start of that day on this machine's clock; nothing for a missing or bad date.
std::optional<QDateTime> day(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(*value), kDateFormat);
    if (!date.isValid()) return std::nullopt;
    return date.startOfDay();
}

std::mutex& listMutex() {
    static std::mutex mutex;
    return mutex;
}
// The outer optional separates "not loaded yet" from "loaded but empty". Callers hold listMutex()
// while they touch it.
std::optional<std::vector<std::shared_ptr<Highlight>>>& list() {
    static std::optional<std::vector<std::shared_ptr<Highlight>>> highlights;
    return highlights;
}

}  // namespace

// Returns the stored function by reference, so it can be replaced; now()() calls it for the time.
std::function<QDateTime()>& Highlight::now() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

std::function<std::optional<std::string>(const std::string&, const std::string&)>& Highlight::lookup() {
    // No store service on this desktop yet: a lookup finds nothing and the list's price stays.
    static std::function<std::optional<std::string>(const std::string&, const std::string&)> fetch =
        [](const std::string&, const std::string&) { return std::optional<std::string>(); };
    return fetch;
}

// Missing display texts become empty strings, but appId, link, trailer and splash stay unset,
// because url(), trailerURL() and the price fetch test for their presence.
std::shared_ptr<Highlight> Highlight::highlightWithPropertyList(const platform::Dictionary& d) {
    auto h = std::make_shared<Highlight>();
    h->identifier = text(d, "identifier").value_or("");
    h->header = text(d, "header").value_or("");
    h->shortcut = text(d, "shortcut").value_or("");
    h->title = text(d, "title").value_or("");
    h->sidebarTitle = text(d, "sidebarTitle").value_or("");
    h->subtitle = text(d, "subtitle").value_or("");
    h->imageName = text(d, "image").value_or("");
    h->backgroundImageName = text(d, "backgroundImage").value_or("");
    h->sidebarImageName = text(d, "sidebarImage").value_or("");
    h->previousPrice = text(d, "previousPrice").value_or("");
    h->currentPrice = text(d, "currentPrice").value_or("");
    h->appId = text(d, "appId");
    h->link = text(d, "link");
    h->textColor = text(d, "textColor").value_or("#ffffff");
    h->startDate = day(text(d, "startDate"));
    if (auto end = day(text(d, "endDate"))) h->endDate = end->addSecs(kDay);  // through that whole day
    // A missing or non-numeric value leaves 0, which means no expiry after printing; a fraction is
    // cut, so 2.9 becomes 2.
    if (auto it = d.find("days"); it != d.end()) h->days = int(it->second.numberAsDouble().value_or(0));
    if (auto it = d.find("iPad"); it != d.end()) h->iPad = it->second.boolValue();
    h->trailer = text(d, "trailer");
    h->splash = text(d, "splash");
    return h;
}

const std::vector<std::shared_ptr<Highlight>>& Highlight::allHighlights() {
    std::lock_guard lock(listMutex());
    if (!list()) {
        // Set before the plist is read, so a missing or malformed file leaves an empty list that
        // isn't read again on each call.
        list().emplace();
        auto plist = platform::Bundle::main().propertyListForResource("Highlights", "plist");
        if (const auto* array = plist ? plist->asArray() : nullptr)
            for (const auto& entry : *array)
                if (const auto* d = entry.asDictionary()) list()->push_back(highlightWithPropertyList(*d));
    }
    return *list();
}

std::vector<std::shared_ptr<Highlight>> Highlight::availableHighlights() {
    std::vector<std::shared_ptr<Highlight>> out;
    for (const auto& h : allHighlights())
        if (h->isAvailable()) out.push_back(h);
    return out;
}

// Replaces the whole list, even with an empty one, and the plist is then not read until
// reloadForTesting drops the list.
void Highlight::setAllHighlights(std::vector<std::shared_ptr<Highlight>> highlights) {
    std::lock_guard lock(listMutex());
    list() = std::move(highlights);
}

void Highlight::reloadForTesting() {
    std::lock_guard lock(listMutex());
    list().reset();
}

std::optional<std::string> Highlight::url() const {
    // A store id wins over a plain link; with neither there is no address.
    if (appId) return kStoreAppPage + *appId;
    return link;
}

std::optional<std::string> Highlight::trailerURL() const {
    if (!trailer) return std::nullopt;
    return platform::Bundle::main().pathForResource(*trailer, "");
}

bool Highlight::isAvailable() const {
    // Read once, so the date checks compare the same moment. The limits themselves still count as
    // available, since the comparisons are strict.
    const QDateTime current = now()();
    if (isDismissed()) return false;
    if (iPad && Config::isIPhone()) return false;
    if (startDate && current < *startDate) return false;
    if (endDate && current > *endDate) return false;
    if (auto expiry = expirationDate(); expiry && current > *expiry) return false;
    return true;
}

// The qualified call reaches the free function, which this method's own name would otherwise hide.
std::string Highlight::formattedKey() const { return lumigra::formattedKey("highlight-" + identifier); }

std::optional<platform::Dictionary> Highlight::printPropertyList() const {
    auto value = platform::UserDefaults::standard().objectForKey(formattedKey());
    if (!value || !value->asDictionary()) return std::nullopt;
    return *value->asDictionary();
}

// A record written by another app version counts as not printed, so after a version change the
// next print() starts the days anew.
bool Highlight::wasPrinted() const {
    auto stored = printPropertyList();
    return stored && text(*stored, "version") == Config::bundleVersion();
}

std::optional<QDateTime> Highlight::printedDate() const {
    auto stored = printPropertyList();
    if (!stored || text(*stored, "version") != Config::bundleVersion()) return std::nullopt;
    return day(text(*stored, "date"));
}

// Counted from the start of the day of printing, not its hour: with 3 days the limit is 3 × 86400
// = 259200 seconds after that day began. The cast comes before the multiplication, so a large
// count doesn't overflow int.
std::optional<QDateTime> Highlight::expirationDate() const {
    if (days <= 0) return std::nullopt;
    auto printed = printedDate();
    if (!printed) return std::nullopt;
    return printed->addSecs(qint64(days) * kDay);
}

void Highlight::print() {
    // A repeat in the same version keeps the first date; rewriting it would push the expiry
    // forward each time the highlight is shown.
    if (days <= 0 || wasPrinted()) return;
    // Must be written in the format day() reads, or printedDate() finds nothing and the highlight
    // doesn't expire.
    const QString today = now()().date().toString(kDateFormat);
    platform::UserDefaults::standard().setObject(
        formattedKey(), platform::Value(platform::Dictionary{{"version", platform::Value(Config::bundleVersion())},
                                                             {"date", platform::Value(today.toStdString())}}));
}

// No version is compared here, unlike the printed record.
bool Highlight::isDismissed() const {
    return platform::UserDefaults::standard().boolForKey(lumigra::formattedKey("highlight-dismissed-" + identifier));
}

void Highlight::dismiss() {
    platform::UserDefaults::standard().setBool(lumigra::formattedKey("highlight-dismissed-" + identifier), true);
}

// Calls the handler at once, on the caller's thread, when no fetch is needed; otherwise it runs
// later on the main queue, whether or not a price was found.
void Highlight::fetchPriceWithCompletionHandler(std::function<void()> handler) {
    const bool free = QString::fromStdString(currentPrice).toLower() == "free";
    // The absolute value covers a clock set back: a fetch dated two days ahead isn't fresh.
    const bool fresh = fetchPriceDate && std::llabs(fetchPriceDate->secsTo(now()())) < kDay;
    if (free || fresh || !appId) {
        if (handler) handler();
        return;
    }
    static auto queue = platform::DispatchQueue::makeConcurrent("highlight prices");
    // shared_from_this needs the object to be owned by a shared_ptr already. The weak pointer lets
    // the highlight go while a fetch is waiting.
    std::weak_ptr<Highlight> weak = shared_from_this();
    // The part after the underscore: "en_US" gives "US", and a name without one gives an empty
    // country.
    const std::string country = QLocale().name().section('_', 1, 1).toStdString();
    queue->async([weak, handler = std::move(handler), id = *appId, country] {
        if (auto self = weak.lock()) {
            auto body = lookup() ? lookup()(id, country) : std::nullopt;
            QJsonParseError error{};
            const auto json = body ? QJsonDocument::fromJson(QByteArray::fromStdString(*body), &error) : QJsonDocument();
            if (body && error.error != QJsonParseError::NoError) {
                platform::logWarning("Error while fetching price: " + error.errorString().toStdString());
            } else {
                // An absent answer or one of another shape falls through to an empty array and no
                // price. fetchPriceDate is then left alone, so the next call tries again.
                const auto results = json.object().value("results").toArray();
                const auto price = results.isEmpty() ? QJsonValue() : results.first().toObject().value("formattedPrice");
                // Written on the main queue, where the price is read, before the handler
                // that reads it.
                if (price.isString())
                    platform::DispatchQueue::main()->async([weak, price = price.toString().toStdString()] {
                        if (auto s = weak.lock()) {
                            s->fetchPriceDate = now()();
                            s->currentPrice = price;
                        }
                    });
            }
        }
        // Outside the check on the highlight, so the caller hears back even if the object is gone.
        if (handler) platform::DispatchQueue::main()->async(handler);
    });
}

}  // namespace lumigra
