// The derivative variables that ddx operators elsewhere in the module ask of an assignment:
// each request chain becomes a variable computed from the right side by the ddx engine.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/SystemTask.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "deriv/VarDepState.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// What the first pass over an assignment's request chains wrote without derivatives by the
// unknowns, with the names it declared and the texts it printed of the source expression:
// while those print the same, the pass writes the same text again.
struct DdxCodeMemo {
    const AssignStmnt* owner;
    const GenericExpr* value;
    // The requests the text was written for, in the order of their set: each chain's length,
    // and all the chains' operators one after another.
    std::vector<std::size_t> requestLengths;
    std::vector<const ddxOp*> requestOperators;
    std::string text;
    std::vector<std::string> declared;
    LeafTextLog leaves;
    // No chain has an operator in a compact-model operating-point block: the second pass
    // writes nothing.
    bool secondPassIdle;
};

namespace {

void keepRequests(DdxCodeMemo& memo, const DdxRequestSet& requests)
{
    memo.requestLengths.reserve(requests.size());
    for (const DdxChain& chain : requests) {
        memo.requestLengths.push_back(chain.size());
        memo.requestOperators.insert(memo.requestOperators.end(), chain.begin(), chain.end());
    }
}

bool sameRequests(const DdxCodeMemo& memo, const DdxRequestSet& requests)
{
    if (memo.requestLengths.size() != requests.size()) return false;
    std::size_t index = 0;
    std::size_t at = 0;
    for (const DdxChain& chain : requests) {
        if (memo.requestLengths[index++] != chain.size()) return false;
        if (memo.requestOperators.size() - at < chain.size()) return false;
        if (!std::equal(chain.begin(), chain.end(), memo.requestOperators.begin() + at))
            return false;
        at += chain.size();
    }
    return at == memo.requestOperators.size();
}

// The name of a chain's ddx variable: the base, then "_d" and the quantity of each operator in
// turn; false when an operator of the chain has no quantity. Each quantity is also appended to
// `quantities` when it is given.
bool chainVariableName(
    const DdxChain& chain, const std::string& base, std::string& name, QuantityList* quantities)
{
    name.assign(base);
    for (const ddxOp* op : chain) {
        if (!op || !op->branchDiff()) return false;
        name += "_d";
        name += op->branchDiff()->name();
        if (quantities) quantities->push_back(op->branchDiff());
    }
    return true;
}

bool takesChain(const std::vector<ddxOp*>& chain, bool secondPass)
{
    bool inOpBlock = false;
    for (const ddxOp* op : chain)
        if (op && op->inCompactModelOpBlock()) inOpBlock = true;
    return inOpBlock == secondPass;
}

// The unknowns the target may carry before the assignment, in the order of their names, that
// the assigned value does not depend on. Where the target does not carry an unknown, its
// derivative variables by that unknown hold zero: the function starts them at zero, and each
// assignment zeroes those it carried and no longer does, so a reader that takes one by an
// unknown another path brought reads zero on this one.
std::vector<std::string> droppedUnknowns(const AssignStmnt& assignment, const GenericExpr& value)
{
    std::set<std::string> carried;
    const Symbol* target = assignment.targetSymbol();
    if (const VarDepState* state = assignment.inputState(); state && target)
        for (const auto& entry : state->dependenciesRef(target)) carried.insert(entry.first);
    for (const auto& entry : value.dependencyLevels()) carried.erase(entry.first);
    return std::vector<std::string>(carried.begin(), carried.end());
}

// One pass over the request chains of an assignment: the first pass takes the chains without
// an operator in a compact-model operating-point block, the second those with one.
class AssignDdxEmitter {
public:
    AssignDdxEmitter(AssignStmnt& assignment, const std::vector<DdxChain>& chains,
        bool unknownDerivatives, bool secondPass, std::unordered_set<std::string>& done,
        std::vector<std::string>* declared = nullptr)
        : assignment_(assignment), chains_(chains), unknownDerivatives_(unknownDerivatives),
          secondPass_(secondPass), done_(done), declared_(declared)
    {
    }

