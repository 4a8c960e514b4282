// A reference to an attribute of a net's potential or flow nature: net.potential.abstol.
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"

namespace VLX {

// Holds a net name, a selector, an attribute name and an optional index as one leaf of the
// expression tree. The constant and static queries answer fixed values, so folding and zero tests
// pass the node by. Walks and the remaining bindings come from GenericValue and treat the node as
// a leaf.
class HierarchicalReference : public GenericValue {
public:
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    bool accept(ExprVisitor& visitor) override;
    // Texts are interned; the index is taken over (may be null).
    HierarchicalReference(TreeHost* context, const char* netName, const char* selector,
        const char* attributeName, GenericExpr* index, const SourceLocation& location,
        TopItem* owner);

    const char* netName() const { return netName_; }
    const char* selector() const { return selector_; }
    const char* attributeName() const { return attributeName_; }
    GenericExpr* index() const { return index_.get(); }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    // Because this is false under either rule, the inherited toStructureText yields "(_)" and not
    // the C text.
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;

private:
    // Not freed here; the interned texts must outlive this node and its copies.
    const char* netName_;
    const char* selector_;
    const char* attributeName_;
    // The inherited walks stop at this node, so a caller that needs the index has to fetch it
    // through index().
    std::unique_ptr<GenericExpr> index_;
};

} // namespace VLX
