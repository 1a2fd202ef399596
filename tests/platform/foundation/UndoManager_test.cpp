/*
 * Checks how registered changes are gathered into groups, undone and redone. A change made through
 * Counter registers its inverse; when the undo manager runs that inverse it goes through the same
 * setter, which registers the opposite change and so fills the other stack. With automatic
 * grouping a step stays open until the run loop finishes a pass, so the tests call runUntilIdle
 * wherever one step should end.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
// A value whose changes register their own inverse, as document edits do.
struct Counter {
    UndoManager& undo;
    int value = 0;
    void set(int v) {
        int old = value;
        // Registration comes before the assignment: if it throws, as it does outside a group, the
        // value is still unchanged. The action holds this, so the counter must be alive whenever
        // the action runs.
        undo.registerUndo(this, [this, old] { set(old); });
        value = v;
    }
};

struct UndoTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    RunLoop loop{clock};
    // Holds a pointer to the loop, and counter holds a reference to this manager, so the members
    // must stay declared in this order.
    UndoManager undo{&loop};
    Counter counter{undo};
};
}  // namespace

TEST_F(UndoTest, OneRunLoopPassIsOneUndoStep) {
    counter.set(1);
    counter.set(2);
    undo.setActionName("Paint");
    loop.runUntilIdle();  // closes the automatic group
    counter.set(3);
    loop.runUntilIdle();
    EXPECT_EQ(undo.undoCount(), 2u);

    undo.undo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_EQ(undo.undoActionName(), "Paint");
    // The group's inverses run newest first: set(1), then set(0). In the order of registration
    // they would end at 1.
    undo.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), "Paint");
    undo.redo();
    EXPECT_EQ(counter.value, 2);
    undo.redo();
    EXPECT_EQ(counter.value, 3);
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(counter.value, 2);
    counter.set(7);  // a new change drops the redo stack
    EXPECT_FALSE(undo.canRedo());
    undo.undo();  // undo closes the open automatic group first
    EXPECT_EQ(counter.value, 2);
}

TEST_F(UndoTest, NestedGroupsUndoAsTheirOutermostGroup) {
    undo.setGroupsByEvent(false);
    EXPECT_THROW(counter.set(1), Exception);  // outside any group without automatic grouping
    undo.beginUndoGrouping();
    counter.set(1);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    counter.set(2);
    undo.endUndoGrouping();
    counter.set(3);
    undo.endUndoGrouping();
    // The level is back to zero, so there is no group left to close.
    EXPECT_THROW(undo.endUndoGrouping(), Exception);
    EXPECT_EQ(undo.undoCount(), 1u);
    undo.undo();
    EXPECT_EQ(counter.value, 0);
    undo.redo();
    EXPECT_EQ(counter.value, 3);
}

TEST_F(UndoTest, RemovingATargetsActionsDropsGroupsLeftEmpty) {
    Counter other{undo};
    counter.set(1);
    loop.runUntilIdle();
    other.set(5);
    counter.set(2);
    loop.runUntilIdle();
    // The first step held only counter's action and disappears; the second keeps other's action,
    // so undoing it resets other to 0 and leaves counter at 2.
    undo.removeAllActionsWithTarget(&counter);
    EXPECT_EQ(undo.undoCount(), 1u);
    undo.undo();
    EXPECT_EQ(other.value, 0);
    EXPECT_EQ(counter.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoTest, LevelsOfUndoAndDisabledRegistrationAndNotifications) {
    undo.setLevelsOfUndo(2);
    for (int i = 1; i <= 4; ++i) {
        counter.set(i);
        loop.runUntilIdle();
    }
    // Only the steps to 3 and 4 remain; the older two were dropped.
    EXPECT_EQ(undo.undoCount(), 2u);
    undo.disableUndoRegistration();
    // Changes the value from 4 to 9 without a step. The undos below therefore set 3 and then 2,
    // the values recorded by the two remaining steps.
    counter.set(9);
    undo.enableUndoRegistration();
    EXPECT_EQ(undo.undoCount(), 2u);

    int didUndo = 0;
    auto o = NotificationCenter::defaultCenter().addObserver(UndoManager::DidUndoChangeNotification, &undo,
                                                             [&](const Notification&) { ++didUndo; });
    undo.undo();
    undo.undo();
    undo.undo();  // nothing left: no notification
    EXPECT_EQ(didUndo, 2);
    EXPECT_EQ(counter.value, 2);
}
