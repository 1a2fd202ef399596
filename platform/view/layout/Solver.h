#pragma once

// An incremental Cassowary solver: a dual simplex over a tableau of rows kept in basic
// form. Required constraints hold exactly (adding one that cannot hold throws
// UnsatisfiableConstraint and leaves the solver as it was); optional constraints add
// weighted error terms to the objective, so the heavier ones win a conflict. Edit
// variables take suggested values and re-solve with the dual simplex, cheaply, which
// is what dragging and animation need.

#include "platform/view/layout/SolverTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lumigra::platform::solver {

struct UnsatisfiableConstraint : std::runtime_error {
    UnsatisfiableConstraint() : std::runtime_error("unsatisfiable required constraint") {}
};
struct UnknownConstraint : std::runtime_error {
    UnknownConstraint() : std::runtime_error("unknown constraint") {}
};
struct DuplicateConstraint : std::runtime_error {
    DuplicateConstraint() : std::runtime_error("constraint added twice") {}
};
struct BadEditVariable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    void addConstraint(const Constraint& constraint);
    void removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // Edit variables must be optional (strength below required).
    void addEditVariable(const Variable& variable, double strength);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    void suggestValue(const Variable& variable, double value);

    // Writes the current solution into every variable the solver knows.
    void updateVariables();
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumigra::platform::solver
