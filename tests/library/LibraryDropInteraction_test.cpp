// One delegate serving drops on several views through the drop wrapper.

#include "library/drop/LibraryDropInteraction.h"
#include "platform/view/core/View.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using platform::DropInteraction;
using platform::DropOperation;
using platform::DropSession;

// Drives two drop wrappers, made for two views but sharing one delegate, through the calls of a
// drop session. The delegate accepts each session, proposes a move and records the views it is
// given, so the test can tell which wrapper a drop came through. Releasing a wrapper, and then the
// delegate, comes last because the earlier checks need both alive.
struct Delegate : ExtendedDropDelegate {
    std::vector<const platform::View*> asked, dropped;
    bool canHandleSession(DropInteraction&, DropSession&, platform::View& view) override {
        asked.push_back(&view);
        return true;
    }
    platform::DropProposal sessionDidUpdate(DropInteraction&, DropSession&, platform::View&) override {
        return {DropOperation::Move};
    }
    void performDrop(DropInteraction&, DropSession&, platform::View& view) override { dropped.push_back(&view); }
};

TEST(LibraryDropInteraction, ForwardsWithTheViewAndHighlights) {
    auto delegate = std::make_shared<Delegate>();
    auto first = platform::View::make(), second = platform::View::make();
    auto a = LibraryDropInteraction::make(delegate, first);
    auto b = LibraryDropInteraction::make(delegate, second);
    std::vector<bool> highlights;
    a->highlightAction = [&](bool on) { highlights.push_back(on); };
    auto session = DropSession::forExternalItems({}, true);

    auto ia = a->dropInteraction();
    ASSERT_TRUE(ia->canHandleSession(*ia, *session));
    ia->sessionDidEnter(*ia, *session);
    EXPECT_EQ(ia->sessionDidUpdate(*ia, *session).operation, DropOperation::Move);
    ia->sessionDidExit(*ia, *session);
    ia->sessionDidEnter(*ia, *session);
    ia->performDrop(*ia, *session);
    ia->sessionDidEnd(*ia, *session);
    auto ib = b->dropInteraction();
    ib->performDrop(*ib, *session);
    // Enter gives true and exit false; the second enter gives true, and the drop with the
    // session's end adds a single false between them. The drop through ib adds nothing, since only
    // a has a highlightAction.
    EXPECT_EQ(highlights, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(delegate->dropped, (std::vector<const platform::View*>{first.get(), second.get()}));

    // Releasing one wrapper removes only its own interaction.
    a.reset();
    EXPECT_TRUE(DropInteraction::interactions(*first).empty());
    EXPECT_EQ(DropInteraction::interactions(*second).size(), 1u);

    // Without a delegate every session is refused and a late update cancels.
    delegate.reset();
    // Refusal here means the wrapper does not keep the delegate alive: the test held it, and its
    // reset is enough to end it.
    EXPECT_FALSE(ib->canHandleSession(*ib, *session));
    EXPECT_EQ(ib->sessionDidUpdate(*ib, *session).operation, DropOperation::Cancel);
}

}  // namespace
}  // namespace lumigra::library
