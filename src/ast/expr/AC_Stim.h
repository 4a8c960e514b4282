// The small-signal stimulus ac_stim(["analysis", ...] mag, phase, ...): analysis names first,
// then up to four expressions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/GenericValue.h"

namespace VLX {

class AC_Stim : public GenericValue {
public:
    std::string toCText() const override;
    // Sets the stimulus up in the pre-code and stands for zero.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    // The number of analysis names, then each as written.
    std::string analysisListText() const;
    bool accept(ExprVisitor& visitor) override;
    // Consumes the argument list: its expressions move into the node or are deleted.
    AC_Stim(TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);

    const std::vector<std::string>& analysisNames() const { return analysisNames_; }
    GenericExpr* magnitude() const { return expressions_[0].get(); }
    GenericExpr* phase() const { return expressions_[1].get(); }
    GenericExpr* expression(int slot) const { return expressions_[slot].get(); }
    int stimulusIndex() const { return stimulusIndex_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    const char* acStimName() const override { return stimulusName_; }
    // The bit 16 into the first usage mask of each expression.
    void propagateFlagsToArguments(const DefinitionTable& definitions) override;
    bool handsFlagsToArguments() const override { return true; }
    std::string displayName() const override { return "ac_stim()"; }
    void applyPostOrder(ExprAction& action) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;

private:
    AC_Stim(TreeHost* context, const SourceLocation& location, TopItem* owner);

    std::vector<std::string> analysisNames_;
    std::unique_ptr<GenericExpr> expressions_[4]; // magnitude, phase, third, fourth
    int stimulusIndex_ = -1;
    const char* stimulusName_ = nullptr; // set when the module registers the stimulus
};

} // namespace VLX
