// Steps that the data flow and derivatives of several expression classes share. Dependency
// levels are the unknowns an expression depends on, each linear (0) or nonlinear (1); leaves
// without an unknown and the logical and bitwise operators keep the empty answer of the base.
// A derivative tree is the derivative of an expression with respect to one of its nodes as a
// new expression tree: new nodes refer to the operands of the differentiated tree through
// non-owning wrappers, so deleting a derivative tree leaves the differentiated tree intact; a
// null tree stands for zero. A node read in the static initial block records against it what
// turns the evaluation-block optimisation off.
#pragma once

#include <algorithm>
#include <string>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/FlowContext.h"
#include "module/ModuleRep.h"

namespace VLX {

// The entries of `from` join `into` with the higher level of a name both hold. The entries
// `into` lacks move over as they are, without copying their names.
inline void mergeMoving(DependencyLevelMap& into, DependencyLevelMap& from)
{
    if (into.empty()) {
        into.swap(from);
        return;
    }
    into.merge(from);
    for (const auto& entry : from) {
        int& level = into.find(entry.first)->second;
        level = std::max(level, entry.second);
    }
}

inline DependencyLevelMap unionOf(const GenericExpr& a, const GenericExpr& b)
{
    DependencyLevelMap map = a.dependencyLevels();
    DependencyLevelMap other = b.dependencyLevels();
    mergeMoving(map, other);
    return map;
}

inline DependencyLevelMap allNonlinear(DependencyLevelMap a, DependencyLevelMap b)
{
    a.merge(b);
    for (auto& entry : a) entry.second = 1;
    return a;
}

// New nodes at the differentiated node's context, location and owner.
class Maker {
public:
    explicit Maker(const GenericExpr& node)
        : context_(node.context()), location_(node.location()), owner_(node.parent())
    {
    }
    GenericExpr* ref(const GenericExpr* referred) const
    {
        return WrapperExpr::reference(context_, owner_, referred);
    }
    GenericExpr* one() const { return new RealConst(context_, "1.0", location_, owner_); }
    GenericExpr* zero() const { return new RealConst(context_, "0", location_, owner_); }
    GenericExpr* add(GenericExpr* l, GenericExpr* r) const
    {
        return new AddExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* sub(GenericExpr* l, GenericExpr* r) const
    {
        return new SubtractExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* mult(GenericExpr* l, GenericExpr* r) const
    {
        return new MultExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* div(GenericExpr* l, GenericExpr* r) const
    {
        return new DivExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* neg(GenericExpr* e) const
    {
        return new UnaryNegation(context_, e, location_, owner_);
    }
    GenericExpr* select(GenericExpr* c, GenericExpr* t, GenericExpr* f) const
    {
        return new QuestionColon(context_, c, t, f, location_, owner_);
    }
    GenericExpr* text(const std::string& text) const
    {
        return new TextualSymbol(context_, text, location_, owner_);
    }

private:
    TreeHost* context_;
    SourceLocation location_;
    TopItem* owner_;
};

// "1.0" by the node itself, otherwise zero.
inline GenericExpr* leafDerivative(const GenericExpr& node, const GenericExpr* by)
{
    return by == &node ? Maker(node).one() : nullptr;
}

inline std::string staticReadLinePrefix(const GenericExpr& node)
{
    return "[line " + std::to_string(node.location().beginLine) + "] ";
}

// Turns the optimisation off for the module of the context and gives the reason.
inline void refuseEvalOptInStaticBlock(FlowContext& flow, const std::string& reason)
{
    ModuleRep* module = flow.module();
    if (!module) return;
    module->disableEvalOptimisation();
    module->evalOptReasons().push_back(reason);
}

} // namespace VLX
