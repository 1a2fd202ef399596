// Help cards and help bubbles of every screen, shown only as often as their display
// counters allow.

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Log.h"
#include "platform/view/core/Window.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/views/BubbleChildPresenter.h"

#include <limits>

namespace lumigra {

using platform::View;
using platform::ViewController;

namespace {

const platform::AssociationKey<std::shared_ptr<BubbleChildPresenter>> kBubbleChildPresenter{"bubbleChildPresenter"};

// Saves the counters on the store's queue; a failure is logged and the raised count
// stays in memory.
void saveCounters(const char* what) {
    auto& save = HelpServices::shared().saveCounters;
    if (!save) return;
    std::string kind = what;
    save([kind](platform::ErrorPtr error) {
        if (error)
            platform::logWarning("An error occured while trying to save persistent " + kind + " info: " +
                                 error->localizedDescription());
    });
}

}  // namespace

HelpServices& HelpServices::shared() {
    static HelpServices services;
    return services;
}

// --- help cards ---

bool ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(ViewController& receiver, const std::string& identifier) {
    auto& limit = HelpServices::shared().helpGroupDisplayLimit;
    return presentHelpGroupWithIdentifier(receiver, identifier, limit ? limit(identifier).value_or(0) : 0);
}

void ViewControllerUtils::presentHelpGroupWithIdentifier(ViewController& receiver, const std::string& identifier) {
    presentHelpGroupWithIdentifier(receiver, identifier, std::numeric_limits<std::int64_t>::max());
}

bool ViewControllerUtils::presentHelpGroupWithIdentifier(ViewController& receiver, const std::string& identifier,
                                                         std::int64_t ifDisplayCountLessThan) {
    auto& infoFor = HelpServices::shared().helpGroupInfo;
    auto info = infoFor ? infoFor(identifier) : nullptr;
    if (!info || info->displayCount() >= ifDisplayCountLessThan) return false;
    return presentHelpGroupWithInfo(receiver, info);
}

bool ViewControllerUtils::presentHelpGroupWithInfo(ViewController& receiver, const std::shared_ptr<HelpCounter>& info) {
    auto presented = receiver.presentedViewController();
    if (!presented) {
        auto& make = HelpServices::shared().helpGroupViewController;
        auto cards = make ? make(info) : nullptr;
        if (!cards) return false;
        // Counted before the card shows, and only when it does.
        info->increment();
        saveCounters("help group");
        useDefaultPresentation(*cards);
        receiver.presentViewController(cards, true);
        return true;
    }
    if (auto stack = std::dynamic_pointer_cast<StackViewController>(presented)) return presentHelpGroupWithInfo(*stack, info);
    // Another screen is up: no card now, and the caller hears so.
    return false;
}

// --- help bubbles ---

bool ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(ViewController& receiver, const std::string& identifier,
                                                                  const std::shared_ptr<View>& sourceView,
                                                                  std::uint64_t permittedArrowDirections,
                                                                  std::uint64_t permittedArrowPositions,
                                                                  std::optional<double> topMargin) {
    auto& limit = HelpServices::shared().helpBubbleDisplayLimit;
    return presentHelpBubbleWithIdentifier(receiver, identifier, limit ? limit(identifier).value_or(0) : 0, sourceView,
                                           permittedArrowDirections, permittedArrowPositions, topMargin);
}

bool ViewControllerUtils::presentHelpBubbleWithIdentifier(ViewController& receiver, const std::string& identifier,
                                                          std::int64_t ifDisplayCountLessThan,
                                                          const std::shared_ptr<View>& sourceView,
                                                          std::uint64_t permittedArrowDirections,
                                                          std::uint64_t permittedArrowPositions,
                                                          std::optional<double> topMargin) {
    auto& services = HelpServices::shared();
    auto info = services.helpBubbleInfo ? services.helpBubbleInfo(identifier) : nullptr;
    if (!info || info->displayCount() >= ifDisplayCountLessThan) return false;
    if (info->preventsDisplay() || bubbleChildPresenter(receiver)) return false;
    // Not counted either: nobody would see what it points at.
    if (sourceView && isUnderChildScreen(receiver, *sourceView)) return false;
    auto bubbleScreen = services.helpBubbleViewController ? services.helpBubbleViewController(info) : nullptr;
    if (!bubbleScreen) return false;
    info->increment();
    saveCounters("help bubble");

    auto self = std::static_pointer_cast<ViewController>(receiver.shared_from_this());
    auto presenter = BubbleChildPresenter::presenterWithPresentingViewController(self, bubbleScreen, sourceView);
    presenter->identifier = identifier;
    presenter->permittedArrowDirections = permittedArrowDirections;
    presenter->permittedArrowPositions = permittedArrowPositions;
    presenter->topMargin = topMargin.value_or(BubbleChildPresenter::defaultTopMargin());
    // Stored first: a bubble with no time on screen asks to be dismissed while presenting.
    setBubbleChildPresenter(receiver, presenter);
    presenter->presentAnimated(true);
    return true;
}

bool ViewControllerUtils::presentHelpBubbleStack(ViewController& receiver, const std::vector<HelpBubbleRequest>& requests) {
    // A screen with another presented over it (the gallery over the library at launch)
    // shows no bubble: nobody would see it, yet it would spend one of its showings.
    if (isUnderPresentedScreen(receiver)) return false;
    auto& services = HelpServices::shared();
    auto receiverView = receiver.view();
    // Source views are judged where they will be seen: a screen that came in before its
    // container had a size (a launch straight into a drawing) is laid out first.
    if (auto window = receiverView->window()) window->layoutIfNeeded();
    platform::Rect receiverRect = receiverView->convertRectTo(receiverView->bounds(), nullptr);
    for (auto& request : requests) {
        if (platform::DisplayTraits::isVerticalDisplay()) {
            auto info = services.helpBubbleInfo ? services.helpBubbleInfo(request.identifier) : nullptr;
            if (!info || !info->isIPhone()) continue;
        }
        if (auto& source = request.sourceView) {
            if (source->isHidden()) continue;
            if (!source->convertRectTo(source->bounds(), nullptr).intersects(receiverRect)) continue;
        }
        if (presentHelpBubbleIfNeededWithIdentifier(receiver, request.identifier, request.sourceView,
                                                    request.permittedArrowDirections, request.permittedArrowPositions))
            return true;
    }
    return false;
}

bool ViewControllerUtils::isUnderPresentedScreen(ViewController& receiver) {
    for (auto screen = receiver.self<ViewController>(); screen; screen = screen->parentViewController())
        if (screen->presentedViewController()) return true;
    return false;
}

namespace {
// The subview of `root` that holds `view` (itself when it is one), or null.
const View* branchOf(const View& view, const View* root) {
    const View* branch = &view;
    for (auto parent = view.superview(); parent; parent = parent->superview()) {
        if (parent.get() == root) return branch;
        branch = parent.get();
    }
    return nullptr;
}

std::size_t indexOf(const View* branch, const View& root) {
    const auto& subviews = root.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (subviews[i].get() == branch) return i;
    return subviews.size();
}
}  // namespace

bool ViewControllerUtils::isUnderChildScreen(ViewController& receiver, const View& sourceView) {
    if (!receiver.isViewLoaded()) return false;
    auto root = receiver.view();
    const View* sourceBranch = branchOf(sourceView, root.get());
    if (!sourceBranch) return false;
    const platform::Rect bounds = sourceView.bounds();
    const platform::Point centre = sourceView.convertPointTo(platform::Point(bounds.midX(), bounds.midY()), root.get());
    auto bubble = bubbleChildPresenter(receiver);
    auto bubbleScreen = bubble ? bubble->childViewController() : nullptr;
    for (const auto& child : receiver.childViewControllers()) {
        if (child == bubbleScreen || !child->isViewLoaded()) continue;
        auto panel = child->view();
        if (sourceView.isDescendantOfView(panel.get())) continue;
        // Only a panel in front of the source, and only where it takes touches itself:
        // the clear parts of a bar that lets touches through cover nothing.
        const View* panelBranch = branchOf(*panel, root.get());
        if (!panelBranch || indexOf(panelBranch, *root) <= indexOf(sourceBranch, *root)) continue;
        if (panel->hitTest(panel->convertPointFrom(centre, root.get()))) return true;
    }
    return false;
}

void ViewControllerUtils::keepHelpBubbleInSight(ViewController& receiver, const View* panel) {
    auto presenter = bubbleChildPresenter(receiver);
    auto bubble = presenter ? presenter->childViewController() : nullptr;
    if (!bubble || !bubble->isViewLoaded()) return;
    // Half under the panel, a bubble pointing at a control is neither read nor lets the
    // panel be used. One about the canvas itself (no source) tells of what the panel came
    // with, so it stays, above the panel.
    const bool overlaps = panel && panel->window() && presenter->sourceView &&
                          panel->convertRectTo(panel->bounds(), nullptr)
                              .intersects(bubble->view()->convertRectTo(bubble->view()->bounds(), nullptr));
    if (overlaps || (presenter->sourceView && isUnderChildScreen(receiver, *presenter->sourceView)))
        dismissHelpBubble(receiver);
    else
        presenter->bringToFront();
}

void ViewControllerUtils::dismissHelpBubble(ViewController& receiver) {
    auto presenter = bubbleChildPresenter(receiver);
    if (!presenter) return;
    setBubbleChildPresenter(receiver, nullptr);
    presenter->dismissAnimated(true);
}

void ViewControllerUtils::dismissHelpBubbleWithIdentifier(ViewController& receiver, const std::string& identifier) {
    if (presentedHelpBubbleIdentifier(receiver) == identifier) dismissHelpBubble(receiver);
}

std::optional<std::string> ViewControllerUtils::presentedHelpBubbleIdentifier(const ViewController& receiver) {
    auto presenter = bubbleChildPresenter(receiver);
    if (!presenter) return std::nullopt;
    return presenter->identifier;
}

std::shared_ptr<BubbleChildPresenter> ViewControllerUtils::bubbleChildPresenter(const ViewController& receiver) {
    auto slot = receiver.associated().get(kBubbleChildPresenter);
    return slot ? *slot : nullptr;
}

void ViewControllerUtils::setBubbleChildPresenter(ViewController& receiver, std::shared_ptr<BubbleChildPresenter> presenter) {
    if (presenter) receiver.associated().set(kBubbleChildPresenter, std::move(presenter));
    else receiver.associated().remove(kBubbleChildPresenter);
}

}  // namespace lumigra
