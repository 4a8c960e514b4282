// The mode form of statements: the slices of the analog block that the static check (as C) and
// the stored structure description (as s-expression text) need. A seed pass marks the
// statements that produce results, marking passes record the names those statements read,
// propagation passes mark the assignments to recorded names, and an output pass writes the
// marked statements. The statements' own mode forms are in codegen/stmt, one file per
// statement class.
#include "codegen/StatementModeText.h"

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/ModePassDriver.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/stmt/EvalCode.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

ModuleRep* moduleOf(const StatementRep& statement)
{
    TopItem* owner = statement.ownerItem();
    return owner ? owner->asModule() : nullptr;
}

ModuleCodeGen& modePassGenerator(const EmitContext& ctx, const StatementRep& statement)
{
    if (ctx.generator() == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalModePassWithoutGenerator));
    return *ctx.generator();
}

// The array-argument set-up of the Laplace and z-domain operators inside the expression.
std::string laplaceZiArrayInit(GenericExpr* expression)
{
    std::string text;
    if (!expression) return text;
    ExprCollection found;
    expression->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asAnalogOperator() != nullptr;
    });
    CWriter out(text);
    for (GenericExpr* node : found)
        if (const AnalogOperator* op = node->asAnalogOperator()) out.put({op->emitArrayInit()});
    return text;
}

// The C text of a store of the value into the storage text by target kind; empty for the
// kinds the slices do not carry.
std::string storeCText(const std::string& target, int kind, GenericExpr* value,
    const ExprList* indices, int selectKind, const TopItem* owner, const std::string& name)
{
    if (!value) return std::string();
    bool indexed = indices && !indices->empty();
    switch (kind) {
    case 10:
        return target + " = " + value->toCText() + ";\n";
    case 11:
    case 15:
        if (indexed) {
            std::string bits = std::to_string(indices->size());
            for (const GenericExpr* index : *indices)
                bits += ", " + (index ? intContextText(*index) : std::string());
            return "VLX_setBits( pInst, &" + target + ", " + intContextText(*value) + ", " + bits +
                ");\n";
        }
        return target + " = " + intContextText(*value) + ";\n";
    case 16: {
        if (!indexed) return std::string();
        std::string position;
        if (indices->size() == 1) {
            position = "VLX_getArrayIndex_1(" + target + ", " +
                (indices->front() ? indices->front()->toIntegerCText() : std::string()) + ")";
        } else {
            position = "VLX_getArrayIndex(" + target + ", 0, " + std::to_string(indices->size());
            for (const GenericExpr* index : *indices)
                position += ", " + (index ? index->toIntegerCText() : std::string());
            position += ")";
        }
        return "VLX_setArrayReal(" + target + ", " + position + ", " + value->toCText() + ");\n";
    }
    case 17:
        return emitIntArrayStore(owner, name, target, intContextText(*value), indices, selectKind);
    default:
        return std::string();
    }
}

// The description text of the statements inside a compound statement, kept in one logical line
// of the stored text: its reader continues a line only after a line that ends with an opening
// parenthesis, so every other line break becomes a blank. A single statement's text, which
// starts with its line feed, stays as it is.
std::string descriptionBodyText(const std::string& body)
{
    std::string text = body;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '\n' && body[i - 1] != '(') text[i] = ' ';
    return text;
}

// The code that computes the ddx values a condition of the C slice reads, ahead of each test;
// marking forms it too, so that the names it reads join the slice.
std::string conditionDdxText(GenericExpr* condition, int mode)
{
    if ((mode & 1) != 0 || condition == nullptr) return std::string();
    return ddxRecomputeText(condition, false);
}

namespace {

// Keeps the module's state of one run of the mode passes.
class ModePassRunScope {
public:
    explicit ModePassRunScope(ModuleCodeGen& generator)
        : active_(generator.state().modePassRun), outer_(active_)
    {
        active_ = &run_;
    }
    ~ModePassRunScope() { active_ = outer_; }
    ModePassRunScope(const ModePassRunScope&) = delete;
    ModePassRunScope& operator=(const ModePassRunScope&) = delete;

    ModePassRun& run() { return run_; }

private:
    ModePassRun run_;
    ModePassRun*& active_;
    ModePassRun* outer_;
};

// A repeat pass: marks the slice of every assignment the first pass reached whose storage text
// is done. Walking the block would do the same: in a repeat pass the other statements only pass
// the walk on, an assignment reads the done names alone (fixed during the pass), and what marking
// records (marks and queued names) does not depend on the order of the markings.
void markAssignmentsToDoneNames(ModuleCodeGen& generator, ModePassRun& run, int mode)
{
    ModuleRep& module = generator.module();
    for (ReachedAssignment& reached : run.reached) {
        if (!reached.named)
            reached.target =
                module.getMangledSymbolName(reached.assignment->targetKey().c_str(), nullptr);
        run.waitingByTarget[reached.target].push_back(reached.assignment);
    }
    run.reached.clear();
    if (run.waitingByTarget.empty()) return;
    for (const std::string& name : module.readNames().done()) {
        auto waiting = run.waitingByTarget.find(name);
        if (waiting == run.waitingByTarget.end()) continue;
        std::vector<AssignStmnt*> assignments = std::move(waiting->second);
        run.waitingByTarget.erase(waiting);
        for (AssignStmnt* assignment : assignments) {
            if (assignment->emissionMark()) continue;
            assignment->setEmissionMark(true);
            generator.genStatementsText(assignment, mode);
        }
    }
}

// Runs the mode passes over the analog block: the first and the final pass walk the block, a
// repeat pass marks from what the first pass kept.
std::string runBlockModePasses(ModuleCodeGen& generator, const ModePasses& passes)
{
    ModuleRep& module = generator.module();
    StatementRep* block = module.analogBlock();
    ModePassRunScope scope(generator);
    ModePassRun& run = scope.run();
    return runModePasses(module, passes, [&](std::string& text, unsigned mode) {
        if (!block) return;
        if (mode == passes.repeat)
            markAssignmentsToDoneNames(generator, run, static_cast<int>(mode));
        else {
            EmitContext ctx = generator.emitContext(text);
            block->emitModeText(ctx, static_cast<int>(mode));
        }
    });
}

} // namespace

void ModuleCodeGen::genStatementsText(StatementRep* statement, int mode)
{
    unsigned marking = static_cast<unsigned>((mode & 1) + kMark);
    module().setEmissionMode(marking);
    std::string scratch;
    EmitContext ctx = emitContext(scratch);
    statement->emitModeText(ctx, static_cast<int>(marking));
    // After the first pass no mark is cleared: an enclosing statement a repeat pass has marked
    // already had its enclosing statements marked then, and marking again notes no new name.
    ModePassRun* run = (mode & kPropagate) ? state().modePassRun : nullptr;
    for (StatementRep* parent = statement->parentStatement(); parent && parent->parentStatement();
         parent = parent->parentStatement()) {
        if (run && !run->markedEnclosing.insert(parent).second) break;
        parent->emitModeText(ctx, static_cast<int>(marking));
    }
    module().setEmissionMode(static_cast<unsigned>(mode));
}

std::string ModuleCodeGen::genStaticCheckText()
{
    return runBlockModePasses(*this, {2, 8, 16});
}

std::string ModuleCodeGen::genAnalogBlockText()
{
    return runBlockModePasses(*this, {3, 9, 17});
}

} // namespace VLX