    // The first pass with derivatives by the unknowns also writes, into the memo, the text and
    // the declared names of the first pass without them, with the source texts that text
    // prints; it answers whether it could.
    bool emit(std::string& out, DdxCodeMemo* withoutUnknowns = nullptr);

private:
    // Also listed in the declared names when a list is given.
    void declare(const std::string& name) const
    {
        if (declared_) declared_->push_back(name);
        if (TempNameRegistry* registry = assignment_.value()->temporaries())
            registry->declaredNames().insert(name);
    }

    AssignStmnt& assignment_;
    const std::vector<DdxChain>& chains_;
    bool unknownDerivatives_;
    bool secondPass_;
    std::unordered_set<std::string>& done_;
    std::vector<std::string>* declared_;
};

bool AssignDdxEmitter::emit(std::string& out, DdxCodeMemo* withoutUnknowns)
{
    GenericExpr* value = assignment_.value();
    if (!value) return false;
    // The pass without unknowns differentiates by the same quantities in the same order, less
    // the unknowns: it makes the same blocks but those an unknown differentiates, and the same
    // temporaries but those pushed in them, whose numbers it does not take.
    if (!unknownDerivatives_ || secondPass_) withoutUnknowns = nullptr;
    // A block is known by its quantities' names: a quantity that shares its name with an
    // unknown would share its blocks.
    bool sharedName = false;
    // The first pass always lowers the operand, so that one the engine cannot lower is reported
    // even where no chain is taken; the second, which follows it, lowers only for a chain.
    std::optional<DdxContext> lowered;
    // No chain asks for more quantities than the longest chain and one unknown.
    std::size_t longest = 0;
    for (const DdxChain& chain : chains_) longest = std::max(longest, chain.size());
    if (unknownDerivatives_) ++longest;
    auto lower = [&lowered, value, longest] {
        lowered.emplace(*value);
        lowered->limitQuantities(longest);
    };
    if (!secondPass_) lower();
    struct Pair {
        std::string name;
        StackValuePtr value;
        bool byUnknown;
    };
    std::vector<Pair> pairs;
    // The derivative variables by the dropped unknowns, set to zero.
    std::vector<std::string> zeroed;
    // The unknowns of the value in the order of their names, asked once for all chains: every
    // chain is differentiated by the same quantity objects.
    std::optional<std::vector<std::unique_ptr<StateVarDiff>>> unknowns;
    const std::string base = ddxVariableBase(assignment_.targetSymbol(), assignment_.targetName());
    // A reader of a derivative variable takes its derivatives by every unknown the target
    // carries where it reads: those the value leaves out are set to zero here rather than keep
    // what an earlier assignment (another arm, an earlier pass of a loop) wrote.
    std::vector<std::string> dropped;
    if (unknownDerivatives_) dropped = droppedUnknowns(assignment_, *value);
    // The name and the quantities of each chain in turn, in buffers that most chains, many of
    // them repeated, reuse.
    std::string name;
    QuantityList quantities;
    for (const DdxChain& chain : chains_) {
        if (chain.empty() || !takesChain(chain, secondPass_)) continue;
        quantities.clear();
        if (!chainVariableName(chain, base, name, &quantities) || !done_.insert(name).second)
            continue;
        declare(name);
        if (withoutUnknowns) withoutUnknowns->declared.push_back(name);
        if (!lowered) lower();
        DdxContext& context = *lowered;
        StackValuePtr derivative = context.derivative(quantities);
        if (unknownDerivatives_) {
            if (!unknowns) {
                unknowns.emplace();
                for (const auto& entry : value->dependencyLevels())
                    unknowns->push_back(std::make_unique<StateVarDiff>(entry.first, entry.first));
            }
            QuantityList withUnknown;
            withUnknown.reserve(quantities.size() + 1);
            for (const std::unique_ptr<StateVarDiff>& unknown : *unknowns) {
                withUnknown.assign(quantities.begin(), quantities.end());
                withUnknown.push_back(unknown.get());
                std::string unknownName = name + "_d" + unknown->name();
                declare(unknownName);
                StackValuePtr unknownDerivative = context.derivative(withUnknown);
                pairs.push_back({std::move(unknownName), std::move(unknownDerivative), true});
                if (withoutUnknowns)
                    for (const Differentiator* quantity : quantities)
                        if (quantity->name() == unknown->name()) sharedName = true;
            }
        }
        pairs.push_back({name, derivative, false});
        for (const std::string& unknown : dropped) {
            std::string zeroName = name + "_d" + unknown;
            declare(zeroName);
            zeroed.push_back(std::move(zeroName));
        }
    }
    if (pairs.empty()) {
        // Nothing printed: the log is complete and empty.
        if (withoutUnknowns) LeafTextUseRecording marked(*value, withoutUnknowns->leaves);
        return withoutUnknowns && !sharedName;
    }
    DdxContext& context = *lowered;
    context.foldZeros();
    std::string lines;
    bool nonZero = false;
    for (const auto& pair : pairs) {
        std::string text = pair.value->toCText();
        if (text != "(0)" && text != "0") nonZero = true;
        appendText(lines, {pair.name, " = ", text, ";\n"});
    }
    for (const std::string& zero : zeroed) appendText(lines, {zero, " = 0.0;\n"});
    if (withoutUnknowns && !sharedName) {
        std::string otherLines;
        bool otherNonZero = false;
        std::string text;
        for (const auto& pair : pairs) {
            if (pair.byUnknown) continue;
            text.clear();
            context.appendWithoutUnknowns(text, *pair.value);
            if (text != "(0)" && text != "0") otherNonZero = true;
            appendText(otherLines, {pair.name, " = ", text, ";\n"});
        }
        std::string& other = withoutUnknowns->text;
        if (otherNonZero) {
            // The pairs without unknowns are some of the pairs: their declarations are printed
            // with the others, under the same hold.
            other += "{\n";
            out += "{\n";
            context.appendDeclarations(out, other, withoutUnknowns->leaves);
            out += lines;
            out += "}\n";
            other += otherLines;
            other += "}\n";
            return true;
        }
        // No declarations without unknowns: the log is complete and empty.
        LeafTextUseRecording marked(*value, withoutUnknowns->leaves);
        other += otherLines;
    }
    if (nonZero) {
        if (secondPass_) {
            ModuleRep* module = enclosingModule(value);
            out += module && module->isEmittingEvalBlock()
                ? "if(flags[1]) /* doOp */\n{\n"
                : "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\n";
        } else {
            out += "{\n";
        }
        context.appendDeclarations(out);
    }
    out += lines;
    if (nonZero) out += "}\n";
    return withoutUnknowns && !sharedName;
}

} // namespace

