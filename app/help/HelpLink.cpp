#include "app/help/HelpLink.h"

#include <QUrl>

namespace lumigra {

HelpLink HelpLink::linkWithTitle(const std::string& title, const std::string& urlPath) {
    HelpLink link{title, std::nullopt};
    // Only web pages: a card never hands the desktop a file or a program to open.
    QUrl url(QString::fromStdString(urlPath), QUrl::StrictMode);
    const auto scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) link.URL = urlPath;
    return link;
}

}  // namespace lumigra
