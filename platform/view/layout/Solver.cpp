/*
 * Solves linear constraints incrementally with the simplex method, in the style of the Cassowary
 * algorithm: required ones must hold, and the weighted errors of optional ones are made as small
 * as possible. Adding turns a constraint into a row, brings it into the tableau and optimizes;
 * removing pivots its marker out and optimizes again. A new value for an edit variable shifts only
 * constants, which the dual simplex then repairs. Each successful change leaves the tableau at an
 * optimum, so updateVariables() merely copies values out.
 */
#include "platform/view/layout/Solver.h"

#include <cmath>
#include <limits>

namespace lumigra::platform::solver {

// Each 150 points of priority multiply the weight by ten: 150 gives 10, 300 gives 100, 750 gives
// 100000. The weights share one sum, so many errors of low priority can outweigh one of higher
// priority. Priorities below 1 count as 1.
double strength::fromPriority(double priority) {
    if (priority >= 1000) return required;
    return std::pow(10.0, std::max(1.0, priority) / 150.0);
}

namespace {

constexpr double kEpsilon = 1e-8;
bool nearZero(double v) { return std::abs(v) < kEpsilon; }

// External symbols stand for variables and may take any sign; slack and error symbols must stay at
// zero or above. Dummies mark required equalities and are fixed at zero, so the optimizer may not
// choose them to enter the basis.
enum class SymbolType { Invalid, External, Slack, Error, Dummy };

struct Symbol {
    std::uint64_t id = 0;
    SymbolType type = SymbolType::Invalid;
    bool valid() const { return type != SymbolType::Invalid; }
    friend bool operator<(const Symbol& a, const Symbol& b) { return a.id < b.id; }
    friend bool operator==(const Symbol& a, const Symbol& b) { return a.id == b.id; }
};

// constant + Σ coefficient × symbol, in basic form for the row's own symbol.
struct Row {
    std::map<Symbol, double> cells;
    double constant = 0;

    double add(double v) { return constant += v; }
    void insert(const Symbol& s, double coefficient = 1) {
        double& c = cells[s];
        c += coefficient;
        if (nearZero(c)) cells.erase(s);
    }
    void insert(const Row& other, double coefficient = 1) {
        constant += other.constant * coefficient;
        for (const auto& [s, c] : other.cells) insert(s, c * coefficient);
    }
    void remove(const Symbol& s) { cells.erase(s); }
    void reverseSign() {
        constant = -constant;
        for (auto& [s, c] : cells) c = -c;
    }
    // Solves the row (= 0) for `s`, which must be in it.
    void solveFor(const Symbol& s) {
        // For -10 + 2w + s = 0 solved for w, the factor is -1/2, which leaves w = 5 - 0.5s.
        double coefficient = -1.0 / cells.at(s);
        cells.erase(s);
        constant *= coefficient;
        for (auto& [sym, c] : cells) c *= coefficient;
    }
    // lhs = this row → this row solved for rhs.
    void solveFor(const Symbol& lhs, const Symbol& rhs) {
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    double coefficientFor(const Symbol& s) const {
        auto it = cells.find(s);
        return it == cells.end() ? 0.0 : it->second;
    }
    void substitute(const Symbol& s, const Row& row) {
        auto it = cells.find(s);
        if (it == cells.end()) return;
        double c = it->second;
        cells.erase(it);
        insert(row, c);
    }
};

// Lets a constraint be found again after pivots have spread it over the tableau. The marker is a
// symbol made for this constraint alone; other is valid only for optional constraints, where it is
// an error symbol.
struct Tag {
    Symbol marker, other;
};

struct EditInfo {
    Tag tag;
    Constraint constraint;
    double constant = 0;
    Variable variable;
};

}  // namespace

// A key of rows is a basic symbol, and its row gives it in terms of nonbasic symbols, which stand
// at zero; the row's constant is therefore its present value. Basic slack and error symbols need
// constants of zero or more, and the pivot rules below work to keep that true.
struct Solver::Impl {
    std::map<const void*, std::pair<Constraint, Tag>> constraints;
    std::vector<const void*> constraintOrder;  // for rebuilding after a failed add
    std::map<Symbol, Row> rows;
    std::map<const void*, std::pair<Variable, Symbol>> variables;
    std::map<const void*, EditInfo> edits;
    std::vector<Symbol> infeasible;
    Row objective;
    std::unique_ptr<Row> artificial;
    std::uint64_t nextId = 1;

