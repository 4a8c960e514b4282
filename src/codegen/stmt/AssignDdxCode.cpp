// The derivative variables that ddx operators elsewhere in the module ask of an assignment:
// each request chain becomes a variable computed from the right side by the ddx engine.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "codegen/expr/TempNameRegistry.h"
#include "codegen/stmt/DdxDerivationScope.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "module/ModuleRep.h"

namespace VLX {

// What one pass over the request chains of an assignment derives: the folded context, the
// variables with their values and the names to declare. Only the printing depends on where
// the code goes (an evaluation block prints branch values otherwise), so a built pass is
// printed again for every emitter that asks for it.
struct DdxDerivedPass {
    // The unknowns differentiated by; the context's temporaries point to them.
    std::vector<std::unique_ptr<StateVarDiff>> unknowns;
    std::unique_ptr<DdxContext> context;
    std::vector<std::pair<std::string, StackValuePtr>> pairs;
    std::vector<std::string> declared;
};

// Both passes of an assignment for one right side and one list of chains, without the
// derivatives by the unknowns.
struct DdxDerivedAssignment {
    const GenericExpr* value = nullptr;
    std::set<std::vector<ddxOp*>> requests;
    std::vector<DdxChain> chains;
    DdxDerivedPass first;
    // The variable names the first pass took, which the second leaves alone.
    std::set<std::string> done;
    std::unique_ptr<DdxDerivedPass> second;
};

namespace {

bool takesChain(const std::vector<ddxOp*>& chain, bool secondPass)
{
    bool inOpBlock = false;
    for (const ddxOp* op : chain)
        if (op && op->inCompactModelOpBlock()) inOpBlock = true;
    return inOpBlock == secondPass;
}

// The first pass always lowers the operand, so that one the engine cannot lower is reported
// even where no chain is taken; the second, which follows it, lowers only for a chain.
void derivePass(AssignStmnt& assignment, const std::vector<DdxChain>& chains,
    bool unknownDerivatives, bool secondPass, std::set<std::string>& done, DdxDerivedPass& out)
{
    GenericExpr* value = assignment.value();
    if (!value) return;
    std::unique_ptr<DdxContext> lowered;
    if (!secondPass) lowered = std::make_unique<DdxContext>(*value);
    const std::string base = ddxVariableBase(assignment.targetSymbol(), assignment.targetName());
    for (const DdxChain& chain : chains) {
        if (chain.empty() || !takesChain(chain, secondPass)) continue;
        std::string name = base;
        QuantityList quantities;
        bool complete = true;
        for (const ddxOp* op : chain) {
            if (!op || !op->branchDiff()) {
                complete = false;
                break;
            }
            name += "_d" + op->branchDiff()->name();
            quantities.push_back(op->branchDiff());
        }
        if (!complete || done.count(name) != 0) continue;
        done.insert(name);
        out.declared.push_back(name);
        if (!lowered) lowered = std::make_unique<DdxContext>(*value);
        DdxContext& context = *lowered;
        StackValuePtr derivative = context.derivative(quantities);
        if (unknownDerivatives) {
            for (const auto& entry : value->dependencyLevels()) {
                out.unknowns.push_back(std::make_unique<StateVarDiff>(entry.first, entry.first));
                QuantityList withUnknown = quantities;
                withUnknown.push_back(out.unknowns.back().get());
                std::string unknownName = name + "_d" + entry.first;
                out.declared.push_back(unknownName);
                out.pairs.emplace_back(unknownName, context.derivative(withUnknown));
            }
        }
        out.pairs.emplace_back(name, derivative);
    }
    if (out.pairs.empty()) return;
    lowered->foldZeros();
    out.context = std::move(lowered);
}

std::vector<DdxChain> requestChains(const std::set<std::vector<ddxOp*>>& requests)
{
    std::vector<DdxChain> chains;
    for (const DdxChain& requested : requests)
        for (DdxChain& chain : collectChainSubsequences(requested))
            chains.push_back(std::move(chain));
    return chains;
}

void printPass(AssignStmnt& assignment, const DdxDerivedPass& pass, bool secondPass, std::string& out)
{
    GenericExpr* value = assignment.value();
    if (TempNameRegistry* registry = value ? value->temporaries() : nullptr)
        for (const std::string& name : pass.declared) insertName(registry->declaredNames(), name);
    if (pass.pairs.empty()) return;
    std::string lines;
    bool nonZero = false;
    for (const auto& pair : pass.pairs) {
        std::string text = pair.second->toCText();
        if (text != "(0)" && text != "0") nonZero = true;
        lines += pair.first + " = " + text + ";\n";
    }
    if (nonZero) {
        if (secondPass) {
            ModuleRep* module = enclosingModule(value);
            out += module && module->isEmittingEvalBlock()
                ? "if(flags[1]) /* doOp */\n{\n"
                : "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\n";
        } else {
            out += "{\n";
        }
        out += pass.context->emitDeclarations();
    }
    out += lines;
    if (nonZero) out += "}\n";
}

} // namespace

// What the module whose code is being generated has derived so far, by assignment.
struct DdxDerivations {
    std::unordered_map<const AssignStmnt*, std::unique_ptr<DdxDerivedAssignment>> byAssignment;
};

namespace {

DdxDerivations*& activeDdxDerivations()
{
    static thread_local DdxDerivations* derived = nullptr;
    return derived;
}

} // namespace

DdxDerivationScope::DdxDerivationScope()
    : derived_(std::make_unique<DdxDerivations>()), outer_(activeDdxDerivations())
{
    activeDdxDerivations() = derived_.get();
}

DdxDerivationScope::~DdxDerivationScope()
{
    activeDdxDerivations() = outer_;
}

void AssignStmnt::emitDdxCode(
    std::string& text, int /*indentation*/, bool unknownDerivatives, bool secondPass)
{
    if (ddxRequests().empty()) return;
    // The load form of an assignment without nested requests and its evaluation form ask for
    // the same derivation, without the unknowns' derivatives: that one is kept for the module's
    // text; the others are dropped once printed.
    DdxDerivations* cache = activeDdxDerivations();
    const bool kept = cache && !unknownDerivatives && !hasNestedDdxRequests();
    std::unique_ptr<DdxDerivedAssignment> uncached;
    DdxDerivedAssignment* derived = nullptr;
    if (kept) {
        auto found = cache->byAssignment.find(this);
        // Derived for another right side or other requests: derived anew.
        if (found != cache->byAssignment.end() && found->second->value == value() &&
            found->second->requests == ddxRequests())
            derived = found->second.get();
    }
    if (!derived) {
        auto fresh = std::make_unique<DdxDerivedAssignment>();
        fresh->value = value();
        fresh->requests = ddxRequests();
        // A request records its chain; the derivative by the chain reads the ones by each of
        // its subsequences too (the second by (a, b) reads the first by b), so each becomes a
        // variable.
        fresh->chains = requestChains(ddxRequests());
        derivePass(*this, fresh->chains, unknownDerivatives, false, fresh->done, fresh->first);
        derived = fresh.get();
        if (kept)
            cache->byAssignment[this] = std::move(fresh);
        else
            uncached = std::move(fresh);
    }
    printPass(*this, derived->first, false, text);
    if (!secondPass) return;
    if (!derived->second) {
        auto pass = std::make_unique<DdxDerivedPass>();
        std::set<std::string> done = derived->done;
        derivePass(*this, derived->chains, unknownDerivatives, true, done, *pass);
        derived->second = std::move(pass);
    }
    printPass(*this, *derived->second, true, text);
}

} // namespace VLX
