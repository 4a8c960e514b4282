// The code of assignments: the load form with its derivative and noise variables, the
// evaluation form with the companions of the reactive terms, the ddx variables other statements
// ask of them, the AC stimulus derivatives they carry through real variables, and their part of
// the mode slices.
#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/expr/ddxOp.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/TopStmntContainer.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorFactorText.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/expr/TempNameRegistry.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// "<derivative variable> = <value>;\n", the variable as derivativeVariableText names it.
void appendDerivativeStore(std::string& text, const std::string& base,
    const std::string& unknown, const std::string& index, std::string_view value)
{
    // Written in one piece: an assignment carries a store for every unknown it depends on.
    if (index.empty())
        appendText(text, {base, "_d", unknown, " = ", value, ";\n"});
    else
        appendText(
            text, {"(*VLX_realRef(", base, "_d", unknown, ", ", index, ")) = ", value, ";\n"});
}

} // namespace

bool AssignStmnt::hasNestedDdxRequests() const
{
    for (const std::vector<ddxOp*>& chain : ddxRequests_) {
        if (chain.size() >= 2) return true;
        for (ddxOp* op : chain) {
            StatementRep* scope = op ? op->scope() : nullptr;
            AssignStmnt* assignment = scope ? scope->asAssignment() : nullptr;
            if (assignment == nullptr || assignment->usageMask2() != 0) return true;
        }
    }
    return false;
}

void AssignStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    // The usage bits are settled before any code is written, so the body goes straight into
    // the text, inside the disabled region when the core analysis does not use the value.
    if (!cmOptSetting(*this) || (usageMask1_ & 3u) != 0) {
        emitLoadBody(ctx);
        return;
    }
    CWriter out(text);
    out.put({"#if 0  /* NON_CORE_ANALOG */"});
    emitLoadBody(ctx);
    out.blankLine().line({"#endif"});
}

void AssignStmnt::emitLoadBody(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter out(text);
    out.blankLine();
    if (targetKind_ == 12) {
        emitEvalCode(ctx);
        return;
    }
    const std::string unkeyed =
        targetKey_.empty() && target_ ? std::string(target_) : std::string();
    const std::string& key = targetKey_.empty() ? unkeyed : targetKey_;
    std::string targetScratch;
    const std::string& target = boundStorageText(*this, key, targetSymbol_, targetScratch);
    if (zeroesWholeArray_) {
        out.line({"VLX_resetArray(", target, ");"});
        return;
    }
    out.put({lapLinearScaleReports(*value_)});
    BorrowedSelect select(indices_, rangeSelect_ ? 1 : 0);
    std::string element;
    if (targetKind_ == 16 || targetKind_ == 17) element = arrayIndexText(target, select.get());
    ModuleRep* module = enclosingModule(this);
    const bool ddx = module == nullptr || !module->evalOptimisation() || ctx.inEvaluationBlock();
    const bool nested = ddx && hasNestedDdxRequests();
    // A scan in the value leaves the variables it stores without derivatives and ddx values.
    ScanTargetResets resets(value_, inputState(), targetSymbol_, module, false,
        [this, ddx, nested](const SymbolicIdentifier& target) {
            return ddx ? scanTargetDdxResets(target, nested) : std::string();
        });
    CodeValuePtr value = generateWithPreCode(*value_, text);

    if (ddx) emitDdxCode(ctx, nested, false);
    if (targetKind_ == 10 || targetKind_ == 16 || targetKind_ == 27) {
        emitDerivativeAssignments(text, value.get(), element);
        emitAcStimDerivatives(text);
        emitNoiseCode(ctx);
    }

    std::string rounded;
    if (value_->valueType() == ValueReal &&
        (targetKind_ == 11 || targetKind_ == 15 || targetKind_ == 17))
        rounded = joinText({"VLX_doubleToInt(", value->text(), ")"});
    const std::string& valueText = rounded.empty() ? value->text() : rounded;
    bool bitSelect = indices_ != nullptr && !indices_->empty();
    switch (targetKind_) {
    case 10:
    case 27:
        out.line({target, " = ", valueText, ";"});
        break;
    case 11:
    case 15:
    case 28:
        if (bitSelect)
            out.line({"VLX_setBits( pInst, &", target, ", ", valueText, ", ",
                indexListText(select.get()), ");"});
        else
            out.line({target, " = ", valueText, ";"});
        break;
    case 17:
    case 23:
        out.put({setArrayIntText(ownerItem(), key, target, intContextText(*value_), select.get())});
        break;
    default:
        out.line({"VLX_setArrayReal(", target, ", ", arrayIndexText(target, select.get()), ", ",
            value_->toCText(), ");"});
        break;
    }
}

