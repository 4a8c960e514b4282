// A concatenation {a, b, ...} or a replication {n{...}}; the node owns its elements, the count
// and the replicated concatenation.
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"

namespace VLX {

class ConcatExpr : public GenericValue {
public:
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string bitwiseConcatText() const;
    std::string stringConcatText() const;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    // The body of the structure text without the "(concat " head and the closing parenthesis.
    static std::string printReplicationStructure(const ConcatExpr& concatenation);
    // Concatenation: takes the element list over.
    ConcatExpr(
        TreeHost* context, ExprList* elements, const SourceLocation& location, TopItem* owner);
    // Replication: the count list must hold exactly one expression; the list container is
    // freed, its expression becomes the count.
    ConcatExpr(TreeHost* context, ExprList* countList, ConcatExpr* replicated,
        const SourceLocation& location, TopItem* owner);
    ~ConcatExpr() override;

    const ExprList* elements() const { return elements_; }
    // The element list as connection binding rewrites it (elements replaced in place).
    ExprList* mutableElements() { return elements_; }
    GenericExpr* count() const { return count_.get(); }
    ConcatExpr* replicated() const { return replicated_.get(); }

    ValueType valueType() const override;
    bool isBound() const { return bound_; }
    bool isStaticUnder(StaticQuery query) const override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // The variables the elements write (the seeds of random draws among them).
    void collectWrittenVariables(ExprCollection& written) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    bool isNumericLiteral() const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    ConcatExpr(TreeHost* context, GenericExpr* count, ConcatExpr* replicated,
        const SourceLocation& location, TopItem* owner);

    template <typename Bind>
    void bindParts(StatementRep* scope, TopItem* owner, Bind bind);

    ExprList* elements_ = nullptr;
    std::unique_ptr<GenericExpr> count_;
    std::unique_ptr<ConcatExpr> replicated_;
    ValueType valueType_ = ValueInteger; // set by binding
    bool bound_ = false;
};

template <>
struct ExprKindOf<ConcatExpr> {
    static constexpr ExprKind kind = ExprKind::Concatenation;
};

} // namespace VLX