namespace {

// The resets of the ddx variables of a real scalar variable a scan stores, for the requests the
// scanning statement holds (see AssignStmnt::scanTargetDdxResets).
std::string scanDdxResets(const DdxRequestSet& requests, const SymbolicIdentifier& target,
    TempNameRegistry* registry, const VarDepState* before, bool unknownDerivatives)
{
    std::string text;
    const Symbol* symbol = target.symbol();
    if (requests.empty() || !symbol || symbol->kind() != SymbolReal) return text;
    std::vector<DdxChain> chains;
    for (const DdxChain& requested : requests)
        for (DdxChain& chain : collectChainSubsequences(requested))
            chains.push_back(std::move(chain));
    std::set<std::string> done;
    auto reset = [&](const std::string& name) {
        if (!done.insert(name).second) return;
        if (registry) registry->declaredNames().insert(name);
        if (!text.empty()) text += ", ";
        appendText(text, {name, " = 0.0"});
    };
    const std::string base = ddxVariableBase(symbol, target.resolvedName());
    for (const DdxChain& chain : chains) {
        if (chain.empty()) continue;
        std::string name;
        if (!chainVariableName(chain, base, name, nullptr)) continue;
        reset(name);
        if (unknownDerivatives && before)
            for (const auto& entry : before->dependenciesRef(symbol))
                reset(name + "_d" + entry.first);
    }
    return text;
}

} // namespace

