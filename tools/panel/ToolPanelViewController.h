#pragma once

// The panel of one drawing case's tools: the case's name, then one row per tool with its
// name, its tip (a line on what it does) and a live sample of its stroke with the tool's
// stored settings, the current tool's row selected. Beside the tool bar it is a card that
// points at the case's button (the anchor the card is hung from is chosen so it stays in
// the window); on a narrow window it rises from the bottom. Picking a row makes its tool
// the case's current tool and closes the panel.

#include "canvas/tools/ToolCase.h"
#include "tools/panel/ToolChooserViewController.h"
#include "ui/views/DragDownToClose.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class Button;
class Label;
}

class ToolPanelButton;

// Where the card hangs from its button: the offset of the button's centre below the
// card's top, and whether the card fits (0), sticks out at the top (1) or the bottom (2).
struct ToolPanelAnchor {
    double anchor = -1;
    int strategy = 0;
    double overflow = 0;
};

class ToolPanelViewController : public ToolChooserViewController {
public:
    static constexpr double kRowHeight = 65;
    static constexpr double kWidth = 300;

    static std::shared_ptr<ToolPanelViewController> make(const std::shared_ptr<ToolCase>& toolCase, bool compact);
    ~ToolPanelViewController() override;
    std::string className() const override { return "ToolPanelViewController"; }
    // Beside the tool bar a case's tools come back with the bar; on a narrow window they
    // wait to be asked for.
    static bool shouldBePresentedOnToolCaseChooserAppearance();

    std::string style() const override { return "panel"; }
    std::shared_ptr<platform::View> anchorView() const override;
    // A compact panel rises from the bottom edge instead of hanging beside the tool bar.
    void setPreferredSizeClass(const std::string& sizeClass) override;
    bool isCompact() const { return compact_; }
    // The case's elements of type "tool", in order.
    std::vector<std::shared_ptr<BasicTool>> tools() const;
    double bottomMargin() const { return compact_ ? 90 : 20; }
    // Width 300; the title row, a row per tool when there are two or more, the margin.
    platform::Size preferredSize() const;

    // Tries the offsets 2, 1, 3 and 4 rows below the card's top (skipping those beyond
    // the card) for a card of the height whose button's centre is at centreY in a safe
    // area of the given height: the first that fits, else the one that sticks out least.
    static ToolPanelAnchor chooseAnchor(double height, double centreY, double safeHeight);
    void prepareForSourceView(double centreY, double safeHeight);
    const ToolPanelAnchor& anchor() const { return anchor_; }
    // The card's rounded corners (1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right):
    // beside the tool bar the edge against the bar stays square, except the corner that
    // sticks out past the button it points at (11 at the top, 14 at the bottom, else 10);
    // a compact panel rounds its top corners (3).
    unsigned cornerMask() const;

    const std::vector<std::shared_ptr<ToolPanelButton>>& rows() const { return rows_; }
    // A tap on a row: its tool becomes the case's current tool, the panel announces it
    // (ToolChooserToolDidChangeNotification, which its presenter turns into a tool load)
    // and asks to close. A tap on the row already picked in this showing does nothing;
    // the current tool's row, drawn selected as the panel opens, is not a pick yet, so a
    // first tap on it loads the tool again. A row's sample follows changes of its tool's
    // stored settings.
    void selectRow(std::size_t index);
    std::function<void()> dismissRequested;
    // The "?" of a case that offers help (its help option): the case's help group.
    const std::shared_ptr<platform::Button>& helpButton() const { return helpButton_; }
    std::optional<std::string> helpGroupIdentifier() const;
    void help();
    // Compact panels close when dragged or swiped down (the notch says so); the rows
    // still take taps. None before the view loads.
    const DragDownToClose* dragDownToClose() const { return dragDown_.get(); }

    void loadView() override;

private:
    ToolPanelViewController() = default;
    friend class platform::ViewController;
    void placeViews();

    bool compact_ = false;
    ToolPanelAnchor anchor_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> helpButton_;
    std::unique_ptr<DragDownToClose> dragDown_;
    std::vector<std::shared_ptr<ToolPanelButton>> rows_;
    std::optional<std::size_t> pickedRow_;
    int settingsObserver_ = -1;
};

}  // namespace lumigra
