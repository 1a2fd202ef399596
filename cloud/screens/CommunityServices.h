#pragma once

// What the community screens need from the layers above them, filled in at launch: the
// import of a published picture into the library (as a new drawing), the screen the
// gallery goes back to, and the opening of a link in the desktop's browser.

#include <functional>
#include <string>

namespace lumigra::cloud {

struct CommunityServices {
    // Copies the picture into the library and opens it as a new drawing. Unset: the
    // import button says that the library cannot take it now.
    std::function<void(const std::string& pictureFile, const std::string& title)> importPicture;

    static CommunityServices& shared();
};

// A copy of a downloaded picture (named by its hash, without an extension) under the
// drawing's title with the extension of its format, in the app's temporary folder, for
// the library to import; empty when the file is not a picture.
std::string pictureFileForImport(const std::string& assetFile, const std::string& title);

// Whether a link may be handed to the desktop: http and https addresses only.
bool isOpenableLink(const std::string& url);
// Opens an http or https address in the desktop's browser; false (and nothing opened)
// for any other address.
bool openLinkInBrowser(const std::string& url);

}  // namespace lumigra::cloud
