// Test nodes and a test quantity for the ddx engine: probes (leaves that print a C name and
// vary with one named quantity), call nodes that lower to a named element operation, and a
// differentiator that knows the probes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../expr/ExprTestSupport.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"

namespace ddxtest {

using namespace VLX;

// A leaf printing its C text; its derivative by the quantity it follows is 1.
class Probe : public GenericExpr {
public:
    Probe(std::string text, std::string quantity, ValueType type = ValueReal,
        ParseContext* context = nullptr)
        : GenericExpr(context, nullptr, exprtest::at(1)), text_(std::move(text)),
          quantity_(std::move(quantity)), type_(type)
    {
    }
    ValueType valueType() const override { return type_; }
    bool isNumericLiteral() const override { return false; }
    std::string toCText() const override { return text_; }
    const std::string& quantity() const { return quantity_; }

private:
    std::string text_;
    std::string quantity_;
    ValueType type_;
};

// A numeric literal leaf.
class Literal : public GenericExpr {
public:
    Literal(std::string text, double value, ValueType type)
        : GenericExpr(nullptr, nullptr, exprtest::at(1)), text_(std::move(text)), value_(value),
          type_(type)
    {
    }
    ValueType valueType() const override { return type_; }
    bool isNumericLiteral() const override { return true; }
    double evaluateConstant() const override { return value_; }
    std::string toCText() const override { return text_; }

private:
    std::string text_;
    double value_;
    ValueType type_;
};

// Lowers its arguments in order and pushes the named element operation over them, as a
// function call does.
class CallNode : public GenericExpr {
public:
    CallNode(std::string name, std::vector<GenericExpr*> arguments,
        ParseContext* context = nullptr)
        : GenericExpr(context, nullptr, exprtest::at(1)), name_(std::move(name))
    {
        for (GenericExpr* argument : arguments) arguments_.emplace_back(argument);
    }
    StackValuePtr toStackValue(DdxContext& context) override
    {
        StackValuePtr first = arguments_.at(0)->toStackValue(context);
        StackValuePtr second;
        if (arguments_.size() > 1) second = arguments_[1]->toStackValue(context);
        return context.pushOperation(name_, first, second);
    }

private:
    std::string name_;
    std::vector<std::unique_ptr<GenericExpr>> arguments_;
};

// An explicit integer operand, as the limexp index is pushed.
class IndexNode : public GenericExpr {
public:
    explicit IndexNode(int value)
        : GenericExpr(nullptr, nullptr, exprtest::at(1)), value_(value) { }
    StackValuePtr toStackValue(DdxContext&) override { return explicitInt(value_); }

private:
    int value_;
};

class ProbeDiff : public Differentiator {
public:
    explicit ProbeDiff(std::string name) : name_(std::move(name)) { }
    StackValuePtr leafDerivative(const GenericExpr& leaf) const override
    {
        auto* probe = dynamic_cast<const Probe*>(&leaf);
        return explicitInt(probe && probe->quantity() == name_ ? 1 : 0);
    }
    const std::string& name() const override { return name_; }
    const std::string& unknownName() const override { return name_; }

private:
    std::string name_;
};

inline GenericExpr* probe(const char* text, const char* quantity, ValueType type = ValueReal)
{
    return new Probe(text, quantity, type);
}
// With a context, the node belongs to that context's run (its leaf-text holds and recordings).
inline GenericExpr* call(
    const char* name, std::vector<GenericExpr*> arguments, ParseContext* context = nullptr)
{
    return new CallNode(name, std::move(arguments), context);
}

} // namespace ddxtest
