#pragma once

// A plain screen of one folder, shown by the root split view until the program gives
// it the real files screen: the folder's drawings as a list of names and thumbnails; a
// tap marks a drawing, "Move to…" takes the marked ones to another folder through the
// change-folder screen, and a double tap opens one (LibraryHooks::openDrawing).

#include "library/disk/LibraryURL.h"
#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <set>
#include <vector>

namespace lumigra::platform {
class Button;
class Label;
}  // namespace lumigra::platform

namespace lumigra::library {

class FolderStandInViewController : public platform::ViewController {
public:
    static std::shared_ptr<FolderStandInViewController> create(Path folder);
    std::string className() const override { return "FolderStandInViewController"; }

    const Path& folderURL() const { return folder_; }
    const std::vector<Path>& drawings() const { return drawings_; }
    const std::set<std::size_t>& marked() const { return marked_; }
    void toggleMark(std::size_t index);
    void moveMarked();
    void reload();
    std::shared_ptr<platform::Button> moveButton;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    FolderStandInViewController() = default;
    friend class platform::ViewController;

private:
    Path folder_;
    std::vector<Path> drawings_;
    std::set<std::size_t> marked_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> list_;
};

}  // namespace lumigra::library
