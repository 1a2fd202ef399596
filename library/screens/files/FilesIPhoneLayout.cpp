#include "library/screens/files/FilesIPhoneLayout.h"

#include <algorithm>

namespace lumigra::library {

using platform::EdgeInsets;
using platform::Rect;
using platform::ScrollDirection;
using platform::Size;

namespace {
bool isUnknown(Size size) { return size.width == 0 && size.height == 0; }
bool isLandscape(Size size) { return size.width > size.height; }
}  // namespace

void FilesIPhoneLayout::prepareLayout() {
    scrollDirection = ScrollDirection::Vertical;
    FilesLayout::prepareLayout();
}

double FilesIPhoneLayout::minimumLineSpacing() const {
    return iPhoneLineSpacing > 0 ? iPhoneLineSpacing : kDefaultSpacing;
}

double FilesIPhoneLayout::minimumInteritemSpacing() const {
    return iPhoneInteritemSpacing > 0 ? iPhoneInteritemSpacing : kDefaultSpacing;
}

EdgeInsets FilesIPhoneLayout::sectionInset() const {
    if (sectionInsetProvider) return sectionInsetProvider();
    return {20, 25, 25, 25};
}

void FilesIPhoneLayout::setBounces(platform::CollectionView& grid) const {
    grid.alwaysBounceHorizontal = false;
    grid.alwaysBounceVertical = true;
}

FilesLayoutResult FilesIPhoneLayout::pack(const std::vector<Size>& sizes) const {
    auto cv = collectionView();
    if (!cv) return {};
    const EdgeInsets inset = sectionInset();
    const auto safe = cv->safeAreaInsets();
    const double width = std::max(0.0, cv->bounds().size.width - safe.left - safe.right - inset.left - inset.right);
    const double minimum = cv->bounds().size.height - inset.top - inset.bottom - minimumLineSpacing();
    return pack(sizes, width, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), minimum);
}

FilesLayoutResult FilesIPhoneLayout::pack(const std::vector<Size>& sizes, double W, Size item, double l, double s,
                                          double minimumHeight) {
    const double a = kAspectRatio;
    const double pair = (W - s) / (a + 1 / a);
    const double portraitInPair = (W - s) / (a * a + 1);
    FilesLayoutResult out;
    out.frames.resize(sizes.size());
    double y = 0;
    // An unknown size counts as the default tile (portrait in a phone-like column).
    auto natural = [&](std::size_t i) { return isUnknown(sizes[i]) ? item : sizes[i]; };
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Size n = natural(i);
        if (n.width == 0 || n.height == 0) {
            out.frames[i] = Rect(0, y, n.width, n.height);
            continue;
        }
        if (n.width == W) {
            out.frames[i] = Rect(0, y, W, n.height);
            y += l + n.height;
            continue;
        }
        const bool l1 = isLandscape(n);
        if (i + 1 < sizes.size()) {
            const Size m = natural(i + 1);
            const bool special = m.width == 0 || m.height == 0 || m.width == W;
            const bool l2 = isLandscape(m);
            if (!special && !(l1 && l2)) {
                const double first = l1 ? a * pair : l2 ? portraitInPair : item.width;
                const double second = l2 ? a * pair : l1 ? portraitInPair : item.width;
                const double height = (l1 || l2) ? pair : item.height;
                out.frames[i] = Rect(0, y, first, height);
                out.frames[i + 1] = Rect(s + first, y, second, height);
                y += l + height;
                ++i;
                continue;
            }
        }
        if (l1) {
            out.frames[i] = Rect(0, y, W, W / a);
            y += l + W / a;
        } else {
            out.frames[i] = Rect(0, y, item.width, item.height);
            y += l + item.height;
        }
    }
    if (y > 0) y -= l;
    y = std::max(y, minimumHeight);
    out.contentSize = Size(W, y);
    return out;
}

}  // namespace lumigra::library
