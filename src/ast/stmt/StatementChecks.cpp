// Context checks of statement trees against the item that owns them (a module's analog blocks,
// an analog function's body, a paramset's statements), and the later scan of a module tree's
// expressions and event blocks against their enclosing statements.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/IndexStackGuard.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/WhileStmnt.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The owner kinds a tree is checked against.
enum class Owner { Module, Function, Paramset };

const CompilerSettings& settingsOf(TreeHost* context)
{
    return context->session().options().settings();
}

void bindIn(Owner owner, GenericExpr* expression, StatementRep* statement, TopItem* item)
{
    if (expression == nullptr) return;
    switch (owner) {
    case Owner::Module:
        expression->bindInModule(statement, item);
        break;
    case Owner::Function:
        expression->bindInAnalogFunction(statement, item);
        break;
    case Owner::Paramset:
        expression->bindInParamset(statement, item);
        break;
    }
}

void checkChild(Owner owner, StatementRep* child, TopItem* item, StatementRep* parent,
    const IfBranchGuard* guard)
{
    if (child == nullptr) return;
    switch (owner) {
    case Owner::Module:
        child->checkInModule(item, parent, guard);
        break;
    case Owner::Function:
        child->checkInAnalogFunction(item, parent, guard);
        break;
    case Owner::Paramset:
        child->checkInParamset(item, parent, guard);
        break;
    }
}

ModuleRep* requireModule(TopItem* owner, const SourceLocation& location)
{
    ModuleRep* module = owner != nullptr ? owner->asModule() : nullptr;
    if (module == nullptr) raiseCompileError(location, VLX_MSG(InternalModuleCheckWithoutModule));
    return module;
}

bool isNetAccessKind(int kind)
{
    return kind == SymbolScalarPort || kind == SymbolVectorPort || kind == SymbolInternalNode ||
        kind == SymbolVectorNode;
}

bool isArrayVariableKind(int kind)
{
    return kind == SymbolRealArray || kind == SymbolIntegerArray;
}

bool hasPath(const NameList* path)
{
    return path != nullptr && path->size() > 1;
}

bool hasAttributeNamed(const AttributeList& attributes, const char* name)
{
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), name) == 0)
            return true;
    return false;
}

const char* text(const char* name)
{
    return name ? name : "";
}

// Clears an event block's resolving flag when its events are resolved, also on an error.
class ResolvingFlag {
public:
    explicit ResolvingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ResolvingFlag() { flag_ = false; }
    ResolvingFlag(const ResolvingFlag&) = delete;
    ResolvingFlag& operator=(const ResolvingFlag&) = delete;

private:
    bool& flag_;
};

// The registration of a contribution with its branch: a potential of literal zero, any other
// potential, or a flow, each with the guard of the top-level `if` it lies under.
void recordContribution(Branch* branch, int accessKind, StatementRep* statement,
    const GenericExpr* value, const IfBranchGuard* guard)
{
    if (accessKind == 2)
        branch->addFlowContribution(statement, guard);
    else if (value != nullptr && value->isNumericLiteral() && value->evaluateConstant() == 0.0)
        branch->addZeroPotentialContribution(statement, guard);
    else
        branch->addPotentialContribution(statement, guard);
}

} // namespace

// --- Every statement -------------------------------------------------------------------------

void StatementRep::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::scanExpressions(ModuleRep*)
{
}

// --- Assignments -----------------------------------------------------------------------------

namespace {

// The index rule of assignment targets: a non-array target takes one index, and one more when
// the select ends in a range; every index is bound and must be integer-valued.
void checkTargetIndices(Owner owner, const ExprList& indices, bool rangeSelect, int kind,
    const char* name, StatementRep* statement, TopItem* item, const char* integerMessage)
{
    size_t allowed = 1 + (rangeSelect ? 1 : 0);
    if (!isArrayVariableKind(kind) && indices.size() > allowed)
        raiseErrorAtName(statement->context(), name, VLX_MSG(AttemptedArrayAccessNon), text(name));
    for (GenericExpr* index : indices) {
        if (index == nullptr) continue;
        bindIn(owner, index, statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(statement->context(), name, integerMessage, text(name));
    }
}

} // namespace

void AssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    if (std::strcmp(text(target_), "$pwr") == 0) module->declarePowerOutVar();
    module->checkedAssignments().push_back(this);

