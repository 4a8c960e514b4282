// Declaration parts kept by their new owner.
#include "module/HeldDeclarationParts.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/DeclaredParameter.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

HeldDeclarationParts::~HeldDeclarationParts()
{
    for (StatementRep* statement : statements_) delete statement;
    for (ValueRange* range : valueRanges_) delete range;
    for (GenericExpr* expression : expressions_) delete expression;
}

void HeldDeclarationParts::takeParameterParts(DeclaredParameter* declaration)
{
    if (declaration == nullptr) return;
    takeExpression(declaration->takeDefaultValue().release());
    if (std::unique_ptr<ValueRangeList> ranges = declaration->takeValueRanges())
        for (auto& range : *ranges) valueRanges_.push_back(range.release());
}

void HeldDeclarationParts::takeExpression(GenericExpr* expression)
{
    if (expression != nullptr) expressions_.push_back(expression);
}

} // namespace VLX

namespace VLX {

void HeldDeclarationParts::takeExpressionList(std::vector<GenericExpr*>* list)
{
    if (list == nullptr) return;
    for (GenericExpr* expression : *list) takeExpression(expression);
    delete list;
}

} // namespace VLX

namespace VLX {

void HeldDeclarationParts::takeStatement(StatementRep* statement)
{
    if (statement != nullptr) statements_.push_back(statement);
}

} // namespace VLX
