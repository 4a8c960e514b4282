// A call of an analog function of the module. Binding finds the function by name, checks the
// call against it and files the call among the function's call sites.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ExpandFuncCall.h"
#include "functions/FunctionCall.h"

namespace VLX {

class AnalogFunctionSpec;
class ModuleRep;

class UserFunctionCall : public FunctionCall, public ExpandFuncCall {
public:
    // Takes the argument list over; the expected count is the number of arguments written.
    UserFunctionCall(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner);

    bool isUserFunctionCall() const override { return true; }
    ExpandFuncCall* asExpandableCall() override { return this; }
    // The callee's name; empty while unbound.
    std::string name() const override;
    const char* writtenName() const { return writtenName_; }
    AnalogFunctionSpec* callee() const { return callee_; }
    const std::string& moduleCName() const { return moduleCName_; }
    // 0 on construction, 1 once expanded inline, 2 once bound as a call.
    int expansionState() const { return expansionState_; }
    void markExpanded() { expansionState_ = 1; }
    // The identifier of the result temporary once the call is expanded inline; null before.
    GenericExpr* replacement() const { return replacement_.get(); }
    // The value the argument at the position stands for: once expanded, the bound copy that
    // the argument's temporary is assigned (for arguments passed by value); the argument
    // itself otherwise.
    GenericExpr* effectiveArgument(size_t position) const;

    // Inline expansion: the argument temporaries, the initialisations of the callee's locals
    // and a copy of its inline body go into the block; the call then stands for its result
    // temporary.
    void expandInFunction(ExpandedSequenceBlock& block, AnalogFunctionSpec* function) override;
    void expandInModule(ExpandedSequenceBlock& block, ModuleRep* module) override;

    ValueType valueType() const override { return returnsInteger_ ? ValueInteger : ValueReal; }
    // Once expanded, the operations below answer for the result temporary.
    bool accept(ExprVisitor& visitor) override;
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override;
    void checkStatementContext(StatementRep* statement) override;
    NoiseSourceSet noiseSources() const override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void collectWrittenVariables(ExprCollection& written) override;
    // Once expanded, the result temporary's name: the arguments as written are never bound.
    std::string toSourceText() const override;
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isInvariant() const override;
    // A call left as a call passes the loader and the instance on, which the evaluation block
    // of the evaluation-optimised form does not have: it keeps the module in the ordinary form.
    // An expanded call is its statements and result temporary, which the block holds.
    int checkEvalOptSupport(std::string& reason) const override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // String formals need string actuals, other formals numeric ones.
    void typeCheck() override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The road of a call that stays a call: C of the module's generated function wrappers.
    DependencyLevelMap dependencyLevels() const override;
    bool isBiasDependent() const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    // Calls cannot be lowered for ddx.
    StackValuePtr toStackValue(DdxContext& context) override;

    // The number of user-function calls constructed before this one in the process.
    unsigned serialNumber() const { return serialNumber_; }
    // "_ufnid" + serial number + "_": the name of the result temporary of an inline expansion.
    std::string temporaryPrefix() const;

private:
    // The argument text for the formal at the position: integer formals take an integer.
    std::string argumentText(size_t position, const std::string& text, bool real) const;
    bool integerFormal(size_t position) const;
    bool stringFormal(size_t position) const;
    // The name of one of the callee's C functions ("_fn_", "_fnRHS_", ...).
    std::string calleeCName(const char* prefix) const;

    void bind(StatementRep* scope, TopItem* owner, ModuleRep* module, bool inFunction);
    struct ExpansionScope;
    void expand(ExpandedSequenceBlock& block, AnalogFunctionSpec& callee, ExpansionScope& scope);

    const char* writtenName_;
    std::string moduleCName_;
    bool returnsInteger_ = false;
    AnalogFunctionSpec* callee_ = nullptr;
    int expansionState_ = 0;
    unsigned serialNumber_;
    std::unique_ptr<GenericExpr> replacement_;
    std::vector<GenericExpr*> argumentCopies_; // not owned: the expansion's statements hold them
};

// Whether an actual may be passed by reference to a formal of the kind and direction: inside
// the analog function (which may leave a warning text) or in the module's blocks.
bool checkReferenceArgument(GenericExpr* actual, AnalogFunctionSpec* function, int formalKind,
    const std::string& direction, std::string& warning);
bool checkReferenceArgumentInModule(
    GenericExpr* actual, ModuleRep* module, int formalKind, const std::string& direction);

} // namespace VLX