    Symbol makeSymbol(SymbolType type) { return Symbol{nextId++, type}; }

    Symbol variableSymbol(const Variable& v) {
        auto it = variables.find(v.id());
        if (it != variables.end()) return it->second.second;
        Symbol s = makeSymbol(SymbolType::External);
        variables.emplace(v.id(), std::make_pair(v, s));
        return s;
    }

    Row createRow(const Constraint& c, Tag& tag) {
        const Expression& e = c.expression();
        Row row;
        row.constant = e.constant;
        for (const auto& term : e.terms) {
            if (nearZero(term.coefficient)) continue;
            Symbol s = variableSymbol(term.variable);
            // A basic variable may not appear inside another row, so its own row goes in instead.
            // With w = 50 - d already solved, w - 40 ≤ 0 starts as 10 - d.
            auto it = rows.find(s);
            if (it != rows.end()) row.insert(it->second, term.coefficient);
            else row.insert(s, term.coefficient);
        }
        switch (c.relation()) {
        case Relation::LessOrEqual:
        case Relation::GreaterOrEqual: {
            // An optional w ≤ 80 becomes w - 80 + slack - error = 0, so w = 80 - slack + error:
            // the error is the excess over 80 and costs its strength per unit. GreaterOrEqual
            // flips both signs.
            double coefficient = c.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
            Symbol slack = makeSymbol(SymbolType::Slack);
            tag.marker = slack;
            row.insert(slack, coefficient);
            if (!c.isRequired()) {
                Symbol error = makeSymbol(SymbolType::Error);
                tag.other = error;
                row.insert(error, -coefficient);
                objective.insert(error, c.strength());
            }
            break;
        }
        case Relation::Equal:
            if (!c.isRequired()) {
                Symbol plus = makeSymbol(SymbolType::Error), minus = makeSymbol(SymbolType::Error);
                tag.marker = plus;
                tag.other = minus;
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective.insert(plus, c.strength());
                objective.insert(minus, c.strength());
            } else {
                Symbol dummy = makeSymbol(SymbolType::Dummy);
                tag.marker = dummy;
                row.insert(dummy);
            }
            break;
        }
        if (row.constant < 0) row.reverseSign();
        return row;
    }

    // Picks the symbol the new row is solved for. A variable may take any sign, so it fits; a
    // slack or error needs a negative coefficient, as in 10 - 2s = 0, where s = 5 is allowed. An
    // optional constraint brings two fresh symbols of opposite sign, so one of them qualifies and
    // it is never refused as unsatisfiable.
    static Symbol chooseSubject(const Row& row, const Tag& tag) {
        for (const auto& [s, c] : row.cells)
            if (s.type == SymbolType::External) return s;
        auto pivotable = [](const Symbol& s) { return s.type == SymbolType::Slack || s.type == SymbolType::Error; };
        if (pivotable(tag.marker) && row.coefficientFor(tag.marker) < 0) return tag.marker;
        if (pivotable(tag.other) && row.coefficientFor(tag.other) < 0) return tag.other;
        return {};
    }

    static bool allDummies(const Row& row) {
        for (const auto& [s, c] : row.cells)
            if (s.type != SymbolType::Dummy) return false;
        return true;
    }

    static Symbol anyPivotableSymbol(const Row& row) {
        for (const auto& [s, c] : row.cells)
            if (s.type == SymbolType::Slack || s.type == SymbolType::Error) return s;
        return {};
    }

