// What the module description writers read of a module: its names and header facts, its
// declarations, parameter tables, out-of-module references, defparams, structural lists, item
// list and interface tables, gathered as plain records. The writers never ask the module
// itself, so each query lives in one place and a hand-built view describes a module in tests.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parser/AttributeList.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GenericExpr;
class ModuleRep;
class ValueRange;

// A pair of bound expressions (left or low first); either may be none.
using ExprPair = std::pair<const GenericExpr*, const GenericExpr*>;

// One declaration specification of the module, parameter or variable, in source order.
struct DeclarationView {
    std::string name;
    bool isParameter = false;
    int symbolKind = 0; // the module's symbol kind of the name; 0 when unknown
    int typeCode = 0; // 0 no type keyword, 1 integer, 2 real, 3 string; non-zero for arrays
    int offset = -1; // enumerator of the symbol's C identifier; -1 when none
    const AttributeList* attributes = nullptr;
    const GenericExpr* defaultValue = nullptr;
    std::vector<const ValueRange*> ranges; // value-range entries in source order
    const ValueRange* stringRange = nullptr; // string parameters only
    std::vector<std::string> referencedParams; // names the default refers to
};

// One registered net out-of-module reference.
struct NetOomrView {
    std::vector<std::string> path;
    ExprPair range {nullptr, nullptr};
    const GenericExpr* subscript = nullptr;
    int accessKind = 0; // 0 port connection, 1 access by path, 2 access through a parameter
    bool flow = false;
};

// One queued defparam.
struct DefparamView {
    std::vector<std::string> path;
    const GenericExpr* value = nullptr;
};

// One symbol of the symbol table, in key order, as the interface export reads it.
struct SymbolView {
    int kind = 0;
    std::string hierarchicalName;
};

// Counts of the allocations line.
struct AllocationCounts {
    std::size_t limexpCalls = 0;
    std::size_t noiseSources = 0;
    std::size_t acStimuli = 0;
    std::size_t events = 0;
    int fileDescriptors = 0;
    int simprobeCalls = 0;
};

struct ModuleView {
    // --- Names and header facts -----------------------------------------------------------
    std::string name;
    std::string cName;
    std::string sourcePath; // as the parse context recorded it
    std::string startDirectory; // where the run started; relative source paths join to it
    int fileKind = 0; // the configured kind of the source path
    int variantCode = 0;
    bool hasCompiledCode = false;
    bool portsDeclaredInHeader = false;
    AttributeList attributes;
    AllocationCounts allocations;

    // --- Declarations and parameter tables --------------------------------------------------
    std::vector<DeclarationView> declarations;
    std::map<std::string, int> paramIndex; // name to the position of its given flag
    std::vector<std::pair<std::string, ExprPair>> arrayBounds; // a name may repeat
    std::map<std::string, std::string> aliases; // alias name to target name

    // --- Module-level registries ------------------------------------------------------------
    std::vector<std::vector<std::string>> paramOomrs; // paths, in index order
    std::vector<NetOomrView> netOomrs; // in index order
    std::vector<DefparamView> defparams; // in source order
    std::set<std::string> generateParams;
    std::set<std::string> structuralParams;
    std::vector<const GenericExpr*> structuralExprs; // in recording order
    // The static-check text of the analog block; none when the module has no analog block.
    std::function<std::string()> analogBlockText;
    const ItemList* items = nullptr; // the module body's items; entries may be none

    // --- Interface tables -------------------------------------------------------------------
    std::vector<std::string> ports; // distinct port names in header order
    std::map<std::string, int> portDirections; // 1 input, 2 output, 3 inout
    std::map<std::string, ExprPair> vectorRanges;
    std::vector<SymbolView> symbols; // the symbol table in ascending key order
    std::set<std::string> masterNames; // modules instantiated

    // The index of a parameter (or alias) name; -1 when absent.
    int givenFlagIndex(const std::string& parameter) const;

    // The view of a module under compilation.
    static ModuleView ofModule(const ModuleRep& module);
};

} // namespace VLX
