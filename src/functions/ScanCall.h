// $fscanf and $sscanf: the scan call with its descriptor or source, its format and its
// targets, and the format compiler that turns the format into calls of the runtime scanner.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "functions/SystemCall.h"

namespace VLX {

class SymbolicIdentifier;

class SysCall_scanf : public SystemCallConstArgs {
public:
    enum Variant { FileScan = 0, StringScan = 1, LiteralStringScan = 2 };

    // variant 0 for $fscanf, 1 for $sscanf; takes the list over and refuses an unusable one.
    SysCall_scanf(TreeHost* context, ExprList* arguments, int variant,
        const SourceLocation& location, TopItem* owner);

    int variant() const { return variant_; }
    bool accept(ExprVisitor& visitor) override;
    const std::vector<SymbolicIdentifier*>& targets() const { return targets_; }
    // A $sscanf over a string literal yields a string.
    ValueType valueType() const override
    {
        return variant_ == LiteralStringScan ? ValueString : ValueInteger;
    }
    std::string displayName() const override
    {
        return variant_ == FileScan ? "$fscanf()" : "$sscanf()";
    }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    // One runtime call per conversion, chained through the failure flag and summed.
    std::string fscanfText() const;
    // One runtime call with the whole format and every target reference.
    std::string sscanfText() const;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // Every target is written, but those of a $sscanf over a literal: it reads them.
    void collectWrittenVariables(ExprCollection& written) override;
    // The C expressions that clear what each target carried (its derivative variables), one
    // text per target, empty for a target with none; the statement that writes the call sets
    // them for the time it writes its code, and the call's text then clears a target's only
    // when the call stored that target (a failed conversion keeps the value, and so what it
    // carried). The list is emptied again once the statement is written.
    void setTargetResets(std::vector<std::string> resets) const
    {
        targetResets_ = std::move(resets);
    }

private:
    template <typename Bind>
    void bindOperands(Bind bind);
    // The next target for a conversion; a compile error when none is left.
    SymbolicIdentifier* nextTarget(size_t& position) const;
    // The call's text with the target resets: the count of stored targets goes to the call's
    // slot, and each target's resets run when the count reaches past it.
    std::string withTargetResets(const std::string& call) const;

    int variant_;
    GenericExpr* fdArg_ = nullptr;
    GenericExpr* sourceArg_ = nullptr;
    GenericExpr* formatArg_ = nullptr;
    std::vector<SymbolicIdentifier*> targets_;
    // The slot of the module's stored counts (allocated when bound); -1 before.
    int countSlot_ = -1;
    mutable std::vector<std::string> targetResets_;
};

// The C reference of one scan target: an array element through the runtime's element
// reference, any other target by address, or in the value form as its value.
std::string scanTargetRefText(const SymbolicIdentifier& target, bool valueForm);

// The scan calls in the expression.
std::vector<SysCall_scanf*> scanCallsIn(GenericExpr& expression);
// The targets the scan calls in the expression write: each is stored only when its conversion
// succeeds, a failed one keeps the value the variable had.
std::set<const GenericExpr*> scanTargetsIn(GenericExpr& expression);

} // namespace VLX