void AssignStmnt::emitDerivativeAssignments(
    std::string& text, CodeValue* value, const std::string& elementIndex)
{
    if (targetKind_ != 10 && targetKind_ != 16) return;
    if (targetSymbol_ == nullptr)
        raiseCompileError(
            location(), VLX_MSG(InternalAskedBeforeBinding), "the target of an assignment");
    const std::string& base = targetSymbol_->cIdentifier();
    const DerivativeMap* derivatives = value ? value->derivatives() : nullptr;
    if (derivatives) {
        std::vector<std::string>& needed = value->neededNames();
        CWriter out(text);
        // The block opens and closes with an empty statement after its brace line.
        if (!needed.empty()) {
            out.openBrace().put({";"});
            for (const std::string& name : needed) out.line({"double ", name, " = 0.0;"});
        }
        for (const auto& [unknown, derivative] : *derivatives)
            appendDerivativeStore(text, base, unknown, elementIndex, derivative);
        if (!needed.empty()) out.close().put({";"});
    }
    if (VarDepState* before = inputState()) {
        // Both maps order their names alike: one walk along the derivatives finds each name
        // that the value gives a derivative of.
        DerivativeMap::const_iterator given;
        if (derivatives) given = derivatives->begin();
        for (const auto& entry : before->dependenciesRef(targetSymbol_)) {
            if (derivatives) {
                int order = 1;
                while (given != derivatives->end() &&
                    (order = given->first.compare(entry.first)) < 0)
                    ++given;
                if (given != derivatives->end() && order == 0) continue;
            }
            appendDerivativeStore(text, base, entry.first, elementIndex, "0.0");
        }
    }
}

void AssignStmnt::emitNoiseCode(EmitContext& ctx)
{
    std::string noise;
    CWriter noiseOut(noise);
    ExprCollection found;
    value_->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asNoiseSource() != nullptr;
    });
    for (GenericExpr* node : found) {
        static_cast<NoiseContrib*>(node)->emitNoiseSetup(noise);
        noiseOut.line({";"});
    }
    const std::string base = targetSymbol_ ? targetSymbol_->cIdentifier() : target_;
    TempNameRegistry* registry = value_->temporaries();
    for (NoiseContrib* source : value_->noiseSources()) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(source));
        if (!tree) continue;
        std::string name = "_n" + source->indexText() + "_" + base;
        if (targetKind_ == 10) {
            if (registry) insertName(registry->declaredNames(), name);
            noiseOut.line({name, " = (", tree->toCText(), ");"});
        } else {
            if (registry)
                registry->addDerivativePair(name, targetKey_.empty() ? target_ : targetKey_);
            BorrowedSelect select(indices_, rangeSelect_ ? 1 : 0);
            noiseOut.line({"(*VLX_realRef(", name, ", ", arrayIndexText(name, select.get()), "))",
                " = (", tree->toCText(), ");"});
        }
    }
    if (noise.empty()) return;
    CWriter out(ctx.text());
    if (ctx.inEvaluationBlock())
        out.open({"if(flags[0]) /* do noise */"});
    else
        out.open({"if((ldr->pDoNoise)(ldr, pInst))"});
    out.put({noise}).close();
}

