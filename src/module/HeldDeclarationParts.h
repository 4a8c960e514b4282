// The parts of declarations (default and initial values, value ranges) that a module, named
// block or paramset has taken over from its declaration items and keeps until it is freed.
#pragma once

#include <vector>

namespace VLX {

class DeclaredParameter;
class GenericExpr;
class StatementRep;
class ValueRange;

class HeldDeclarationParts {
public:
    HeldDeclarationParts() = default;
    HeldDeclarationParts(const HeldDeclarationParts&) = delete;
    HeldDeclarationParts& operator=(const HeldDeclarationParts&) = delete;
    ~HeldDeclarationParts();

    // Takes the declaration's default value and value ranges over.
    void takeParameterParts(DeclaredParameter* declaration);
    // Takes the expression over; nothing for none.
    void takeExpression(GenericExpr* expression);
    // Takes the list and its expressions over; nothing for none.
    void takeExpressionList(std::vector<GenericExpr*>* list);
    // Takes the statement tree over; nothing for none.
    void takeStatement(StatementRep* statement);

private:
    std::vector<GenericExpr*> expressions_;
    std::vector<ValueRange*> valueRanges_;
    std::vector<StatementRep*> statements_;
};

} // namespace VLX
