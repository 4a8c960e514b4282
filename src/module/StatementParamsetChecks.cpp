// Context checks of statements that look their targets up in a paramset: assignments and
// paramset assignments in a paramset, and the for loops of paramsets and analog functions, which
// share one rule.
#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/TreeHost.h"
#include "module/ParamsetRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// --- Assignments -----------------------------------------------------------------------------

void AssignStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The path test comes before the lookup because target_ is searched in the owner as a single
    // name; a target written with a block path gets its own message, with the path's parts joined
    // by blanks.
    if (hasHierarchicalPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupportedInside),
            joinHierarchicalPath(*path_, " ").c_str());
    // Without an owner the kind is 0 (SymbolNone), which matches no case label and ends in the
    // default error.
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    // Only real and integer variables and their arrays are accepted as targets. A string variable
    // (kind 12), a genvar (15) or a parameter (20 to 24) reaches the default message.
    switch (kind) {
    case SymbolReal:
    case SymbolInteger:
    case SymbolRealArray:
    case SymbolIntegerArray: {
        // The cast yields null for an owner that is no paramset; the target is then resolved with
        // a null symbol and no dependence is recorded at the end.
        auto* paramset = dynamic_cast<ParamsetRep*>(owner);
        Symbol* symbol = paramset != nullptr ? paramset->findSymbol(nameText(target_)) : nullptr;
        resolveTarget(nameText(target_), symbol, kind);
        // Binding precedes the type check, so that the check against the target's kind works on an
        // expression whose names have been looked up.
        value_->bindInParamset(this, owner);
        value_->checkAssignTypes(kind);
        // An array cannot be assigned as a whole: kind 16 or 17 needs an index list, while a
        // scalar target without one passes both index tests.
        if (indices_ == nullptr && isArrayVariableKind(kind))
            raiseErrorAtName(
                context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
        if (indices_ != nullptr)
            checkTargetIndices(CheckOwner::Paramset, *indices_, rangeSelect_, kind, target_, this,
                owner, VLX_MSG(ArrayIndexIntegerValued));
        // This runs last, after the value is bound, since it takes the target together with the
        // value it depends on.
        if (paramset != nullptr) paramset->trackOutvarDependence(this, target_, value_);
        return;
    }
    // Function arguments get a message of their own, apart from the general one for targets that
    // cannot be assigned.
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
        raiseErrorAtName(
            context(), target_, VLX_MSG(AttemptAssignValueInputParameter), nameText(target_));
    default:
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), nameText(target_));
    }
}

// --- for -------------------------------------------------------------------------------------

namespace {

// The for-loop rule of analog functions and paramsets: names as written, no arrays, no
// genvar stack and no unrolling.
void checkLocalFor(CheckOwner owner, ForStmnt& loop, TopItem* item, std::string& initKey,
    std::string& stepKey, Symbol*& initSymbol, Symbol*& stepSymbol, int& initKind, int& stepKind,
    bool& genvarFlag)
{
    const char* initName = loop.initName();
    const char* stepName = loop.stepName();
    initKey = nameText(initName);
    stepKey = nameText(stepName);
    // The symbols come from the table of whichever owner type matches; with another owner both
    // references keep the values they came in with.
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(item)) {
        initSymbol = function->findVariable(initKey);
        stepSymbol = function->findVariable(stepKey);
    } else if (auto* paramset = dynamic_cast<ParamsetRep*>(item)) {
        initSymbol = paramset->findSymbol(initKey);
        stepSymbol = paramset->findSymbol(stepKey);
    }
    // Different variables only cause a warning: for start variable i and step variable j the check
    // goes on, and each name is judged by its own kind, value and indices below.
    if (initKey != stepKey)
        warnAtName(1, loop.context(), stepName, VLX_MSG(LoopInitialVariableDifferent),
            initKey.c_str(), stepKey.c_str());
    initKind = item != nullptr ? item->getSymbolKind(initName) : 0;
    stepKind = item != nullptr ? item->getSymbolKind(stepName) : 0;
    if (!isLoopVariableKind(initKind, false))
        raiseErrorAtName(loop.context(), initName, VLX_MSG(IllegalInitialVariableIntegerReal),
            nameText(initName));
    if (!isLoopVariableKind(stepKind, false))
        raiseErrorAtName(loop.context(), stepName, VLX_MSG(IllegalInitialVariableIntegerReal),
            nameText(stepName));
    // All three expressions are bound before the genvar tests below question them.
    bindIn(owner, loop.initValue(), &loop, item);
    bindIn(owner, loop.loopCondition(), &loop, item);
    bindIn(owner, loop.stepValue(), &loop, item);
    checkLoopIndices(owner, loop.initIndices(), initKind, initName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    checkLoopIndices(owner, loop.stepIndices(), stepKind, stepName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    // A genvar may start only from a genvar expression; the step value is held to the same rule on
    // its own, because the two variables may differ.
    if (initKind == SymbolGenvar && !loop.initValue()->isGenvarExpression())
        raiseErrorAtName(
            loop.context(), initName, VLX_MSG(AttemptAssignNonGenvar), nameText(initName));
    if (stepKind == SymbolGenvar && !loop.stepValue()->isGenvarExpression())
        raiseErrorAtName(
            loop.context(), stepName, VLX_MSG(AttemptAssignNonGenvar), nameText(stepName));
    // The flag becomes true only when both variables are genvars and the condition is not a genvar
    // expression. With two integer variables (kind 11) it is false and the condition is not asked.
    genvarFlag = initKind == SymbolGenvar && stepKind == SymbolGenvar &&
        !loop.loopCondition()->isGenvarExpression();
    // The body comes last, with the loop as its parent, so the loop's keys, symbols, kinds and
    // flag are already filled in when nested statements are checked.
    checkChild(owner, loop.body(), item, &loop, nullptr);
}

} // namespace

void ForStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The smoothing policy is applied to the indices and expressions before checkLocalFor binds
    // them; the paramset variant has no such step.
    applySmoothingPolicyToList(context(), initIndices_);
    applySmoothingPolicy(context(), initValue_);
    applySmoothingPolicy(context(), condition_);
    applySmoothingPolicyToList(context(), stepIndices_);
    applySmoothingPolicy(context(), stepValue_);
    // The members are passed by reference, so the shared rule writes its results straight into
    // this statement.
    checkLocalFor(CheckOwner::Function, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

void ForStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkLocalFor(CheckOwner::Paramset, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

// --- Paramset assignments --------------------------------------------------------------------

void ParamsetAssignStmnt::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The leading dot keeps the output parameter's key apart from a paramset symbol of the same
    // plain name: gm is stored as ".gm".
    dottedName_ = std::string(".") + nameText(name_);
    auto* paramset = dynamic_cast<ParamsetRep*>(owner);
    // A second assignment to the same name finds the existing entry and defines nothing new.
    if (paramset != nullptr && paramset->findSymbol(dottedName_) == nullptr)
        paramset->defineSymbol(dottedName_.c_str(), SymbolOutputParam);
    value_->bindInParamset(this, owner);
    // The type is read only after binding. A value that is not real adds no entry, and it does not
    // remove one made by an earlier real assignment to the same name.
    if (paramset != nullptr && value_->valueType() == ValueReal)
        paramset->realOutputParams().insert(dottedName_);
}

} // namespace VLX
