// The tables of the evaluation-optimised form: the real and integer slot enumerations that name
// every value an evaluation block reads or keeps, the evaluation-data structure that holds the
// slot arrays, the slot lines of "evaluationOpt.log" and the statistics of the values passed.
#include <algorithm>
#include <iostream>
#include <set>

#include "ast/expr/BranchValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "functions/MathFunc.h"
#include "module/Branch.h"
#include "module/ExprIndexVisitor.h"
#include "module/ModuleRep.h"
#include "module/StmntIndexVisitor.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// Entries by first-use number; symbols the index walk never met sort last.
void sortByFirstUse(EvalVarEntryList& entries)
{
    // The sort is stable, so entries with equal numbers, and those without a number, keep the
    // order in which they were collected.
    std::stable_sort(
        entries.begin(), entries.end(), [](const EvalVarEntry& a, const EvalVarEntry& b) {
            // A missing symbol counts as -1, like one without a number. Indices 5, -1, 2 therefore
            // come out as 2, 5, -1.
            long long x = a.symbol ? a.symbol->index() : -1;
            long long y = b.symbol ? b.symbol->index() : -1;
            // This test comes first so that two unnumbered entries compare as equal in both
            // directions, which the sort requires of its comparison.
            if (x < 0) return false;
            if (y < 0) return true;
            return x < y;
        });
}

// A slot records its position under the symbol's C identifier only when the symbol lives in it:
// a real or integer variable. Every other symbol keeps the index of its own enumeration (a
// parameter its offset, a node its state variable), which the structure text passes on; a slot
// that `-G` or a description attribute gives such a symbol is never read through it.
EvalVarEntry makeEntry(Symbol* symbol, const std::string& prefix, std::string comment, bool record)
{
    // The slot name is prefix and C identifier with nothing between them: _V_SOL and d give
    // _V_SOLd. The initialisers of the slots build the same names by hand, so a changed prefix
    // must be changed there as well. The symbol must not be null.
    EvalVarEntry entry;
    entry.symbol = symbol;
    entry.name = prefix + symbol->cIdentifier();
    entry.comment = std::move(comment);
    entry.recordsIndex =
        record && (symbol->kind() == SymbolReal || symbol->kind() == SymbolInteger);
    return entry;
}

} // namespace

// Ordering by key instead of by address keeps the walk over a set independent of where symbols
// were allocated. Symbols with equal keys count as one, and null pointers may not be put in such a
// set.
bool SymbolKeyOrder::operator()(const Symbol* a, const Symbol* b) const
{
    return a->key() < b->key();
}

// Access kind 1 contributes the end nodes, any other kind the branch itself. The sets absorb
// repeats, so two branches sharing a node still lead to one slot for it.
void Branch::collectSymbols(
    int access, ModuleRep& module, SymbolKeySet& nodes, SymbolKeySet& branches) const
{
    if (access == 1) {
        // An unnamed end and a ground node get no slot, and a name without a symbol is passed over
        // silently.
        for (const std::string* node : {&firstNode_, &secondNode_})
            if (!node->empty() && !module.isGroundNode(node->c_str()))
                if (Symbol* symbol = module.findSymbol(*node)) nodes.insert(symbol);
        return;
    }
    if (Symbol* symbol = module.findSymbol(name_)) branches.insert(symbol);
}

// Text is dropped unless logging is on and the log is open. No line feed is added, so callers end
// their own lines.
void ModuleCodeGen::evalOptReport(const std::string& line)
{
    if (module().evalOpt().logOn && module().evalOpt().log.is_open())
        module().evalOpt().log << line;
}