namespace {

// The auxiliary temporary that keeps a companion of the variable across its own assignment.
std::string idtAuxName(const Symbol& symbol, const std::string& unknown)
{
    return "_idauxtmp_" + symbol.cIdentifier() + "_d" + unknown;
}

} // namespace

void AssignStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    const std::string unkeyed =
        targetKey().empty() && targetName() ? std::string(targetName()) : std::string();
    const std::string& key = targetKey().empty() ? unkeyed : targetKey();
    std::string targetScratch;
    const std::string& target = boundStorageText(*this, key, targetSymbol(), targetScratch);
    const SourceLocation where = location();
    char line[24];
    const std::to_chars_result lineEnd = std::to_chars(line, line + sizeof line, where.beginLine);
    CWriter out(text);
    out.blankLine().line({"/* Location: ", where.beginFileName(), " [line ",
        std::string_view(line, static_cast<std::size_t>(lineEnd.ptr - line)), "] */"});
    const int kind = targetKind();
    ModuleRep* module = enclosingModule(this);
    TopItem* owner = ownerItem();
    TopStmntContainer* top = findTopContainer();
    // Reactive tracking belongs to the analog block of a module only: there a scan in the value
    // resets the ddt companions of the variables it stores.
    const bool tracking =
        module && !(owner && owner->isAnalogFunction()) && top && top->kind() == 1;
    const bool ddx = !module || !module->evalOptimisation() || ctx.inEvaluationBlock();
    // A scan in the value resets the ddx values of the variables it stores as well.
    ScanTargetResets resets(value(), tracking ? inputState() : nullptr, targetSymbol(), module,
        true, [this, ddx](const SymbolicIdentifier& target) {
            return ddx ? scanTargetDdxResets(target, false) : std::string();
        });
    const std::string valueText = value() ? value()->toCText() : std::string();
    if (kind == SymbolString) {
        out.line({"VLX_StringAssign(&(", target, "), ", valueText, ", pInst);"});
        return;
    }
    if (zeroesWholeArray()) {
        out.line({"VLX_resetArray(", target, ");"});
        return;
    }
    const bool operators = value() && holdsOperator(*value());
    if (operators) {
        out.put({operatorPrecomputeText(value())});
        out.put({emitLaplaceScaleReport(value())});
    }
    if (ddx) emitDdxCode(ctx, false, true);

    const int selectKind = rangeSelect() ? 1 : 0;
    // The value where C needs an integer, for the integer targets only.
    auto integerValue = [this] { return value() ? intContextText(*value()) : std::string(); };
    std::string intValue;
    std::string selection;
    switch (kind) {
    case SymbolReal:
    case SymbolRealFunctionArg:
        out.line({target, " = ", valueText, ";"});
        break;
    case SymbolInteger:
    case SymbolIntegerFunctionArg:
        intValue = integerValue();
        if (indices() && !indices()->empty())
            out.line({"VLX_setBits( pInst, &", target, ", ", intValue, ", ",
                bitSelectArgsText(indices(), selectKind), ");"});
        else
            out.line({target, " = ", intValue, ";"});
        break;
    case SymbolRealArray:
    case SymbolRealArrayParam:
        selection = "[" + arrayIndexText(target, indices(), selectKind) + "]";
        out.line({"VLX_setArrayReal(", target, ", ", arrayIndexText(target, indices(), selectKind),
            ", ", valueText, ");"});
        break;
    case SymbolIntegerArray:
    case SymbolIntArrayParam:
        intValue = integerValue();
        selection = "[" + arrayIndexText(target, indices(), selectKind) + "]";
        out.put({emitIntArrayStore(ownerItem(), key, target, intValue, indices(), selectKind)});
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
            out.line({aux, " = 0.0;"}).line({aux, " += ", name, "_d", unknown, ";"});
            saved.insert(unknown);
        }
    }
    for (const std::string& unknown : before) out.line({name, "_d", unknown, " = 0.0;"});
    for (const std::string& unknown : ddtUnknownsOf(*module, outputState(), symbol))
        if (std::find(before.begin(), before.end(), unknown) == before.end())
            out.line({name, "_d", unknown, " = 0.0;"});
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
            out.line({name, "_d", entry.first->stateName(), " += ", entry.second, ";"});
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
            out.line({name, "_d", unknown, " += ", companion, "*(", derivative->toCText(), ");"});
        }
    }
}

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
    std::size_t operators = 0;
    for (const DdxChain& chain : requests) operators += chain.size();
    memo.requestOperators.reserve(operators);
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
    AssignDdxEmitter(AssignStmnt& assignment, const std::vector<const DdxChain*>& chains,
        bool unknownDerivatives, bool secondPass, std::unordered_set<std::string>& done,
        std::vector<std::string>* declared = nullptr)
        : assignment_(assignment), chains_(chains), unknownDerivatives_(unknownDerivatives),
          secondPass_(secondPass), done_(done), declared_(declared)
    {
    }

    // The first pass with derivatives by the unknowns also writes, into the memo, the text and
    // the declared names of the first pass without them, with the source texts that text
    // prints; it answers whether it could.
    bool emit(EmitContext& ctx, DdxCodeMemo* withoutUnknowns = nullptr);

