#pragma once

// The paper of a new drawing, chosen before the drawing is made. A wide window shows
// three rows of tiles (sizes, grains, colours), each tile changing only its aspect of
// the paper; a narrow one a short list of whole papers. "Create" (or Return) hands the
// paper to the completion handler with the confirm action; "Import Photo" and "Choose
// color" hand it over at once with their own action; "Cancel" (or Escape) closes the
// screen. "Custom" opens the custom size screen.
//
// The library's new-drawing tile opens it with showPaperSettingsForNewDrawing.

#include "canvas/layerspanel/PaperChoices.h"
#include "canvas/layerspanel/PaperTileView.h"
#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {


class PaperSettingsViewController : public platform::ViewController {
public:
    using CompletionHandler = std::function<void(const PaperSettings&, PaperSettingsAction)>;

    std::string className() const override { return "PaperSettingsViewController"; }
    static std::shared_ptr<PaperSettingsViewController> paperSettingsViewController();

    CompletionHandler completionHandler;
    PaperChoices& choices() { return *choices_; }
    // Starts again from the last paper settings.
    void setupSettings();
    bool isCompact();

    // A tile tapped: its list (none for the narrow list) and index.
    void choose(std::optional<PaperChoices::List> list, std::size_t index);
    void validate();
    void cancel();
    // The custom size screen's answer.
    void applyCustomSize(double width, double height, double dpi);

    const std::vector<std::shared_ptr<PaperTileView>>& tiles() const { return tiles_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    // Return creates, Escape cancels, as the two buttons do.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    PaperSettingsViewController() = default;
    friend class platform::ViewController;

private:
    void reloadData();
    void close();
    std::optional<PaperChoices> choices_;
    std::vector<std::shared_ptr<PaperTileView>> tiles_;
    std::shared_ptr<platform::View> content_;
    bool builtCompact_ = false;
};

// Pushes the paper settings screen on the navigation stack of `from` (or presents it
// when there is none); the handler gets the paper and what to do once the drawing is
// made. The screen closes itself on cancel; after the handler it is the caller's to
// pop or dismiss (it does so when the handler is empty).
std::shared_ptr<PaperSettingsViewController> showPaperSettingsForNewDrawing(
    const std::shared_ptr<platform::ViewController>& from, PaperSettingsViewController::CompletionHandler handler);

}  // namespace lumigra
