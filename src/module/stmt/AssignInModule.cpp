// Assignments in a module or a paramset: the context checks of their targets and values, what
// they and identifiers ask of the module that owns them (whether an identifier names a variable
// assigned in a digital block, whether an assignment is tracked as a static or initial-step
// value) and the -Xcminfo warnings about unused assignments.
#include <cstring>
#include <string>
#include <utility>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementClassify.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

// The steps build on one another: the target is resolved to a key, a record and a kind,
// unassignable kinds are refused, and only then is the value bound and are the indices checked. A
// refusal raises and does not come back, so each step may rely on the ones before it.
void AssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    // This precedes the lookup below, so that the lookup sees whatever the call declares for the
    // target "$pwr".
    if (std::strcmp(nameText(target_), "$pwr") == 0) module->declarePowerOutVar();
    // The statement joins the list before its target is resolved, so a check that raises further
    // down leaves it registered.
    module->checkedAssignments().push_back(this);

    // A scoped name's key comes with its record; a hierarchical path is looked up as written.
    Symbol* symbol = nullptr;
    std::string key = hasHierarchicalPath(path_) ? joinHierarchicalPath(*path_, " ")
                                                 : resolveModuleKey(target_, *module, symbol);
    if (key.empty())
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), nameText(target_));
    // The scoped branch above has already filled in the record; for a path it is still null and
    // has to be fetched by the joined key.
    if (hasHierarchicalPath(path_)) symbol = module->findSymbol(key);
    // A missing record counts as SymbolNone, so the test that follows stops both an unknown name
    // and a null pointer.
    int kind = symbol != nullptr ? symbol->kind() : SymbolNone;
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(UndefinedHierarchicalReference), key.c_str());
    // State 2 is the one isDigitallyAssignedIdentifier looks for. A variable in that state is
    // refused here, before state 1 could overwrite it.
    if (symbol != nullptr && symbol->assignState() == 2)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameCannotDefined), key.c_str());
    // Past the two refusals above the target has its record, the one the key names.
    symbol->setAssignState(1);
    // The key is moved from here on; later code has to read it through targetKey(), as the element
    // index check does.
    resolveTarget(std::move(key), symbol, kind);

    switch (kind) {
    case SymbolGenvar:
        raiseErrorAtName(context(), target_, VLX_MSG(AssignmentGenvarProhibitedOutside));
    case SymbolReal:
    case SymbolInteger:
    case SymbolString:
    case SymbolRealArray:
    case SymbolIntegerArray:
        break;
    default:
        // Both outcomes refuse the target; digital kinds only get a more specific message.
        if (isDigitalKind(kind))
            raiseErrorAtName(
                context(), target_, VLX_MSG(RegsNetsCannotAssigned), nameText(target_));
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), nameText(target_));
    }

    // The smoothing policy is passed over for real and real array targets. For the others it runs
    // before the value is bound, since it may work on value_ itself.
    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInModule(this, module);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr) {
        checkTargetIndices(CheckOwner::Module, *indices_, rangeSelect_, kind, target_, this, module,
            VLX_MSG(IndexIntegerValued));
        if (isArrayVariableKind(kind))
            module->checkArrayElementIndices(target_, targetKey(), *indices_, this);
    } else if (isArrayVariableKind(kind)) {
        // An array without an index is accepted only when the value is a numeric literal equal to
        // zero: a = 0 sets the flag, while a = 1 or a zero-valued expression that is no literal
        // reaches the error below.
        if (value_->isNumericLiteral() && value_->evaluateConstant() == 0.0) {
            zeroesWholeArray_ = true;
            return;
        }
        raiseErrorAtName(
            context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
    }
}