private:
    // Also listed in the declared names when a list is given.
    void declare(const std::string& name) const
    {
        if (declared_) declared_->push_back(name);
        if (TempNameRegistry* registry = assignment_.value()->temporaries())
            registry->declaredNames().insert(name);
    }

    AssignStmnt& assignment_;
    const std::vector<const DdxChain*>& chains_;
    bool unknownDerivatives_;
    bool secondPass_;
    std::unordered_set<std::string>& done_;
    std::vector<std::string>* declared_;
};

bool AssignDdxEmitter::emit(EmitContext& ctx, DdxCodeMemo* withoutUnknowns)
{
    std::string& out = ctx.text();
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
    for (const DdxChain* chain : chains_) longest = std::max(longest, chain->size());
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
    // The quantity names of the one-operator chains whose names this pass has spelled, all of
    // them in done_ by now. Most chains repeat one of a few quantities (each operator has a
    // quantity object of its own): such a chain is passed over without its name being spelled
    // and looked up again.
    std::vector<std::string_view> spelledSingles;
    auto spelledSingle = [&spelledSingles](std::string_view quantity) {
        for (std::string_view known : spelledSingles)
            if (known.size() == quantity.size()
                && (quantity.empty() || known.front() == quantity.front()) && known == quantity)
                return true;
        return false;
    };
    for (const DdxChain* taken : chains_) {
        const DdxChain& chain = *taken;
        if (chain.empty() || !takesChain(chain, secondPass_)) continue;
        const BranchDiff* single = chain.size() == 1 && chain[0] ? chain[0]->branchDiff() : nullptr;
        if (single && spelledSingle(single->name())) continue;
        quantities.clear();
        if (!chainVariableName(chain, base, name, &quantities)) continue;
        if (single) spelledSingles.push_back(single->name());
        if (!done_.insert(name).second) continue;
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
    CWriter linesOut(lines);
    bool nonZero = false;
    for (const auto& pair : pairs) {
        std::string text = pair.value->toCText();
        if (text != "(0)" && text != "0") nonZero = true;
        linesOut.line({pair.name, " = ", text, ";"});
    }
    for (const std::string& zero : zeroed) linesOut.line({zero, " = 0.0;"});
    CWriter writer(out);
    if (withoutUnknowns && !sharedName) {
        std::string otherLines;
        CWriter otherLinesOut(otherLines);
        bool otherNonZero = false;
        std::string text;
        for (const auto& pair : pairs) {
            if (pair.byUnknown) continue;
            text.clear();
            context.appendWithoutUnknowns(text, *pair.value);
            if (text != "(0)" && text != "0") otherNonZero = true;
            otherLinesOut.line({pair.name, " = ", text, ";"});
        }
        std::string& other = withoutUnknowns->text;
        CWriter otherOut(other);
        if (otherNonZero) {
            // The pairs without unknowns are some of the pairs: their declarations are printed
            // with the others, under the same hold.
            otherOut.openBrace();
            writer.openBrace();
            context.appendDeclarations(out, other, withoutUnknowns->leaves);
            writer.put({lines}).close();
            otherOut.put({otherLines}).close();
            return true;
        }
        // No declarations without unknowns: the log is complete and empty.
        LeafTextUseRecording marked(*value, withoutUnknowns->leaves);
        otherOut.put({otherLines});
    }
    if (nonZero) {
        if (secondPass_)
            writer.open({ctx.inEvaluationBlock() ? "if(flags[1]) /* doOp */"
                                                 : "if((ldr->pEvalOutVarBlock)(ldr, pInst))"});
        else
            writer.openBrace();
        context.appendDeclarations(out);
    }
    writer.put({lines});
    if (nonZero) writer.close();
    return withoutUnknowns && !sharedName;
}

} // namespace

