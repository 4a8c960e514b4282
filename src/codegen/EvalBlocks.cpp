// The evaluation blocks of the evaluation-optimised form: the analog block as a function of the
// evaluation data, the caller's value arrays, the temporaries and two flags, once with Jacobian
// entries and once for right-hand sides only, each closed by the loads of the branches that
// carry their own equations.
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/NoiseSourceList.h"
#include "driver/ground/TextHelpers.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// One mebibyte (1 << 20 = 1048576 characters) set aside for a body, so that the many small appends
// of the emitters rarely have to reallocate. It is not a limit; the string grows beyond it if
// needed.
constexpr std::size_t kEvalBlockTextReserve = 1 << 20;

// Gives the lookups null for an empty node name. The branch loads also test this pointer to choose
// the form of the potential.
const char* blockNodeArg(const std::string& node)
{
    return node.empty() ? nullptr : node.c_str();
}

// Sets the flags that make the emitters write the evaluation-block texts while one block is
// written, and clears them on every way out.
class EvalBlockScope {
public:
    // The evaluation block is entered by the block_ member's constructor, the flag is set in the
    // body.
    explicit EvalBlockScope(ModuleCodeGen& generator)
        : state_(generator.state()), block_(generator.module(), EmitBlock::Evaluation)
    {
        state_.emittingAnalogBlock = true;
    }
    // The flag is cleared first, then the block_ member puts back the earlier block. The flag is
    // set to false rather than to its former value, so these scopes must not be nested.
    ~EvalBlockScope() { state_.emittingAnalogBlock = false; }
    EvalBlockScope(const EvalBlockScope&) = delete;
    EvalBlockScope& operator=(const EvalBlockScope&) = delete;

private:
    ModuleEmissionState& state_;
    EmitBlockScope block_;
};

// A name that is not a symbol of the module is used unchanged as its own identifier.
std::string symbolId(const ModuleRep& module, const std::string& name)
{
    Symbol* symbol = module.findSymbol(name);
    return symbol ? symbol->cIdentifier() : name;
}

} // namespace

// Writes the evaluation function with Jacobian entries. Pieces are generated in a different order
// from the one they have in the C text: head and body are built in strings of their own, then the
// enumeration, head, declarations, initialisation, body and branch loads are put together.
void ModuleCodeGen::genEvalAnalogBlock(std::string& text)
{
    StatementRep* block = module().analogBlock();
    if (!block) return;
    const std::string& mod = module().cName();
    // Must be alive before the emit context is made and the statements are emitted, because they
    // ask which block is being written.
    EvalBlockScope scope(*this);
    std::string arrays;
    // A table without entries has no parameter. The code that writes the call must leave out the
    // same arguments under the same conditions and keep this order.
    if (!module().rhsPairs().empty()) arrays += ", double *_rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", double *_rhsValQ";
    if (!module().derivQuartets().empty()) arrays += ", double *_quartetVal";
    if (!module().derivQuartetsQ().empty()) arrays += ", double *_quartetValQ";
    // The argument array is needed for noise records or for at least one operator that is not a
    // branch ddt. The right-hand side form looks at the operators only, so the two signatures can
    // differ for a module with noise.
    bool argData = noiseTable().hasNoiseRecords();
    for (const auto& item : module().analogOperators())
        if (!module().isBranchDdtOperator(item.first)) argData = true;

    std::string head;
    CWriter headOut(head);
    headOut.blankLine().blankLine();
    headOut.open({"static void ", mod, "_evalAnalogBlock(_EvalData_", mod, " *evalData", arrays,
        argData ? ", double *argData" : "", ", _TemporaryVars_", mod,
        " *pTmpVars, int *flags, int *isLimited)"});
    // The local pointers are declared only when the enumeration has entries. This is asked before
    // the body is emitted, so the count must already be settled by then.
    if (enumIndex("_CNT_evalReal_") > 0) headOut.line({"double *realVars = evalData->_real;"});
    if (enumIndex("_CNT_evalInt_") > 0) headOut.line({"int *intVars = evalData->_int;"});
    // An evaluation block has no instance: its genvars are its own, zero at the start as the
    // instance's are at the start of every evaluation of the ordinary form.
    if (module().countSymbolsOfKind(SymbolGenvar) > 0)
        headOut.line({"int _GV[_CNT_gv_", mod, "] = {0};"});
    genRepeatCounterDecls(head);

    // The body is emitted before the declarations are written, although it stands after them in
    // the C text. The declaration writers below can then cover what the emission has registered.
    std::string body;
    body.reserve(kEvalBlockTextReserve);
    EmitContext ctx = emitContext(body);
    block->emitLoadCode(ctx);

    // Written ahead of the head, so that the enumeration stands outside the function; this is why
    // the head waits in its own string.
    genArgDataEnum(text);
    CWriter out(text);
    out.put({head});
    genRegisteredTempDecls(text, false);
    genDdxDecls(text);
    genEventFlagDecls(text);
    genTemporaryInit(text, "pTmpVars", true);
    out.put({body});
    genEvalIntrinsicBranchLoads(text, true);
    out.close();
}