    // A scoped name's key comes with its record; a hierarchical path is looked up as written.
    Symbol* symbol = nullptr;
    std::string key = hasPath(path_) ? joinHierarchicalPath(*path_, " ")
                                     : resolveModuleKey(target_, *module, symbol);
    if (key.empty())
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), text(target_));
    if (hasPath(path_)) symbol = module->findSymbol(key);
    int kind = symbol != nullptr ? symbol->kind() : SymbolNone;
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(UndefinedHierarchicalReference), key.c_str());
    if (symbol != nullptr && symbol->assignState() == 2)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameCannotDefined), key.c_str());
    // Past the two refusals above the target has its record, the one the key names.
    symbol->setAssignState(1);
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
        if (isDigitalKind(kind))
            raiseErrorAtName(context(), target_, VLX_MSG(RegsNetsCannotAssigned), text(target_));
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), text(target_));
    }

    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInModule(this, module);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr) {
        checkTargetIndices(Owner::Module, *indices_, rangeSelect_, kind, target_, this, module,
            VLX_MSG(IndexIntegerValued));
    } else if (isArrayVariableKind(kind)) {
        if (value_->isNumericLiteral() && value_->evaluateConstant() == 0.0) {
            zeroesWholeArray_ = true;
            return;
        }
        raiseErrorAtName(context(), target_, VLX_MSG(MissingArrayIndexAssignment), text(target_));
    }
}

void AssignStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    if (hasPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupported),
            joinHierarchicalPath(*path_, " ").c_str());
    auto* function = dynamic_cast<AnalogFunctionSpec*>(owner);
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    // A target the function does not know would be written nowhere.
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), text(target_));
    if (kind == SymbolStringParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueInput), text(target_));
    else if (kind == SymbolIntArrayParam || kind == SymbolRealArrayParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueArray), text(target_));
    Symbol* symbol = function != nullptr ? function->findVariable(text(target_)) : nullptr;
    resolveTarget(text(target_), symbol, kind);
    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInAnalogFunction(this, owner);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr)
        checkTargetIndices(Owner::Function, *indices_, rangeSelect_, kind, target_, this, owner,
            VLX_MSG(IndexIntegerValued));
    else if (isArrayVariableKind(kind))
        raiseErrorAtName(context(), target_, VLX_MSG(MissingArrayIndexAssignment), text(target_));
}

void AssignStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    if (hasPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupportedInside),
            joinHierarchicalPath(*path_, " ").c_str());
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    switch (kind) {
    case SymbolReal:
    case SymbolInteger:
    case SymbolRealArray:
    case SymbolIntegerArray: {
        auto* paramset = dynamic_cast<ParamsetRep*>(owner);
        Symbol* symbol = paramset != nullptr ? paramset->findSymbol(text(target_)) : nullptr;
        resolveTarget(text(target_), symbol, kind);
        value_->bindInParamset(this, owner);
        value_->checkAssignTypes(kind);
        if (indices_ == nullptr && isArrayVariableKind(kind))
            raiseErrorAtName(
                context(), target_, VLX_MSG(MissingArrayIndexAssignment), text(target_));
        if (indices_ != nullptr)
            checkTargetIndices(Owner::Paramset, *indices_, rangeSelect_, kind, target_, this, owner,
                VLX_MSG(ArrayIndexIntegerValued));
        if (paramset != nullptr) paramset->trackOutvarDependence(this, target_, value_);
        return;
    }
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
        raiseErrorAtName(
            context(), target_, VLX_MSG(AttemptAssignValueInputParameter), text(target_));
    default:
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), text(target_));
    }
}

