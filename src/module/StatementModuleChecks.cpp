// Context checks of statements against the module that owns them: the bindings of their names
// and expressions, the registration of contributions, events, repeat counters and blocks with
// the module, and the later scan of a module tree's expressions and event blocks against their
// enclosing statements.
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
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/IndexStackGuard.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

const CompilerSettings& checkSettingsOf(TreeHost* context)
{
    return context->session().options().settings();
}

// An owner that is null and an owner that is not a module end in the same internal error, so the
// callers below use the result without a null test.
ModuleRep* requireCheckedModule(TopItem* owner, const SourceLocation& location)
{
    ModuleRep* module = owner != nullptr ? owner->asModule() : nullptr;
    if (module == nullptr) raiseCompileError(location, VLX_MSG(InternalModuleCheckWithoutModule));
    return module;
}

// The four kinds that send a contribution through an unnamed branch between nets; a contribution's
// second name must also be one of them unless it is written as a path.
bool isNetAccessKind(int kind)
{
    return kind == SymbolScalarPort || kind == SymbolVectorPort || kind == SymbolInternalNode ||
        kind == SymbolVectorNode;
}

// Entries that are null or have no name are passed over. The comparison is exact, and the
// attribute's value is not looked at.
bool hasAttributeNamed(const AttributeList& attributes, const char* name)
{
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), name) == 0)
            return true;
    return false;
}

// Clears an event block's resolving flag when its events are resolved, also on an error.
class ResolvingFlag {
public:
    // The flag is set here and cleared at the end whatever it held before, so two of these must
    // not be nested on one flag: the inner one would clear it too early.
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
    // Flow is decided before the value is looked at, so a flow of literal zero is still an
    // ordinary flow contribution. Only a literal counts as the zero potential; any other
    // expression is recorded as a plain potential, even if it would come to 0.0.
    if (accessKind == 2)
        branch->addFlowContribution(statement, guard);
    else if (value != nullptr && value->isNumericLiteral() && value->evaluateConstant() == 0.0)
        branch->addZeroPotentialContribution(statement, guard);
    else
        branch->addPotentialContribution(statement, guard);
}

} // namespace

// --- Scoped names ----------------------------------------------------------------------------

std::string StatementRep::resolveModuleKey(
    const char* name, const ModuleRep& module, Symbol*& symbol) const
{
    // Cleared first, so the caller holds a null symbol on every path that finds no record. A null
    // name returns its scoped key as it is; a name without a record, or with kind 0, returns an
    // empty key, which callers test as "undefined".
    symbol = nullptr;
    // One named result on every path, so that it is built in place.
    std::string key = scopedModuleKey(name);
    if (name == nullptr) return key;
    Symbol* found = module.findSymbol(key);
    if (found == nullptr || found->kind() == 0)
        key.clear();
    else
        symbol = found;
    return key;
}

// --- Assignments -----------------------------------------------------------------------------

void AssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    // Must come before the lookup below, which refuses a name that has no symbol in the module.
    if (std::strcmp(nameText(target_), "$pwr") == 0) module->declarePowerOutVar();
    module->checkedAssignments().push_back(this);

    // A scoped name's key comes with its record; a hierarchical path is looked up as written.
    Symbol* symbol = nullptr;
    std::string key = hasHierarchicalPath(path_) ? joinHierarchicalPath(*path_, " ")
                                                 : resolveModuleKey(target_, *module, symbol);
    // An empty key here means that a scoped name found no record. An unknown hierarchical path
    // usually gets past this test, since its key is just the joined text, and is refused through
    // its kind below.
    if (key.empty())
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), nameText(target_));
    // The path branch above left the symbol null, so its record is fetched here. If there is none,
    // the kind stays SymbolNone and the error below is raised before the symbol is dereferenced.
    if (hasHierarchicalPath(path_)) symbol = module->findSymbol(key);
    int kind = symbol != nullptr ? symbol->kind() : SymbolNone;
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(UndefinedHierarchicalReference), key.c_str());
    // State 2 bars assignment and has to be tested before the state is overwritten with 1 below.
    if (symbol != nullptr && symbol->assignState() == 2)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameCannotDefined), key.c_str());
    // Past the two refusals above the target has its record, the one the key names.
    symbol->setAssignState(1);
    // The key is moved away here, so the messages further down name the target by its own text and
    // must not read the key.
    resolveTarget(std::move(key), symbol, kind);

    // Only the five variable kinds go on to the value. The genvar case has no break and relies on
    // its error not returning; otherwise it would run into the accepted kinds.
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
        // Digital kinds are refused like the remaining ones, but with a message of their own.
        if (isDigitalKind(kind))
            raiseErrorAtName(
                context(), target_, VLX_MSG(RegsNetsCannotAssigned), nameText(target_));
        raiseErrorAtName(context(), target_, VLX_MSG(LeftSideAssignmentNot), nameText(target_));
    }

    // Real targets keep their value as written. Integer and string targets, arrays of integers
    // included, put it through the smoothing policy, and do so ahead of the binding and the type
    // check.
    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInModule(this, module);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr) {
        checkTargetIndices(CheckOwner::Module, *indices_, rangeSelect_, kind, target_, this, module,
            VLX_MSG(IndexIntegerValued));
    } else if (isArrayVariableKind(kind)) {
        // An array without an index accepts one value only: "a = 0;" marks the statement as
        // zeroing the whole array, while "a = 1;" or "a = x;" ends in the missing index error.
        if (value_->isNumericLiteral() && value_->evaluateConstant() == 0.0) {
            zeroesWholeArray_ = true;
            return;
        }
        raiseErrorAtName(
            context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
    }
}

void AssignStmnt::scanExpressions(ModuleRep* module)
{
    if (value_ == nullptr) return;
    // The data flow has found the value's unknowns over the same states, unless it never
    // reached this statement; they are taken over once.
    DependencyLevelMap levels =
        valueLevelsKnown_ ? std::move(valueLevels_) : value_->dependencyLevels();
    // The map may just have been moved from, so it is emptied to a definite state and the flag
    // dropped. A second scan then works the levels out again from the value instead of reading a
    // spent map.
    valueLevels_.clear();
    valueLevelsKnown_ = false;
    // Only names with something after the prefix count: "_op7" is reported to the module, a bare
    // "_op" is not. The flag passed along is true for level 1 and false for every other level.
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
    // The subscript is bound first because the next call works on it. That call is made for the
    // reference it registers and its result is dropped; findNetOomr then has to find the reference
    // under the same path and subscript, and a negative index is an internal error.
    if (net.index != nullptr) net.index->bindInModule(scope, &module);
    module.staticRangeValue(net.path, nullptr, nullptr, 0, net.index, 1, false);
    int index = module.findNetOomr(net.path, net.index, 1, 0);
    if (index < 0) raiseCompileError(scope->location(), VLX_MSG(InternalOutModuleNetContribution));
    // For index 2 the name is "_netoomr2". It is interned because the temporary string dies with
    // this statement, while the caller keeps the pointer as the net's name.
    return scope->context()->internName(("_netoomr" + std::to_string(index)).c_str());
}

} // namespace