    void substitute(const Symbol& symbol, const Row& row) {
        for (auto& [s, r] : rows) {
            r.substitute(symbol, row);
            if (s.type != SymbolType::External && r.constant < 0) infeasible.push_back(s);
        }
        objective.substitute(symbol, row);
        if (artificial) artificial->substitute(symbol, row);
    }

    // A negative cost means that raising the symbol lowers the objective. Taking the lowest id,
    // with ties in leavingRow() also going to the lowest, follows Bland's rule against endless
    // cycling.
    static Symbol enteringSymbol(const Row& objective) {
        for (const auto& [s, c] : objective.cells)
            if (s.type != SymbolType::Dummy && c < 0) return s;
        return {};
    }

    // Only a negative coefficient limits how far the entering symbol can rise. With a = 6 - 2e and
    // b = 10 - e the ratios are 3 and 10, so a leaves: past 3 it would turn negative. Variables
    // may do so, hence their rows are skipped.
    std::map<Symbol, Row>::iterator leavingRow(const Symbol& entering) {
        double ratio = std::numeric_limits<double>::max();
        auto found = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (it->first.type == SymbolType::External) continue;
            double c = it->second.coefficientFor(entering);
            if (c < 0) {
                double r = -it->second.constant / c;
                if (r < ratio) {
                    ratio = r;
                    found = it;
                }
            }
        }
        return found;
    }

