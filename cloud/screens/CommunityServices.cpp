#include "cloud/screens/CommunityServices.h"

#include "platform/foundation/Log.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumigra::cloud {

CommunityServices& CommunityServices::shared() {
    static CommunityServices services;
    return services;
}

bool isOpenableLink(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

bool openLinkInBrowser(const std::string& url) {
    if (!isOpenableLink(url)) {
        platform::logWarning("A link that is not a web address was not opened");
        return false;
    }
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace lumigra::cloud
