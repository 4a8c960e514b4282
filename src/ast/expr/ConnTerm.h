// One connection of an instance port: a net name (with indices) or, in AMS mode, any
// expression or concatenation; an empty ordered connection leaves the port unconnected.
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"
#include "ast/expr/SelectList.h"

namespace VLX {

class ConcatExpr;

class ConnTerm : public GenericValue {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    bool accept(ExprVisitor& visitor) override;
    // Takes the expression over (may be null).
    ConnTerm(TreeHost* context, GenericExpr* expression, const SourceLocation& location,
        const SourceLocation& secondLocation, TopItem* owner = nullptr);
    ~ConnTerm() override;

    const char* netName() const { return netName_; }
    NameList* netPath() const { return netPath_; }
    const SelectList* indexList() const { return indices_; }
    GenericExpr* expression() const { return expression_.get(); }
    ConcatExpr* concatenation() const { return concat_.get(); }
    const SourceLocation& secondLocation() const { return secondLocation_; }

    ValueType valueType() const override;
    bool isNumericLiteral() const override;
    bool isStaticUnder(StaticQuery query) const override;
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The connected expression only; a concatenation connection is skipped.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override
    {
        if (expression_) expression_->collectMatching(found, predicate);
    }
    void bindInParamset(StatementRep* scope, TopItem* owner) override
    {
        if (GenericExpr* e = connected()) e->bindInParamset(scope, owner);
    }
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override
    {
        if (GenericExpr* e = connected()) e->bindInAnalogFunction(scope, owner);
    }
    // A net connected by name or path is no value: the instance's connection binding binds it
    // (ChildInstance), so only an expression or a concatenation is bound here.
    void bindInModule(StatementRep* scope, TopItem* owner) override
    {
        if (netName_ || netPath_) return;
        if (GenericExpr* e = connected()) e->bindInModule(scope, owner);
    }
    void checkStatementContext(StatementRep* statement) override
    {
        if (GenericExpr* e = connected()) e->checkStatementContext(statement);
    }

private:
    GenericExpr* connected() const;

    const char* netName_ = nullptr;
    NameList* netPath_ = nullptr;
    const SelectList* indices_ = nullptr; // the connected identifier's
    SourceLocation secondLocation_;
    std::unique_ptr<GenericExpr> expression_;
    void* elaboration_[2] = {nullptr, nullptr}; // used by instance elaboration
    std::unique_ptr<ConcatExpr> concat_;
};

template <>
struct ExprKindOf<ConnTerm> {
    static constexpr ExprKind kind = ExprKind::ConnectionTerm;
};

} // namespace VLX
