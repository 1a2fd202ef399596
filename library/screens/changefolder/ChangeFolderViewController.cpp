/*
 * Offers the user's folders in a carousel and moves a fixed set of drawings into the one chosen.
 * create() reads the thumbnails and wires up a folder presenter; its changes, like each appearance
 * and a change of width class, go through rebuild(), which refills folders_ and the carousel in
 * the same order. A choice passes through moveFilesToFolderAtURL() to the operations object, whose
 * callback reaches didMoveFiles(), and that reports the result and leaves the screen. Meanwhile
 * moving_ refuses another choice, paging and cancelling. heapShrunk_ switches the layout between
 * the resting heap and the one drawn into the cover.
 */
#include "library/screens/changefolder/ChangeFolderViewController.h"

#include "library/screens/files/FilesViewController.h"

#include "app/config/Config.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/changefolder/HeapTileView.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/folders/FoldersKeys.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/foundation/Localization.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>
#include <numbers>

namespace lumigra::library {

namespace {

std::shared_ptr<FilePresenterSection> userFolders() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) { return LibraryLayout::isLibraryFolder(url); };
    // The descriptors apply in order: the creation date decides only between folders of equal
    // ownership, and the name only between equal dates.
    configuration.sortDescriptors = {{"ownership", true}, {"NSFileCreationDate", false}, {"lastPathComponent", true}};
    configuration.resourceKeys = kResourceName;
    return std::make_shared<FilePresenterSection>(std::move(configuration));
}

// Gives the radians that heapFilesAngles() holds: degrees(6) is about 0.105.
constexpr double degrees(double value) { return value * std::numbers::pi / 180; }

}  // namespace

// Built on first use and shared by reference. The leading 0 keeps item 0 straight; with five
// entries, item 5 is straight again and item 7 tilts by −1°.
const std::vector<double>& ChangeFolderViewController::heapFilesAngles() {
    static const std::vector<double> angles{0, degrees(6), degrees(-1), degrees(2), degrees(-2)};
    return angles;
}

// Does the setup that needs a shared pointer to the screen, which a constructor could not form
// yet. The presenter is only made here; viewWillAppear() starts it.
std::shared_ptr<ChangeFolderViewController> ChangeFolderViewController::create(std::vector<Path> drawings,
                                                                               Path sourceFolder, DidMove didMove) {
    auto screen = ViewController::make<ChangeFolderViewController>();
    screen->title = "Move to";
    screen->drawings_ = std::move(drawings);
    screen->source_ = std::move(sourceFolder);
    screen->didMove_ = std::move(didMove);
    screen->presenter_ = FolderPresenter::make(LibraryLayout::documentsDirectory(), {userFolders()});
    // The presenter has to exist by now, since the operations take both its source identifier and
    // the presenter itself.
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("change-folder.files"),
                                                             screen->presenter_->sourceIdentifier(), screen->presenter_);
    // The screen owns the presenter and the presenter keeps this handler, so a strong capture
    // would be a cycle that keeps both alive.
    std::weak_ptr<ChangeFolderViewController> weak = screen;
    screen->presenter_->setChangeHandler([weak](std::size_t, const SectionChange&) {
        if (auto self = weak.lock()) self->rebuild();
    });
    // thumbnails_ keeps the order and length of drawings_. A drawing without a thumbnail adds a
    // null image, and its tile shows blank paper.
    for (const auto& drawing : screen->drawings_) {
        QImage image;
        // This QImage constructor only borrows the pixels, and the thumbnail handle goes out of
        // scope with this statement, so copy() takes pixels of its own. At four bytes a pixel, a
        // row 100 pixels wide has a stride of 400.
        if (auto thumbnail = thumbnailImageForDocumentAtURL(drawing))
            image = QImage(thumbnail->rgba.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4,
                           QImage::Format_RGBA8888)
                        .copy();
        screen->thumbnails_.push_back(image);
    }
    return screen;
}