// Finds or creates the branch the contribution drives, brings the value to that branch's
// direction, binds it, and records the statement with the branch. The order matters: the branch
// must be known before the access name can be classed as potential or flow, and the sign must be
// settled before the value is bound and recorded.
void BranchContribStmnt::checkInModule(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(BranchContributionsOutsideAnalog));
    checkVectorIndices(module);

    const char* first = nameText(first_.name);
    // The kind is that of the bare first name. When either net is written as a path it no longer
    // decides, and the unnamed branch route is taken regardless.
    int kind = module->getSymbolKind(first);
    bool outOfModule = hasHierarchicalPath(first_.path) || hasHierarchicalPath(second_.path);
    bool reversed = false;
    if (isNetAccessKind(kind) || outOfModule) {
        // The second net is tested only if it is present and local; an access with a single net
        // passes, and a path is left to its registration below.
        if (second_.name != nullptr && !hasHierarchicalPath(second_.path) &&
            !isNetAccessKind(module->getSymbolKind(second_.name)))
            raiseErrorAtName(context(), second_.name, VLX_MSG(IdentifierNetName), second_.name);
        // A net outside the module is the unknown of its registered reference; its subscript
        // belongs to the reference, not to a local vector.
        GenericExpr* firstIndex = first_.index;
        // Local copies, so that dropping a subscript for the branch lookup leaves the one stored
        // in the contribution's nets untouched.
        GenericExpr* secondIndex = second_.index;
        if (hasHierarchicalPath(first_.path)) {
            first_.name = outOfModuleNetName(*module, first_, this);
            firstIndex = nullptr;
        }
        if (hasHierarchicalPath(second_.path)) {
            second_.name = outOfModuleNetName(*module, second_, this);
            secondIndex = nullptr;
        }
        // The lookup reports through its sixth argument whether the branch it returns runs against
        // the written order of the nets; the sign is corrected further down.
        branch_ = module->getUnnamedBranch(
            accessName_, first_.name, firstIndex, second_.name, secondIndex, reversed, location());
    } else {
        // What remains must be a named branch, scalar or vector. It already fixes both nodes, so a
        // second name in the access is an error.
        if (kind != SymbolBranch && kind != SymbolVectorBranch)
            raiseErrorAtName(
                context(), first_.name, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
        if (second_.name != nullptr)
            raiseErrorAtName(context(), second_.name, VLX_MSG(IllegalSyntaxBranchAccess));
        // A vector branch is looked up by the name of one element, made from the branch name and
        // its subscript.
        const char* element = module->encodeVectorElementName(first, first_.index, location());
        branch_ = module->resolveAccess(element, location());
    }
    if (branch_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalBranchContributionNotFound));
    // The module loads no equation of a probe node: its branches have no entries to load into.
    for (const std::string* node : {&branch_->firstNode(), &branch_->secondNode()})
        if (!node->empty() && module->isProbeNode(node->c_str()))
            raiseCompileError(location(), VLX_MSG(CannotContributeProbeNode), node->c_str());
    // With the branch kept as (a, b), "I(b, a) <+ x" becomes "I(a, b) <+ -x". This precedes the
    // binding below, so the new negation is bound together with its operand, and the ground test
    // sees the swapped nets.
    if (reversed) {
        std::swap(first_, second_);
        value_ = new UnaryNegation(context(), value_, value_->location(), nullptr);
    }

    value_->bindInModule(this, module);
    // The result is 0 for a name that is no access of this branch, 1 for a potential and 2 for a
    // flow.
    accessKind_ = branch_->accessKind(accessName_);
    if (accessKind_ == 0)
        raiseErrorAtName(
            context(), accessName_, VLX_MSG(UnrecognizedAccessName), nameText(accessName_));
    if (accessKind_ == 1) {
        // A missing net counts as ground, so a potential on a single ground net is refused just
        // like one between two grounds. Flows are not tested, nor are nets reached by a path.
        bool firstGround = first_.name == nullptr || module->isGroundNode(first_.name);
        bool secondGround = second_.name == nullptr || module->isGroundNode(second_.name);
        if (firstGround && secondGround && !hasHierarchicalPath(first_.path) &&
            !hasHierarchicalPath(second_.path))
            raiseErrorAtName(context(), first_.name ? first_.name : accessName_,
                VLX_MSG(CannotContributeGround));
    }
    // Copied by value, so the statement does not depend on how long the caller's guard lives.
    if (guard != nullptr) guard_ = *guard;
    recordContribution(branch_, accessKind_, this, value_, guard);

    // Every event block between the statement and its container is tested, not just the nearest.
    // The first setting admits them all; the second admits only blocks without a non-step event,
    // so one inner block that passes does not excuse an outer one that fails.
    const CompilerSettings& settings = checkSettingsOf(context());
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
    // Unlike an assignment, a contribution has no levels handed over from the data flow here, so
    // they are worked out on each scan.
    if (value_ == nullptr) return;
    for (const auto& [name, level] : value_->dependencyLevels())
        if (name.size() > 3 && name.compare(0, 3, "_op") == 0)
            module->markOperatorReferenced(name, level == 1);
    value_->checkStatementContext(this);
}

