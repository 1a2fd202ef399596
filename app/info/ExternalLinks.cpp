#include "app/info/ExternalLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumigra {

std::function<bool(const std::string&)>& ExternalLinks::opener() {
    static std::function<bool(const std::string&)> open = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    return open;
}

bool ExternalLinks::open(const std::optional<std::string>& url) {
    if (!url) return false;
    const QUrl parsed(QString::fromStdString(*url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
    return opener() && opener()(*url);
}

}  // namespace lumigra
