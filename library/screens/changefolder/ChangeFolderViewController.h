#pragma once

// Where drawings go when they leave their folder: a carousel of the user's folders over
// a heap of the drawings' thumbnails. Choosing the centred folder moves the drawings
// into it (a name already there gets its next number) and hands the new paths to
// `didMove`; the source folder itself moves nothing. The files screen pushes it with
// `create`; `didMove` usually pops it.

#include "library/presenter/FolderPresenter.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/view/controllers/ViewController.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {
class Label;
class Button;
}  // namespace lumigra::platform

namespace lumigra::library {

class ChangeFolderViewController : public platform::ViewController {
public:
    using DidMove = std::function<void(const Path& destination, const std::vector<Path>& moved)>;
    static std::shared_ptr<ChangeFolderViewController> create(std::vector<Path> drawings, Path sourceFolder, DidMove didMove);
    std::string className() const override { return "ChangeFolderViewController"; }
    ~ChangeFolderViewController() override;

    const std::vector<Path>& folders() const { return folders_; }
    std::shared_ptr<FolderCarouselView> carousel() const { return carousel_; }
    // Moves the drawings into the centred folder.
    void chooseCentredFolder();
    std::function<void()> cancelled;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    ChangeFolderViewController() = default;
    friend class platform::ViewController;

private:
    void rebuild();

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
    bool moving_ = false;
};

}  // namespace lumigra::library