    // The target must be a row that substitute() rewrites, the objective or the artificial row;
    // with a copy, the same symbol would be chosen again after each pivot.
    void optimize(const Row& target) {
        for (;;) {
            Symbol entering = enteringSymbol(target);
            if (!entering.valid()) return;
            auto it = leavingRow(entering);
            if (it == rows.end()) throw std::runtime_error("constraint objective is unbounded");
            Symbol leaving = it->first;
            Row row = std::move(it->second);
            rows.erase(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
    }

    // The leaving row has a negative constant, so the entering symbol needs a positive coefficient
    // to lift it. The smallest cost ratio keeps the other costs from turning negative, which would
    // lose the optimum.
    Symbol dualEnteringSymbol(const Row& row) const {
        Symbol entering;
        double ratio = std::numeric_limits<double>::max();
        for (const auto& [s, c] : row.cells) {
            if (c > 0 && s.type != SymbolType::Dummy) {
                double r = objective.coefficientFor(s) / c;
                if (r < ratio) {
                    ratio = r;
                    entering = s;
                }
            }
        }
        return entering;
    }

    void dualOptimize() {
        while (!infeasible.empty()) {
            Symbol leaving = infeasible.back();
            infeasible.pop_back();
            auto it = rows.find(leaving);
            // substitute() queues symbols during ordinary pivots as well, so an entry may be
            // stale: its row may have left the basis or recovered since.
            if (it == rows.end() || nearZero(it->second.constant) || it->second.constant >= 0) continue;
            Symbol entering = dualEnteringSymbol(it->second);
            if (!entering.valid()) throw std::runtime_error("dual optimisation failed");
            Row row = std::move(it->second);
            rows.erase(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
    }

    // Serves required constraints without a usable subject. An extra symbol takes up the row's
    // whole amount and is then minimized; the constraint can hold if it reaches zero. With w fixed
    // at 50, a required w ≤ 40 gives 10 - d + s: the dummy d may not enter and s would only add,
    // so 10 remains and the constraint is refused.
    bool addWithArtificialVariable(const Row& row) {
        Symbol art = makeSymbol(SymbolType::Slack);
        rows[art] = row;
        artificial = std::make_unique<Row>(row);
        optimize(*artificial);
        bool success = nearZero(artificial->constant);
        artificial.reset();
        auto it = rows.find(art);
        if (it != rows.end()) {
            Row basic = std::move(it->second);
            rows.erase(it);
            if (basic.cells.empty()) return success;
            Symbol entering = anyPivotableSymbol(basic);
            if (!entering.valid()) return false;
            basic.solveFor(art, entering);
            substitute(entering, basic);
            rows[entering] = std::move(basic);
        }
        for (auto& [s, r] : rows) r.remove(art);
        objective.remove(art);
        return success;
    }

    void add(const Constraint& c) {
        Tag tag;
        Row row = createRow(c, tag);
        Symbol subject = chooseSubject(row, tag);
        if (!subject.valid() && allDummies(row)) {
            // Only dummies remain when earlier required equalities already fix the new one's
            // variables. With w fixed at 50, another w = 50 leaves 0 and is merely redundant,
            // while w = 60 leaves 10 and contradicts.
            if (!nearZero(row.constant)) throw UnsatisfiableConstraint();
            subject = tag.marker;
        }
        if (!subject.valid()) {
            if (!addWithArtificialVariable(row)) throw UnsatisfiableConstraint();
        } else {
            row.solveFor(subject);
            substitute(subject, row);
            rows[subject] = std::move(row);
        }
        constraints[c.id()] = {c, tag};
        optimize(objective);
    }

    // While an error symbol is basic, the objective carries its row's terms in its place, so the
    // strength has to come off those terms.
    void removeMarkerEffects(const Symbol& marker, double strength) {
        auto it = rows.find(marker);
        if (it != rows.end()) objective.insert(it->second, -strength);
        else objective.insert(marker, -strength);
    }

    // Chooses the row that gives way so that the marker can become basic and be dropped. Slack and
    // error rows with a negative coefficient come first, by smallest ratio, because that pivot
    // keeps the other constants from going negative; a variable's row is the last resort.
    std::map<Symbol, Row>::iterator markerLeavingRow(const Symbol& marker) {
        const double dmax = std::numeric_limits<double>::max();
        double r1 = dmax, r2 = dmax;
        auto first = rows.end(), second = rows.end(), third = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            double c = it->second.coefficientFor(marker);
            if (c == 0) continue;
            if (it->first.type == SymbolType::External) {
                third = it;
            } else if (c < 0) {
                double r = -it->second.constant / c;
                if (r < r1) { r1 = r; first = it; }
            } else {
                double r = it->second.constant / c;
                if (r < r2) { r2 = r; second = it; }
            }
        }
        if (first != rows.end()) return first;
        if (second != rows.end()) return second;
        return third;
    }

    void remove(const Constraint& c) {
        auto found = constraints.find(c.id());
        if (found == constraints.end()) throw UnknownConstraint();
        Tag tag = found->second.second;
        constraints.erase(found);
        // The costs must come off before the marker's row is dropped, while the objective can
        // still be matched to the present basis.
        if (tag.marker.type == SymbolType::Error) removeMarkerEffects(tag.marker, c.strength());
        if (tag.other.type == SymbolType::Error) removeMarkerEffects(tag.other, c.strength());
        auto it = rows.find(tag.marker);
        if (it != rows.end()) {
            rows.erase(it);
        } else {
            auto leaving = markerLeavingRow(tag.marker);
            if (leaving == rows.end()) throw std::runtime_error("failed to find a leaving row");
            Symbol symbol = leaving->first;
            Row row = std::move(leaving->second);
            rows.erase(leaving);
            row.solveFor(symbol, tag.marker);
            substitute(tag.marker, row);
        }
        optimize(objective);
    }
};

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;

void Solver::addConstraint(const Constraint& c) {
    if (impl_->constraints.count(c.id())) throw DuplicateConstraint();
    try {
        impl_->add(c);
        impl_->constraintOrder.push_back(c.id());
    } catch (const UnsatisfiableConstraint&) {
        // The simplex may have pivoted before failing: rebuild the tableau from the
        // constraints that were in it, so a refused constraint leaves no trace.
        std::vector<Constraint> kept;
        for (const void* id : impl_->constraintOrder) kept.push_back(impl_->constraints.at(id).first);
        auto edits = impl_->edits;
        auto fresh = std::make_unique<Impl>();
        fresh->nextId = impl_->nextId;
        impl_ = std::move(fresh);
        for (const auto& k : kept) {
            impl_->add(k);
            impl_->constraintOrder.push_back(k.id());
        }
        for (auto& [id, info] : edits) {
            EditInfo copy = info;
            copy.tag = impl_->constraints.at(info.constraint.id()).second;
            // The rebuilt tableau has this edit at zero again, so the remembered constant is reset
            // and the value suggested anew; otherwise the delta would come out as zero and the
            // edit would be lost.
            double value = copy.constant;
            copy.constant = 0;
            impl_->edits[id] = copy;
            suggestValue(copy.variable, value);
        }
        throw;
    }
}

void Solver::removeConstraint(const Constraint& c) {
    impl_->remove(c);
    std::erase(impl_->constraintOrder, c.id());
}

bool Solver::hasConstraint(const Constraint& c) const { return impl_->constraints.count(c.id()) > 0; }

void Solver::addEditVariable(const Variable& v, double strength) {
    if (impl_->edits.count(v.id())) throw BadEditVariable("edit variable added twice");
    // An edit has to be able to yield, and suggestValue() moves it through a pair of error
    // symbols, which a required equality does not have.
    if (strength == strength::required) throw BadEditVariable("edit variables cannot be required");
    Constraint c(Expression(v), Relation::Equal, strength);
    addConstraint(c);
    EditInfo info;
    info.tag = impl_->constraints.at(c.id()).second;
    info.constraint = c;
    info.variable = v;
    impl_->edits[v.id()] = info;
}

void Solver::removeEditVariable(const Variable& v) {
    auto it = impl_->edits.find(v.id());
    if (it == impl_->edits.end()) throw BadEditVariable("unknown edit variable");
    Constraint c = it->second.constraint;
    impl_->edits.erase(it);
    removeConstraint(c);
}

bool Solver::hasEditVariable(const Variable& v) const { return impl_->edits.count(v.id()) > 0; }

// Applies only the change since the last suggestion. If neither error symbol is basic, rows
// holding the marker shift by delta times its coefficient: for v = plus - minus, a suggestion of
// 30 makes v's constant 30, and a later 50 adds 20. Costs stay untouched, so the dual simplex is
// enough to restore rows that went negative.
void Solver::suggestValue(const Variable& v, double value) {
    auto it = impl_->edits.find(v.id());
    if (it == impl_->edits.end()) throw BadEditVariable("unknown edit variable");
    EditInfo& info = it->second;
    double delta = value - info.constant;
    info.constant = value;
    auto& rows = impl_->rows;
    auto row = rows.find(info.tag.marker);
    if (row != rows.end()) {
        if (row->second.add(-delta) < 0) impl_->infeasible.push_back(row->first);
    } else if ((row = rows.find(info.tag.other)) != rows.end()) {
        if (row->second.add(delta) < 0) impl_->infeasible.push_back(row->first);
    } else {
        for (auto& [s, r] : rows) {
            double c = r.coefficientFor(info.tag.marker);
            if (c != 0 && r.add(delta * c) < 0 && s.type != SymbolType::External) impl_->infeasible.push_back(s);
        }
    }
    impl_->dualOptimize();
}

void Solver::updateVariables() {
    for (auto& [id, entry] : impl_->variables) {
        // A variable without a row is nonbasic, which means its value is zero.
        auto it = impl_->rows.find(entry.second);
        entry.first.setValue(it == impl_->rows.end() ? 0.0 : it->second.constant);
    }
}

// Edits go along with the constraints; variables keep the values last written to them.
void Solver::reset() { impl_ = std::make_unique<Impl>(); }

}  // namespace lumigra::platform::solver