// The resets of the ddx variables of a real scalar variable a scan stores, for the requests the
// scanning statement holds (see AssignStmnt::scanTargetDdxResets).
std::string scanDdxResets(const DdxRequestSet& requests, const SymbolicIdentifier& target,
    TempNameRegistry* registry, const VarDepState* before, bool unknownDerivatives)
{
    std::string text;
    const Symbol* symbol = target.symbol();
    if (requests.empty() || !symbol || symbol->kind() != SymbolReal) return text;
    std::vector<DdxChain> chains;
    for (const DdxChain& requested : requests) appendChainSubsequences(requested, chains);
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

std::string AssignStmnt::scanTargetDdxResets(
    const SymbolicIdentifier& target, bool unknownDerivatives)
{
    if (!value() || target.symbol() == targetSymbol()) return std::string();
    return scanDdxResets(
        ddxRequests(), target, value()->temporaries(), inputState(), unknownDerivatives);
}

void AssignStmnt::emitDdxCode(EmitContext& ctx, bool unknownDerivatives, bool secondPass)
{
    std::string& text = ctx.text();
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
        CWriter(text).put({memo->text});
        ddxMemo_.reset();
        if (!passFollows) return;
    }
    // A request records its chain; the derivative by the chain reads the ones by each of its
    // subsequences too (the second by (a, b) reads the first by b), so each becomes a variable.
    // The requests are taken in the order of their operators' numbers in the module, not of the
    // operators' addresses, so that the variables come out in the same order on every run.
    // Each goes with the number of its first operator, which decides most comparisons: below
    // every number for an empty chain, -1 for a missing operator, as the chain order has them.
    auto firstNumber = [](const DdxChain& chain) {
        if (chain.empty()) return std::numeric_limits<int>::min();
        return chain.front() ? chain.front()->scopeNumber() : -1;
    };
    std::vector<std::pair<int, const DdxChain*>> requests;
    requests.reserve(ddxRequests().size());
    for (const DdxChain& requested : ddxRequests())
        requests.emplace_back(firstNumber(requested), &requested);
    std::stable_sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : DdxChainLess()(*a.second, *b.second);
    });
    // A request of one operator is its own only subsequence and is taken where it is; the
    // subsequences of the longer ones are kept here, each request's after the one's before.
    std::vector<DdxChain> longer;
    std::vector<std::size_t> longerEnds;
    for (const auto& requested : requests) {
        if (requested.second->size() <= 1) continue;
        appendChainSubsequences(*requested.second, longer);
        longerEnds.push_back(longer.size());
    }
    std::vector<const DdxChain*> chains;
    chains.reserve(requests.size() + longer.size());
    std::size_t next = 0;
    std::size_t longerRequests = 0;
    for (const auto& requested : requests) {
        const DdxChain& chain = *requested.second;
        if (chain.size() > 1) {
            for (const std::size_t end = longerEnds[longerRequests++]; next < end; ++next)
                chains.push_back(&longer[next]);
        } else if (!chain.empty()) {
            chains.push_back(&chain);
        }
    }
    if (unknownDerivatives) {
        // The right-hand-side function asks for the pass without unknowns next: it is written
        // here too, from the same derivatives.
        auto fresh = std::make_shared<DdxCodeMemo>();
        if (AssignDdxEmitter(*this, chains, true, false, done).emit(ctx, fresh.get())) {
            fresh->owner = this;
            fresh->value = value_;
            keepRequests(*fresh, ddxRequests());
            fresh->secondPassIdle = true;
            for (const DdxChain* chain : chains)
                if (!chain->empty() && takesChain(*chain, true)) fresh->secondPassIdle = false;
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
            AssignDdxEmitter(*this, chains, false, false, done, &fresh->declared).emit(ctx);
        }
        fresh->text.assign(text, start, std::string::npos);
        fresh->secondPassIdle = true;
        for (const DdxChain* chain : chains)
            if (!chain->empty() && takesChain(*chain, true)) fresh->secondPassIdle = false;
        ddxMemo_ = std::move(fresh);
    }
    if (secondPass) AssignDdxEmitter(*this, chains, unknownDerivatives, true, done).emit(ctx);
}

