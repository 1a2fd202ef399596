#include "library/screens/files/FilesLayout.h"

#include <algorithm>
#include <cmath>

namespace lumigra::library {

using platform::EdgeInsets;
using platform::Rect;
using platform::Size;

namespace {
bool isUnknown(Size size) { return size.width == 0 && size.height == 0; }
bool isLandscape(Size size) { return size.width > size.height; }
}  // namespace

EdgeInsets FilesLayout::sectionInset() const {
    if (sectionInsetProvider) return sectionInsetProvider();
    return compact_ ? EdgeInsets{20, 25, 25, 25} : EdgeInsets{24, 40, 40, 40};
}

double FilesLayout::minimumLineSpacing() const {
    if (activityLinks_) return kActivitySpacing;
    return compact_ ? kCompactSpacing : kWideSpacing;
}

double FilesLayout::minimumInteritemSpacing() const {
    if (activityLinks_) return compact_ ? kCompactSpacing : kActivitySpacing;
    return compact_ ? kCompactSpacing : kWideSpacing;
}

LayoutAttributesPtr FilesLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                            IndexPath indexPath) const {
    auto attributes = platform::CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    if (auto item = layoutAttributesForItemAtIndexPath(indexPath))
        attributes->frame = Rect(item->frame.origin.x, item->frame.maxY(), item->frame.size.width, minimumLineSpacing());
    return attributes;
}

std::vector<Size> FilesLayout::sizes() const {
    std::vector<Size> out;
    estimated_.clear();
    auto cv = collectionView();
    if (!cv || cv->numberOfSections() < 1) return out;
    const long count = cv->numberOfItemsInSection(0);
    out.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i) {
        Size size = naturalSize ? naturalSize(i) : Size();
        if (isUnknown(size)) estimated_.insert(i);
        out.push_back(size);
    }
    return out;
}

std::vector<Rect> FilesLayout::layoutFrames() const { return result_.frames; }

void FilesLayout::reload() {
    auto cv = collectionView();
    if (!cv) {
        result_ = {};
        AnimatedGridLayout::reload();
        return;
    }
    const auto all = sizes();
    const EdgeInsets inset = sectionInset();
    const auto safe = cv->safeAreaInsets();
    const double width = std::max(0.0, cv->bounds().size.width - safe.left - safe.right - inset.left - inset.right);
    if (compact_) {
        const double minimum = cv->bounds().size.height - inset.top - inset.bottom - minimumLineSpacing();
        result_ = packCompact(all, width, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), minimum);
    } else {
        result_ = packWide(all, width, kWideRowHeight, minimumLineSpacing(), minimumInteritemSpacing());
    }
    AnimatedGridLayout::reload();
}

FilesLayoutResult FilesLayout::packCompact(const std::vector<Size>& sizes, double W, Size item, double l, double s,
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

FilesLayoutResult FilesLayout::packWide(const std::vector<Size>& sizes, double W, double h, double l, double s) {
    FilesLayoutResult out;
    out.frames.resize(sizes.size());
    // The picture takes the row less its caption; its width follows its orientation.
    const double picture = h - kCaptionHeight;
    auto tileWidth = [&](const Size& n) {
        if (isUnknown(n) || isLandscape(n)) return std::trunc(picture * kAspectRatio);
        if (n.width == n.height) return std::trunc(picture);
        return std::trunc(picture / kAspectRatio);
    };
    double y = 0;
    std::size_t start = 0;
    while (start < sizes.size()) {
        // Take tiles while they fit (always at least one).
        std::size_t end = start;
        double used = 0;
        while (end < sizes.size()) {
            const double w = tileWidth(sizes[end]);
            const double next = used + (end > start ? s : 0) + w;
            if (end > start && next > W) break;
            used = next;
            ++end;
        }
        // A full row spreads its gaps so it ends flush; the last row keeps its spacing.
        const std::size_t count = end - start;
        const bool last = end == sizes.size();
        const double leftover = W - used;
        const bool spread = !last && count > 1 && leftover < tileWidth(sizes[end]);
        const double gap = spread ? s + leftover / double(count - 1) : s;
        double x = 0;
        for (std::size_t i = start; i < end; ++i) {
            const double w = tileWidth(sizes[i]);
            out.frames[i] = Rect(std::trunc(x), y, w, h);
            x += w + gap;
        }
        y += h + l;
        start = end;
    }
    if (y > 0) y -= l;
    out.contentSize = Size(W, y);
    return out;
}

}  // namespace lumigra::library
