/*
 * Builds a bar out of a card, an invisible anchor view and a column of buttons, and reads and
 * writes the current ruler held by the tool cases. A presenter first gives the bar its source view
 * and safe area; loading the view then makes the card, asks the subclass for its buttons through
 * populateStackView and places them with layoutButtons. Later changes of height, width or reduced
 * state go through layoutButtons again. Button actions reach the rest of the ruler screens through
 * the weakly held RulerScreens, so a bar shown without one still works but its Help button does
 * nothing.
 */
#include "rulers/bar/RulerBarViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/NamedColors.h"
#include "rulers/bar/RulerBarDetailViewController.h"
#include "rulers/bar/RulerBarListViewController.h"
#include "rulers/bar/RulerCard.h"
#include "rulers/model/RulerIdentifiers.h"
#include "ui/views/CardView.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

#include <map>

namespace lumigra {

std::shared_ptr<RulerBarViewController> RulerBarViewController::rulerBarViewControllerWithIdentifier(
    const std::string& identifier) {
    if (identifier == rulers::kRulerCase) return RulerBarListViewController::listViewController();
    return RulerBarDetailViewController::detailViewController(identifier);
}

// Identifiers missing from the table fall back to "rulers.main", the group that the list and the
// grid ruler share.
std::string RulerBarViewController::helpGroupIdentifier(const std::string& identifier) {
    static const std::map<std::string, std::string> groups = {
        {rulers::kRulerCase, "rulers.main"},      {rulers::kSymmetry, "rulers.symmetry"},
        {rulers::kStraightLine, "rulers.line"},   {rulers::kGraduated, "rulers.graduated"},
        {rulers::kGrid, "rulers.main"},           {rulers::kEllipse, "rulers.circle"},
        {rulers::kArc, "rulers.arc"},             {rulers::kSpline, "rulers.spline"},
        {rulers::kShape, "rulers.shape"},
    };
    const auto found = groups.find(identifier);
    return found == groups.end() ? "rulers.main" : found->second;
}

// Null when the current layout has no "rulers" case or the entry is of another type, so callers
// have to test the result.
std::shared_ptr<RulerCase> RulerBarViewController::rulerCase() const {
    const auto& cases = ToolCase::currentToolCases();
    const auto found = cases.find(rulers::kRulerCase);
    return found == cases.end() ? nullptr : std::dynamic_pointer_cast<RulerCase>(found->second);
}

// The case stores only an identifier; the ruler object is looked up from it on each call.
std::shared_ptr<Ruler> RulerBarViewController::currentRuler() const {
    auto rulers = rulerCase();
    return rulers && rulers->currentRuler ? Ruler::rulerWithIdentifier(*rulers->currentRuler) : nullptr;
}

void RulerBarViewController::setCurrentRuler(const std::shared_ptr<Ruler>& ruler) const {
    // Both display layouts' sets reach this case, so the choice survives a layout change.
    for (const auto* cases : {&ToolCase::iPadToolCases(), &ToolCase::iPhoneToolCases()}) {
        const auto found = cases->find(rulers::kRulerCase);
        if (found == cases->end()) continue;
        // A null ruler stores "no ruler". This changes the stored choice only: the engine and the
        // open screens follow when updateRuler is called.
        if (auto rulers = std::dynamic_pointer_cast<RulerCase>(found->second))
            rulers->currentRuler = ruler ? std::optional(ruler->identifier()) : std::nullopt;
    }
}

std::shared_ptr<RulerScreens> RulerBarViewController::screensOrNone() const { return screens.lock(); }

void RulerBarViewController::post(const char* name) { platform::NotificationCenter::defaultCenter().post(name, this); }

void RulerBarViewController::prepareForSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                  const platform::Rect& safeArea) {
    sourceView_ = sourceView;
    safeArea_ = safeArea;
    // Without a source view the anchor has no height and sits on the bar's bottom edge. barHeight_
    // is not set here; an override has to do that, as the guide bar does.
    anchorHeight_ = sourceView ? sourceView->bounds().height() : 0;
}

void RulerBarViewController::loadView() {
    auto root = platform::View::make();
    // A card: the rounded corners clip the buttons while a faint shadow lifts the bar
    // off the drawing.
    const auto background = platform::namedColor("tools.background.normal");
    auto card = makeRulerCard(background ? toViewColor(*background) : platform::ViewColor::white());
    card_ = card;
    root->addSubview(card_);
    anchorView_ = platform::View::make();
    anchorView_->setUserInteractionEnabled(false);
    root->addSubview(anchorView_);
    setView(root);
    // The card must exist by now, because addButton puts a button on screen only if there is a
    // card, and the view must be set, because layoutButtons returns early without it.
    populateStackView();
    layoutButtons();
}

void RulerBarViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserversForObject(this);
}

// The order of calls is the order from top to bottom. The bar owns the button and the button owns
// the action, so an action that needs the bar should capture it weakly or neither is freed.
void RulerBarViewController::addButton(const std::shared_ptr<RulerButton>& button, std::function<void()> action) {
    button->addAction([action = std::move(action)](platform::Control&) { action(); },
                      platform::ControlEventTouchUpInside);
    buttons_.push_back(button);
    if (card_) card_->contentView()->addSubview(button);
}

void RulerBarViewController::addHelpButton() {
    std::weak_ptr<RulerBarViewController> weak = std::static_pointer_cast<RulerBarViewController>(shared_from_this());
    addButton(RulerButton::rulerButtonForRuler(nullptr), [weak] {
        auto bar = weak.lock();
        if (auto screens = bar ? bar->screensOrNone() : nullptr) screens->presentHelpGroup(helpGroupIdentifier(bar->identifier_));
    });
}

// Buttons added afterwards have no frame until layoutButtons runs, so a rebuild ends with that
// call.
void RulerBarViewController::removeAllButtons() {
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
}

// Works before the view is loaded too: the flag is kept and loadView's own layout picks it up.
void RulerBarViewController::setReduced(bool reduced) {
    reduced_ = reduced;
    layoutButtons();
}

void RulerBarViewController::layoutButtons() {
    if (!isViewLoaded()) return;
    const platform::Size size = reduced_ ? reducedContentSize() : preferredContentSizeForBar();
    preferredContentSize = size;
    view()->setBounds({0, 0, size.width, size.height});
    card_->setFrame({0, 0, size.width, size.height});
    card_->contentView()->setFrame(card_->bounds());
    double y = 0;
    for (const auto& button : buttons_) {
        // Buttons keep the full bar width even when the bar is reduced, so the narrower card cuts
        // off the titles instead of squeezing them. With a height of 50 and a spacing of 1 they
        // start at 0, 51, 102 and so on.
        button->setFrame({0, y, rulerBarWidth(), buttonHeight()});
        y += buttonHeight() + kButtonSpacing;
    }
    // A strip of no width at the bottom-left corner, as tall as the source view: a bar 300 high
    // with a source 44 high puts it at y = 256.
    anchorView_->setFrame({0, size.height - anchorHeight_, 0, anchorHeight_});
}

}  // namespace lumigra