// Covers a screen destroyed without having disappeared. After an ordinary disappearance stop() has
// already run once, so it can be called twice for one start(). presenter_ is null only if create()
// did not get as far as making it.
ChangeFolderViewController::~ChangeFolderViewController() {
    if (presenter_) presenter_->stop();
}

bool ChangeFolderViewController::isWide() const {
    return traitCollection().horizontalSizeClass != platform::SizeClass::Compact;
}

void ChangeFolderViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::foldersGround());
    // Cuts off the part of the heap that lies below the bottom edge.
    root->setClipsToBounds(true);
    setView(root);
}

// Subviews are added back to front, so at rest the heap lies over the carousel and the Cancel
// button over both. The callbacks hold weak references because the screen owns the views that
// store them.
void ChangeFolderViewController::viewDidLoad() {
    std::weak_ptr<ChangeFolderViewController> weak = self<ChangeFolderViewController>();
    notice_ = style::label(20, true, platform::ViewColor::white());
    notice_->textAlignment = platform::TextAlignment::Center;
    // On a narrow window the notice shares its row with Cancel: it gets smaller before
    // it is cut short.
    notice_->minimumScaleFactor = 0.55;
    notice_->setText(localizedValue(drawings_.size() == 1 ? "Choose a folder for this drawing"
                                                          : "Choose a folder for these drawings"));
    view()->addSubview(notice_);
    carousel_ = platform::View::make<FolderCarouselView>();
    carousel_->setVertical(!isWide());
    // The carousel only centres other covers: a tap on the centred one chooses it.
    carousel_->didSelect = [weak](std::size_t) {
        if (auto self = weak.lock()) self->chooseCentredFolder();
    };
    // The resting heap copies the size of the centred cover, so a newly centred cover calls for
    // another layout.
    carousel_->centredIndexDidChange = [weak](std::size_t) {
        if (auto self = weak.lock()) self->view()->setNeedsLayout();
    };
    view()->addSubview(carousel_);
    heap_ = platform::View::make();
    // The heap lies above the carousel, so it must not take the touches meant for a cover.
    heap_->setUserInteractionEnabled(false);
    view()->addSubview(heap_);
    fillHeap();
    cancelButton_ = style::toolButton("Cancel", [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    view()->addSubview(cancelButton_);
    // The view may load after the screen was told it appears.
    if (presenter_->isStarted()) rebuild();
}

// Counts down because later subviews lie on top: three thumbnails are added as 2, 1, 0 with tilts
// of −1°, 6° and 0°. The loop tests before it decrements, so an empty list adds nothing.
void ChangeFolderViewController::fillHeap() {
    // The first drawing lies on top and straight; the others under it, each tilted.
    for (std::size_t i = thumbnails_.size(); i-- > 0;) {
        auto tile = platform::View::make<HeapTileView>();
        tile->setThumbnail(thumbnails_[i]);
        tile->setTransform(platform::AffineTransform::rotation(heapFilesAngles()[i % heapFilesAngles().size()]));
        heap_->addSubview(tile);
    }
}

// The order matters: the presenter starts before rebuild() reads its folders, and the carousel is
// filled before layoutHeap() sizes the heap after the centred cover.
void ChangeFolderViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    presenter_->start();
    rebuild();
    layoutHeap();
}

void ChangeFolderViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    presenter_->stop();
}

// Falls back to half the view when there are no covers, or when the carousel has no view for the
// centred index: 800 by 600 gives 400 by 300.
platform::Size ChangeFolderViewController::heapSize() const {
    if (carousel_ && carousel_->count() > 0)
        if (auto cover = carousel_->coverViewAtIndex(carousel_->centredIndex())) return cover->frame().size;
    const auto b = isViewLoaded() ? viewIfLoaded()->bounds() : platform::Rect();
    return {b.width() / 2, b.height() / 2};
}

