// The evaluation blocks of the evaluation-optimised form: the analog block as a function of the
// evaluation data, the caller's value arrays, the temporaries and two flags, once with Jacobian
// entries and once for right-hand sides only, each closed by the loads of the branches that
// carry their own equations.
#include "ast/stmt/StatementRep.h"
#include "codegen/NoiseSourceList.h"
#include "driver/TextHelpers.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

constexpr std::size_t kEvalBlockTextReserve = 1 << 20;

const char* blockNodeArg(const std::string& node)
{
    return node.empty() ? nullptr : node.c_str();
}

// Sets the flags that make the emitters write the evaluation-block texts while one block is
// written, and clears them on every way out.
class EvalBlockScope {
public:
    explicit EvalBlockScope(ModuleRep& module) : module_(module), phase_(module.evalOpt().emitPhase)
    {
        module_.setEmittingAnalogBlock(true);
        module_.evalOpt().emitPhase = 1;
    }
    ~EvalBlockScope()
    {
        module_.setEmittingAnalogBlock(false);
        module_.evalOpt().emitPhase = phase_;
    }
    EvalBlockScope(const EvalBlockScope&) = delete;
    EvalBlockScope& operator=(const EvalBlockScope&) = delete;

private:
    ModuleRep& module_;
    int phase_;
};

std::string symbolId(const ModuleRep& module, const std::string& name)
{
    Symbol* symbol = module.findSymbol(name);
    return symbol ? symbol->cIdentifier() : name;
}

} // namespace

void ModuleRep::genEvalAnalogBlock(std::string& text)
{
    StatementRep* block = analogBlock();
    if (!block) return;
    const std::string& mod = cName();
    EvalBlockScope scope(*this);
    std::string arrays;
    if (!rhsPairs_.empty()) arrays += ", double *_rhsVal";
    if (!rhsPairsQ_.empty()) arrays += ", double *_rhsValQ";
    if (!quartets_.empty()) arrays += ", double *_quartetVal";
    if (!quartetsQ_.empty()) arrays += ", double *_quartetValQ";
    bool argData = noiseTable().hasNoiseRecords();
    for (const auto& item : operators_)
        if (!isBranchDdtOperator(item.first)) argData = true;

    std::string head = "\n\nstatic void " + mod + "_evalAnalogBlock(_EvalData_" + mod +
        " *evalData" + arrays + (argData ? ", double *argData" : "") + ", _TemporaryVars_" + mod +
        " *pTmpVars, int *flags, int *isLimited)\n{\n";
    if (enumIndex("_CNT_evalReal_") > 0) head += "double *realVars = evalData->_real;\n";
    if (enumIndex("_CNT_evalInt_") > 0) head += "int *intVars = evalData->_int;\n";
    // An evaluation block has no instance: its genvars are its own, zero at the start as the
    // instance's are at the start of every evaluation of the ordinary form.
    if (countSymbolsOfKind(SymbolGenvar) > 0) head += "int _GV[_CNT_gv_" + mod + "] = {0};\n";
    genRepeatCounterDecls(head);

    std::string body;
    body.reserve(kEvalBlockTextReserve);
    block->emitLoadCode(body, 4);

    genArgDataEnum(text);
    text += head;
    genRegisteredTempDecls(text, false);
    genDdxDecls(text);
    genEventFlagDecls(text);
    genTemporaryInit(text, "pTmpVars", true);
    text += body;
    genEvalIntrinsicBranchLoads(text, true);
    text += "}\n";
}

void ModuleRep::genEvalAnalogBlockRhs(std::string& text)
{
    StatementRep* block = analogBlock();
    if (!block) return;
    const std::string& mod = cName();
    EvalBlockScope scope(*this);
    std::string arrays;
    if (!rhsPairs_.empty()) arrays += ", double *_rhsVal";
    if (!rhsPairsQ_.empty()) arrays += ", double *_rhsValQ";
    bool argData = false;
    for (const auto& item : operators_)
        if (!isBranchDdtOperator(item.first)) argData = true;

    text += "\n\nstatic void " + mod + "_evalAnalogBlockRhs(_EvalData_" + mod + " *evalData" +
        arrays + (argData ? ", double *argData" : "") + ", _TemporaryVars_" + mod +
        " *pTmpVars, int *flags, int *isLimited)\n{\n";
    if (enumIndex("_CNT_evalReal_") > 0) text += "double *realVars = evalData->_real;\n";
    if (enumIndex("_CNT_evalInt_") > 0) text += "int *intVars = evalData->_int;\n";
    if (countSymbolsOfKind(SymbolGenvar) > 0) text += "int _GV[_CNT_gv_" + mod + "] = {0};\n";
    genRepeatCounterDecls(text);

    std::string body;
    body.reserve(kEvalBlockTextReserve);
    block->emitEvalCode(body, 4);

    genRegisteredTempDecls(text, false);
    genDdxDecls(text);
    genEventFlagDecls(text);
    text += body;
    genEvalIntrinsicBranchLoads(text, false);
    text += "}\n";
}

void ModuleRep::genEvalIntrinsicBranchLoads(std::string& text, bool withJacobian)
{
    if (!analogBlock()) return;
    text += "\n\n    /* ===== Load code for intrinsic branches ==== */\n";
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            isProbeNode(branch.firstNode().c_str()) || isProbeNode(branch.secondNode().c_str()))
            continue;
        const std::string& name = branch.name();
        const char* first = blockNodeArg(branch.firstNode());
        const char* second = blockNodeArg(branch.secondNode());
        std::string flow = "realVars[_I_SOL" + symbolId(*this, name) + "]";
        std::string ownUnknown = dependencyVarName(name.c_str(), nullptr);
        int ownPair = rhsPairIndex(name.c_str(), nullptr);

        text += "if (!evalData->isDup[" + intToString(branch.index()) + "])\n{\n";
        text += "_rhsVal[" + intToString(rhsPairIndex(first, second)) + "] += " + flow + ";\n";
        if (withJacobian)
            text += "_quartetVal[" + intToString(derivQuartetIndex(first, second, ownUnknown)) +
                "] += 1.0;\n";
        if (type == CurrentBranch) {
            text += "_rhsVal[" + intToString(ownPair) + "] -= " + flow + ";\n";
            if (withJacobian)
                text += "_quartetVal[" +
                    intToString(derivQuartetIndex(name.c_str(), nullptr, ownUnknown)) +
                    "] -= 1.0;\n";
        } else if (type == VoltageBranch) {
            std::string potential;
            if (first && second)
                potential = "realVars[_V_SOL" + symbolId(*this, first) + "] - realVars[_V_SOL" +
                    symbolId(*this, second) + "]";
            else if (first)
                potential = "realVars[_V_SOL" + symbolId(*this, first) + "]";
            else if (second)
                potential = "-realVars[_V_SOL" + symbolId(*this, second) + "]";
            else
                potential = "0";
            text += "_rhsVal[" + intToString(ownPair) + "] -= " + potential + ";\n";
            if (withJacobian)
                text += "_quartetVal[" +
                    intToString(derivQuartetIndex(
                        name.c_str(), nullptr, dependencyVarName(first, second))) +
                    "] -= 1.0;\n";
        }
        text += "}\n";
    }
    text += "\n    /* ==== End of branch contributions ==== */\n\n";
}

} // namespace VLX