// --- repeat ----------------------------------------------------------------------------------

namespace {

void checkRepeat(
    CheckOwner owner, RepeatStmnt& statement, StatementRep* body, TopItem* item, ModuleRep* module)
{
    // Shared by modules and analog functions. The count is bound before its type is asked for, as
    // a string count is refused.
    GenericExpr* count = statement.count();
    bindIn(owner, count, &statement, item);
    if (count != nullptr && count->valueType() == ValueString)
        raiseCompileError(count->location(), VLX_MSG(ExpressionControllingRepeatStatement));
    // The body goes first, so repeat loops nested in it take their counters from the module before
    // this one does.
    checkChild(owner, body, item, &statement, nullptr);
    // Only the analog function route can arrive here without a module; the module route has
    // already raised its own error.
    if (module == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalRepeatLoopOutsideModule));
    statement.setCounterNumber(module->takeRepeatCounter());
}

} // namespace

void RepeatStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkRepeat(CheckOwner::Module, *this, body_, owner, requireCheckedModule(owner, location()));
}

void RepeatStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The owner here is the function, so the counter is drawn from the module around it.
    checkRepeat(CheckOwner::Function, *this, body_, owner, enclosingModule(owner));
}

// --- for -------------------------------------------------------------------------------------

void ForStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    // The policy is applied to all five parts of the loop header before any of them is bound.
    applySmoothingPolicyToList(context(), initIndices_);
    applySmoothingPolicy(context(), initValue_);
    applySmoothingPolicy(context(), condition_);
    applySmoothingPolicyToList(context(), stepIndices_);
    applySmoothingPolicy(context(), stepValue_);

    // The two names are resolved separately and may differ; that brings only a warning below. Keys
    // are compared rather than texts, since the key says which variable is meant.
    initKey_ = resolveScopedName(initName_, module);
    if (initKey_.empty())
        raiseErrorAtName(context(), initName_, VLX_MSG(SymbolNameUndefined), nameText(initName_));
    stepKey_ = resolveScopedName(stepName_, module);
    if (stepKey_.empty())
        raiseErrorAtName(context(), stepName_, VLX_MSG(SymbolNameUndefined), nameText(stepName_));
    initSymbol_ = module->findSymbol(initKey_);
    stepSymbol_ = module->findSymbol(stepKey_);
    if (initKey_ != stepKey_)
        warnAtName(1, context(), stepName_, VLX_MSG(LoopInitVariableDifferent), nameText(initName_),
            nameText(stepName_));

    initKind_ = module->getSymbolKind(initKey_.c_str());
    if (!isLoopVariableKind(initKind_, true))
        raiseErrorAtName(
            context(), initName_, VLX_MSG(IllegalInitialVariableInteger), nameText(initName_));
    stepKind_ = module->getSymbolKind(stepKey_.c_str());
    if (!isLoopVariableKind(stepKind_, true))
        raiseErrorAtName(
            context(), stepName_, VLX_MSG(IllegalInitialVariableIntegerReal), nameText(stepName_));

    initValue_->bindInModule(this, module);
    condition_->bindInModule(this, module);
    stepValue_->bindInModule(this, module);

    // Declared outside the if so that the entry lives until this method ends, by return or by
    // error, and thus covers the check of the body. A loop over i nested in a loop over i then
    // finds the name on the stack and is refused.
    std::unique_ptr<IndexStackGuard> genvarEntry;
    if (initKind_ == SymbolGenvar && context() != nullptr) {
        std::deque<std::string>& stack = context()->session().genvarLoopStack();
        // The search has to come before the push, or the loop would find its own entry.
        if (std::find(stack.begin(), stack.end(), nameText(stepName_)) != stack.end())
            raiseErrorAtName(
                context(), stepName_, VLX_MSG(AttemptUseGenvarVariable), nameText(stepName_));
        genvarEntry = std::make_unique<IndexStackGuard>(stack, nameText(stepName_));
        // Unrolled only if one genvar is both set and stepped, and only once: a statement checked
        // again keeps the unrolled form it has.
        if (initKey_ == stepKey_ && unrolled_ == nullptr) unrollGenvarLoop();
    }

    checkLoopIndices(CheckOwner::Module, initIndices_, initKind_, initName_, *this, module,
        VLX_MSG(AttemptedArrayAccessNonArray));
    checkLoopIndices(CheckOwner::Module, stepIndices_, stepKind_, stepName_, *this, module,
        VLX_MSG(AttemptedArrayAccessNon));
    if (initKind_ == SymbolGenvar && !initValue_->isGenvarExpression())
        raiseErrorAtName(
            context(), initName_, VLX_MSG(AttemptAssignNonGenvar), nameText(initName_));
    if (stepKind_ == SymbolGenvar && !stepValue_->isGenvarExpression())
        raiseErrorAtName(
            context(), stepName_, VLX_MSG(AttemptAssignNonGenvar), nameText(stepName_));
    // A condition that is no genvar expression is only noted here, whereas an initial or step
    // value of that sort is an error above.
    genvarLoopFlag_ =
        initKind_ == SymbolGenvar && stepKind_ == SymbolGenvar && !condition_->isGenvarExpression();

    // Once unrolled, the copy is checked in place of the body. No guard is handed down, so
    // contributions inside a loop are recorded without that of an enclosing if.
    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->checkInModule(module, this, nullptr);
}