// Sorts the values an evaluation needs into lists by kind, writes these as two C enumerations and
// records the slot counts for the other generators. It must run before the data structure, the
// initialisers and the load functions are written, since they read those counts.
void ModuleCodeGen::genEvalVarEnums(std::string& text)
{
    if (!module().usesEvalOptimisation()) return;
    const std::string& mod = module().cName();
    const std::map<std::string, GenericExpr*>& used = module().evalOpt().readTable;

    // Number the symbols in the order the analog block first meets them.
    if (StatementRep* block = module().analogBlock()) {
        // The walk has to precede the sorting below, which reads the index it leaves on the
        // symbols.
        ExprIndexVisitor expressions(&module());
        StmntIndexVisitor statements(&module(), &expressions);
        block->accept(statements);
    }

    EvalVarEntryList realVars, intVars, realParams, intParams, realOutputs, intOutputs;
    // Nodes and branches are gathered in sets because many expressions, and the branch walk
    // further down, can name the same one.
    SymbolKeySet nodes, branchSymbols;
    for (const auto& item : module().symbols()) {
        Symbol* symbol = item.second.get();
        auto found = used.find(item.first);
        // A symbol that is not read gets a slot just when it is an output variable. An output
        // variable that is read goes through the tests below instead, so it cannot end up with two
        // slots.
        if (found == used.end()) {
            if (!module().isOutputVariable(symbol)) continue;
            if (symbol->kind() == SymbolReal)
                realOutputs.push_back(
                    makeEntry(symbol, "_OUTVAR_REAL", symbol->hierarchicalName(), true));
            else
                intOutputs.push_back(
                    makeEntry(symbol, "_OUTVAR_INT", symbol->hierarchicalName(), true));
            continue;
        }
        if (auto* identifier = dynamic_cast<SymbolicIdentifier*>(found->second)) {
            if (identifier->isScalarOrArrayVariableKind()) {
                // A variable that is read but not persistent receives no slot at all.
                if (!module().isPersistentVariable(item.first)) continue;
                if (symbol->kind() == SymbolReal)
                    realVars.push_back(
                        makeEntry(symbol, "_EVAL_REAL", symbol->hierarchicalName(), true));
                else
                    intVars.push_back(
                        makeEntry(symbol, "_EVAL_INT", symbol->hierarchicalName(), true));
            } else if (symbol->kind() == SymbolRealParam) {
                // Parameters pass false for the record flag, so their index stays the offset into
                // the parameter array that genInitEvalVarFromParams uses to fetch the value.
                realParams.push_back(
                    makeEntry(symbol, "_EVAL_REAL_PARAM", symbol->hierarchicalName(), false));
            } else {
                intParams.push_back(
                    makeEntry(symbol, "_EVAL_INT_PARAM", symbol->hierarchicalName(), false));
            }
            continue;
        }
        // A read of a branch quantity adds potentials or a flow according to its access kind; an
        // access without a branch adds nothing.
        if (auto* access = dynamic_cast<BranchValue*>(found->second))
            if (access->branch())
                access->branch()->collectSymbols(
                    access->accessKind(), module(), nodes, branchSymbols);
    }
    // Branches that no expression reads still need slots, because the solution copy walks the
    // branch table too, and each enumerator it names must be declared here.
    for (const auto& item : module().branches()) {
        Branch& branch = *item.second;
        if (branch.branchType() == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            branch.isBsourceProbe())
            continue;
        if (Symbol* symbol = module().findSymbol(item.first)) branchSymbols.insert(symbol);
        // A voltage branch takes the potentials of its end nodes in addition to its own flow.
        if (branch.branchType() == VoltageBranch)
            branch.collectSymbols(1, module(), nodes, branchSymbols);
    }
    EvalVarEntryList nodeEntries, branchEntries;
    for (Symbol* symbol : nodes)
        nodeEntries.push_back(
            makeEntry(symbol, "_V_SOL", "V(" + symbol->hierarchicalName() + ")", false));
    for (Symbol* symbol : branchSymbols)
        branchEntries.push_back(
            makeEntry(symbol, "_I_SOL", "I(" + symbol->hierarchicalName() + ")", false));

    // Each kind is sorted by itself, so first use decides the order within a kind but never mixes
    // kinds.
    for (EvalVarEntryList* list : {&realVars, &realParams, &nodeEntries, &branchEntries,
             &realOutputs, &intVars, &intParams, &intOutputs})
        sortByFirstUse(*list);

    // The real list in its order of kinds, with the report line of each entry.
    EvalVarEntryList realList;
    for (const EvalVarEntry& entry : realVars) {
        realList.push_back(entry);
        evalOptReport(entry.comment + " [Real_Var]\n");
    }
    for (const EvalVarEntry& entry : realParams) {
        realList.push_back(entry);
        evalOptReport(entry.comment + " [Real_Param]\n");
    }
    for (const EvalVarEntry& entry : nodeEntries) {
        realList.push_back(entry);
        evalOptReport(entry.comment + " [State_Var]\n");
    }
    for (const EvalVarEntry& entry : branchEntries) {
        realList.push_back(entry);
        evalOptReport(entry.comment + " [State_Var]\n");
    }
    for (const EvalVarEntry& entry : realOutputs) {
        realList.push_back(entry);
        evalOptReport(entry.comment + " [Real_OutVar]\n");
    }

    std::string realText;
    CWriter realOut(realText);
    realOut.line({"enum _EvalRealVar_", mod, "_E {"});
    genEvalVarEnumEntries(realText, realList);
    // Counting goes on from the list, which presumes one enumerator per entry. With 4 entries, 2
    // limexp calls and 1 operator, the limexp slots are 4 and 5, the operator is 6 and the count
    // is 7.
    int position = static_cast<int>(realList.size());
    for (std::size_t i = 0; i < module().limexps().size(); ++i) {
        int line = module().limexps()[i] ? module().limexps()[i]->location().beginLine : 0;
        std::string note = std::to_string(position) + ": limexp, line " + std::to_string(line);
        // The name carries the position in the limexp list, not the slot number, which appears
        // only in the comment.
        realOut.line({"    _LIMEXP_CACHE_", sizeToString(i), ",  /* ", note, " */"});
        evalOptReport(note + " [Real_Var]\n");
        ++position;
    }
    int operatorSlots = 0;
    for (const auto& item : module().analogOperators()) {
        // genInitEvalVarsFromSolution skips the same operators; both filters have to stay alike or
        // it would assign to an undeclared slot.
        if (module().isBranchDdtOperator(item.first)) continue;
        int line = item.second ? item.second->location().beginLine : 0;
        realOut.line({"    _SOL", item.first, ",   /* ", std::to_string(position),
            ": operator, line ", std::to_string(line), " */"});
        ++position;
        ++operatorSlots;
    }
    // As the last enumerator it takes the number of slots before it as its value, which makes it
    // usable as the array size. The generator's own count must equal it.
    realOut.line({"    _CNT_evalReal_", mod}).line({"};"}).blankLine();
    int realCount = position;

    // The integer list; its report lines number on from the real slots.
    EvalVarEntryList intList;
    int running = realCount;
    for (std::size_t k = 0; k < intVars.size(); ++k) {
        // The entry is copied so that its comment can take the integer slot number while the log
        // line uses the plain one. With 7 real slots, the first integer variable is 0 in the
        // enumeration and 7 in the log.
        EvalVarEntry entry = intVars[k];
        entry.comment = std::to_string(k) + ": " + entry.comment;
        evalOptReport(std::to_string(running++) + ": " + intVars[k].comment + " [Int_Var]\n");
        intList.push_back(entry);
    }
    for (const EvalVarEntry& entry : intParams) {
        evalOptReport(std::to_string(running++) + ": " + entry.comment + " [Int_Param]\n");
        intList.push_back(entry);
    }
    for (const EvalVarEntry& entry : intOutputs) {
        // Integer outputs are logged without a number, so the running count is not advanced here.
        evalOptReport(entry.comment + " [Int_OutVar]\n");
        intList.push_back(entry);
    }
    std::string intText;
    CWriter intOut(intText);
    intOut.line({"enum _EvalIntVar_", mod, "_E {"});
    genEvalVarEnumEntries(intText, intList);
    intOut.line({"    _CNT_evalInt_", mod}).line({"};"}).blankLine();

    // Both counts are recorded even when they are zero; the readers take zero to mean that the
    // array and its initialiser are left out.
    enumEntry("_CNT_evalReal_", realCount);
    enumEntry("_CNT_evalInt_", static_cast<int>(intList.size()));
    CWriter(text).put({realText, intText});

    // The C text is complete at this point; what follows only produces statistics.
    if (!module().evalOpt().logOn) return;
    // Operator slots count as state variables along with nodes and branches. The limexp caches are
    // in neither total.
    int states = static_cast<int>(nodeEntries.size() + branchEntries.size()) + operatorSlots;
    long long declared = states;
    // Besides returning the number, the lambda adds it to the declared total, so each kind must be
    // asked for exactly once; a second call would inflate the total.
    auto count = [&](int kind) {
        long long n = module().declarationCount(kind);
        declared += n;
        return n;
    };
    auto number = [](long long n) { return std::to_string(n); };
    long long realParamCount = count(SymbolRealParam);
    std::string stats = "\nValues passed to evaluation blocks are: \n  Real Parameters: " +
        number(static_cast<long long>(realParams.size())) + " out of " + number(realParamCount);
    // The line is left out when the module declares none of the kind.
    if (long long n = count(SymbolIntegerParam))
        stats += "\n  Integer Parameters: " + number(static_cast<long long>(intParams.size())) +
            " out of " + number(n);
    // The zero is fixed text here and in the array and string lines below, not the size of a list.
    if (long long n = count(SymbolStringParam))
        stats += "\n  String Parameters: 0 out of " + number(n);
    if (long long n = count(SymbolRealArrayParam))
        stats += "\n  Real Array Parameters: 0 out of " + number(n);
    if (long long n = count(SymbolIntArrayParam))
        stats += "\n  Integer Array Parameters: 0 out of " + number(n);
    // Outputs that have their own slots are counted together with the variables of their type.
    long long realVarEntries = static_cast<long long>(realVars.size() + realOutputs.size());
    long long intVarEntries = static_cast<long long>(intVars.size() + intOutputs.size());
    stats +=
        "\n  Real Variables: " + number(realVarEntries) + " out of " + number(count(SymbolReal));
    if (long long n = count(SymbolInteger))
        stats += "\n  Integer Variables: " + number(intVarEntries) + " out of " + number(n);
    if (long long n = count(SymbolString)) stats += "\n  String Variables: 0 out of " + number(n);
    if (long long n = count(SymbolRealArray))
        stats += "\n  Real Array Variables: 0 out of " + number(n);
    if (long long n = count(SymbolIntegerArray))
        stats += "\n  Integer Array Variables: 0 out of " + number(n);
    stats += "\n  State Variables: " + number(states);
    // States stand on both sides of the total. With 3 of 10 real parameters, 1 of 2 integer
    // parameters, 2 of 5 real variables and 4 states, the line reads 10 out of 21.
    long long passed = static_cast<long long>(realParams.size() + intParams.size()) +
        realVarEntries + intVarEntries + states;
    stats += "\n  Total: " + number(passed) + " out of " + number(declared) + "\n\n";
    evalOptReport("\n" + stats);
    // Flushing hands the buffered log text to the file now instead of when the stream is closed.
    module().evalOpt().log.flush();
    consoleOf(module().context()).toError(stats, true);
}

