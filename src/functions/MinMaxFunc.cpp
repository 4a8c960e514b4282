// min and max calls: construction and copy (a copy of a clamp is a clamp), folding and the
// derivative tree.
#include "functions/MinMaxFunc.h"

#include <cstring>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"

namespace VLX {

// Represents a two-argument choice whose direction is fixed at construction as one character,
// which folding, copying and differentiation all consult. Folding compares the values at once,
// while the derivative builds a conditional tree that makes the same strict comparison at run
// time. Any name other than "max", null included, selects the smaller argument.
MinMaxFunc::MinMaxFunc(TreeHost* context, ExprList* arguments, const char* name,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, 2, arguments, location, owner),
      comparison_(name != nullptr && std::strcmp(name, "max") == 0 ? '>' : '<')
{
}

GenericExpr* MinMaxFunc::clone(const SubstitutionMap& map) const
{
    auto* copy = new MinMaxFunc(
        context(), cloneArguments(map), comparison_ == '>' ? "max" : "min", location(), parent());
    // The constructor leaves the mark unset, so without this line isArgumentClamp() would not
    // recognise a copied clamp.
    copy->isClamp_ = isClamp_;
    return copy;
}

ValueType MinMaxFunc::valueType() const
{
    ValueType a = argument(0)->valueType();
    ValueType b = argument(1)->valueType();
    return a > b ? a : b;
}

double MinMaxFunc::evaluateConstant() const
{
    double a = argument(0)->evaluateConstant();
    double b = argument(1)->evaluateConstant();
    bool first = comparison_ == '>' ? a > b : a < b;
    return first ? a : b;
}

GenericExpr* MinMaxFunc::derivative(const GenericExpr* by) const
{
    std::unique_ptr<GenericExpr> da(argument(0)->derivative(by));
    std::unique_ptr<GenericExpr> db(argument(1)->derivative(by));
    if (!da && !db) return nullptr;
    // A null derivative means no dependence on the variable, but the conditional needs both
    // branches, so a zero fills the missing one. For max(x, 5) by x the tree is x > 5 ? dx : 0,
    // and at x = 5 it takes the 0.
    if (!da) da.reset(new RealConst(context(), "0", location(), parent()));
    if (!db) db.reset(new RealConst(context(), "0", location(), parent()));
    const char* op = comparison_ == '>' ? ">" : "<";
    auto* condition =
        new BooleanOperation(context(), WrapperExpr::reference(context(), parent(), argument(0)),
            op, WrapperExpr::reference(context(), parent(), argument(1)), location(), parent());
    return new QuestionColon(
        context(), condition, da.release(), db.release(), location(), parent());
}

} // namespace VLX
