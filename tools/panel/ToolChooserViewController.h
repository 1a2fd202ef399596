#pragma once

// What shows the tools of one case over the canvas: the tool panel of a drawing case, the
// fill panel of the fills, or on a narrow window the compact tool bar of a case. They share
// the case they were made for, the size class they are laid out for, and one factory that
// picks the kind of chooser for a case and a form (a panel, or a bar on a narrow window)
// from two tables. The rulers have no chooser: the ruler button opens the ruler bar.

#include "canvas/presenters/CanvasChildViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumigra {

namespace platform {
class View;
}

class ToolCase;

class ToolChooserViewController : public CanvasChildViewController {
public:
    // A kind of chooser as the tables hold it: its name, how it makes an instance for a case
    // (none for the base, which cannot be made; the compact bars differ by case) and whether
    // it opens when the tool bar appears.
    struct ChooserClass {
        std::string name;
        std::function<std::shared_ptr<ToolChooserViewController>(const std::string& identifier)> instantiate;
        std::function<bool()> shouldBePresentedOnToolCaseChooserAppearance;
    };
    using ChooserClassTable = std::map<std::string, ChooserClass>;

    // The tables, by case identifier, and the kinds for every case they do not name.
    static const ChooserClassTable& panelViewControllerClasses();
    static const ChooserClassTable& barViewControllerClasses();
    static const ChooserClass& defaultPanelViewControllerClass();
    static const ChooserClass& defaultBarViewControllerClass();
    static const ChooserClass& panelViewControllerWithIdentifier(const std::string& identifier);
    static const ChooserClass& barViewControllerWithIdentifier(const std::string& identifier);

    // The chooser of a case in panel or bar form, with its identifier, the size class of the
    // display and the case of that identifier among the current cases. The rulers raise
    // the not-implemented exception.
    static std::shared_ptr<ToolChooserViewController> toolChooserViewControllerWithIdentifier(
        const std::string& identifier, bool panel);
    // The panel form on a wide display, the bar form on a narrow (vertical) one.
    static std::shared_ptr<ToolChooserViewController> toolChooserViewControllerWithIdentifier(
        const std::string& identifier);
    // Whether the panel of that case opens by itself when the tool bar comes on screen.
    static bool identifierShouldBePresentedOnToolCaseChooserAppearing(const std::string& identifier);

    std::string className() const override { return "ToolChooserViewController"; }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }
    // "regular" beside the tool bar, "compact" on a narrow window.
    const std::string& preferredSizeClass() const { return preferredSizeClass_; }
    virtual void setPreferredSizeClass(const std::string& sizeClass) { preferredSizeClass_ = sizeClass; }
    const std::shared_ptr<ToolCase>& toolCase() const { return toolCase_; }
    void setToolCase(const std::shared_ptr<ToolCase>& toolCase) { toolCase_ = toolCase; }

    // "panel" or "bar": how a narrow window places it. The base has none.
    virtual std::string style() const;
    // The view lined up with the button the chooser belongs to. The base has none.
    virtual std::shared_ptr<platform::View> anchorView() const;

protected:
    ToolChooserViewController() = default;
    friend class platform::ViewController;

    std::string identifier_;
    std::string preferredSizeClass_ = "regular";
    std::shared_ptr<ToolCase> toolCase_;
};

}  // namespace lumigra