// Reads the cached heapSize_, not heapSize(), so the carousel's frame and heapSize_ must be set
// first. A carousel ending at 600 with a heap 200 high gives 600 + 8 + 100 = 708.
double ChangeFolderViewController::heapCenterY() const {
    // The pile rises from the bottom edge just below the carousel; the rest of it lies
    // under the edge.
    const double carouselBottom = carousel_ ? carousel_->frame().maxY() : 0;
    return carouselBottom + 8 + heapSize_.height / 2;
}

// Marks the view first, because layoutIfNeeded() passes over a layout that is up to date. The heap
// has its new place by the time this returns.
void ChangeFolderViewController::layoutHeap() {
    if (!isViewLoaded()) return;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

// Loading the view creates heap_ and fills it with its own tiles, so that has to happen before the
// pile replaces them.
void ChangeFolderViewController::setHeapTiles(const std::vector<std::shared_ptr<platform::View>>& pile) {
    if (!isViewLoaded()) loadViewIfNeeded();
    // Walks a copy, because removing a tile changes the list of subviews.
    for (const auto& tile : std::vector<std::shared_ptr<platform::View>>(heap_->subviews())) tile->removeFromSuperview();
    for (const auto& tile : pile) heap_->addSubview(tile);
    view()->setNeedsLayout();
}

// Places the views in order of dependence: Cancel's frame sets the notice's inset, the carousel's
// frame sizes the covers, and the centred cover sizes the heap.
void ChangeFolderViewController::viewDidLayoutSubviews() {
    // The window's width is known once the screen is in it.
    if (view()->window() && builtWide_ != isWide()) {
        // rebuild() records the new width class in builtWide_, so this branch runs once per change
        // and the layout it requests does not come back here.
        carousel_->setVertical(!isWide());
        rebuild();
    }
    const auto b = view()->bounds();
    // Centred on the screen, the notice keeps as clear of the left edge as Cancel keeps
    // the right one clear, so the two never run into each other.
    cancelButton_->setFrame({b.width() - 110, 12, 96, 40});
    // At a width of 600 the inset is min(120, 150) = 120 and the notice gets 360. At 400 the
    // quarter wins: an inset of 100 leaves 200.
    const double noticeInset = std::min(20.0 + cancelButton_->frame().width() + 4, b.width() / 4);
    notice_->setFrame({noticeInset, 16, std::max(0.0, b.width() - 2 * noticeInset), 32});
    // Height kept free for the heap: 300 high gives 66, raised to 80; 600 gives 132; 1000 gives
    // 220, cut to 180.
    const double reserve = std::clamp(b.height() * 0.22, 80.0, 180.0);
    carousel_->setFrame({0, 56, b.width(), std::max(0.0, b.height() - 56 - reserve)});
    // The heap takes the size of the cover centred now; it keeps it while it shrinks.
    carousel_->layoutIfNeeded();
    if (!heapShrunk_) heapSize_ = heapSize();
    if (heapShrunk_) {
        // Into the chosen cover: three quarters of its size, on its centre.
        heap_->setBounds({0, 0, heapSize_.width * 0.75, heapSize_.height * 0.75});
        heap_->setCenter({b.midX(), carousel_->frame().midY()});
    } else {
        heap_->setBounds({0, 0, heapSize_.width, heapSize_.height});
        heap_->setCenter({b.midX(), heapCenterY()});
    }
    // Each tile fills the heap whatever its tilt (a tilted view has no frame to resize).
    const auto heap = heap_->bounds();
    for (const auto& tile : heap_->subviews()) {
        tile->setBounds({0, 0, heap.width(), heap.height()});
        tile->setCenter({heap.midX(), heap.midY()});
    }
}

// Does not rebuild by itself: the layout it forces finds builtWide_ out of date and rebuilds
// there, provided the view is in a window.
void ChangeFolderViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    if (!isViewLoaded() || traitCollection().horizontalSizeClass == previous.horizontalSizeClass) return;
    // The folders offered and the carousel's direction follow the window's width.
    layoutHeap();
}