void AssignStmnt::emitAcStimDerivatives(std::string& text)
{
    if (targetKind_ != SymbolReal || targetSymbol_ == nullptr || value_ == nullptr) return;
    VarDepState::StimulusNames before;
    VarDepState::StimulusNames after;
    if (inputState()) before = inputState()->acStimNamesOf(targetSymbol_);
    if (outputState()) after = outputState()->acStimNamesOf(targetSymbol_);
    if (before.empty() && after.empty()) return;
    const std::string& target = targetSymbol_->cIdentifier();
    const std::string aux = "_idauxtmp_" + target;
    VarDepState::StimulusNames all = before;
    all.insert(after.begin(), after.end());
    TempNameRegistry* registry = value_->temporaries();
    CWriter out(text);
    for (const std::string& name : all) {
        if (registry) insertName(registry->declaredNames(), aux + "_d_" + name);
        out.line({aux, "_d_", name, " = 0.0;"});
    }
    for (GenericExpr* node : stimulusNodes(*value_)) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(node));
        out.line({aux, "_d_", node->acStimName(), " += ", tree ? tree->toCText() : std::string("0"),
            ";"});
    }
    VarDepState* state = outputState();
    for (SymbolicIdentifier* read : realScalarReads(*value_)) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(read));
        if (!tree || state == nullptr) continue;
        const std::string factor = tree->toCText();
        for (const std::string& name : state->acStimNamesOf(read->symbol()))
            out.line({aux, "_d_", name, " += ", read->symbol()->cIdentifier(), "_d_", name, "*(",
                factor, ");"});
    }
    for (const std::string& name : all)
        out.line({target, "_d_", name, " = ", aux, "_d_", name, ";"});
}

namespace {

// The C text of an assignment: a string assignment writes its whole evaluation form.
std::string assignmentCText(AssignStmnt& assignment, const std::string& target, int kind)
{
    if (kind == 12) {
        std::string evaluation;
        assignment.StatementRep::emitEvalCode(evaluation, 0);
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
        if (const std::string* kept = keptStorageText(module, *symbol)) return *kept;
    scratch = module.getMangledSymbolName(assignment.targetKey().c_str(), nullptr);
    return scratch;
}

} // namespace

void AssignStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) {
        setEmissionMark(false);
        if (zeroesWholeArray()) {
            ModePassRun* run =
                moduleOf(*this) ? modePassGenerator(ctx, *this).state().modePassRun : nullptr;
            if (run) run->reached.push_back({this, std::string(), false});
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
        if (module->readNames().isDone(target)) {
            setEmissionMark(true);
            modePassGenerator(ctx, *this).genStatementsText(this, mode);
        }
        return;
    }
    ModePassRun* run = modePassGenerator(ctx, *this).state().modePassRun;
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
        modePassGenerator(ctx, *this).genStatementsText(this, kClear);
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
    if (emissionMark() && mode == kCOutput) CWriter(text).put({arrays.empty() ? cText : arrays});
}

} // namespace VLX
