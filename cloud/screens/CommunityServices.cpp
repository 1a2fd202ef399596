/*
 * Gives access to the shared community services, prepares a downloaded picture for import under a
 * readable name, and opens web links. Failures come back as an empty string or false.
 */
#include "cloud/screens/CommunityServices.h"
#include "app/info/ExternalLinks.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"

#include <QImageReader>

#include <filesystem>

#include <QUrl>

namespace lumigra::cloud {

CommunityServices& CommunityServices::shared() {
    static CommunityServices services;
    return services;
}

std::string pictureFileForImport(const std::string& assetFile, const std::string& title) {
    QImageReader reader(QString::fromStdString(assetFile));
    const std::string format = reader.format().toLower().toStdString();
    // Qt must recognise the picture before anything is copied, and its format also supplies the
    // extension: "Sunset" in jpeg becomes "Sunset.jpg".
    if (format.empty() || !reader.canRead()) return {};
    // The title as a file name: no separators, no leading dot, never empty.
    std::string name;
    for (char c : title) name += (c == '/' || c == '\\' || c == '\0') ? '-' : c;
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    // The size is in bytes, and a longer name is replaced whole, not cut.
    if (name.empty() || name.size() > 120) name = "Community drawing";
    namespace fs = std::filesystem;
    const fs::path folder = platform::AppPaths::makeTemporarySubdirectory("community-import");
    const fs::path copy = folder / (name + "." + (format == "jpeg" ? std::string("jpg") : format));
    std::error_code ec;
    // A second import with the same title and format overwrites the first copy.
    fs::copy_file(assetFile, copy, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string() : copy.string();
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
    return ExternalLinks::open(url);
}

}  // namespace lumigra::cloud
