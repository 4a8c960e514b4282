// The evaluation form of assignments and contributions: the value-only store or right-hand-side
// addition, with the tracking of the reactive terms that the evaluation form keeps although it
// carries no Jacobian: the companion variables "<variable>_d<operator>" of assigned variables
// and the operator terms of the reactive right-hand side.
#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/TopStmntContainer.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/expr/TempNameRegistry.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The identifiers of the expression that name real variables or real arrays, in tree order;
// every node collected is a SymbolicIdentifier.
ExprCollection realVariableReads(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        const SymbolicIdentifier* identifier = node.asIdentifier();
        return identifier && identifier->symbol() &&
            (identifier->symbolKind() == SymbolReal || identifier->symbolKind() == SymbolRealArray);
    });
    return found;
}

SymbolicIdentifier* readAt(GenericExpr* node)
{
    return static_cast<SymbolicIdentifier*>(node);
}

// The unknowns of the variable in the state that are ddt operators loaded as branches.
std::vector<std::string> ddtUnknownsOf(
    const ModuleRep& module, const VarDepState* state, const Symbol* symbol)
{
    std::vector<std::string> unknowns;
    if (!state || !symbol) return unknowns;
    for (const auto& entry : state->dependenciesRef(symbol))
        if (module.isBranchDdtOperator(entry.first)) unknowns.push_back(entry.first);
    return unknowns;
}

// The auxiliary temporary that keeps a companion of the variable across its own assignment.
std::string idtAuxName(const Symbol& symbol, const std::string& unknown)
{
    return "_idauxtmp_" + symbol.cIdentifier() + "_d" + unknown;
}

} // namespace

void AssignStmnt::emitEvalCode(std::string& text, int indentation)
{
    const std::string unkeyed =
        targetKey().empty() && targetName() ? std::string(targetName()) : std::string();
    const std::string& key = targetKey().empty() ? unkeyed : targetKey();
    std::string targetScratch;
    const std::string& target = boundStorageText(*this, key, targetSymbol(), targetScratch);
    const SourceLocation where = location();
    char line[24];
    const std::to_chars_result lineEnd = std::to_chars(line, line + sizeof line, where.beginLine);
    appendText(text, {"\n/* Location: ", where.beginFileName(), " [line ",
                         std::string_view(line, static_cast<std::size_t>(lineEnd.ptr - line)),
                         "] */\n"});
    const int kind = targetKind();
    ModuleRep* module = enclosingModule(this);
    TopItem* owner = ownerItem();
    TopStmntContainer* top = findTopContainer();
    // Reactive tracking belongs to the analog block of a module only: there a scan in the value
    // resets the ddt companions of the variables it stores.
    const bool tracking =
        module && !(owner && owner->isAnalogFunction()) && top && top->kind() == 1;
    const bool ddx = !module || !module->evalOptimisation() || module->isEmittingEvalBlock();
    // A scan in the value resets the ddx values of the variables it stores as well.
    ScanTargetResets resets(value(), tracking ? inputState() : nullptr, targetSymbol(), module,
        true, [this, ddx](const SymbolicIdentifier& target) {
            return ddx ? scanTargetDdxResets(target, false) : std::string();
        });
    const std::string valueText = value() ? value()->toCText() : std::string();
    if (kind == SymbolString) {
        text += "VLX_StringAssign(&(" + target + "), " + valueText + ", pInst);\n";
        return;
    }
    if (zeroesWholeArray()) {
        text += "VLX_resetArray(" + target + ");\n";
        return;
    }
    const bool operators = value() && holdsOperator(*value());
    if (operators) {
        text += operatorPrecomputeText(value());
        text += emitLaplaceScaleReport(value());
    }
    if (ddx) emitDdxCode(text, indentation, false, true);

    const int selectKind = rangeSelect() ? 1 : 0;
    // The value where C needs an integer, for the integer targets only.
    auto integerValue = [this] { return value() ? intContextText(*value()) : std::string(); };
    std::string intValue;
    std::string selection;
    switch (kind) {
    case SymbolReal:
    case SymbolRealFunctionArg:
        appendText(text, {target, " = ", valueText, ";\n"});
        break;
    case SymbolInteger:
    case SymbolIntegerFunctionArg:
        intValue = integerValue();
        if (indices() && !indices()->empty())
            text += "VLX_setBits( pInst, &" + target + ", " + intValue + ", " +
                bitSelectArgsText(indices(), selectKind) + ");\n";
        else
            appendText(text, {target, " = ", intValue, ";\n"});
        break;
    case SymbolRealArray:
    case SymbolRealArrayParam:
        selection = "[" + arrayIndexText(target, indices(), selectKind) + "]";
        text += "VLX_setArrayReal(" + target + ", " +
            arrayIndexText(target, indices(), selectKind) + ", " + valueText + ");\n";
        break;
    case SymbolIntegerArray:
    case SymbolIntArrayParam:
        intValue = integerValue();
        selection = "[" + arrayIndexText(target, indices(), selectKind) + "]";
        text += emitIntArrayStore(ownerItem(), key, target, intValue, indices(), selectKind);
        break;
    default:
        break;
    }

    if (!tracking) return;
    const Symbol* symbol = targetSymbol();
    // The storage of the target's companions: the element's for an array target.
    const std::string& base = symbol ? symbol->cIdentifier() : key;
    const std::string element = selection.empty() ? std::string() : base + selection;
    const std::string& name = selection.empty() ? base : element;
    std::vector<std::string> before = ddtUnknownsOf(*module, inputState(), symbol);
    // A right side that reads the target itself (x = 2*x + ...) reads the companions from
    // before the assignment: they are kept in auxiliary temporaries ahead of the reset.
    const ExprCollection reads = value() ? realVariableReads(*value()) : ExprCollection();
    std::set<std::string> saved;
    if (kind == SymbolReal && symbol && value()) {
        bool readsTarget = false;
        for (GenericExpr* read : reads)
            readsTarget = readsTarget || readAt(read)->symbol() == symbol;
        TempNameRegistry* registry = value()->temporaries();
        for (const std::string& unknown : readsTarget ? before : std::vector<std::string>()) {
            const std::string aux = idtAuxName(*symbol, unknown);
            if (registry) insertName(registry->declaredNames(), aux);
            text += aux + " = 0.0;\n" + aux + " += " + name + "_d" + unknown + ";\n";
            saved.insert(unknown);
        }
    }
    for (const std::string& unknown : before) text += name + "_d" + unknown + " = 0.0;\n";
    for (const std::string& unknown : ddtUnknownsOf(*module, outputState(), symbol))
        if (std::find(before.begin(), before.end(), unknown) == before.end())
            text += name + "_d" + unknown + " = 0.0;\n";
    if (!value()) return;
    bool arrayTarget = kind == SymbolRealArray || kind == SymbolIntegerArray;
    const OperatorDerivativeMap derivatives =
        operators ? reactiveOperatorDerivatives(*value()) : OperatorDerivativeMap();
    if (!derivatives.empty() && arrayTarget)
        raiseCompileError(where, VLX_MSG(AssignmentReactiveValuesArray),
            targetName() ? targetName() : key.c_str());
    // Only the operators the target carries after the assignment have a companion: the data
    // flow declared those, and only those are read. An integer target or an operator whose
    // value passes its input's unknowns on (transition, slew) has none.
    const DependencyLevelMap* carried =
        !derivatives.empty() && kind == SymbolReal && symbol && outputState()
        ? &outputState()->dependenciesRef(symbol)
        : nullptr;
    for (const auto& entry : derivatives)
        if (carried && carried->count(entry.first->stateName()) != 0)
            text += name + "_d" + entry.first->stateName() + " += " + entry.second + ";\n";
    for (GenericExpr* node : reads) {
        SymbolicIdentifier* read = readAt(node);
        for (const std::string& unknown : ddtUnknownsOf(*module, inputState(), read->symbol())) {
            std::unique_ptr<GenericExpr> derivative(value()->derivative(read));
            if (!derivative) continue;
            if (arrayTarget)
                raiseCompileError(where, VLX_MSG(AssignmentReactiveValuesArrayMembers),
                    targetName() ? targetName() : key.c_str());
            const std::string companion = read->symbol() == symbol && saved.count(unknown)
                ? idtAuxName(*symbol, unknown)
                : read->symbol()->cIdentifier() + "_d" + unknown;
            text +=
                name + "_d" + unknown + " += " + companion + "*(" + derivative->toCText() + ");\n";
        }
    }
}

