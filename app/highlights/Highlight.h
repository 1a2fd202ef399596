#pragma once

// A promoted item of the built-in list "Highlights", shown by the library as a header of
// its folders screen and an entry of its sidebar. Each says when it may show: a date
// window (the end day included), a tablet-only flag, and a number of days it stays
// after it was first shown in this version of the app (remembered in the user
// defaults under "highlight-<identifier>" as {"version", "date"}). Its price is
// refreshed from the store's lookup service at most once a day. A highlight the user
// dismissed stays away for good (remembered under "highlight-dismissed-<identifier>").

#include "platform/foundation/Value.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Highlight : public std::enable_shared_from_this<Highlight> {
public:
    static std::shared_ptr<Highlight> highlightWithPropertyList(const platform::Dictionary& plist);
    // Every entry of "Highlights", in list order, read once.
    static const std::vector<std::shared_ptr<Highlight>>& allHighlights();
    // Those available now, asked anew on each call.
    static std::vector<std::shared_ptr<Highlight>> availableHighlights();
    static void reloadForTesting();
    // Puts a list of the caller's in place of the built-in one (until the next reload).
    static void setAllHighlights(std::vector<std::shared_ptr<Highlight>> highlights);

    // The clock (tests set it) and the store's lookup: the answer's body for an app and a
    // country, or nothing when the service cannot be reached.
    static std::function<QDateTime()>& now();
    static std::function<std::optional<std::string>(const std::string& appId, const std::string& country)>& lookup();

    std::string identifier, header, shortcut, title, sidebarTitle, subtitle;
    std::string imageName, backgroundImageName, sidebarImageName, previousPrice, currentPrice, textColor = "#ffffff";
    // `link`: a web page the highlight opens when it promotes no store app.
    std::optional<std::string> appId, link, trailer, splash;
    std::optional<QDateTime> startDate, endDate, fetchPriceDate;
    int days = 0;
    bool iPad = false;

    // The store page of the promoted app, else its web page, else nothing.
    std::optional<std::string> url() const;
    // The trailer's file in the resources, or nothing without one.
    std::optional<std::string> trailerURL() const;
    bool isAvailable() const;
    std::string formattedKey() const;
    std::optional<platform::Dictionary> printPropertyList() const;
    bool wasPrinted() const;
    std::optional<QDateTime> printedDate() const;
    std::optional<QDateTime> expirationDate() const;
    // Records that the highlight is being shown (a positive `days` only, once a version).
    void print();
    bool isDismissed() const;
    // The user closed it: not available again.
    void dismiss();
    // Refreshes `currentPrice` from the store; the handler runs at once when no lookup is
    // due ("free", or fetched within a day), else on the main queue after it.
    void fetchPriceWithCompletionHandler(std::function<void()> handler);
};

}  // namespace lumigra
