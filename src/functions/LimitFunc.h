// $limit(access, limiter, ...): the limited branch value, the kind of limiter (0 none named,
// 1 a string literal, 2 an analog function) with its name, and the limiter's extra arguments.
#pragma once

#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class AnalogFunctionSpec;
class BranchValue;

class LimitFunc : public GenericExpr {
public:
    // Takes the access and the extra list (may be none) over. An access that is no branch value
    // is refused, and so is an empty string literal as the limiter's name.
    LimitFunc(ParseContext* context, GenericExpr* access, int kind, const char* limiterName,
        ExprList* extraArguments, const SourceLocation& location, TopItem* owner = nullptr);
    ~LimitFunc() override;

    // The branch value followed by the extra arguments.
    const ExprList& arguments() const { return *arguments_; }
    BranchValue* branchValue() const { return branchValue_; }
    int limiterKind() const { return kind_; }
    // "default" for kind 0, the literal's text with its quotes for kind 1, the function's name
    // for kind 2.
    const std::string& limiterName() const { return limiterName_; }
    int descriptorIndex() const { return descriptorIndex_; }
    std::string displayName() const override { return "$limit()"; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // Binds the access and the extra arguments; a user-defined limiter (kind 2) is checked
    // against the module's analog function of that name, which becomes marked as a limiter.
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // The user-defined limiter once a kind-2 call is bound; none before and for other kinds.
    AnalogFunctionSpec* limiterFunction() const { return limiterFunction_; }
    const std::string& moduleCName() const { return moduleCName_; }

private:
    ExprList* arguments_ = nullptr;
    BranchValue* branchValue_ = nullptr;
    int kind_;
    std::string limiterName_;
    int descriptorIndex_ = -1;
    AnalogFunctionSpec* limiterFunction_ = nullptr;
    std::string moduleCName_;
};

} // namespace VLX
