// What the module description writers read of a module: its names and header facts, its
// declarations, parameter tables, out-of-module references, defparams, structural lists, item
// list and interface tables, gathered as plain records. The writers never ask the module
// itself, so each query lives in one place and a hand-built view describes a module in tests.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "parser/GramModuleItem.h"

class TreeHost;

namespace VLX {

class ConcatExpr;
class GenericExpr;
class ModuleRep;
class ValueRange;
struct ConcatView;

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

// A selection of a connected net: its elements and kind (0 indices only; 1, 2 or 3 when it ends
// with a range written with ":", "+:" or "-:", the last two elements then being the bounds).
struct SelectionView {
    int kind = 0;
    std::vector<const GenericExpr*> elements;
};

// One connection term of a child instance, after binding.
struct ConnTermView {
    std::string netName; // empty for an expression, an empty position or a parameter value
    bool hasOomr = false; // a hierarchical net reference
    int oomrIndex = -1; // its index among the registered net references
    bool hasSelection = false;
    SelectionView selection;
    bool hasExpression = false; // an expression (or parameter name) used as the connection
    std::shared_ptr<ConcatView> concatenation; // present when the actual is a concatenation
};

// One element of a concatenation used as a connection: a nested concatenation or a term.
struct ConcatElementView {
    std::shared_ptr<ConcatView> nested;
    ConnTermView term;
};

// A concatenation used as a connection: an element list, or a replication count with its inner
// concatenation.
struct ConcatView {
    bool hasElements = false;
    std::vector<ConcatElementView> elements;
    const GenericExpr* count = nullptr;
    const ConcatExpr* concatenationCount = nullptr; // a count that is itself a concatenation
    std::shared_ptr<ConcatView> inner;
};

// One inherited-connection record: the property name and default value as written, quotes kept.
struct InheritedConnView {
    std::string propertyName;
    std::string defaultValue;
};

// One symbol of the symbol table, in key order.
struct SymbolView {
    int kind = 0;
    std::string hierarchicalName;
    std::string key;
    int netType = 0;
    int assignState = 0;
    bool hidden = false;
    bool childRef = false;
    int digRef = 0;
    int enumIndex = -1; // enumeration index of the C identifier; -1 when none is recorded
    std::shared_ptr<InheritedConnView> inheritedConn;
    std::shared_ptr<ConcatView>
        connection; // the concatenation an implicit connection net stands for
};

// One branch of the branch table; a node name of a vector element is already its vector's name.
struct BranchView {
    std::string first;
    std::string second; // empty when the branch has one node
    bool independentSource = false;
};

// A discipline of a net: its name and domain code (0 unspecified).
struct DisciplineView {
    std::string name;
    int domain = 0;
};

// A port expression of the module header.
struct PortExprView {
    std::string name;
    ExprPair range {nullptr, nullptr};
    const GenericExpr* index = nullptr;
    bool hasElements = false;
    std::vector<PortExprView> elements;
};

// One position of the module header's port list.
struct ExtConnView {
    std::string name;
    std::shared_ptr<PortExprView> expression;
};

// One queued hierarchical net-discipline declaration.
struct NetDisciplineDeclView {
    std::vector<std::string> path;
    std::vector<const GenericExpr*> subscripts;
    std::string discipline;
};

// One analog function of the module.
struct AnalogFunctionView {
    int argumentCount = 0;
    bool hasOutputArgument = false;
};

// One named parameter assignment of a child.
struct NamedParamView {
    std::string name;
    const GenericExpr* value = nullptr;
    bool valueIsString = false; // a string-valued expression inside a module
    std::string parameterReference; // used when there is no value
};

// One child instance of the module.
struct ChildView {
    std::string masterName;
    std::string instanceName;
    std::string cName;
    int generateSequence = 0;
    ExprPair range {nullptr, nullptr}; // msb and lsb; none for a scalar instance
    bool hasOrderedTerms = false;
    std::vector<ConnTermView> orderedTerms;
    bool hasNamedTerms = false;
    std::vector<const char*> portNames; // interned names of the named connection list
    int namedCount = 0;
    std::vector<ConnTermView> namedTerms;
    const AttributeList* ownAttributes = nullptr;
    std::vector<NamedParamView> namedParams;
    bool hasOrderedParams = false;
    std::vector<const GenericExpr*> orderedParams; // entries may be none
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

    // --- Connectivity tables ----------------------------------------------------------------
    TreeHost* context = nullptr; // where warnings and errors of the writers go
    std::size_t vectorEnumCount = 0;
    std::size_t stateVarEnumCount = 0;
    std::map<std::string, std::vector<ExprPair>> arrayDimensions;
    std::map<std::string, const AttributeList*> symbolAttributes;
    std::vector<BranchView> branches; // in table order
    std::set<std::string> shortedNodes;
    std::map<std::string, std::string> shortingBranchIds; // C identifier of the first branch
    std::map<std::string, std::string> shortedAliases; // first alias; "0" when none
    std::map<std::string, std::string> shortedGroups; // representative name
    std::set<std::string> groundNodes;
    std::map<std::string, DisciplineView> nodeDisciplines; // entries may carry no name
    std::set<std::string> portBranches; // names with a port branch
    std::vector<ExtConnView> externalConnections; // header order
    std::vector<NetDisciplineDeclView> netDisciplineDecls; // queue order
    std::map<std::string, AnalogFunctionView> analogFunctions;
    std::vector<ChildView> children; // in the order added
    std::map<std::string, const AttributeList*> statementAttributes; // by instance name

    // The symbol of a key; none when absent.
    const SymbolView* findSymbol(const std::string& key) const;
    SymbolView* findSymbol(const std::string& key);

    // The index of a parameter (or alias) name; -1 when absent.
    int givenFlagIndex(const std::string& parameter) const;

    // The view of a module under compilation; the analog-block text is asked of the module when
    // the writer needs it, so the module must outlive the view.
    static ModuleView ofModule(ModuleRep& module);
};

} // namespace VLX