std::string AssignStmnt::scanTargetDdxResets(
    const SymbolicIdentifier& target, bool unknownDerivatives)
{
    if (!value() || target.symbol() == targetSymbol()) return std::string();
    return scanDdxResets(
        ddxRequests(), target, value()->temporaries(), inputState(), unknownDerivatives);
}

std::string ScanTask::targetDdxResets(const SymbolicIdentifier& target, bool unknownDerivatives)
{
    if (call_ == nullptr) return std::string();
    return scanDdxResets(
        ddxRequests(), target, call_->temporaries(), inputState(), unknownDerivatives);
}

void AssignStmnt::emitDdxCode(
    std::string& text, int /*indentation*/, bool unknownDerivatives, bool secondPass)
{
    if (ddxRequests().empty()) return;
    // Only asked whether a name is in it.
    std::unordered_set<std::string> done;
    // The load function and then the right-hand-side function ask for the same first pass; the
    // second asking takes the text the first wrote when the module prints the same.
    const DdxCodeMemo* memo = ddxMemo_.get();
    bool replayed = !unknownDerivatives && memo && memo->owner == this && memo->value == value_ &&
        sameRequests(*memo, ddxRequests()) && memo->leaves.printsAsRecorded();
    if (replayed) {
        TempNameRegistry* registry = value_->temporaries();
        bool secondPassIdle = memo->secondPassIdle;
        // Only a second pass that follows asks which names the first declared.
        bool passFollows = secondPass && !secondPassIdle;
        for (const std::string& name : memo->declared) {
            if (passFollows) done.insert(name);
            if (registry) registry->declaredNames().insert(name);
        }
        text += memo->text;
        ddxMemo_.reset();
        if (!passFollows) return;
    }
    // A request records its chain; the derivative by the chain reads the ones by each of its
    // subsequences too (the second by (a, b) reads the first by b), so each becomes a variable.
    // The requests are taken in the order of their operators' numbers in the module, not of the
    // operators' addresses, so that the variables come out in the same order on every run.
    std::vector<const DdxChain*> requests;
    for (const DdxChain& requested : ddxRequests()) requests.push_back(&requested);
    std::stable_sort(requests.begin(), requests.end(),
        [](const DdxChain* a, const DdxChain* b) { return DdxChainLess()(*a, *b); });
    std::vector<DdxChain> chains;
    for (const DdxChain* requested : requests)
        for (DdxChain& chain : collectChainSubsequences(*requested))
            chains.push_back(std::move(chain));
    if (unknownDerivatives) {
        // The right-hand-side function asks for the pass without unknowns next: it is written
        // here too, from the same derivatives.
        auto fresh = std::make_shared<DdxCodeMemo>();
        if (AssignDdxEmitter(*this, chains, true, false, done).emit(text, fresh.get())) {
            fresh->owner = this;
            fresh->value = value_;
            keepRequests(*fresh, ddxRequests());
            fresh->secondPassIdle = true;
            for (const DdxChain& chain : chains)
                if (!chain.empty() && takesChain(chain, true)) fresh->secondPassIdle = false;
            ddxMemo_ = std::move(fresh);
        }
    } else if (!replayed) {
        auto fresh = std::make_shared<DdxCodeMemo>();
        fresh->owner = this;
        fresh->value = value_;
        keepRequests(*fresh, ddxRequests());
        std::size_t start = text.size();
        {
            LeafTextRecording recording(*value_, fresh->leaves);
            AssignDdxEmitter(*this, chains, false, false, done, &fresh->declared).emit(text);
        }
        fresh->text.assign(text, start, std::string::npos);
        fresh->secondPassIdle = true;
        for (const DdxChain& chain : chains)
            if (!chain.empty() && takesChain(chain, true)) fresh->secondPassIdle = false;
        ddxMemo_ = std::move(fresh);
    }
    if (secondPass) AssignDdxEmitter(*this, chains, unknownDerivatives, true, done).emit(text);
}

} // namespace VLX
