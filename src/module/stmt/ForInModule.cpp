// For loops in a module, a paramset or an analog function: their context checks, and how
// old-style generate statements and genvar `for` loops whose bodies hold state replicate their
// statements in a module: the bounds bound and folded, the copies counted against the
// module's budget and made.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "ast/expr/BranchValue.h"
#include "ast/expr/ExprVisitor.h"
#include "ast/expr/FoldedInteger.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CheckStatelessVisitor.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/IndexStackGuard.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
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

void ForStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    applySmoothingPolicyToList(context(), initIndices_);
    applySmoothingPolicy(context(), initValue_);
    applySmoothingPolicy(context(), condition_);
    applySmoothingPolicyToList(context(), stepIndices_);
    applySmoothingPolicy(context(), stepValue_);

    initKey_ = resolveScopedName(initName_, module);
    if (initKey_.empty())
        raiseErrorAtName(context(), initName_, VLX_MSG(SymbolNameUndefined), nameText(initName_));
    stepKey_ = resolveScopedName(stepName_, module);
    if (stepKey_.empty())
        raiseErrorAtName(context(), stepName_, VLX_MSG(SymbolNameUndefined), nameText(stepName_));
    initSymbol_ = module->findSymbol(initKey_);
    stepSymbol_ = module->findSymbol(stepKey_);
    if (initKey_ != stepKey_)
        warnAtName(context(), stepName_, VLX_MSG(LoopInitVariableDifferent), nameText(initName_),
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

    std::unique_ptr<IndexStackGuard> genvarEntry;
    if (initKind_ == SymbolGenvar && context() != nullptr) {
        std::deque<std::string>& stack = context()->session().genvarLoopStack();
        if (std::find(stack.begin(), stack.end(), nameText(stepName_)) != stack.end())
            raiseErrorAtName(
                context(), stepName_, VLX_MSG(AttemptUseGenvarVariable), nameText(stepName_));
        genvarEntry = std::make_unique<IndexStackGuard>(stack, nameText(stepName_));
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
    genvarLoopFlag_ =
        initKind_ == SymbolGenvar && stepKind_ == SymbolGenvar && !condition_->isGenvarExpression();

    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->checkInModule(module, this, nullptr);
}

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
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(item)) {
        initSymbol = function->findVariable(initKey);
        stepSymbol = function->findVariable(stepKey);
    } else if (auto* paramset = dynamic_cast<ParamsetRep*>(item)) {
        initSymbol = paramset->findSymbol(initKey);
        stepSymbol = paramset->findSymbol(stepKey);
    }
    if (initKey != stepKey)
        warnAtName(loop.context(), stepName, VLX_MSG(LoopInitialVariableDifferent), initKey.c_str(),
            stepKey.c_str());
    initKind = item != nullptr ? item->getSymbolKind(initName) : 0;
    stepKind = item != nullptr ? item->getSymbolKind(stepName) : 0;
    if (!isLoopVariableKind(initKind, false))
        raiseErrorAtName(loop.context(), initName, VLX_MSG(IllegalInitialVariableIntegerReal),
            nameText(initName));
    if (!isLoopVariableKind(stepKind, false))
        raiseErrorAtName(loop.context(), stepName, VLX_MSG(IllegalInitialVariableIntegerReal),
            nameText(stepName));
    bindIn(owner, loop.initValue(), &loop, item);
    bindIn(owner, loop.loopCondition(), &loop, item);
    bindIn(owner, loop.stepValue(), &loop, item);
    checkLoopIndices(owner, loop.initIndices(), initKind, initName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    checkLoopIndices(owner, loop.stepIndices(), stepKind, stepName, loop, item,
        VLX_MSG(AttemptedArrayAccessNonArray));
    if (initKind == SymbolGenvar && !loop.initValue()->isGenvarExpression())
        raiseErrorAtName(
            loop.context(), initName, VLX_MSG(AttemptAssignNonGenvar), nameText(initName));
    if (stepKind == SymbolGenvar && !loop.stepValue()->isGenvarExpression())
        raiseErrorAtName(
            loop.context(), stepName, VLX_MSG(AttemptAssignNonGenvar), nameText(stepName));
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
    checkLocalFor(CheckOwner::Function, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

void ForStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkLocalFor(CheckOwner::Paramset, *this, owner, initKey_, stepKey_, initSymbol_, stepSymbol_,
        initKind_, stepKind_, genvarLoopFlag_);
}

namespace {

// The expression copied with the name mapped to the integer; its folded value when the copy
// is a numeric literal.
bool foldWith(
    const GenericExpr* expression, const char* name, const GenericExpr* value, double& folded)
{
    SubstitutionMap map;
    if (name != nullptr) map[name] = value;
    std::unique_ptr<GenericExpr> copy(cloneExprWith(expression, map));
    if (!copy || !copy->isNumericLiteral()) return false;
    folded = copy->evaluateConstant();
    return true;
}

// Marks the extent of a generate copy in the run; none without a parse context.
class GenerateCopyScope {
public:
    explicit GenerateCopyScope(TreeHost* context)
        : depth_(context != nullptr ? &context->session().generateCopyDepth() : nullptr)
    {
        if (depth_) ++*depth_;
    }
    ~GenerateCopyScope()
    {
        if (depth_) --*depth_;
    }
    GenerateCopyScope(const GenerateCopyScope&) = delete;
    GenerateCopyScope& operator=(const GenerateCopyScope&) = delete;

private:
    int* depth_;
};

// Sums the copies that the expansions of generate statements and genvar loops in a statement
// tree made; an expansion counts those nested in it already, so the walk adds the outermost
// ones only.
class NestedGenerateCopies : public StmntAction {
public:
    void operator()(StatementRep& statement, int phase) override
    {
        if (!statement.isSequenceBlock()) return;
        const auto& block = static_cast<const SequenceBlock&>(statement);
        if (block.generateCopies() <= 0) return;
        if (phase == 0 && enclosing_++ == 0) copies_ += block.generateCopies();
        if (phase == 1) --enclosing_;
    }
    long long copies() const { return copies_; }

private:
    long long copies_ = 0;
    int enclosing_ = 0;
};

// The copies that the expansions of a module may make in all: those of a generate statement
// and its nested ones, or more when -U lets a single genvar loop make more.
// Finds the elements of vectors that a loop body reaches through an index that is not a
// literal: in a loop that stays a loop each iteration reaches another node or branch through
// them, while the load slots of a contribution and of a derivative are handed out once, for the
// element the index selects when the instance is set up. Such a loop is unrolled.
class ComputedElementFinder : public ExprVisitor {
public:
    bool enterBranchAccess(GenericExpr& node) override
    {
        if (auto* access = dynamic_cast<BranchValue*>(&node))
            note(access->firstIndex()), note(access->secondIndex());
        return true;
    }
    void note(const GenericExpr* index)
    {
        if (index != nullptr && !index->isNumericLiteral()) found_ = true;
    }
    bool found() const { return found_; }

private:
    bool found_ = false;
};

class ComputedElementStatements : public StatementVisitor {
public:
    ComputedElementStatements(ModuleRep* module, ComputedElementFinder& finder)
        : StatementVisitor(module, &finder), finder_(finder)
    {
    }
    bool visitBranchContrib(BranchContribStmnt& statement) override
    {
        finder_.note(statement.firstNet().index);
        finder_.note(statement.secondNet().index);
        return StatementVisitor::visitBranchContrib(statement);
    }

private:
    ComputedElementFinder& finder_;
};

bool reachesComputedElements(ModuleRep* module, StatementRep& body)
{
    ComputedElementFinder finder;
    ComputedElementStatements statements(module, finder);
    body.accept(statements);
    return finder.found();
}

long long moduleCopyBudget(TreeHost* context)
{
    const long long unrollDepth = context != nullptr ? context->session().genvarUnrollDepth() : 0;
    return unrollDepth > kMaxGenerateTotalCopies ? unrollDepth : kMaxGenerateTotalCopies;
}

// The copies that the module holds once an expansion has made `copies` copies of a body that
// holds `nested` copies made by earlier expansions (0 when none). A copy of the body counts as
// the copies in it, or as one when there are none; the copies in the body itself are replaced
// by the expansion and no longer count. Genvar loops are unrolled from the outside in: a loop
// inside each copy of an enclosing loop finds no copies in its body when that copy is made, so
// the enclosing copy counts as one, and each inner loop's copies count on top of it (a nest of
// n and m steps makes n + n m copies, where nested generate statements make n m).
long long copiesMadeWith(const ModuleRep& module, long long copies, long long nested)
{
    return module.generateCopiesMade() - nested + copies * (nested > 0 ? nested : 1);
}

const char* moduleLabel(const ModuleRep& module)
{
    return module.plainName() != nullptr ? module.plainName() : "";
}

// A folded genvar value as an int; a value that is no int is an error at the given place.
int genvarValue(double value, const SourceLocation& at, const char* name)
{
    if (!roundsIntoInt(value))
        raiseCompileError(at, VLX_MSG(ValueGenvarOutsideInteger), name ? name : "");
    return roundGenerateBound(value);
}

// The copy of a loop body for one index value. The copies of a named body are blocks of their
// own, named as the blocks of a generate loop are: the body's name and the value in brackets
// (g[0], g[1] ...).
StatementRep* copyBodyFor(
    TreeHost* context, const StatementRep& body, const SubstitutionMap& map, long long value)
{
    StatementRep* copy = body.cloneSubstituted(map);
    auto* named = dynamic_cast<NamedBlock*>(copy);
    if (named != nullptr && named->blockName() != nullptr && context != nullptr)
        named->setBlockName(context->internText(
            std::string(named->blockName()) + "[" + std::to_string(value) + "]"));
    return copy;
}

} // namespace

StatementRep* expandGenerateStatement(TreeHost* context, const char* indexName, GenericExpr* start,
    GenericExpr* stop, GenericExpr* step, StatementRep* body, ModuleRep* module)
{
    if (module == nullptr)
        raiseErrorAtName(context, indexName, VLX_MSG(GenerateStatementNotSupported));
    start->bindInModule(nullptr, module);
    stop->bindInModule(nullptr, module);
    if (!start->isGenvarExpression())
        raiseErrorAtName(context, indexName, VLX_MSG(StartArgumentGenerateStatic));
    if (!stop->isGenvarExpression())
        raiseErrorAtName(context, indexName, VLX_MSG(StopArgumentGenerateStatic));
    if (step != nullptr) {
        step->bindInModule(nullptr, module);
        if (!step->isGenvarExpression())
            raiseErrorAtName(context, indexName, VLX_MSG(StepArgumentGenerateStatic));
    }
    module->addGenerateParams(start);
    module->addGenerateParams(stop);
    if (step != nullptr) module->addGenerateParams(step);

    // The copies are made once for every instance of the module: a bound that only a parameter
    // gives (which an instance may override) cannot fix their number.
    const struct {
        const GenericExpr* bound;
        const char* role;
    } bounds[] = {{start, "start"}, {stop, "stop"}, {step, "step"}};
    for (const auto& entry : bounds)
        if (entry.bound != nullptr && !entry.bound->isNumericLiteral())
            raiseCompileError(
                entry.bound->location(), VLX_MSG(ArgumentGenerateConstantParameter), entry.role);
    const int first = genvarValue(start->evaluateConstant(), start->location(), indexName);
    const int last = genvarValue(stop->evaluateConstant(), stop->location(), indexName);
    int increment = first <= last ? 1 : -1;
    if (step != nullptr) {
        if (step->valueType() != ValueInteger)
            raiseErrorAtName(context, indexName, VLX_MSG(StepArgumentGenerateExplicit));
        increment = genvarValue(step->evaluateConstant(), step->location(), indexName);
    }
    // A step of 0 would never leave the range, also when start and stop coincide.
    if ((first < last && increment <= 0) || (first > last && increment >= 0) || increment == 0)
        raiseErrorAtName(
            context, indexName, VLX_MSG(CombinationStartStopStep), first, last, increment);

    // Every copy is a statement tree of its own: a bound far past any real model is refused
    // before memory runs out.
    const long long copies = (first < last ? last - static_cast<long long>(first)
                                           : first - static_cast<long long>(last)) /
            (increment < 0 ? -static_cast<long long>(increment) : increment) +
        1;
    if (copies > kMaxGenerateCopies)
        raiseErrorAtName(context, indexName, VLX_MSG(GenerateStatementOverMakes), indexName, copies,
            kMaxGenerateCopies);
    // Nested statements multiply their copies: every copy of the body holds the copies that the
    // generate statements in it made. Each of those made at most the total allowed, so the
    // product stays far inside the range of its type.
    long long total = copies;
    NestedGenerateCopies nested;
    if (body != nullptr) {
        body->traverse(nested);
        if (nested.copies() > 0) total = copies * nested.copies();
    }
    if (total > kMaxGenerateTotalCopies)
        raiseErrorAtName(context, indexName, VLX_MSG(GenerateStatementOverGenerate), indexName,
            total, kMaxGenerateTotalCopies);
    // The module's generate statements and genvar loops share one budget, so that many
    // statements each within the limit cannot make copies without end either.
    const long long made = copiesMadeWith(*module, copies, nested.copies());
    const long long budget = moduleCopyBudget(context);
    if (made > budget)
        raiseErrorAtName(context, indexName, VLX_MSG(GenerateStatementOverGenerateStatements),
            indexName, moduleLabel(*module), made, budget);

    std::deque<std::string>& indices = context->session().generateIndexStack();
    for (const std::string& index : indices)
        if (index == indexName)
            raiseErrorAtName(context, indexName, VLX_MSG(AttemptNestMultipleGenerate), indexName);
    auto statements = std::make_unique<StatementList>();
    try {
        IndexStackGuard pushed(indices, indexName);
        GenerateCopyScope copying(context);
        const long long low = first < last ? first : last;
        const long long high = first < last ? last : first;
        for (long long value = first; value >= low && value <= high; value += increment) {
            IntegerConst constant(context, static_cast<int>(value), start->location(), module);
            SubstitutionMap map {{indexName, &constant}};
            statements->push_back(
                body != nullptr ? copyBodyFor(context, *body, map, value) : nullptr);
        }
    } catch (...) {
        for (StatementRep* copy : *statements) delete copy;
        throw;
    }
    if (statements->empty()) raiseErrorAtName(context, indexName, VLX_MSG(EmptyGenerateStatement));
    SourceLocation where = body != nullptr ? body->location() : start->location();
    auto* block = new SequenceBlock(context, statements.release(), nullptr, where);
    block->setParent(module);
    block->setGenerateIndex(indexName);
    block->setGenerateCopies(total);
    module->setGenerateCopiesMade(made);
    return block;
}

void ForStmnt::unrollGenvarLoop()
{
    ModuleRep* module = enclosingModule(this);
    if (body_ == nullptr) return;
    CheckStatelessVisitor stateless(module);
    if (body_->accept(stateless)) return;
    if (module != nullptr) {
        if (initValue_) module->addGenerateParams(initValue_);
        if (stepValue_) module->addGenerateParams(stepValue_);
        if (condition_) module->addGenerateParams(condition_);
    }
    // A loop whose body reaches vector elements by a computed index has no correct form but its
    // copies: past the depth limit it is unrolled all the same (the module's copy budget still
    // bounds it), and one whose bounds cannot be folded is refused.
    const bool mustUnroll = reachesComputedElements(module, *body_);
    auto keepLoop = [&]() {
        if (mustUnroll)
            raiseCompileError(location(), VLX_MSG(GenvarLoopComputedElementsNotUnrolled),
                initName_ != nullptr ? initName_ : "");
        warnAtLocation(context(), location(), VLX_MSG(UnableUnrollGenvarLoop));
    };
    if (initValue_ == nullptr || stepValue_ == nullptr || condition_ == nullptr ||
        !initValue_->isNumericLiteral() || !stepValue_->isGenvarExpression() ||
        !condition_->isGenvarExpression()) {
        keepLoop();
        return;
    }
    const long long limit = mustUnroll
        ? moduleCopyBudget(context())
        : (context() != nullptr ? context()->session().genvarUnrollDepth() : 10000);
    std::vector<int> values;
    int value = genvarValue(initValue_->evaluateConstant(), initValue_->location(), initName_);
    for (;;) {
        IntegerConst current(context(), value, location(), module);
        double folded = 0;
        if (!foldWith(condition_, initName_, &current, folded)) {
            keepLoop();
            return;
        }
        if (truncateFoldedBound(folded) == 0) break;
        values.push_back(value);
        // Past the copy budget the check below refuses the loop with its own message.
        if (static_cast<long long>(values.size()) > limit) {
            if (mustUnroll) break;
            warnAtLocation(context(), location(), VLX_MSG(GenvarLoopDepthExceeds));
            return;
        }
        if (!foldWith(stepValue_, initName_, &current, folded)) {
            keepLoop();
            return;
        }
        value = genvarValue(folded, stepValue_->location(), initName_);
    }

    // The loop's copies count against the module's budget as those of a generate statement do;
    // the copies in its body are multiplied with it.
    long long total = static_cast<long long>(values.size());
    long long made = 0;
    if (module != nullptr) {
        NestedGenerateCopies nested;
        body_->traverse(nested);
        if (nested.copies() > 0) total *= nested.copies();
        made = copiesMadeWith(*module, static_cast<long long>(values.size()), nested.copies());
        const long long budget = moduleCopyBudget(context());
        if (made > budget)
            raiseCompileError(location(), VLX_MSG(GenvarLoopOverGenerate),
                initName_ != nullptr ? initName_ : "", moduleLabel(*module), made, budget);
    }

    auto statements = std::make_unique<StatementList>();
    try {
        GenerateCopyScope copying(context());
        for (int each : values) {
            IntegerConst constant(context(), each, location(), module);
            SubstitutionMap map;
            if (initName_ != nullptr) map[initName_] = &constant;
            statements->push_back(copyBodyFor(context(), *body_, map, each));
        }
    } catch (...) {
        for (StatementRep* copy : *statements) delete copy;
        throw;
    }
    auto* expansion =
        new SequenceBlock(context(), statements.release(), nullptr, body_->location());
    expansion->setParent(parent());
    expansion->setParentStatement(this);
    expansion->setGenerateCopies(total);
    if (module != nullptr) module->setGenerateCopiesMade(made);
    delete unrolled_;
    unrolled_ = expansion;
}

} // namespace VLX
