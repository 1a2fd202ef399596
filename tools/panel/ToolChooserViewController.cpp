/*
 * Turns a case identifier into a ready chooser. A ChooserClass record stands for a class as a
 * plain value: a lookup in one of two maps, with a default kind behind it, finds the record, and
 * the record supplies both the instance and the answer to whether it opens with the tool bar. The
 * factory then sets the identifier, size class and case on the new instance before handing it out.
 * Records and tables are function-local statics, built on first use, so references to them can be
 * returned and kept.
 */
#include "tools/panel/ToolChooserViewController.h"

#include "app/config/Config.h"
#include "canvas/tools/ToolCase.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/panel/ToolPanelViewController.h"
#include "tools/toolbar/CompactToolBarViewController.h"
#include "ui/foundation/ObjectUtils.h"

namespace lumigra {

using namespace platform;

namespace {

using ChooserClass = ToolChooserViewController::ChooserClass;

// The base stands in the tables for the cases that have no chooser.
const ChooserClass& baseClass() {
    // The empty instantiate marks a case without a chooser, and the factory tests for it before
    // calling. The last member is still filled, so asking whether "rulers" opens by itself answers
    // false instead of calling an empty function.
    static const ChooserClass base{"ToolChooserViewController", nullptr, [] { return false; }};
    return base;
}

const ChooserClass& toolPanelClass() {
    // The panel is made without a case and as regular; the factory sets both on the result. That
    // has to happen before its view loads, because loadView builds the title and rows from the
    // case.
    static const ChooserClass panel{"ToolPanelViewController",
                                    [](const std::string&) { return std::shared_ptr<ToolChooserViewController>(ToolPanelViewController::make(nullptr, false)); },
                                    [] { return ToolPanelViewController::shouldBePresentedOnToolCaseChooserAppearance(); }};
    return panel;
}

const ChooserClass& fillPanelClass() {
    static const ChooserClass panel{
        "FillToolPanelViewController",
        [](const std::string&) {
            return std::shared_ptr<ToolChooserViewController>(FillToolPanelViewController::fillToolPanel(nullptr, "regular"));
        },
        [] { return FillToolPanelViewController::shouldBePresentedOnToolCaseChooserAppearance(); }};
    return panel;
}

const ChooserClass& compactBarClass() {
    static const ChooserClass bar{
        "CompactToolBarViewController",
        [](const std::string& identifier) {
            return std::shared_ptr<ToolChooserViewController>(
                CompactToolBarViewController::toolChooserViewControllerWithIdentifier(identifier));
        },
        [] { return CompactToolBarViewController::shouldBePresentedOnToolCaseChooserAppearance(); }};
    return bar;
}

// The result refers into the table or to the fallback itself, so both must outlive its use: pass
// the static records, not temporaries.
const ChooserClass& classIn(const ToolChooserViewController::ChooserClassTable& table, const ChooserClass& fallback,
                            const std::string& identifier) {
    auto it = table.find(identifier);
    return it == table.end() ? fallback : it->second;
}

}  // namespace

const ToolChooserViewController::ChooserClassTable& ToolChooserViewController::panelViewControllerClasses() {
    static const ChooserClassTable table{{"rulers", baseClass()},
                                         {"fill", fillPanelClass()},
                                         {"pattern", fillPanelClass()},
                                         {"text", fillPanelClass()},
                                         // The shapes are a fill case too, shown by the fill panel.
                                         {"shape", fillPanelClass()}};
    return table;
}

const ToolChooserViewController::ChooserClassTable& ToolChooserViewController::barViewControllerClasses() {
    // Just the rulers are listed, so "text", a fill panel in the other table, falls through to the
    // compact bar here.
    static const ChooserClassTable table{{"rulers", baseClass()}};
    return table;
}

const ChooserClass& ToolChooserViewController::defaultPanelViewControllerClass() { return toolPanelClass(); }

const ChooserClass& ToolChooserViewController::defaultBarViewControllerClass() { return compactBarClass(); }

const ChooserClass& ToolChooserViewController::panelViewControllerWithIdentifier(const std::string& identifier) {
    return classIn(panelViewControllerClasses(), defaultPanelViewControllerClass(), identifier);
}

const ChooserClass& ToolChooserViewController::barViewControllerWithIdentifier(const std::string& identifier) {
    return classIn(barViewControllerClasses(), defaultBarViewControllerClass(), identifier);
}

std::shared_ptr<ToolChooserViewController> ToolChooserViewController::toolChooserViewControllerWithIdentifier(
    const std::string& identifier, bool panel) {
    const ChooserClass& chooserClass =
        panel ? panelViewControllerWithIdentifier(identifier) : barViewControllerWithIdentifier(identifier);
    if (!chooserClass.instantiate)
        raiseMethodNotImplemented(chooserClass.name, "toolChooserViewControllerWithIdentifier:");
    auto chooser = chooserClass.instantiate(identifier);
    chooser->setIdentifier(identifier);
    // The size class follows the display, not the panel argument: a panel asked for on a vertical
    // display comes out compact. The call is virtual, which lets the tool panel update its own
    // compact flag.
    chooser->setPreferredSizeClass(Config::isVerticalDisplay() ? "compact" : "regular");
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(identifier);
    // An identifier that is not among the current cases is no error: the chooser gets a null case,
    // which a tool panel shows as an empty title and no rows.
    chooser->setToolCase(it == cases.end() ? nullptr : it->second);
    return chooser;
}

std::shared_ptr<ToolChooserViewController> ToolChooserViewController::toolChooserViewControllerWithIdentifier(
    const std::string& identifier) {
    return toolChooserViewControllerWithIdentifier(identifier, !Config::isVerticalDisplay());
}

bool ToolChooserViewController::identifierShouldBePresentedOnToolCaseChooserAppearing(const std::string& identifier) {
    // The panel table is asked whatever the display; for the default kind the tool panel's own
    // rule then answers false on a vertical one.
    return panelViewControllerWithIdentifier(identifier).shouldBePresentedOnToolCaseChooserAppearance();
}

std::string ToolChooserViewController::style() const { raiseMethodNotImplemented(className(), "style"); }

std::shared_ptr<View> ToolChooserViewController::anchorView() const { raiseMethodNotImplemented(className(), "anchorView"); }

}  // namespace lumigra