void AssignStmnt::scanExpressions(ModuleRep* module)
{
    if (value_ == nullptr) return;
    // The data flow has found the value's unknowns over the same states, unless it never
    // reached this statement; they are taken over once.
    DependencyLevelMap levels =
        valueLevelsKnown_ ? std::move(valueLevels_) : value_->dependencyLevels();
    valueLevels_.clear();
    valueLevelsKnown_ = false;
    for (const auto& [name, level] : levels)
        if (name.size() > 3 && name.compare(0, 3, "_op") == 0)
            module->markOperatorReferenced(name, level == 1);
    value_->checkStatementContext(this);
}

// --- Contributions ---------------------------------------------------------------------------

namespace {

// "_netoomr" and the index of the module's reference to a net named by an out-of-module path,
// registered here with its subscript, which must be static.
const char* outOfModuleNetName(ModuleRep& module, const ContribNet& net, StatementRep* scope)
{
    if (net.index != nullptr) net.index->bindInModule(scope, &module);
    module.staticRangeValue(net.path, nullptr, nullptr, 0, net.index, 1, false);
    int index = module.findNetOomr(net.path, net.index, 1, 0);
    if (index < 0) raiseCompileError(scope->location(), VLX_MSG(InternalOutModuleNetContribution));
    return scope->context()->internName(("_netoomr" + std::to_string(index)).c_str());
}

} // namespace

void BranchContribStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithin));
}

void BranchContribStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithinParamsets));
}

void BranchContribStmnt::checkInModule(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(BranchContributionsOutsideAnalog));
    checkVectorIndices(module);

    const char* first = text(first_.name);
    int kind = module->getSymbolKind(first);
    bool outOfModule = hasPath(first_.path) || hasPath(second_.path);
    bool reversed = false;
    if (isNetAccessKind(kind) || outOfModule) {
        if (second_.name != nullptr && !hasPath(second_.path) &&
            !isNetAccessKind(module->getSymbolKind(second_.name)))
            raiseErrorAtName(context(), second_.name, VLX_MSG(IdentifierNetName), second_.name);
        // A net outside the module is the unknown of its registered reference; its subscript
        // belongs to the reference, not to a local vector.
        GenericExpr* firstIndex = first_.index;
        GenericExpr* secondIndex = second_.index;
        if (hasPath(first_.path)) {
            first_.name = outOfModuleNetName(*module, first_, this);
            firstIndex = nullptr;
        }
        if (hasPath(second_.path)) {
            second_.name = outOfModuleNetName(*module, second_, this);
            secondIndex = nullptr;
        }
        branch_ = module->getUnnamedBranch(
            accessName_, first_.name, firstIndex, second_.name, secondIndex, reversed, location());
    } else {
        if (kind != SymbolBranch && kind != SymbolVectorBranch)
            raiseErrorAtName(
                context(), first_.name, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
        if (second_.name != nullptr)
            raiseErrorAtName(context(), second_.name, VLX_MSG(IllegalSyntaxBranchAccess));
        const char* element = module->encodeVectorElementName(first, first_.index, location());
        branch_ = module->resolveAccess(element, location());
    }
    if (branch_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalBranchContributionNotFound));
    // The module loads no equation of a probe node: its branches have no entries to load into.
    for (const std::string* node : {&branch_->firstNode(), &branch_->secondNode()})
        if (!node->empty() && module->isProbeNode(node->c_str()))
            raiseCompileError(location(), VLX_MSG(CannotContributeProbeNode), node->c_str());
    if (reversed) {
        std::swap(first_, second_);
        value_ = new UnaryNegation(context(), value_, value_->location(), nullptr);
    }

    value_->bindInModule(this, module);
    accessKind_ = branch_->accessKind(accessName_);
    if (accessKind_ == 0)
        raiseErrorAtName(
            context(), accessName_, VLX_MSG(UnrecognizedAccessName), text(accessName_));
    if (accessKind_ == 1) {
        bool firstGround = first_.name == nullptr || module->isGroundNode(first_.name);
        bool secondGround = second_.name == nullptr || module->isGroundNode(second_.name);
        if (firstGround && secondGround && !hasPath(first_.path) && !hasPath(second_.path))
            raiseErrorAtName(context(), first_.name ? first_.name : accessName_,
                VLX_MSG(CannotContributeGround));
    }
    if (guard != nullptr) guard_ = *guard;
    recordContribution(branch_, accessKind_, this, value_, guard);

    const CompilerSettings& settings = settingsOf(context());
    for (StatementRep* up = parentStatement(); up != nullptr && up != top;
         up = up->parentStatement()) {
        auto* eventBlock = dynamic_cast<EventBlockStmnt*>(up);
        if (eventBlock == nullptr || settings.allowContribInEvent()) continue;
        if (settings.allowContribInGlobalEvent() && !eventBlock->hasNonStepEvent()) continue;
        raiseCompileError(location(), VLX_MSG(ContributionStatementsShouldNot));
    }
}