// The same construction for right-hand sides only: no quartet parameters, the statements'
// evaluation code in place of their load code, and branch loads without derivatives. No
// enumeration precedes the function here, so the head can go straight into the text.
void ModuleCodeGen::genEvalAnalogBlockRhs(std::string& text)
{
    StatementRep* block = module().analogBlock();
    if (!block) return;
    const std::string& mod = module().cName();
    EvalBlockScope scope(*this);
    std::string arrays;
    if (!module().rhsPairs().empty()) arrays += ", double *_rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", double *_rhsValQ";
    bool argData = false;
    for (const auto& item : module().analogOperators())
        if (!module().isBranchDdtOperator(item.first)) argData = true;

    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_evalAnalogBlockRhs(_EvalData_", mod, " *evalData", arrays,
        argData ? ", double *argData" : "", ", _TemporaryVars_", mod,
        " *pTmpVars, int *flags, int *isLimited)"});
    if (enumIndex("_CNT_evalReal_") > 0) out.line({"double *realVars = evalData->_real;"});
    if (enumIndex("_CNT_evalInt_") > 0) out.line({"int *intVars = evalData->_int;"});
    if (module().countSymbolsOfKind(SymbolGenvar) > 0)
        out.line({"int _GV[_CNT_gv_", mod, "] = {0};"});
    genRepeatCounterDecls(text);

    // Still a separate string, for the declarations that follow must precede the body in the C
    // text but be written after its emission.
    std::string body;
    body.reserve(kEvalBlockTextReserve);
    EmitContext ctx = emitContext(body);
    block->emitEvalCode(ctx);

    genRegisteredTempDecls(text, false);
    genDdxDecls(text);
    genEventFlagDecls(text);
    out.put({body});
    genEvalIntrinsicBranchLoads(text, false);
    out.close();
}

// Counterpart of genIntrinsicBranchLoads for the evaluation blocks. Flows and potentials are read
// from realVars instead of through the runtime, and nothing is scaled or loaded here: the function
// only adds to the arrays its caller passed in.
void ModuleCodeGen::genEvalIntrinsicBranchLoads(std::string& text, bool withJacobian)
{
    if (!module().analogBlock()) return;
    CWriter out(text);
    out.blankLine().blankLine().line({"    /* ===== Load code for intrinsic branches ==== */"});
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            module().isProbeNode(branch.firstNode().c_str()) ||
            module().isProbeNode(branch.secondNode().c_str()))
            continue;
        const std::string& name = branch.name();
        const char* first = blockNodeArg(branch.firstNode());
        const char* second = blockNodeArg(branch.secondNode());
        std::string flow = "realVars[_I_SOL" + symbolId(module(), name) + "]";
        std::string ownUnknown = module().dependencyVarName(name.c_str(), nullptr);
        // The row of the branch's own equation, as opposed to the node pair that receives the flow
        // just below.
        int ownPair = module().rhsPairIndex(name.c_str(), nullptr);

        out.open({"if (!evalData->isDup[", intToString(branch.index()), "])"});
        out.line(
            {"_rhsVal[", intToString(module().rhsPairIndex(first, second)), "] += ", flow, ";"});
        // The flow is itself an unknown and enters linearly, so the entry is a constant: plus one
        // in the node equation, minus one in the branch's own equation of a current branch.
        if (withJacobian)
            out.line({"_quartetVal[",
                intToString(module().derivQuartetIndex(first, second, ownUnknown)), "] += 1.0;"});
        if (type == CurrentBranch) {
            out.line({"_rhsVal[", intToString(ownPair), "] -= ", flow, ";"});
            if (withJacobian)
                out.line({"_quartetVal[",
                    intToString(module().derivQuartetIndex(name.c_str(), nullptr, ownUnknown)),
                    "] -= 1.0;"});
        } else if (type == VoltageBranch) {
            // The ground has no slot in realVars, so a missing node drops out of the difference.
            // Nodes a and c give "realVars[_V_SOLa] - realVars[_V_SOLc]", c alone as second node
            // gives "-realVars[_V_SOLc]", and two missing nodes give "0".
            std::string potential;
            if (first && second)
                potential = "realVars[_V_SOL" + symbolId(module(), first) + "] - realVars[_V_SOL" +
                    symbolId(module(), second) + "]";
            else if (first)
                potential = "realVars[_V_SOL" + symbolId(module(), first) + "]";
            else if (second)
                potential = "-realVars[_V_SOL" + symbolId(module(), second) + "]";
            else
                potential = "0";
            // The derivative below is -1.0 by the potential between the two nodes, taken as one
            // unknown, and not one entry for each node.
            out.line({"_rhsVal[", intToString(ownPair), "] -= ", potential, ";"});
            if (withJacobian)
                out.line({"_quartetVal[",
                    intToString(module().derivQuartetIndex(
                        name.c_str(), nullptr, module().dependencyVarName(first, second))),
                    "] -= 1.0;"});
        }
        out.close();
    }
    out.blankLine().line({"    /* ==== End of branch contributions ==== */"}).blankLine();
}

} // namespace VLX
