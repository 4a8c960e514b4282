// Load code of contributions and assignments: the additions into the right-hand-side and
// Jacobian accumulators, the stores of assigned values with their derivative and noise
// variables, zero-resistance checks and switch-branch flow changes.
#include "codegen/stmt/LoadCode.h"

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/stmt/EvalCode.h"
#include "deriv/VarDepState.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "functions/ScanCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Supplies the names, settings and scoped state from which load code is put together.
// ScanTargetResets attaches derivative resets to the scan calls of an expression when constructed
// and removes them when destroyed, so that expression's code has to be generated while the object
// is alive. The resets name their variables through derivativeVariableText, the same spelling the
// stores of derivatives use. The remaining helpers read session options or collect nodes from an
// expression tree.
std::string derivativeVariableText(
    const std::string& base, const std::string& unknown, const std::string& index)
{
    // Base x and unknown u give "x_du". With index i the text is "(*VLX_realRef(x_du, i))", a
    // dereference, so either form can stand on the left of an assignment.
    if (index.empty()) return base + "_d" + unknown;
    return "(*VLX_realRef(" + base + "_d" + unknown + ", " + index + "))";
}

std::string changeFlowCall(
    const Branch& branch, int accessKind, const ModuleRep& module, bool zeroDerivs)
{
    // Access kind 1 passes 0 as the flow argument; any other kind passes 1.
    std::string flow = accessKind == 1 ? "0" : "1";
    std::string zero = zeroDerivs ? "1" : "0";
    return module.cName() + "_changeFlow(" + branchVarText(module, branch.name()) + ", " + flow +
        ", " + zero + ", _rhsVal, _quartetVal, pInst, ldr);\n";
}

ScanTargetResets::ScanTargetResets(GenericExpr* expression, const VarDepState* before,
    const Symbol* except, const ModuleRep* module, bool ddtOnly, const MoreResets& more)
{
    if (expression == nullptr) return;
    for (SysCall_scanf* call : scanCallsIn(*expression)) {
        ExprCollection written;
        call->collectWrittenVariables(written);
        if (written.empty()) continue;
        std::vector<std::string> resets;
        bool any = false;
        for (GenericExpr* target : written) {
            // Each written variable gets an entry, even an empty one, so the position in the list
            // identifies the target it belongs to.
            resets.push_back(targetResets(target, before, except, module, ddtOnly, more));
            any = any || !resets.back().empty();
        }
        // A call whose targets need no reset is left alone and not remembered, so the destructor
        // does not touch it either.
        if (!any) continue;
        call->setTargetResets(std::move(resets));
        calls_.push_back(call);
    }
}

ScanTargetResets::~ScanTargetResets()
{
    // The remembered pointers lead into the expression, which must therefore outlive this object.
    // Emptying the lists keeps the resets out of code generated from the same expression later.
    for (const SysCall_scanf* call : calls_) call->setTargetResets({});
}

std::string ScanTargetResets::targetResets(GenericExpr* node, const VarDepState* before,
    const Symbol* except, const ModuleRep* module, bool ddtOnly, const MoreResets& more)
{
    std::string text;
    const SymbolicIdentifier* identifier = node->asIdentifier();
    const Symbol* symbol = identifier != nullptr ? identifier->symbol() : nullptr;
    // The excepted symbol gets no resets at all, not even those the callback would add. The loop
    // code passes the variable it is storing here, whose derivatives it writes itself.
    if (symbol == nullptr || symbol == except) return text;
    // The callback runs before the checks on state and kind, so its text is returned even for a
    // variable that is not real or when no state is given.
    if (more) text = more(*identifier);
    if (before == nullptr) return text;
    const int kind = symbol->kind();
    if (kind != SymbolReal && kind != SymbolRealArray) return text;
    const SelectList* indices = identifier->indexList();
    const bool element = indices != nullptr && indices->size() != 0;
    // A whole array is not a scan target; an element without an index is refused before.
    if (kind == SymbolRealArray && !element) return text;
    const std::string& base = symbol->cIdentifier();
    const std::string index = element
        ? arrayIndexText(storageText(*identifier, identifier->resolvedName()), indices)
        : std::string();
    // The pieces are joined by commas into one C expression. A variable x that depends on a and b
    // gives "x_da = 0.0, x_db = 0.0".
    auto add = [&text](std::initializer_list<std::string_view> pieces) {
        if (!text.empty()) text += ", ";
        appendText(text, pieces);
    };
    for (const auto& entry : before->dependenciesRef(symbol)) {
        // In this mode only ddt operators loaded as branches are reset, and without a module none
        // can be recognised, so no entry passes.
        if (ddtOnly && (module == nullptr || !module->isBranchDdtOperator(entry.first))) continue;
        add({derivativeVariableText(base, entry.first, index), " = 0.0"});
    }
    // Stimulus derivatives are reset only for scalars and only in the full mode.
    if (ddtOnly || element) return text;
    for (const std::string& name : before->acStimNamesOf(symbol))
        add({base, "_d_", name, " = 0.0"});
    return text;
}

CodeValuePtr generateWithPreCode(GenericExpr& expression, std::string& text)
{
    std::string preCode;
    CodeValuePtr value(expression.generateCode(preCode, 0));
    // The set-up statements are in the text before the value is returned, so a store the caller
    // appends afterwards can use what they compute.
    CWriter(text).put({preCode});
    return value;
}

bool cmOptSetting(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    // A statement without a host counts as having the option off.
    return context != nullptr && context->session().options().settings().cmOpt();
}

bool minimizeMemorySetting(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr && context->session().options().settings().minimizeMemory();
}

// The nodes of the expression that name an AC stimulus, in tree order.
ExprCollection stimulusNodes(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.acStimName() != nullptr;
    });
    return found;
}

// The occurrences of real scalar variables in the expression, in tree order.
std::vector<SymbolicIdentifier*> realScalarReads(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        const SymbolicIdentifier* identifier = node.asIdentifier();
        // Only scalars match here; realVariableReads also accepts elements of real arrays.
        return identifier && identifier->symbol() && identifier->symbolKind() == SymbolReal;
    });
    std::vector<SymbolicIdentifier*> reads;
    // The filter admits only nodes that answer asIdentifier, which is what makes this cast valid.
    // A variable read twice appears twice, once for each occurrence.
    for (GenericExpr* node : found) reads.push_back(static_cast<SymbolicIdentifier*>(node));
    return reads;
}

} // namespace VLX