void ChangeFolderViewController::rebuild() {
    builtWide_ = isWide();
    // create() passes a single section, so index 0 holds the user's folders.
    const auto all = presenter_->sections()[0]->itemsURLs();
    // A wide window does not offer the folder the drawings are in.
    const bool leaveSourceOut = isWide();
    // Counts the folders kept before the source. When the source is left out, the same index names
    // the folder that followed it.
    std::optional<std::size_t> sourceIndex;
    folders_.clear();
    for (const auto& folder : all) {
        if (isEqualToUbiquitousURL(folder, source_)) {
            sourceIndex = folders_.size();
            if (leaveSourceOut) continue;
        }
        folders_.push_back(folder);
    }
    // Before viewDidLoad() there is no carousel to fill, but folders_ is already up to date.
    if (!carousel_) return;
    view()->setNeedsLayout();
    std::vector<FolderItem> items;
    for (const auto& folder : folders_) items.push_back(FolderItem::userFolder(folder));
    // The callback owns a copy of the items, so it can be asked for covers after this method has
    // returned.
    carousel_->reloadData(items.size(), [items](std::size_t i) { return FolderCoverContent::read(items[i]); });
    // Start on the folder beside the one the drawings come from.
    if (sourceIndex && folders_.size() > 1) {
        // Take folders A, B, C. With B as the source, a wide window lists A, C and starts at 1,
        // and a narrow one lists all three and starts at 2: C both times. With C as the source,
        // wide clamps 2 to 1 and narrow steps back to 1: B both times. Having more than one folder
        // keeps the subtraction from going below zero.
        std::size_t start = *sourceIndex;
        if (!leaveSourceOut) start = *sourceIndex + 1 < folders_.size() ? *sourceIndex + 1 : *sourceIndex - 1;
        carousel_->scrollToIndex(std::min(start, folders_.size() - 1), false);
    }
}

std::vector<std::shared_ptr<platform::KeyCommand>> ChangeFolderViewController::keyCommands() const {
    // The method is const but its handlers change the screen, hence the cast.
    std::weak_ptr<ChangeFolderViewController> weak =
        std::const_pointer_cast<ChangeFolderViewController>(self<ChangeFolderViewController>());
    auto cancel = [weak](platform::KeyCommand&) {
        if (auto self = weak.lock()) self->cancel();
    };
    // The carousel's arrows: the way it pages.
    auto commands = carouselArrowKeyCommands(carousel_ && carousel_->isVertical(), [weak](int step) {
        if (auto self = weak.lock()) self->pageCarousel(step);
    });
    commands.push_back(ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, "Cancel", cancel));
    commands.push_back(ResponderUtils::keyCommandWithInput("w", platform::KeyModifierCommand, std::nullopt, cancel));
    commands.push_back(ResponderUtils::keyCommandWithInput("\r", 0, std::nullopt, [weak](platform::KeyCommand&) {
        if (auto self = weak.lock()) self->chooseCentredFolder();
    }));
    return commands;
}

// The count is checked first because clamp needs an upper bound of at least 0. Signed numbers let
// a step of −1 from cover 0 give −1, which clamps back to 0 and scrolls nothing.
void ChangeFolderViewController::pageCarousel(int step) {
    if (!carousel_ || carousel_->count() == 0 || moving_) return;
    const auto centred = long(carousel_->centredIndex());
    const long target = std::clamp(centred + step, 0L, long(carousel_->count()) - 1);
    if (target != centred) carousel_->scrollToIndex(std::size_t(target), true);
}

// The check for an empty list guards the subtraction below: size() − 1 would wrap to a huge index.
void ChangeFolderViewController::chooseCentredFolder() {
    if (moving_ || folders_.empty() || !carousel_) return;
    moveFilesToFolderAtURL(folders_[std::min(carousel_->centredIndex(), folders_.size() - 1)]);
}

