#pragma once

// The folder's own cover at the head of the wide files screen: the cover the carousel
// shows for it (FolderCoverView), with the folder's title, owner, colours and
// background; the trash and the activities folder have their own looks. It stands at the
// screen's leading side, under the bar and beside the grid. The library's sidebar closing
// slides it 150 points out (+75 from its resting line) and opening brings it back in
// (−75), so the cover follows the sidebar; the resting line lies 95 points in from the
// screen's edge, which leaves the cover whole, 20 points from the sidebar, while the
// sidebar is open. Narrow windows show no cover (the screen's own title says which
// folder it is).
//
// Reading the folder again rebuilds the cover only when its title, owner or appearance
// changed, and then the old look fades out over the new one; otherwise the cover is only
// laid out again, taking the folder's drawing count as it now is (no fade for a count). The cloud badge (the folder's sharing, while the library syncs) is read
// afresh every time.

#include "library/disk/LibraryURL.h"
#include "library/screens/folders/FolderCoverView.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra::library {

class FilesFolderCover {
public:
    static constexpr double kSidebarOffset = 75;
    // The resting line the sidebar offset counts from, in from the screen's leading edge.
    static constexpr double kLeadingLine = kSidebarOffset + 20;
    static constexpr double kCrossFadeDuration = 0.5;

    FilesFolderCover();
    const std::shared_ptr<FolderCoverView>& view() const { return view_; }

    // The cloud button's action (the folder's sharing panel); the button shows only where
    // the folder can be shared.
    std::function<void()> cloudAction;

    // Reads the folder; answers whether the cover was rebuilt. Animated, a rebuilt cover
    // cross-fades from its old look over kCrossFadeDuration.
    bool reload(const Path& folder, bool animated);
    // The same in two steps: reading the folder (any thread; thousands of drawings take a
    // frame's time to list) and showing what was read (main thread).
    static FolderCoverContent read(const Path& folder);
    bool apply(const Path& folder, FolderCoverContent content, bool animated);
    // The next reload rebuilds whatever it reads.
    void forget() { applied_.reset(); }
    // The old look while it fades out after a change; none otherwise.
    std::shared_ptr<FolderCoverView> fadingCover() const;

    // Where the cover starts from its resting line for the sidebar's state.
    static double leadingOffsetForSidebar(bool open) { return open ? -kSidebarOffset : kSidebarOffset; }
    double leadingOffset() const { return leadingOffset_; }
    // Takes effect at the next layout (run it inside an animation to slide the cover).
    void setLeadingOffset(double offset) { leadingOffset_ = offset; }
    // Whether the cover stands out from its resting line (the sidebar is closed).
    bool isClear() const { return leadingOffset_ > 0; }

    // The cover's frame in the area under the screen's bar: a cover of the carousel's
    // proportions, a quarter of the area's width (at most 420 points, and no taller than
    // the area; two columns of tiles keep their room beside it), centred top to bottom, `leadingOffset` from the resting line.
    static platform::Rect frameIn(const platform::Rect& area, double leadingOffset);
    // The cover's scale of its design for the screen's device class: its width over 749
    // points on a wide screen, over 320 on a narrow (vertical) one.
    static double folderRatio(double coverWidth, bool vertical) { return coverWidth / (vertical ? 320.0 : 749.0); }
    // Places the cover (and its fading old look) and scales it to its width.
    void layout(const platform::Rect& area);
    // Where the grid beside the cover begins, from the area's leading edge.
    static double gridStartIn(const platform::Rect& area, double leadingOffset);

private:
    struct Look {
        FolderItem::Kind kind;
        std::string title, owner;
        FolderSettings settings;
        bool operator==(const Look&) const = default;
    };
    void refreshCloudBadge(const Path& folder, const FolderCoverContent& content);

    std::shared_ptr<FolderCoverView> view_;
    std::weak_ptr<FolderCoverView> fading_;
    std::optional<Look> applied_;
    double leadingOffset_ = kSidebarOffset;
};

}  // namespace lumigra::library
