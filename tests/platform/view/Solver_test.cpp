/*
 * Checks a linear constraint solver through small systems whose answers can be worked out by hand.
 * Each test builds expressions over variables, adds them as equalities or bounds, calls
 * updateVariables and only then reads the values. Required constraints must hold, while weaker
 * ones are wishes that yield to them and to heavier wishes. Later tests change a live solver by
 * refusing, suggesting or removing, and expect the rest of the system to stay consistent.
 */
#include "platform/view/layout/Solver.h"

#include <gtest/gtest.h>

using namespace lumigra::platform::solver;

namespace {
// The relation compares the whole expression with zero, so a constant moves to the left with its
// sign turned: ge(Expression(w) - 50) means w >= 50.
Constraint eq(Expression e, double s = strength::required) { return {std::move(e), Relation::Equal, s}; }
Constraint ge(Expression e, double s = strength::required) { return {std::move(e), Relation::GreaterOrEqual, s}; }
Constraint le(Expression e, double s = strength::required) { return {std::move(e), Relation::LessOrEqual, s}; }
}  // namespace

// A row of two boxes in a 300-wide container: left margin 20, gap 10, equal widths,
// right margin 20 → widths 125, second box at 155.
TEST(Solver, SolvesHandLaidRowOfEqualBoxes) {
    Solver s;
    Variable x1, w1, x2, w2;
    s.addConstraint(eq(Expression(x1) - 20));
    s.addConstraint(eq(Expression(x2) - x1 - w1 - 10));
    s.addConstraint(eq(Expression(w1) - w2));
    // Closes the row at the right edge: 20 + w + 10 + w + 20 = 300 leaves w = 125.
    s.addConstraint(eq(Expression(300) - x2 - w2 - 20));
    s.updateVariables();
    EXPECT_NEAR(x1.value(), 20, 1e-9);
    EXPECT_NEAR(w1.value(), 125, 1e-9);
    EXPECT_NEAR(x2.value(), 155, 1e-9);
    EXPECT_NEAR(w2.value(), 125, 1e-9);
}

TEST(Solver, InequalitiesBoundOptionalPreferences) {
    Solver s;
    Variable w;
    s.addConstraint(ge(Expression(w) - 50));
    s.addConstraint(le(Expression(w) - 80));
    s.addConstraint(eq(Expression(w) - 200, strength::fromPriority(750)));  // wants 200, capped at 80
    s.updateVariables();
    EXPECT_NEAR(w.value(), 80, 1e-9);
    s.addConstraint(eq(Expression(w) - 10, strength::fromPriority(999)));  // stronger wish: as low as allowed
    s.updateVariables();
    EXPECT_NEAR(w.value(), 50, 1e-9);
}

TEST(Solver, HeavierOptionalConstraintWinsConflict) {
    Solver s;
    Variable x;
    s.addConstraint(eq(Expression(x) - 100, strength::fromPriority(250)));
    // Both wishes cannot hold, and x must land on 40 itself, not somewhere between 40 and 100.
    s.addConstraint(eq(Expression(x) - 40, strength::fromPriority(750)));
    s.updateVariables();
    EXPECT_NEAR(x.value(), 40, 1e-9);
}

TEST(Solver, RefusedRequiredConstraintLeavesSolutionIntact) {
    Solver s;
    Variable x, y;
    s.addConstraint(eq(Expression(x) - 10));
    s.addConstraint(eq(Expression(y) - x - 5));
    // x is already fixed at 10 and y at 15, so both additions contradict required constraints and
    // must throw without leaving a trace.
    EXPECT_THROW(s.addConstraint(eq(Expression(x) - 20)), UnsatisfiableConstraint);
    EXPECT_THROW(s.addConstraint(ge(Expression(y) - 100)), UnsatisfiableConstraint);
    s.updateVariables();
    EXPECT_NEAR(x.value(), 10, 1e-9);
    EXPECT_NEAR(y.value(), 15, 1e-9);
    // Still usable afterwards.
    Variable z;
    s.addConstraint(eq(Expression(z) - Expression(y) * 2));
    s.updateVariables();
    EXPECT_NEAR(z.value(), 30, 1e-9);
}

TEST(Solver, EditVariablesFollowSuggestionsWithinBounds) {
    Solver s;
    Variable left, width, right;
    s.addConstraint(eq(Expression(right) - left - width));
    s.addConstraint(ge(Expression(left)));
    s.addConstraint(le(Expression(right) - 400));
    // At 999 the width outranks the edit of left at 750, which decides who yields once right
    // reaches its bound.
    s.addConstraint(eq(Expression(width) - 100, strength::fromPriority(999)));
    s.addEditVariable(left, strength::fromPriority(750));
    s.suggestValue(left, 120);
    s.updateVariables();
    EXPECT_NEAR(left.value(), 120, 1e-9);
    EXPECT_NEAR(right.value(), 220, 1e-9);
    // right would pass 400: the required bound holds and the weaker edit gives way to
    // the stronger width.
    s.suggestValue(left, 350);
    s.updateVariables();
    EXPECT_NEAR(right.value(), 400, 1e-9);
    EXPECT_NEAR(left.value(), 300, 1e-9);
    EXPECT_NEAR(width.value(), 100, 1e-9);
    // The required left >= 0 stops this suggestion at 0.
    s.suggestValue(left, -30);
    s.updateVariables();
    EXPECT_NEAR(left.value(), 0, 1e-9);
    s.removeEditVariable(left);
    EXPECT_FALSE(s.hasEditVariable(left));
    EXPECT_THROW(s.suggestValue(left, 5), BadEditVariable);
}

TEST(Solver, IncrementalRemovalRestoresEarlierSolution) {
    Solver s;
    Variable x;
    // Held in variables because removal and lookup need the same constraint that was added.
    Constraint weak = eq(Expression(x) - 10, strength::fromPriority(250));
    Constraint strong = eq(Expression(x) - 30, strength::fromPriority(750));
    Constraint floor = ge(Expression(x) - 50);
    s.addConstraint(weak);
    s.addConstraint(strong);
    s.addConstraint(floor);
    s.updateVariables();
    EXPECT_NEAR(x.value(), 50, 1e-9);
    // Without the bound at 50, the 750 wish for 30 beats the 250 wish for 10.
    s.removeConstraint(floor);
    s.updateVariables();
    EXPECT_NEAR(x.value(), 30, 1e-9);
    s.removeConstraint(strong);
    s.updateVariables();
    EXPECT_NEAR(x.value(), 10, 1e-9);
    EXPECT_FALSE(s.hasConstraint(strong));
    EXPECT_THROW(s.removeConstraint(strong), UnknownConstraint);
    // weak was never removed, so adding it again counts as a duplicate.
    EXPECT_THROW(s.addConstraint(weak), DuplicateConstraint);
}