void BranchContribStmnt::emitEvalCode(std::string& text, int /*indentation*/)
{
    text += "\n";
    const bool operators = value() && holdsOperator(*value());
    if (operators) text += operatorPrecomputeText(value());
    ModuleRep* module = enclosingModule(this);
    Branch* contributed = branch();
    if (!module || !contributed) return;
    bool switchBranch = contributed->branchType() == 3;
    if (switchBranch) text += changeFlowCall(*contributed, accessKind(), *module, false);
    if (contributed->isStaticallyShorted()) text += emitZeroResistanceCheck();
    const char* first = nullptr;
    const char* second = nullptr;
    if (contributed->branchType() == 0) {
        first = contributed->firstNode().c_str();
        if (!contributed->secondNode().empty()) second = contributed->secondNode().c_str();
    } else {
        first = contributed->name().c_str();
    }
    const std::string valueText = value() ? value()->toCText() : std::string();
    text += "_rhsVal[" + std::to_string(module->rhsPairIndex(first, second)) + "] += " + valueText +
        ";\n";
    if (!value()) return;
    const std::string reactive = std::to_string(module->rhsPairQIndex(first, second));
    const OperatorDerivativeMap derivatives =
        operators ? reactiveOperatorDerivatives(*value()) : OperatorDerivativeMap();
    for (const auto& entry : derivatives) {
        AnalogOperator* op = entry.first;
        // Only a ddt loaded as a branch has a charge state the function can read.
        if (!module->isBranchDdtOperator(op->stateName())) continue;
        if (switchBranch) text += changeFlowCall(*contributed, accessKind(), *module, false);
        text += "_rhsValQ[" + reactive + "] += " + op->stateSuffix() + op->stateName() + "*" +
            entry.second + ";\n";
    }
    for (GenericExpr* node : realVariableReads(*value())) {
        SymbolicIdentifier* read = readAt(node);
        for (const std::string& unknown : ddtUnknownsOf(*module, inputState(), read->symbol())) {
            std::unique_ptr<GenericExpr> derivative(value()->derivative(read));
            if (!derivative) continue;
            AnalogOperator* op = module->findAnalogOperator(unknown);
            text += "_rhsValQ[" + reactive + "] += " + (op ? op->stateSuffix() : std::string()) +
                unknown + "*" + read->symbol()->cIdentifier() + "_d" + unknown + "*(" +
                derivative->toCText() + ");\n";
        }
    }
    emitAcContributions(text);
}

} // namespace VLX