void BranchContribStmnt::scanExpressions(ModuleRep* module)
{
    if (value_ == nullptr) return;
    for (const auto& [name, level] : value_->dependencyLevels())
        if (name.size() > 3 && name.compare(0, 3, "_op") == 0)
            module->markOperatorReferenced(name, level == 1);
    value_->checkStatementContext(this);
}

// --- case ------------------------------------------------------------------------------------

namespace {

void checkCase(Owner owner, CaseStmnt& statement, GenericExpr* selector, const CaseItemList* items,
    TopItem* item, const char* defaultMessage)
{
    bindIn(owner, selector, &statement, item);
    bool sawDefault = false;
    if (items == nullptr) return;
    for (CaseItem* caseItem : *items) {
        if (caseItem == nullptr) continue;
        if (caseItem->values == nullptr || caseItem->values->empty()) {
            if (sawDefault) raiseCompileError(statement.location(), "%s", defaultMessage);
            sawDefault = true;
        } else {
            for (GenericExpr* value : *caseItem->values) {
                if (value == nullptr) continue;
                bindIn(owner, value, &statement, item);
                if (selector != nullptr) selector->checkStringMix(*value);
            }
        }
        checkChild(owner, caseItem->statement, item, &statement, nullptr);
    }
}

} // namespace

void CaseStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), selector_);
    checkCase(
        Owner::Module, *this, selector_, items_, owner, VLX_MSG(MultipleDefaultStatementsNot));
}

void CaseStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCase(Owner::Function, *this, selector_, items_, owner,
        VLX_MSG(MultipleDefaultStatementsNotAllowed));
}

void CaseStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCase(Owner::Paramset, *this, selector_, items_, owner,
        VLX_MSG(MultipleDefaultStatementsNotAllowed));
}

void CaseStmnt::scanExpressions(ModuleRep* module)
{
    selector_->checkStatementContext(this);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr) item->statement->scanExpressions(module);
}

// --- if --------------------------------------------------------------------------------------

void CondStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInModule(this, owner);
    if (guard == nullptr && isAtTopLevel()) {
        IfBranchGuard thenGuard {this, condition_, 1};
        IfBranchGuard elseGuard {this, condition_, 2};
        if (then_ != nullptr) then_->checkInModule(owner, this, &thenGuard);
        if (else_ != nullptr) else_->checkInModule(owner, this, &elseGuard);
        return;
    }
    if (then_ != nullptr) then_->checkInModule(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInModule(owner, this, nullptr);
}

void CondStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInAnalogFunction(this, owner);
    if (then_ != nullptr) then_->checkInAnalogFunction(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInAnalogFunction(owner, this, nullptr);
}

void CondStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    condition_->bindInParamset(this, owner);
    if (then_ != nullptr) then_->checkInParamset(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInParamset(owner, this, nullptr);
}

void CondStmnt::scanExpressions(ModuleRep* module)
{
    condition_->checkStatementContext(this);
    if (then_ != nullptr) then_->scanExpressions(module);
    if (else_ != nullptr) else_->scanExpressions(module);
}

// --- while and repeat ------------------------------------------------------------------------

namespace {

void checkWhile(Owner owner, StatementRep& statement, GenericExpr*& condition, StatementRep* body,
    TopItem* item)
{
    applySmoothingPolicy(statement.context(), condition);
    bindIn(owner, condition, &statement, item);
    checkChild(owner, body, item, &statement, nullptr);
}

} // namespace

void WhileStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(Owner::Module, *this, condition_, body_, owner);
}

void WhileStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(Owner::Function, *this, condition_, body_, owner);
}

void WhileStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(Owner::Paramset, *this, condition_, body_, owner);
}

void WhileStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
    condition_->checkStatementContext(this);
}

namespace {

void checkRepeat(
    Owner owner, RepeatStmnt& statement, StatementRep* body, TopItem* item, ModuleRep* module)
{
    GenericExpr* count = statement.count();
    bindIn(owner, count, &statement, item);
    if (count != nullptr && count->valueType() == ValueString)
        raiseCompileError(count->location(), VLX_MSG(ExpressionControllingRepeatStatement));
    checkChild(owner, body, item, &statement, nullptr);
    if (module == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalRepeatLoopOutsideModule));
    statement.setCounterNumber(module->takeRepeatCounter());
}

} // namespace

void RepeatStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkRepeat(Owner::Module, *this, body_, owner, requireModule(owner, location()));
}

void RepeatStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkRepeat(Owner::Function, *this, body_, owner, enclosingModule(owner));
}

void RepeatStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(RepeatStatementNotYet));
}

void RepeatStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
}

// --- for -------------------------------------------------------------------------------------

namespace {

bool isLoopVariableKind(int kind, bool arraysAllowed)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolGenvar ||
        (arraysAllowed && isArrayVariableKind(kind));
}

// The index rule of a loop variable: an array variable must be indexed, a scalar takes one
// index; every index is bound and must be integer-valued.
void checkLoopIndices(Owner owner, const ExprList* indices, int kind, const char* name,
    StatementRep& statement, TopItem* item, const char* tooManyMessage)
{
    if (indices == nullptr) {
        if (isArrayVariableKind(kind))
            raiseErrorAtName(statement.context(), name, VLX_MSG(MissingArrayIndex), text(name));
        return;
    }
    if (!isArrayVariableKind(kind) && indices->size() > 1)
        raiseErrorAtName(statement.context(), name, tooManyMessage, text(name));
    for (GenericExpr* index : *indices) {
        if (index == nullptr) continue;
        bindIn(owner, index, &statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(
                statement.context(), name, VLX_MSG(ArrayIndexIntegerValued), text(name));
    }
}

} // namespace

void ForStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    applySmoothingPolicyToList(context(), initIndices_);
    applySmoothingPolicy(context(), initValue_);
    applySmoothingPolicy(context(), condition_);
    applySmoothingPolicyToList(context(), stepIndices_);
    applySmoothingPolicy(context(), stepValue_);

    initKey_ = resolveScopedName(initName_, module);
    if (initKey_.empty())
        raiseErrorAtName(context(), initName_, VLX_MSG(SymbolNameUndefined), text(initName_));
    stepKey_ = resolveScopedName(stepName_, module);
    if (stepKey_.empty())
        raiseErrorAtName(context(), stepName_, VLX_MSG(SymbolNameUndefined), text(stepName_));
    initSymbol_ = module->findSymbol(initKey_);
    stepSymbol_ = module->findSymbol(stepKey_);
    if (initKey_ != stepKey_)
        warnAtName(1, context(), stepName_, VLX_MSG(LoopInitVariableDifferent), text(initName_),
            text(stepName_));

    initKind_ = module->getSymbolKind(initKey_.c_str());
    if (!isLoopVariableKind(initKind_, true))
        raiseErrorAtName(
            context(), initName_, VLX_MSG(IllegalInitialVariableInteger), text(initName_));
    stepKind_ = module->getSymbolKind(stepKey_.c_str());
    if (!isLoopVariableKind(stepKind_, true))
        raiseErrorAtName(
            context(), stepName_, VLX_MSG(IllegalInitialVariableIntegerReal), text(stepName_));

    initValue_->bindInModule(this, module);
    condition_->bindInModule(this, module);
    stepValue_->bindInModule(this, module);

    std::unique_ptr<IndexStackGuard> genvarEntry;
    if (initKind_ == SymbolGenvar && context() != nullptr) {
        std::deque<std::string>& stack = context()->session().genvarLoopStack();
        if (std::find(stack.begin(), stack.end(), text(stepName_)) != stack.end())
            raiseErrorAtName(
                context(), stepName_, VLX_MSG(AttemptUseGenvarVariable), text(stepName_));
        genvarEntry = std::make_unique<IndexStackGuard>(stack, text(stepName_));
        if (initKey_ == stepKey_ && unrolled_ == nullptr) unrollGenvarLoop();
    }

    checkLoopIndices(Owner::Module, initIndices_, initKind_, initName_, *this, module,
        VLX_MSG(AttemptedArrayAccessNonArray));
    checkLoopIndices(Owner::Module, stepIndices_, stepKind_, stepName_, *this, module,
        VLX_MSG(AttemptedArrayAccessNon));
    if (initKind_ == SymbolGenvar && !initValue_->isGenvarExpression())
        raiseErrorAtName(context(), initName_, VLX_MSG(AttemptAssignNonGenvar), text(initName_));
    if (stepKind_ == SymbolGenvar && !stepValue_->isGenvarExpression())
        raiseErrorAtName(context(), stepName_, VLX_MSG(AttemptAssignNonGenvar), text(stepName_));
    genvarLoopFlag_ =
        initKind_ == SymbolGenvar && stepKind_ == SymbolGenvar && !condition_->isGenvarExpression();

    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->checkInModule(module, this, nullptr);
}

