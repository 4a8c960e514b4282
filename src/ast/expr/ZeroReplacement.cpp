// Zero right-hand sides become the integer constant 0.
#include "ast/expr/ZeroReplacement.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"

namespace VLX {

namespace {

// Whether the node is an integer or real literal. The answer depends on the node's class
// alone, so each class is asked once: every assignment and contribution passes here, and the
// casts that fail for most of them walk the whole class hierarchy.
bool isLiteralConstant(GenericExpr& node)
{
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info& type = typeid(node);
    for (const auto& entry : known)
        if (entry.first == &type) return entry.second;
    bool literal = dynamic_cast<RealConst*>(&node) || dynamic_cast<IntegerConst*>(&node);
    known.emplace_back(&type, literal);
    return literal;
}

} // namespace

GenericExpr* replaceZeroByIntegerConst(GenericExpr* expression)
{
    if (!expression) return nullptr;
    if (isLiteralConstant(*expression)) return expression;
    bool zero = (expression->isNumericLiteral() && expression->evaluateConstant() == 0.0) ||
        expression->isZero();
    if (!zero) return expression;
    auto* constant =
        new IntegerConst(expression->context(), 0, expression->location(), expression->parent());
    delete expression;
    return constant;
}

} // namespace VLX
