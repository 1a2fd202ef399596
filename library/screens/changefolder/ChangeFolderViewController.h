#pragma once

// Where drawings go when they leave their folder: a carousel of the user's folders over
// a heap of the drawings being moved, each tilted a little (heapFilesAngles). The files
// screen pushes it on its own navigation stack. Choosing the centred folder (a tap on
// it, Return) moves the drawings into it (a name already there gets its next number)
// and hands the new paths to `didMove`; on a wide window the heap first shrinks into
// the chosen cover, and the folder the drawings come from is not offered. Cancel
// (Escape, Ctrl+W) moves nothing. Either way the screen pops itself.

#include "library/presenter/FolderPresenter.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {
class Label;
class Button;
}  // namespace lumigra::platform

namespace lumigra::library {

class FilesViewController;

class ChangeFolderViewController : public platform::ViewController, public TransitionRequest {
public:
    using DidMove = std::function<void(const Path& destination, const std::vector<Path>& moved)>;
    static std::shared_ptr<ChangeFolderViewController> create(std::vector<Path> drawings, Path sourceFolder, DidMove didMove);
    std::string className() const override { return "ChangeFolderViewController"; }
    ~ChangeFolderViewController() override;

    // The tilt of heap item i is heapFilesAngles()[i % 5], in radians: 0, 6°, −1°, 2°, −2°.
    static const std::vector<double>& heapFilesAngles();

    const std::vector<Path>& drawings() const { return drawings_; }
    const Path& currentFolderURL() const { return source_; }
    // The folders offered, in carousel order.
    const std::vector<Path>& folders() const { return folders_; }
    std::shared_ptr<FolderCarouselView> carousel() const { return carousel_; }
    // The view the heap's tiles fill, the size each takes (the centred cover's, or half
    // the screen's while no cover is centred), and how far below the screen's top edge
    // the heap's centre rests.
    const std::shared_ptr<platform::View>& heapView() const { return heap_; }
    platform::Size heapSize() const;
    double heapCenterY() const;
    // Gives the heap its size and place again.
    void layoutHeap();
    // Puts these views in the heap, bottom first, in place of its tiles; each fills the
    // heap and keeps its tilt (the push from the files screen hands its tiles over).
    void setHeapTiles(const std::vector<std::shared_ptr<platform::View>>& pile);

    // Moves the drawings into the centred folder (Return, a tap on the centred cover).
    void chooseCentredFolder();
    void moveFilesToFolderAtURL(const Path& folder);
    // Back to the files screen without moving anything.
    void cancel();
    std::function<void()> cancelled;
    // Pops the screen when it is the top of its stack.
    void navigateToFiles();
    bool isMoving() const { return moving_; }
    // Whether the drawings have gone to another folder.
    bool hasMoved() const { return moved_; }
    // The files screen nearest under this one on its stack, none when it was not pushed.
    std::shared_ptr<FilesViewController> filesViewController() const;

    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

protected:
    ChangeFolderViewController() = default;
    friend class platform::ViewController;

private:
    void rebuild();
    void fillHeap();
    bool isWide() const;
    void didMoveFiles(const std::vector<Path>& moved, const Path& folder);
    void animateHeapFilesToSelectedFolder(std::function<void(bool)> completion);
    void pageCarousel(int step);

    std::vector<Path> drawings_;
    Path source_;
    DidMove didMove_;
    std::shared_ptr<FolderPresenter> presenter_;
    std::unique_ptr<FolderOperations> operations_;
    std::vector<Path> folders_;
    std::vector<QImage> thumbnails_;
    std::shared_ptr<FolderCarouselView> carousel_;
    std::shared_ptr<platform::Label> notice_;
    std::shared_ptr<platform::View> heap_;
    std::shared_ptr<platform::Button> cancelButton_;
    platform::Size heapSize_;
    bool heapShrunk_ = false;
    bool builtWide_ = true;
    bool moving_ = false;
    bool moved_ = false;
};

}  // namespace lumigra::library