namespace {

// The for-loop rule of analog functions and paramsets: names as written, no arrays, no
// genvar stack and no unrolling.
void checkLocalFor(Owner owner, ForStmnt& loop, TopItem* item, std::string& initKey,
    std::string& stepKey, Symbol*& initSymbol, Symbol*& stepSymbol, int& initKind, int& stepKind,
    bool& genvarFlag)
{
    const char* initName = loop.initName();
    const char* stepName = loop.stepName();
    initKey = text(initName);
    stepKey = text(stepName);
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(item)) {
        initSymbol = function->findVariable(initKey);
        stepSymbol = function->findVariable(stepKey);
    } else if (auto* paramset = dynamic_cast<ParamsetRep*>(item)) {
        initSymbol = paramset->findSymbol(initKey);
        stepSymbol = paramset->findSymbol(stepKey);
    }
    if (initKey != stepKey)
        warnAtName(1, loop.context(), stepName, VLX_MSG(LoopInitialVariableDifferent),
            initKey.c_str(), stepKey.c_str());
    initKind = item != nullptr ? item->getSymbolKind(initName) : 0;
    stepKind = item != nullptr ? item->getSymbolKind(stepName) : 0;
    if (!isLoopVariableKind(initKind, false))
        raiseErrorAtName(
            loop.context(), initName, VLX_MSG(IllegalInitialVariableIntegerReal), text(initName));
    if (!isLoopVariableKind(stepKind, false))
        raiseErrorAtName(
            loop.context(), stepName, VLX_MSG(IllegalInitialVariableIntegerReal), text(stepName));
    bindIn(owner, loop.initValue(), &loop, item);
    bindIn(owner, loop.loopCondition(), &loop, item);
    bindIn(owner, loop.stepValue(), &loop, item);
    checkLoopIndices(owner, loop.initIndices(), initKind, initName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    checkLoopIndices(owner, loop.stepIndices(), stepKind, stepName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    if (initKind == SymbolGenvar && !loop.initValue()->isGenvarExpression())
        raiseErrorAtName(loop.context(), initName, VLX_MSG(AttemptAssignNonGenvar), text(initName));
    if (stepKind == SymbolGenvar && !loop.stepValue()->isGenvarExpression())
        raiseErrorAtName(loop.context(), stepName, VLX_MSG(AttemptAssignNonGenvar), text(stepName));
    genvarFlag = initKind == SymbolGenvar && stepKind == SymbolGenvar &&
        !loop.loopCondition()->isGenvarExpression();
    checkChild(owner, loop.body(), item, &loop, nullptr);
}

} // namespace

void ForStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    applySmoothingPolicyToList(context(), initIndices_);
    applySmoothingPolicy(context(), initValue_);
    applySmoothingPolicy(context(), condition_);
    applySmoothingPolicyToList(context(), stepIndices_);
    applySmoothingPolicy(context(), stepValue_);
    checkLocalFor(Owner::Function, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

void ForStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkLocalFor(Owner::Paramset, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

void ForStmnt::scanExpressions(ModuleRep* module)
{
    if (unrolled_ != nullptr) {
        unrolled_->scanExpressions(module);
        return;
    }
    if (body_ != nullptr) body_->scanExpressions(module);
    initValue_->checkStatementContext(this);
    inPartState(conditionState(), [this] { condition_->checkStatementContext(this); });
    inPartState(stepState(), [this] { stepValue_->checkStatementContext(this); });
}

// --- Blocks ----------------------------------------------------------------------------------

namespace {

void registerModuleBlock(SequenceBlock& block, ModuleRep* module)
{
    block.registerNestedBlocks();
    if (hasAttributeNamed(block.attributes(), "vlx_compact_model_op"))
        module->setHasCompactModelOpBlock();
}

void checkStatements(Owner owner, SequenceBlock& block, TopItem* item, const IfBranchGuard* guard)
{
    for (StatementRep* statement : block.statements())
        checkChild(owner, statement, item, &block, guard);
}

bool hasDeclarations(const ItemList* declarations)
{
    return declarations != nullptr && !declarations->empty();
}

} // namespace

void SequenceBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    registerModuleBlock(*this, module);
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(DeclarationsNotAllowedUnnamed));
    checkStatements(Owner::Module, *this, owner, guard);
}

void SequenceBlock::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(Owner::Function, *this, owner, guard);
}

