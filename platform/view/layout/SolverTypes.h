#pragma once

// The linear terms the constraint solver works with: variables (whose values the
// solver writes back), expressions (a sum of coefficient × variable plus a constant)
// and constraints (expression relation 0, with a strength).

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform::solver {

class Variable {
public:
    explicit Variable(std::string name = {}) : data_(std::make_shared<Data>(Data{std::move(name), 0})) {}
    const std::string& name() const { return data_->name; }
    double value() const { return data_->value; }
    void setValue(double v) const { data_->value = v; }
    const void* id() const { return data_.get(); }
    friend bool operator==(const Variable& a, const Variable& b) { return a.data_ == b.data_; }

private:
    struct Data {
        std::string name;
        double value;
    };
    std::shared_ptr<Data> data_;
};

struct Term {
    Variable variable;
    double coefficient = 1;
};

struct Expression {
    std::vector<Term> terms;
    double constant = 0;

    Expression() = default;
    Expression(double c) : constant(c) {}  // NOLINT: numbers read as expressions
    Expression(const Variable& v, double coefficient = 1) : terms{{v, coefficient}} {}  // NOLINT
    double value() const {
        double sum = constant;
        for (const auto& t : terms) sum += t.coefficient * t.variable.value();
        return sum;
    }
    Expression operator+(const Expression& o) const {
        Expression r = *this;
        r.terms.insert(r.terms.end(), o.terms.begin(), o.terms.end());
        r.constant += o.constant;
        return r;
    }
    Expression operator*(double k) const {
        Expression r = *this;
        for (auto& t : r.terms) t.coefficient *= k;
        r.constant *= k;
        return r;
    }
    Expression operator-(const Expression& o) const { return *this + o * -1.0; }
};

enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

namespace strength {
// Required constraints must hold exactly; the others are weighted errors.
inline constexpr double required = std::numeric_limits<double>::infinity();
// Weight of a layout priority 1…999 (1000 is required): each step of 150 is ten times
// stronger, so the common levels (250, 500, 750, 999) form a clear order.
double fromPriority(double priority);
}  // namespace strength

class Constraint {
public:
    Constraint() = default;
    // expression relation 0
    Constraint(Expression expression, Relation relation, double strength = strength::required)
        : data_(std::make_shared<Data>(Data{std::move(expression), relation, strength})) {}
    const Expression& expression() const { return data_->expression; }
    Relation relation() const { return data_->relation; }
    double strength() const { return data_->strength; }
    bool isRequired() const { return data_->strength == strength::required; }
    const void* id() const { return data_.get(); }
    explicit operator bool() const { return data_ != nullptr; }

private:
    struct Data {
        Expression expression;
        Relation relation;
        double strength;
    };
    std::shared_ptr<Data> data_;
};

}  // namespace lumigra::platform::solver
