// How old-style generate statements and genvar `for` loops whose bodies hold state replicate
// their statements in a module: the bounds bound and folded, the copies counted against the
// module's budget and made.
#include <memory>

#include "ast/expr/FoldedInteger.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/stmt/CheckStatelessVisitor.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/IndexStackGuard.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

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
    if (initValue_ == nullptr || stepValue_ == nullptr || condition_ == nullptr ||
        !initValue_->isNumericLiteral() || !stepValue_->isGenvarExpression() ||
        !condition_->isGenvarExpression()) {
        warnAtLocation(1, context(), location(), VLX_MSG(UnableUnrollGenvarLoop));
        return;
    }
    const int limit = context() != nullptr ? context()->session().genvarUnrollDepth() : 10000;
    std::vector<int> values;
    int value = genvarValue(initValue_->evaluateConstant(), initValue_->location(), initName_);
    for (;;) {
        IntegerConst current(context(), value, location(), module);
        double folded = 0;
        if (!foldWith(condition_, initName_, &current, folded)) {
            warnAtLocation(1, context(), location(), VLX_MSG(UnableUnrollGenvarLoop));
            return;
        }
        if (truncateFoldedBound(folded) == 0) break;
        values.push_back(value);
        if (static_cast<long long>(values.size()) > limit) {
            warnAtLocation(1, context(), location(), VLX_MSG(GenvarLoopDepthExceeds));
            return;
        }
        if (!foldWith(stepValue_, initName_, &current, folded)) {
            warnAtLocation(1, context(), location(), VLX_MSG(UnableUnrollGenvarLoop));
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