void SequenceBlock::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(Owner::Paramset, *this, owner, guard);
}

void SequenceBlock::scanExpressions(ModuleRep* module)
{
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->scanExpressions(module);
}

void NamedBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    registerModuleBlock(*this, module);
    if (const ItemList* items = declarations())
        for (DeclarationItem* item : *items)
            if (item != nullptr) item->declareInModule(module, this);
    checkStatements(Owner::Module, *this, owner, guard);
}

void NamedBlock::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideAnalog));
}

void NamedBlock::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideParamsets));
}

// --- Event blocks ----------------------------------------------------------------------------

void EventBlockStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInside));
}

void EventBlockStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInsideParamsets));
}

void EventBlockStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    bool initialStepInDc = false;
    {
        ResolvingFlag resolving(resolving_);
        for (Event* event : *events_) {
            if (event == nullptr) continue;
            if (!initialStepInDc) initialStepInDc = event->isInitialStepInDc();
            event->resolveArguments(module, this);
        }
    }
    if (initialStepInDc) module->addInitialStepBlock(this);
    if (body_ != nullptr) body_->checkInModule(module, this, nullptr);
    for (Event* event : *events_)
        if (event != nullptr) module->addEvent(event);
}

void EventBlockStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
    StatementRep* parent = parentStatement();
    if (parent == nullptr || parent->inStaticContext() || !hasNonStepEvent()) return;
    for (const Event* event : *events_)
        if (event != nullptr && dynamic_cast<const TimerEvent*>(event) == nullptr)
            raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    warnOrStrictErrorAtLocation(context(), location(), VLX_MSG(TimerEventPresentTime));
}

// --- Paramset assignments --------------------------------------------------------------------

void ParamsetAssignStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNot));
}

void ParamsetAssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNotAllowed));
}

void ParamsetAssignStmnt::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    dottedName_ = std::string(".") + text(name_);
    auto* paramset = dynamic_cast<ParamsetRep*>(owner);
    if (paramset != nullptr && paramset->findSymbol(dottedName_) == nullptr)
        paramset->defineSymbol(dottedName_.c_str(), SymbolOutputParam);
    value_->bindInParamset(this, owner);
    if (paramset != nullptr && value_->valueType() == ValueReal)
        paramset->realOutputParams().insert(dottedName_);
}

} // namespace VLX