// Depends on the counts that genEvalVarEnums records, and its array sizes name the closing
// enumerators of the two enumerations, which must therefore stand earlier in the C text.
void ModuleCodeGen::genEvalDataStruct(std::string& text) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.open({"typedef struct"});
    if (module().usesTemperature()) out.line({"double _systemTemp;"});
    // The member is omitted for a count of zero, since standard C has no arrays of length zero.
    if (enumIndex("_CNT_evalReal_") >= 1) out.line({"double _real[_CNT_evalReal_", mod, "];"});
    if (enumIndex("_CNT_evalInt_") >= 1) out.line({"int _int[_CNT_evalInt_", mod, "];"});
    out.blankLine().line({"    /* $limit() cache*/"});
    // The cache array's declaration ends without a line feed: the comment line after it
    // starts with one.
    if (!module().limitCalls().empty())
        out.put({"VLX_LimitCache _limitCache[", sizeToString(module().limitCalls().size()), "];"});
    // Despite its name, the variable holds the number of non-probe branches: one char for each,
    // whether or not it turns out to be a duplicate.
    std::size_t duplicates = nonProbeBranchCount();
    if (duplicates != 0) {
        out.blankLine().line({"    /* Array to store whether or not a branch is a duplicate. */"});
        out.line({"char isDup[", sizeToString(duplicates), "];"});
    }
    out.blankLine().line({"    /* Nodal collapse indicators */"});
    // Each statically shorted branch gets a one-bit field, named after the branch itself if it has
    // no symbol.
    for (const auto& item : module().branches()) {
        if (!item.second->isStaticallyShorted()) continue;
        Symbol* symbol = module().findSymbol(item.first);
        out.line({"unsigned int _collapse_", symbol ? symbol->cIdentifier() : item.first, " : 1;"});
    }
    out.close({" _EvalData_", mod, ";"}).blankLine();
}

} // namespace VLX
