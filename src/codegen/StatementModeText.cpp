// The mode form of statements: the slices of the analog block that the static check (as C) and
// the stored structure description (as s-expression text) need. A seed pass marks the
// statements that produce results, marking passes record the names those statements read,
// propagation passes mark the assignments to recorded names, and an output pass writes the
// marked statements.
#include <unordered_map>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/WhileStmnt.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/ModePassDriver.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr int kClear = 2;
constexpr int kMark = 4;
constexpr int kPropagate = 8;
constexpr int kOutput = 16;
constexpr int kCOutput = 16;
constexpr int kDescriptionOutput = 17;

ModuleRep* moduleOf(const StatementRep& statement)
{
    TopItem* owner = statement.ownerItem();
    return owner ? owner->asModule() : nullptr;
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
    for (GenericExpr* node : found)
        if (const AnalogOperator* op = node->asAnalogOperator()) text += op->emitArrayInit();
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
std::string conditionDdxText(const GenericExpr* condition, int mode)
{
    if ((mode & 1) != 0 || condition == nullptr) return std::string();
    return ddxRecomputeText(condition, false);
}

// The C text of an assignment: a string assignment writes its whole evaluation form.
std::string assignmentCText(AssignStmnt& assignment, const std::string& target, int kind)
{
    if (kind == 12) {
        std::string evaluation;
        assignment.emitEvalCode(evaluation, 4);
        return evaluation;
    }
    return storeCText(target, kind, assignment.value(), assignment.indices(),
        assignment.rangeSelect() ? 1 : 0, assignment.ownerItem(), assignment.targetKey());
}

// The storage text of an assignment's target: the text the module keeps for the resolved symbol
// when it answers from it, otherwise the module's answer for the key, written into the scratch.
const std::string& targetStorageText(
    const AssignStmnt& assignment, const ModuleRep& module, std::string& scratch)
{
    const Symbol* symbol = assignment.targetSymbol();
    if (symbol && symbol->key() == assignment.targetKey())
        if (const std::string* kept = module.keptStorageText(*symbol)) return *kept;
    scratch = module.getMangledSymbolName(assignment.targetKey().c_str(), nullptr);
    return scratch;
}

// Keeps the module's state of one run of the mode passes.
class ModePassRunScope {
public:
    explicit ModePassRunScope(ModuleRep& module)
        : active_(module.emissionState().modePassRun), outer_(active_)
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
void markAssignmentsToDoneNames(ModuleRep& module, ModePassRun& run, int mode)
{
    for (ReachedAssignment& reached : run.reached) {
        if (!reached.named)
            reached.target =
                module.getMangledSymbolName(reached.assignment->targetKey().c_str(), nullptr);
        run.waitingByTarget[reached.target].push_back(reached.assignment);
    }
    run.reached.clear();
    if (run.waitingByTarget.empty()) return;
    for (const std::string& name : module.doneNames()) {
        auto waiting = run.waitingByTarget.find(name);
        if (waiting == run.waitingByTarget.end()) continue;
        std::vector<AssignStmnt*> assignments = std::move(waiting->second);
        run.waitingByTarget.erase(waiting);
        for (AssignStmnt* assignment : assignments) {
            if (assignment->emissionMark()) continue;
            assignment->setEmissionMark(true);
            ModuleCodeGen(module).genStatementsText(assignment, mode);
        }
    }
}

// Runs the mode passes over the analog block: the first and the final pass walk the block, a
// repeat pass marks from what the first pass kept.
std::string runBlockModePasses(ModuleRep& module, StatementRep* block, const ModePasses& passes)
{
    ModePassRunScope scope(module);
    ModePassRun& run = scope.run();
    return runModePasses(module, passes, [&](std::string& text, unsigned mode) {
        if (!block) return;
        if (mode == passes.repeat)
            markAssignmentsToDoneNames(module, run, static_cast<int>(mode));
        else
            block->emitModeText(text, static_cast<int>(mode));
    });
}

} // namespace

void ModuleCodeGen::genStatementsText(StatementRep* statement, int mode)
{
    unsigned marking = static_cast<unsigned>((mode & 1) + kMark);
    module().setEmissionMode(marking);
    std::string scratch;
    statement->emitModeText(scratch, static_cast<int>(marking));
    // After the first pass no mark is cleared: an enclosing statement a repeat pass has marked
    // already had its enclosing statements marked then, and marking again notes no new name.
    ModePassRun* run = (mode & kPropagate) ? state().modePassRun : nullptr;
    for (StatementRep* parent = statement->parentStatement(); parent && parent->parentStatement();
         parent = parent->parentStatement()) {
        if (run && !run->markedEnclosing.insert(parent).second) break;
        parent->emitModeText(scratch, static_cast<int>(marking));
    }
    module().setEmissionMode(static_cast<unsigned>(mode));
}

std::string ModuleCodeGen::genStaticCheckText()
{
    return runBlockModePasses(module(), module().analogBlock(), {2, 8, 16});
}

std::string ModuleCodeGen::genAnalogBlockText()
{
    return runBlockModePasses(module(), module().analogBlock(), {3, 9, 17});
}

void AssignStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) {
        setEmissionMark(false);
        if (zeroesWholeArray()) {
            ModuleRep* module = moduleOf(*this);
            if (ModePassRun* run = module ? module->emissionState().modePassRun : nullptr)
                run->reached.push_back({this, std::string(), false});
            return;
        }
    }
    // An assignment outside the slice writes nothing in the output pass, and the first pass of
    // the run has already asked for everything it would ask for; a whole-array zeroing, which
    // the first pass passes over, still asks.
    if ((mode & kOutput) && !emissionMark() && !zeroesWholeArray()) return;
    ModuleRep* module = moduleOf(*this);
    if (!module) return;
    // A marked assignment has had its slice marked and its names noted in an earlier pass of
    // this run (a pass that clears comes first); noted names never come back, so marking it
    // again would give nothing new.
    if ((mode & kPropagate) && emissionMark()) return;
    std::string targetScratch;
    const std::string& target = targetStorageText(*this, *module, targetScratch);
    if (mode & kPropagate) {
        if (module->isNameDone(target)) {
            setEmissionMark(true);
            ModuleCodeGen(*module).genStatementsText(this, mode);
        }
        return;
    }
    ModePassRun* run = module->emissionState().modePassRun;
    if (run && (mode & kClear)) run->reached.push_back({this, target, true});
    int kind = targetKind();
    // The description passes other than marking write no C text: the C passes, which come
    // first, have written it over the same statements.
    if ((mode & 1) && !(mode & kMark)) {
        bool indexed = indices() && !indices()->empty();
        if (mode == kDescriptionOutput && emissionMark() && value() &&
            (kind == 10 || (kind == 11 && !indexed)))
            text += "\n(= " + target + " " + value()->toStructureText() + ")";
        return;
    }
    std::string arrays = laplaceZiArrayInit(value());
    if (mode == kClear && !arrays.empty()) {
        ModuleCodeGen(*module).genStatementsText(this, kClear);
        return;
    }
    // The first pass neither writes nor marks an assignment: its text is formed where it is
    // used, when marking notes the names it reads and when the output pass writes it.
    if (mode & kClear) return;
    // Of an assignment whose value sets up operator arrays, the C slice writes the set-up
    // alone: the names only the value reads join no C slice (the set-up, formed above, has
    // noted its own).
    const bool setUpOnly = (mode & 1) == 0 && !arrays.empty();
    std::string cText = setUpOnly ? std::string() : assignmentCText(*this, target, kind);
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    if (emissionMark() && mode == kCOutput) text += arrays.empty() ? cText : arrays;
}

void BranchContribStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    ModuleRep* module = moduleOf(*this);
    Branch* contributed = branch();
    bool shorted = contributed && contributed->isStaticallyShorted();
    std::string arrays = laplaceZiArrayInit(value());
    if ((mode == kClear && !arrays.empty()) || ((mode & kClear) && shorted)) {
        if (module) ModuleCodeGen(*module).genStatementsText(this, mode);
        return;
    }
    if (!(mode & kOutput)) return;
    if (mode == kCOutput) text += arrays;
    if (!shorted || !module) return;
    bool collapses = accessKind() == 1 && value() && value()->isNumericLiteral() &&
        value()->evaluateConstant() == 0.0;
    const char* flag = collapses ? "1" : "0";
    if (mode == kCOutput) {
        text +=
            ModuleCodeGen(*module).genCollapseFlagRef(contributed->name()) + " = " + flag + ";\n";
    } else if (mode == kDescriptionOutput) {
        Symbol* symbol = module->findSymbol(contributed->name());
        text += "(= " + (symbol ? symbol->name() : contributed->name()) + " i{" + flag + "})";
    }
}

void SystemTask::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    std::string arrays;
    for (GenericExpr* argument : workingArguments()) arrays += laplaceZiArrayInit(argument);
    if (arrays.empty()) return;
    if (mode == kClear) {
        if (ModuleRep* module = moduleOf(*this))
            ModuleCodeGen(*module).genStatementsText(this, mode);
        return;
    }
    if (mode == kCOutput) text += arrays;
}

void CondStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    if ((mode & kMark) || mode == kCOutput)
        head = conditionDdxText(condition(), mode) + "if(" + condition()->toCText() + ")\n{\n";
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string thenText;
    std::string elseText;
    if (thenPart()) thenPart()->emitModeText(thenText, mode);
    if (elsePart()) elsePart()->emitModeText(elseText, mode);
    if (!emissionMark() || (thenText.empty() && elseText.empty())) return;
    if (mode == kCOutput) {
        text += "\n" + head + thenText + "}\n";
        if (!elseText.empty()) text += "else\n{\n" + elseText + "}\n";
    } else if (mode == kDescriptionOutput) {
        text += "\n(if " + condition()->toStructureText() + " (" + descriptionBodyText(thenText) +
            ") (" + descriptionBodyText(elseText) + " ))";
    }
}

void WhileStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    std::string again;
    if ((mode & kMark) || mode == kCOutput) {
        again = conditionDdxText(loopCondition(), mode);
        head = again + "while(" + loopCondition()->toCText() + ")\n{\n";
    }
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    if (body()) body()->emitModeText(bodyText, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput)
        text += "\n" + head + bodyText + again + "}\n";
    else if (mode == kDescriptionOutput)
        text += "\n(while " + loopCondition()->toStructureText() + ") (\n" +
            descriptionBodyText(bodyText) + "))";
}

void RepeatStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    if ((mode & kMark) || mode == kCOutput) head = loopHeader() + "\n{\n";
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    if (body()) body()->emitModeText(bodyText, mode);
    // A repeat loop never joins the description slice.
    if (emissionMark() && mode == kCOutput) text += "\n" + head + bodyText + "}\n";
}

void ForStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    if (unrolled()) {
        unrolled()->emitModeText(text, mode);
        return;
    }
    std::string head = "\n";
    std::string tail;
    std::string initTarget = getMangledSymbolName(initStorageKey().c_str(), nullptr);
    std::string stepTarget = getMangledSymbolName(stepStorageKey().c_str(), nullptr);
    if ((mode & kMark) || mode == kCOutput) {
        const Symbol* initSymbol = nullptr;
        const Symbol* stepSymbol = nullptr;
        if (ModuleRep* module = moduleOf(*this)) {
            initSymbol = module->findSymbol(initKey());
            stepSymbol = module->findSymbol(stepKey());
        }
        int initKind = initSymbol ? initSymbol->kind() : 10;
        int stepKind = stepSymbol ? stepSymbol->kind() : initKind;
        head +=
            storeCText(initTarget, initKind, initValue(), initIndices(), 0, ownerItem(), initKey());
        const std::string again = conditionDdxText(loopCondition(), mode);
        head += again + "while(" + loopCondition()->toCText() + ")\n{\n";
        tail = "\n/* For-loop increment */\n" +
            storeCText(
                stepTarget, stepKind, stepValue(), stepIndices(), 0, ownerItem(), stepKey()) +
            again + "}\n";
    }
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    if (body()) body()->emitModeText(bodyText, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput) {
        text += head + bodyText + tail;
    } else if (mode == kDescriptionOutput) {
        text += "\n(for (= " + initTarget + " " + initValue()->toStructureText() + ") " +
            loopCondition()->toStructureText() + " (= " + stepTarget + " " +
            stepValue()->toStructureText() + ") (" + descriptionBodyText(bodyText) + "))";
    }
}

void CaseStmnt::emitModeText(std::string& text, int mode)
{
    emitCaseCode(text, 0, 2, mode);
}

void EventBlockStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    if (!body()) return;
    bool initialStep = false;
    for (const Event* event : events())
        if (event && event->isInitialStepInDc()) initialStep = true;
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    // Statements under other events never join a slice.
    if (!initialStep) return;
    std::string bodyText;
    body()->emitModeText(bodyText, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput)
        text += "\n{\n" + bodyText + "\n}\n";
    else if (mode == kDescriptionOutput)
        text += bodyText;
}

void SequenceBlock::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    for (StatementRep* statement : statements())
        if (statement) statement->emitModeText(text, mode);
}

// Under MINIMIZE_MEMORY the statements of an expansion stand in the brace scope of its
// temporaries, as in the evaluation form, whatever the mode.
void ExpandedSequenceBlock::emitModeText(std::string& text, int mode)
{
    if (!minimizeMemorySetting(*this) || (mode & kMark) != 0) {
        SequenceBlock::emitModeText(text, mode);
        return;
    }
    std::string inner;
    SequenceBlock::emitModeText(inner, mode);
    if (inner.empty()) return;
    text += "{ /* expanding inline function */\n";
    for (const auto& [name, kind] : temporaries()) {
        if (kind == 10)
            text += std::string("double ") + (name ? name : "") + " = 0.0;\n";
        else if (kind == 11)
            text += std::string("int ") + (name ? name : "") + " = 0;\n";
    }
    text += inner + "} /* finish inline function */\n";
}

} // namespace VLX