// Only starts the move; the result arrives later in didMoveFiles(). Choosing the source folder
// instead reports an empty list and leaves at once.
void ChangeFolderViewController::moveFilesToFolderAtURL(const Path& folder) {
    if (moving_) return;
    if (isEqualToUbiquitousURL(folder, source_)) {
        // Already there: nothing moves.
        if (didMove_) didMove_(folder, {});
        navigateToFiles();
        return;
    }
    // Set before the request, so that a key or tap arriving during the move is refused. The end of
    // didMoveFiles() lifts both this and the block on touches.
    moving_ = true;
    if (isViewLoaded()) view()->setUserInteractionEnabled(false);
    std::weak_ptr<ChangeFolderViewController> weak = self<ChangeFolderViewController>();
    operations_->moveDrawings(drawings_, folder, [weak, folder](std::vector<Path> moved) {
        if (auto self = weak.lock()) self->didMoveFiles(moved, folder);
    });
}

// On a wide window that is on screen, finish waits for the heap's animation; otherwise it runs at
// once. It clears the moving state, then calls didMove_, and leaves last.
void ChangeFolderViewController::didMoveFiles(const std::vector<Path>& moved, const Path& folder) {
    std::weak_ptr<ChangeFolderViewController> weak = self<ChangeFolderViewController>();
    auto finish = [weak, moved, folder](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->moving_ = false;
        // An empty result leaves hasMoved() false, yet didMove_ is still called, with the empty
        // list.
        self->moved_ = !moved.empty();
        if (self->isViewLoaded()) self->view()->setUserInteractionEnabled(true);
        // A narrow window has no heap shrinking into the cover: the files screen below
        // turns to the chosen folder instead, where the drawings rise into their places.
        if (!self->isWide() && !moved.empty())
            if (auto files = self->filesViewController()) files->showFolder(folder, moved);
        if (self->didMove_) self->didMove_(folder, moved);
        self->navigateToFiles();
    };
    if (isWide() && isViewLoaded() && view()->window()) animateHeapFilesToSelectedFolder(finish);
    else finish(true);
}

// Searches from the top of the stack down, passing this screen because it fails the cast.
std::shared_ptr<FilesViewController> ChangeFolderViewController::filesViewController() const {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController());
    if (!navigation) return nullptr;
    const auto& stack = navigation->viewControllers();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto files = std::dynamic_pointer_cast<FilesViewController>(*it)) return files;
    return nullptr;
}

void ChangeFolderViewController::animateHeapFilesToSelectedFolder(std::function<void(bool)> completion) {
    view()->setUserInteractionEnabled(false);
    // The heap passes behind the covers as it shrinks into the chosen one.
    view()->bringSubviewToFront(carousel_);
    // The flag and the layout request come before the animation, but the layout itself is forced
    // inside its block, so the heap's new bounds and centre are animated instead of jumping.
    // Nothing resets the flag, as the screen leaves afterwards.
    heapShrunk_ = true;
    view()->setNeedsLayout();
    platform::ViewAnimation::animate(
        Config::defaultAnimationDuration(), 0, {},
        [this] {
            view()->layoutIfNeeded();
            for (const auto& tile : heap_->subviews()) {
                // The tiles turn straight while they shrink, so the pile ends square on the cover.
                tile->setTransform(platform::AffineTransform::identity());
                tile->layoutIfNeeded();
            }
        },
        std::move(completion));
}

// Refused once a move has begun. Otherwise the callback runs before the screen leaves.
void ChangeFolderViewController::cancel() {
    if (moving_) return;
    if (cancelled) cancelled();
    navigateToFiles();
}

// The check for the top of the stack keeps a repeated call from popping the screen below. A screen
// presented without a navigation parent is dismissed instead, and with neither nothing happens.
void ChangeFolderViewController::navigateToFiles() {
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController())) {
        if (navigation->topViewController().get() == this) navigation->popViewControllerAnimated(true);
    } else if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    }
}

}  // namespace lumigra::library