// The paramset rule is narrower than the module's: hierarchical paths are refused, string targets
// end in the default error, and an array without an index is an error even when the value is a
// literal zero.
void AssignStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    if (hasHierarchicalPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupportedInside),
            joinHierarchicalPath(*path_, " ").c_str());
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    switch (kind) {
    case SymbolReal:
    case SymbolInteger:
    case SymbolRealArray:
    case SymbolIntegerArray: {
        auto* paramset = dynamic_cast<ParamsetRep*>(owner);
        // The record stays null when the owner is not a ParamsetRep; the kind, which comes from
        // the owner itself, decides whether the target is accepted.
        Symbol* symbol = paramset != nullptr ? paramset->findSymbol(nameText(target_)) : nullptr;
        resolveTarget(nameText(target_), symbol, kind);
        value_->bindInParamset(this, owner);
        value_->checkAssignTypes(kind);
        if (indices_ == nullptr && isArrayVariableKind(kind))
            raiseErrorAtName(
                context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
        if (indices_ != nullptr)
            checkTargetIndices(CheckOwner::Paramset, *indices_, rangeSelect_, kind, target_, this,
                owner, VLX_MSG(ArrayIndexIntegerValued));
        // Reached only after the value is bound and the indices have passed, so the paramset never
        // tracks a refused assignment.
        if (paramset != nullptr) paramset->trackOutvarDependence(this, target_, value_);
        return;
    }
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
        raiseErrorAtName(
            context(), target_, VLX_MSG(AttemptAssignValueInputParameter), nameText(target_));
    default:
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), nameText(target_));
    }
}

namespace {

// The module that owns the statement, directly or through an analog function; none for
// paramset statements and unchecked ones.
ModuleRep* moduleOwningStatement(const StatementRep& statement)
{
    return enclosingModule(&statement);
}

} // namespace

// Answers false, not an error, for an expression that is no identifier, for one outside a module
// and for a name without a record.
bool isDigitallyAssignedIdentifier(const GenericExpr& expression)
{
    auto* identifier = exprAs<const SymbolicIdentifier>(&expression);
    if (identifier == nullptr) return false;
    ModuleRep* module = enclosingModule(identifier);
    if (module == nullptr) return false;
    Symbol* symbol = module->findSymbol(identifier->resolvedName());
    return symbol != nullptr && symbol->assignState() == 2;
}

// There are two ways to be tracked. A target listed in the module's initialStepOnly() counts
// whatever its value, except in an analog function; otherwise the statement must lie in a static
// context and have a genvar expression as its value.
bool AssignStmnt::isTrackedAssignment() const
{
    ModuleRep* module = moduleOwningStatement(*this);
    if (parent() != nullptr && !parent()->isAnalogFunction() && module != nullptr &&
        module->initialStepOnly().count(targetKey_) != 0)
        return true;
    if (!inStaticContext()) return false;
    if (indices_ != nullptr) {
        for (const GenericExpr* index : *indices_)
            if (index != nullptr)
                return index->isGenvarExpression() && value_->isGenvarExpression();
    }
    return value_->isGenvarExpression();
}

// Gives at most one warning per assignment, and none unless the cmInfo setting is on. A nonzero
// usage mask settles the matter first; the output variable and superfluous warnings are for
// assignments with an empty mask.
void AssignStmnt::warnUnusedAssignment()
{
    if (!context()->session().options().settings().cmInfo()) return;
    const char* name = target_ ? target_ : "";
    if (usageMask1_ != 0) {
        // Only the two low bits count here: a mask of 4 gives 4 & 3 = 0 and warns, a mask of 5
        // gives 1 and stays silent.
        if ((usageMask1_ & 3u) == 0)
            warnAtLocation(context(), location(), VLX_MSG(AssignmentNotUsedDc), name);
        return;
    }
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (module != nullptr && targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_)) {
        warnAtLocation(context(), location(), VLX_MSG(AssignmentOutvarRelatedNot), name);
        return;
    }
    // Names starting with "_ufnid" are exempt from the superfluous warning only; an output
    // variable so named has already been reported above. A name shorter than the prefix compares
    // unequal, so an empty one is fine.
    if (std::string(name).compare(0, 6, "_ufnid") == 0) return;
    warnAtLocation(context(), location(), VLX_MSG(AssignmentMaySuperfluous), name);
}

// Returns the statement itself when its value holds no calls to expand. Otherwise it returns a new
// block that contains this statement after the calls' set-ups, between two markers, so the caller
// must put the result in this statement's place.
StatementRep* AssignStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, module, calls);
    return calls.empty() ? this : wrapInModuleExpansionBlock(calls, this, module, true);
}

} // namespace VLX