// --- Blocks ----------------------------------------------------------------------------------

namespace {

void registerModuleBlock(SequenceBlock& block, ModuleRep* module)
{
    block.registerNestedBlocks();
    // The mark is set on the module and not on the block, so one block with the attribute is
    // enough.
    if (hasAttributeNamed(block.attributes(), "vlx_compact_model_op"))
        module->setHasCompactModelOpBlock();
}

} // namespace

void SequenceBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    registerModuleBlock(*this, module);
    // Only a named block may declare; here declarations are refused before any statement is
    // checked.
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(DeclarationsNotAllowedUnnamed));
    checkStatements(CheckOwner::Module, *this, owner, guard);
}

void NamedBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    registerModuleBlock(*this, module);
    // The items are declared before the statements are checked, since the statements look their
    // names up in the module.
    if (const ItemList* items = declarations())
        for (DeclarationItem* item : *items)
            if (item != nullptr) item->declareInModule(module, this);
    checkStatements(CheckOwner::Module, *this, owner, guard);
}

// --- Event blocks ----------------------------------------------------------------------------

void EventBlockStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    bool initialStepInDc = false;
    {
        // The braces end the flag's life before the body is checked, so it stands only while the
        // events' arguments are resolved.
        ResolvingFlag resolving(resolving_);
        for (Event* event : *events_) {
            if (event == nullptr) continue;
            // Once one event has answered true the others are no longer asked, but their arguments
            // are still resolved.
            if (!initialStepInDc) initialStepInDc = event->isInitialStepInDc();
            event->resolveArguments(module, this);
        }
    }
    // Called once for the block however many of its events qualify, and ahead of the body, so an
    // outer block is added before those nested in it.
    if (initialStepInDc) module->addInitialStepBlock(this);
    if (body_ != nullptr) body_->checkInModule(module, this, nullptr);
    // Events are added after the body's check, so those of nested event blocks reach the module
    // before this block's own.
    for (Event* event : *events_)
        if (event != nullptr) module->addEvent(event);
}

} // namespace VLX
