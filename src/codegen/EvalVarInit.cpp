// The initialisers of the evaluation slots: the copy of the parameters an evaluation block reads
// (once, when the instance is set up) and the copy of the node potentials and branch flows of
// the present solution (before every evaluation).
#include "ast/expr/BranchValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

// Writes the assignments for one branch access. The caller passes the same set on every call for a
// function, so a node shared by several branches is copied once.
void Branch::genEvalSolutionInit(
    std::string& text, int access, ModuleRep& module, std::set<std::string>& done) const
{
    if (access == 1) {
        for (const std::string* node : {&firstNode_, &secondNode_}) {
            if (node->empty() || module.isGroundNode(node->c_str())) continue;
            // insert() reports whether the name was new; a repeated one is dropped here.
            if (!done.insert(*node).second) continue;
            Symbol* symbol = module.findSymbol(*node);
            // Without a symbol the plain name stands in for the C identifier in the slot name.
            std::string id = symbol ? symbol->cIdentifier() : *node;
            CWriter(text).line({"realVars[_V_SOL", id, "] = VLX_V(",
                module.getMangledSymbolName(node->c_str(), nullptr), ", ldr,pInst);"});
        }
        return;
    }
    // Every access kind other than 1 ends up here and copies the branch flow.
    if (!done.insert(name_).second) return;
    Symbol* symbol = module.findSymbol(name_);
    std::string id = symbol ? symbol->cIdentifier() : name_;
    CWriter(text).line({"realVars[_I_SOL", id, "] = VLX_I(",
        module.getMangledSymbolName(name_.c_str(), nullptr), ", ldr,pInst);"});
}

// Writes the C function that fills the parameter slots. With neither real nor integer slots
// nothing is written, so the caller of the C function has to be left out under the same condition.
void ModuleCodeGen::genInitEvalVarFromParams(std::string& text)
{
    const std::string& mod = module().cName();
    int realCount = enumIndex("_CNT_evalReal_");
    int intCount = enumIndex("_CNT_evalInt_");
    if (realCount <= 0 && intCount <= 0) return;
    CWriter out(text);
    out.blankLine().blankLine();
    // The parameters follow the counts: 3 real slots and no integer ones give (pInst, double
    // *realVars). A call has to pass matching arguments.
    out.open({"static void ", mod, "_init_eval_var_from_params(VLX_DeviceInst *pInst",
        realCount > 0 ? ", double *realVars" : "", intCount > 0 ? ", int *intVars" : "", ")"});
    // Model parameters are where every other reference of the C text reads them.
    bool compact = module().checkCompactModelEligibility();
    for (const auto& item : module().evalOpt().readTable) {
        auto* identifier = dynamic_cast<SymbolicIdentifier*>(item.second);
        // Branch accesses fail the cast and variables are filtered out, which leaves the
        // parameters.
        if (!identifier || identifier->isScalarOrArrayVariableKind()) continue;
        Symbol* symbol = module().findSymbol(item.first);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        // For an eligible compact model, a parameter that is not an instance parameter is read
        // through pInst->m_model; in every other case the instance's own m_params is the source.
        bool model = compact && !module().isInstanceParameter(symbol->name());
        const char* source = model ? "pInst->m_model->m_params." : "pInst->m_params.";
        // The identifier appears twice: as part of the slot name on the left and as the index into
        // the parameter array on the right.
        if (symbol->kind() == SymbolRealParam)
            out.line({"realVars[_EVAL_REAL_PARAM", id, "] = ", source, "RP[", id, "];"});
        else if (symbol->kind() == SymbolIntegerParam)
            out.line({"intVars[_EVAL_INT_PARAM", id, "] = ", source, "IP[", id, "];"});
        else
            // The decision admits only real and integer parameters outside the initial step;
            // a slot of any other kind keeps the zero the instance starts with.
            out.line({"/* ", symbol->name(), ": no parameter value */"});
    }
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    out.close().blankLine();
}

// Writes the copy of the present solution into the real slots. It touches operator, node and
// branch slots alone; variables, parameters and limexp caches in the same array keep what they
// hold from one evaluation to the next.
void ModuleCodeGen::genInitEvalVarsFromSolution(std::string& text)
{
    const std::string& mod = module().cName();
    if (enumIndex("_CNT_evalReal_") <= 0) return;
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_init_eval_variables_from_solution(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, "
        "double *realVars)"});
    // The operator lines are collected first because they alone need pPrivateInfo; without them
    // the cast is not written.
    std::string operatorLines;
    CWriter operatorOut(operatorLines);
    for (const auto& item : module().analogOperators()) {
        if (module().isBranchDdtOperator(item.first)) continue;
        operatorOut.line({"realVars[_SOL", item.first, "] = VLX_I(pPrivateInfo->_", item.first,
            "->_branchVar, ldr, pInst);"});
    }
    if (!operatorLines.empty())
        out.line({"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod,
                     " *)pInst->pPrivateInfo;"})
            .put({operatorLines});
    // One set serves both loops below, so a branch that is read and also listed in the branch
    // table is not copied twice.
    std::set<std::string> done;
    for (const auto& item : module().evalOpt().readTable) {
        auto* access = dynamic_cast<BranchValue*>(item.second);
        if (access && access->branch())
            access->branch()->genEvalSolutionInit(text, access->accessKind(), module(), done);
    }
    // This second pass picks up branches that no expression reads, leaving out implicit current
    // branches, shorted ones and those touching a probe node.
    for (const auto& item : module().branches()) {
        Branch& branch = *item.second;
        if (branch.branchType() == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            module().isProbeNode(branch.firstNode().c_str()) ||
            module().isProbeNode(branch.secondNode().c_str()))
            continue;
        // Kind 2 selects the flow; a voltage branch then gets a further call with kind 1 for its
        // end potentials.
        branch.genEvalSolutionInit(text, 2, module(), done);
        if (branch.branchType() == VoltageBranch)
            branch.genEvalSolutionInit(text, 1, module(), done);
    }
    out.close().blankLine();
}

} // namespace VLX
