#include "library/disk/LastDrawing.h"

#include "documents/Document.h"

namespace lumigra::library::LastDrawing {

void didMove(const Path& from, const Path& to) {
    const auto last = Document::lastOpenedDocumentURL();
    if (!last || from.empty()) return;
    const auto lastPath = last->lexically_normal(), fromPath = from.lexically_normal();
    if (lastPath == fromPath) {
        Document::setLastOpenedDocumentURL(to);
        return;
    }
    // Inside a folder that moved: the same place under the folder's new path.
    const auto inside = lastPath.lexically_relative(fromPath);
    if (!inside.empty() && *inside.begin() != ".." && *inside.begin() != ".")
        Document::setLastOpenedDocumentURL(to / inside);
}

}  // namespace lumigra::library::LastDrawing
