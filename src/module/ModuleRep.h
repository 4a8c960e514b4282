// The module under compilation: its names, the header and item lists handed over at
// `endmodule`, its symbol table, the structural declarations (ports, directions, nodes, ground,
// vector ranges, out-of-module net references), vector element names, the list of child
// instances that the module resolver reads, and the registries that expression binding fills.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ExprList.h"
#include "ast/expr/NetRef.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/stmt/DeclarationItem.h"
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/DeclItem.h"
#include "module/Branch.h"
#include "module/ChildInstance.h"
#include "module/CompletionRecords.h"
#include "module/EvalOptState.h"
#include "module/EvalVarEntry.h"
#include "module/GeneratedCText.h"
#include "module/HeldDeclarationParts.h"
#include "module/InheritedConnection.h"
#include "module/InitVariable.h"
#include "module/ModuleStage.h"
#include "module/NetOomrKey.h"
#include "module/OrderedNameSet.h"
#include "module/PortNode.h"
#include "module/ReadNameLedger.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"
#include "module/SymbolTable.h"
#include "module/TempNameRegistry.h"

class CompilerSettings;
class Session;
class Design;
class WorkDatabase;

namespace VLX {

class AC_Stim;
class BlockCache;
class AnalogOperator;
class Event;
class AnalogFunctionSpec;
class AnalysisQuery;
class SysCallSimParam;
class ConcatExpr;
class ConnTerm;
class SelectList;
struct InstanceEntry;
struct NamedParamValue;
using NamedParamValueList = std::vector<NamedParamValue>;
class DeclaredParameter;
class InitDeclSpec;
class NamedBlock;
class Discipline;
class GenericExpr;
class GenerateStmnt;

// One arm of a generate if or case construct: the condition under which the arm is the one
// selected (not owned; none when it is always selected), the construct, and whether the
// construct's own expressions are static.
struct GenerateArm {
    const GenericExpr* condition = nullptr;
    const GenerateStmnt* construct = nullptr;
    const char* constructWord = "";
    bool staticCondition = true;
};

class ModuleDescriber;
class ModuleCodeGen;
class NoiseContrib;
class NoiseSourceList;
class NoiseTable;
class StatementRep;
class VarDepState;
class ddxOp;
class AnalogOperator;
class LimexpFunc;
class LastCrossingFunc;
class SequenceBlock;
class SymbolicIdentifier;
class TopStmntContainer;
struct FunctionItem;

// One Jacobian entry: the equation row's node pair and the unknown's node pair ("0" for an
// absent node), and whether the entry depends nonlinearly on the unknown.
struct DerivQuartetKey {
    std::string equationNode1;
    std::string equationNode2;
    std::string unknownNode1;
    std::string unknownNode2;
    bool nonlinear = false;
};

// The nodes whose solution variables one dependency map of the data flow reaches, kept while the
// answers cannot change: the map holds only registered unknowns, whose node pairs stay as they
// were registered. The entry holds the map, so that no other map takes its address.
struct DependsOnAnswers {
    std::shared_ptr<const std::map<std::string, int>> map;
    // The node pairs of the map's unknowns, as the module registered them.
    std::vector<const std::string*> nodes;
    // False when the map holds a limiter's temporary or an unknown not registered (yet): then
    // every question walks the map.
    bool kept = false;
};

// A queued discipline declaration of a hierarchical net: the path, the subscripts (owned by
// the module's held parts) and the discipline.
struct NetDisciplineDecl {
    NameList* path = nullptr;
    std::vector<GenericExpr*> indices;
    const Discipline* discipline = nullptr;
};

class ModuleRep : public DeclItem {
public:
    using DeclItem::DeclItem;

    // A module created at `endmodule`: takes the three lists over (each may be none) and the
    // parse context's allocation registry.
    ModuleRep(TreeHost* context, int fileId, std::string sourcePath, const char* designName,
        const char* plainName, ItemList* paramPorts, PortList* ports, ItemList* items,
        const SourceLocation& endLocation, const SourceLocation& itemsLocation,
        const SourceLocation& headerLocation, int reserved, int headerForm,
        std::unique_ptr<ParseAllocations> allocations)
        : DeclItem(context, designName, nullptr, headerLocation), fileId_(fileId),
          sourcePath_(std::move(sourcePath)), plainName_(plainName), paramPorts_(paramPorts),
          ports_(ports), items_(items), endLocation_(endLocation), itemsLocation_(itemsLocation),
          headerLocation_(headerLocation), reserved_(reserved), headerForm_(headerForm)
    {
        adoptAllocations(std::move(allocations));
    }

    ~ModuleRep() override;

    bool isModule() const override { return true; }
    ModuleRep* asModule() override { return this; }
    // The C storage text of a name (src/codegen/SymbolStorage.cpp); `element` is the index
    // expression of a vector port element, or null.
    std::string getMangledSymbolName(const char* symbol, void* element) const override;

    int fileId() const { return fileId_; }
    const std::string& sourcePath() const { return sourcePath_; }
    const char* plainName() const { return plainName_; }
    const std::string& cName() const { return cName_; }
    void setCName(const std::string& name) { cName_ = name; }
    const ItemList* paramPorts() const { return paramPorts_; }
    const PortList* ports() const { return ports_; }
    const ItemList* items() const { return items_; }
    int headerForm() const { return headerForm_; }
    const SourceLocation& endLocation() const { return endLocation_; }
    const SourceLocation& itemsLocation() const { return itemsLocation_; }
    const SourceLocation& headerLocation() const { return headerLocation_; }
    AttributeList& attributes() { return attributes_; }
    const AttributeList& attributes() const { return attributes_; }

    // The child instances in declaration order.
    const std::vector<ChildInstance*>& childInstances() const { return instanceOrder_; }
    // An instance of the master without name, connections or parameters.
    void addChildInstance(const std::string& masterName);

    // --- Symbols, branches and registries as expression binding asks them -------------------
    // The symbol of the key; an element name falls back to its base's symbol.
    Symbol* findSymbol(const std::string& key) const override;
    // The kind of the name's symbol; 0 for a null or undeclared name.
    int getSymbolKind(const char* name) const override;
    // True while the completion binds the expressions queued for the end of the module (the
    // port connections of instances).
    virtual bool bindingQueuedExpressions() const { return bindingDeferred_; }
    // Defines the name at module level (see the full form below).
    virtual Symbol* defineSymbol(const std::string& name, int kind);
    // The target parameter of an alias parameter; empty for other names.
    virtual std::string aliasTarget(const std::string& key) const;
    // The symbol's net type: 0 unspecified, 1 continuous, 2 and above discrete; 0 when
    // undeclared.
    virtual int symbolDomain(const std::string& key) const;
    // The discipline of the node (element names allowed); null without one.
    virtual const Discipline* nodeDiscipline(const char* name) const;
    // The branch between the nodes (ModuleBranches.cpp); `swapped` tells that the branch was
    // found with its nodes the other way round.
    virtual Branch* getUnnamedBranch(const char* accessName, const char* first,
        GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex, bool& swapped,
        const SourceLocation& location);
    // The named branch (element names allowed), created on first use for a vector element.
    virtual Branch* resolveAccess(const char* name, const SourceLocation& location);
    // The port's branch (element names allowed), created on first use.
    virtual Branch* getPortBranch(const char* elementName, const SourceLocation& location);
    // The element name of a vector element; the name itself for a scalar. The name lives in
    // the design's interned texts.
    // The index is not checked here (see encodeCheckedElementName).
    virtual const char* encodeVectorElementName(
        const char* name, const GenericExpr* index, const SourceLocation& location) const;
    // Registers an out-of-module net reference with the reference kind as access code and the
    // flow mark as flag; its index.
    virtual int addNetOomr(
        const NameList* path, GenericExpr* subscript, int referenceKind, bool flowAccessed);
    // Evaluation optimisation on and the evaluation block being written.
    virtual bool isEmittingEvalBlock() const
    {
        return evalOpt_.enabled && evalOpt_.emittingEvalBlock;
    }
    // True when some assignment to the variable is not invariant (its key is a variant variable).
    virtual bool hasNonInvariantAssignment(const std::string& key) const
    {
        return variantVariables_.count(key) != 0;
    }
    virtual bool isMemoryState(const std::string& key) const
    {
        return memoryStates_.count(key) != 0;
    }
    // True when the variable depends in the state on a solution variable at the node
    // (deriv/ModuleRepDependsOn.cpp); its answers are kept by dependency map.
    bool variableDependsOn(const Symbol* symbol, const std::string& node, VarDepState* state) const;

    // --- Symbols, indices and modes that declarations, texts and checks ask ----------------
    // The given-flag bit of a parameter; -1 before the bits are assigned and for other names.
    virtual int givenFlagIndex(const std::string& name) const;
    bool isInPortList(const std::string& name) const { return isInPortList(name.c_str()); }
    // The variable keeps its value between evaluations: a memory state, an output variable, or
    // a statically initialised variable that the analog block reads.
    virtual bool isPersistentVariable(const std::string& key) const;
    // Files the dimensions of an array variable; the first declaration of a name stays.
    virtual void addArrayVariable(const std::string& key, RangeList* dimensions);
    // The number of dimensions of a declared array variable; 0 for other names.
    int arrayDimensionCount(const std::string& key) const;
    // Defines a symbol inside the named block (or at module level) with its initial
    // expression (not owned by the symbol).
    // Defines the name with the initial expression (not owned) and the plain-C-name mark; the
    // name pointer, when it is the scanned text, locates errors.
    // Inside a block the key is the block's scope prefix and the name.
    Symbol* defineSymbol(const std::string& name, int kind, SequenceBlock* block,
        GenericExpr* initial, int plainCName);
    Symbol* defineSymbol(
        const char* name, int kind, SequenceBlock* block, GenericExpr* initial, int plainCName);
    // Defines a register or digital net of the kind: a name already defined as anything but a
    // node or a register (a variable, a parameter, a branch) is redefined, an error at the name
    // unless redefinitions are quiet.
    Symbol* defineRegisterSymbol(const char* name, int kind, SequenceBlock* block);
    // The definition: a "$" name must be a system parameter the settings allow or "$pwr";
    // the key is the block's scope prefix and the name; a new key gets a new symbol (the
    // initial expression kept for scalar and array real, integer and string variables); an
    // existing key is returned for ports, block names, a reg over an internal node, while
    // redefinitions are quiet and for a variable of the same kind inside a block, else the
    // redefinition is an error at the name. The name pointer locates the errors.
    Symbol* defineScopedSymbol(const char* name, int kind, StatementRep* namedBlock,
        const std::string& scopePrefix, GenericExpr* initial, bool plainCName);
    void setSymbolKind(const std::string& key, int kind)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->setKind(kind);
    }
    Symbol* setSymbolDomain(const std::string& key, int domain)
    {
        Symbol* symbol = findSymbol(key);
        if (symbol) symbol->setNetType(domain);
        return symbol;
    }
    int symbolAssignState(const char* name) const;
    // While above 0, a redefinition returns the existing symbol.
    void beginQuietRedefinition() { ++redefinitionQuiet_; }
    void endQuietRedefinition() { --redefinitionQuiet_; }
    // Symbols by key, in key order.
    const SymbolTable& symbols() const { return symbols_; }
    // Declarations of the kind so far (real, integer and string variables and parameters,
    // genvars, array variables and parameters); 0 for other kinds.
    int declarationCount(int kind) const;
    // The symbols of the kind in the table now.
    int countSymbolsOfKind(int kind) const;
    // True with -G, or for a module-level symbol whose declared attributes hold "desc" or
    // "units"; the second way marks the module as having behaviour (a mark found on asking,
    // so the code generator may ask while it only reads the module).
    bool isOutputVariable(const Symbol* symbol) const;
    // Some vector port, node, branch or reg port, or a reg vector or array connected to a
    // child instance.
    bool hasVectorNets() const;
    // Compact-model compilation asked by option or by the module attribute.
    bool isCompactModel() const;
    bool hasBehaviour() const { return hasBehaviour_; }
    void setHasBehaviour() { hasBehaviour_ = true; }
    // The number of the index expression's C text, from 1 in order of first use; 0 for null.
    int indexExprNumber(const GenericExpr* index) const;
    const GenericExpr* indexExpr(int number) const;
    // The emission-mode word; its low bit marks the description mode.
    unsigned emissionMode() const { return emissionMode_; }
    void setEmissionMode(unsigned mode) { emissionMode_ = mode; }
    bool inDescriptionMode() const { return (emissionMode_ & 1u) != 0; }

    // The evaluation-block optimisation: on until a reason turns it off.
    bool evalOptimisation() const { return evalOpt_.enabled; }
    void disableEvalOptimisation() { evalOpt_.enabled = false; }
    std::vector<std::string>& evalOptReasons() { return evalOpt_.reasons; }
    // Variables read in the static initial block before being fully initialised, by key, with
    // the identifier that read each first.
    std::map<std::string, SymbolicIdentifier*>& uninitialisedStaticReads()
    {
        return uninitialisedStaticReads_;
    }

    // --- Declarations that the module items hand over -----------------------------------
    // Bodies in ModuleDeclarations.cpp. Each takes over what it is handed: a declaration's
    // default value and value ranges, initial values, declaration records and statements.
    // Declares the declaration record in the module (or the named block), then files it by name.
    void declareSpec(InitDeclSpec* spec, SequenceBlock* block);
    // A parameter with type code 0 untyped, 1 integer or 2 real.
    virtual void addParam(
        DeclaredParameter* declaration, int typeCode, int local, const AttributeList& attributes);
    // An array parameter whose default is a concatenation, type code 1 or 2.
    virtual void addArrayParam(
        DeclaredParameter* declaration, int typeCode, int local, const AttributeList& attributes);
    virtual void addStringParam(
        DeclaredParameter* declaration, int local, const AttributeList& attributes);
    // The hierarchical system parameters ($mfactor alone when the settings turn them off).
    void addSystemParameters();
    // A scalar variable of kind 10 real, 11 integer or 12 string.
    virtual void addScalarVar(const char* name, int kind, const AttributeList& attributes,
        NamedBlock* block, GenericExpr* initialValue);
    // Array variables; the range list belongs to the allocation registry.
    virtual void addIntegerVar(const char* name, const RangeList* ranges, GenericExpr* initialValue,
        const AttributeList& attributes, NamedBlock* block);
    virtual void addRealVar(const char* name, const RangeList* ranges, GenericExpr* initialValue,
        const AttributeList& attributes, NamedBlock* block);
    virtual void addAliasParam(const char* alias, const char* target);
    virtual void declareGenvar(const char* name, NamedBlock* block);
    // Declares `$pwr` as an output variable once.
    void declarePowerOutVar();
    // Deletes the declarations and statements the module owns (their classes stay out of
    // this header).
    struct OwnedDeleter {
        void operator()(InitDeclSpec* spec) const;
        void operator()(StatementRep* statement) const;
    };
    using OwnedSpec = std::unique_ptr<InitDeclSpec, OwnedDeleter>;
    using OwnedStatement = std::unique_ptr<StatementRep, OwnedDeleter>;
    const std::vector<OwnedSpec>& declSpecs() const { return declSpecs_; }
    InitDeclSpec* findDeclSpec(const std::string& name) const;
    const std::map<std::string, const RangePair*>& arrayParamBounds() const
    {
        return arrayParamBounds_;
    }
    const std::vector<std::pair<const char*, const char*>>& aliasQueue() const
    {
        return aliasQueue_;
    }
    StatementRep* analogBlock() const { return analogBlock_.get(); }
    StatementRep* analogInitialBlock() const { return analogInitialBlock_.get(); }
    const std::vector<OwnedStatement>& verilogInitialBlocks() const
    {
        return verilogInitialBlocks_;
    }

    // --- Ports, nodes, ground, vector ranges and out-of-module nets --------------------------
    // A node or port, with the discipline of that name (none when null): a declared net,
    // integer or reg takes the discipline once; another symbol is an error in a Verilog-A file
    // and ignored elsewhere; a new name becomes an internal node. The attributes are filed
    // under the name; an inherited connection hides a scalar internal node.
    virtual void declareNode(const char* name, const char* discipline,
        const AttributeList* attributes, const InheritedConnection* connection);
    // A hierarchical net declaration, queued for the end of the module; takes the index list
    // over.
    virtual void addNetDisciplineDecl(NameList* path, ExprList* indices, const char* discipline);
    virtual void declareVectorNode(
        const char* name, const char* discipline, const RangePair* range);
    // Sets the name's range unless the range is null.
    virtual void setVectorRange(const char* name, const RangePair* range);
    virtual const RangePair* findVectorRange(const std::string& name) const;
    // 1 input, 2 output, 3 inout.
    virtual void declarePortDirection(const char* name, int direction, const RangePair* range);
    int portDirection(const std::string& name) const;
    // A name that carries an inherited connection: defined as internal node when new, marked,
    // and the attributes filed under the name.
    virtual void declareInheritedConnection(
        const char* name, const InheritedConnection& connection, const AttributeList& attributes);
    // Enters a net name of the header's port list once, as scalar port.
    void addHeaderPort(const char* name);
    const std::vector<const char*>& headerPortNames() const { return headerPortNames_; }
    virtual void declareGround(const char* name);
    bool isGroundNode(const char* name) const;
    // Registers an out-of-module net reference; bounds and subscript must be static. Its index.
    int staticRangeValue(const NameList* path, GenericExpr* left, GenericExpr* right, int carried,
        GenericExpr* subscript, int accessCode, bool flag);
    size_t netOomrCount() const { return netOomrs_.size(); }
    // True when the attributes filed under exactly this name hold vlx_probe.
    bool isProbeNode(const char* name) const;
    // The attributes filed under a declared name; null without.
    const AttributeList* declaredAttributes(const std::string& name) const;
    // The text of the last string-valued attribute of that name filed under the declared name,
    // quotes and escapes as written; false when there is none.
    bool declaredStringAttribute(
        const std::string& name, const char* attribute, std::string& value) const;
    void fileAttributes(const std::string& name, const AttributeList& attributes);
    // Reads an element name: its base, index expression (for the expression form; null for
    // number 0), base kind and index. False when the text is no element name.
    bool decodeVectorElementName(const char* text, std::string& base,
        const GenericExpr*& indexExpression, int& kind, long long& index) const;
    // The interned base of an element name, or the interned name.
    const char* plainNodeName(const char* name);
    // "base[index]" for an element name, the name itself otherwise.
    std::string elementDisplayName(const char* name) const;
    // True when the plain name has a declared range.
    bool isVectorName(const char* name) const;
    // Takes the expressions of a list over (they are freed with the module).
    void holdExpressionList(ExprList* list) { held_.takeExpressionList(list); }
    const std::vector<NetDisciplineDecl>& netDisciplineDecls() const { return netDisciplineDecls_; }
    // A defparam assignment, queued for the end of the module; takes the value over.
    virtual void addDefparam(NameList* path, GenericExpr* value);
    // Queues a branch declaration item for the end of the module.
    virtual void addBranchDecl(DeclarationItem* item) { queuedBranchDecls_.push_back(item); }
    // The statements of every analog (initial) construct merge into one block in source order.
    virtual void addAnalogStatement(StatementRep* statement);
    virtual void addAnalogInitialStatement(StatementRep* statement);
    virtual void addInitialBlock(StatementRep* statement);
    // Node checks of a branch declaration; a vector branch name is entered with its range.
    virtual void declareVectorBranch(const char* name, const RangePair* range, const char* first,
        GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex);
    // Declares a scalar branch or records a vector branch for its elements.
    virtual void addBranch(const char* name, const RangePair* range, const char* first,
        GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex);
    // A scalar net or register of the net type (9 `wire`); the flag tells that the declaration
    // assigns a value.
    virtual void declareNetOrReg(const char* name, int type, const AttributeList& attributes,
        NamedBlock* block, bool assigned);
    // A register array or vector; both ranges belong to the allocation registry.
    virtual void addRegArray(const char* name, int type, const RangePair* range,
        const RangeList* ranges, const AttributeList& attributes, NamedBlock* block);
    // A name that carries an inherited connection: defined as internal node when new, marked.
    virtual void markInheritedConnection(
        const char* /*name*/, const InheritedConnection& /*connection*/)
    {
    }
    // A port connection whose connected value is an expression (not owned): bound in the
    // module once its items are declared.
    virtual void addConnectionExpression(ConnTerm* term);
    // One instance of an instantiation; the lists and the entry stay with the item. Outside
    // generate constructs (generate number 0) an instance name may be used once.
    virtual void addInstance(const char* instanceName, const InstanceEntry& entry,
        const ExprList* orderedValues, NamedParamValueList& namedValues, const char* moduleName,
        int flag, int generateNumber, const SourceLocation& location,
        const AttributeList& attributes);
    // Set while the generate regions are attached: the number the next instantiation takes.
    int generateInstanceCounter() const { return generateInstanceCounter_; }
    void setGenerateInstanceCounter(int counter) { generateInstanceCounter_ = counter; }
    // Set when the module declares digital variables (a register type other than `wire`).
    bool declaresDigitalVariables() const { return declaresDigitalVariables_; }
    void setDeclaresDigitalVariables() { declaresDigitalVariables_ = true; }
    // True when the name is a port of the module header's port list.
    virtual bool isInPortList(const char* name) const;

    Symbol* markSymbolUsed(const std::string& key)
    {
        Symbol* symbol = findSymbol(key);
        if (symbol) symbol->markUsed();
        return symbol;
    }
    void clearEventOnlyFlag(const std::string& key)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->clearEventOnly();
    }
    Symbol* setSymbolAssignState(const std::string& key, int state)
    {
        Symbol* symbol = findSymbol(key);
        if (symbol) symbol->setAssignState(state);
        return symbol;
    }

    // Small-signal stimuli, noise sources and file noise tables, numbered from 0.
    int addAcStimulus(AC_Stim* node)
    {
        acStimuli_.push_back(node);
        return static_cast<int>(acStimuli_.size()) - 1;
    }
    int addNoiseSource(NoiseContrib* node)
    {
        noiseSources_.push_back(node);
        return static_cast<int>(noiseSources_.size()) - 1;
    }
    int addNoiseTable(NoiseTable* node)
    {
        noiseTables_.push_back(node);
        return static_cast<int>(noiseTables_.size()) - 1;
    }
    const std::vector<NoiseContrib*>& noiseSourceList() const { return noiseSources_; }
    const std::vector<NoiseTable*>& noiseTables() const { return noiseTables_; }

    // ddx scopes: each operator bound inside the module gets the next number and is recorded
    // as nested in the scope that is current while it is bound.
    int pushDdxScope(ddxOp* node)
    {
        int number = ddxScopeCount_++;
        ddxScopes_[number] = node;
        if (!ddxStack_.empty()) nestedDdx_[ddxStack_.back()].push_back(node);
        ddxStack_.push_back(node);
        return number;
    }
    void popDdxScope()
    {
        if (!ddxStack_.empty()) ddxStack_.pop_back();
    }
    ddxOp* currentDdxScope() const { return ddxStack_.empty() ? nullptr : ddxStack_.back(); }
    std::vector<ddxOp*> nestedDdxScopes(ddxOp* node) const
    {
        auto found = nestedDdx_.find(node);
        return found == nestedDdx_.end() ? std::vector<ddxOp*>() : found->second;
    }

    // --- Analog functions and the services their bodies use ---------------------------------
    // Declares the name as an analog function (kind 25), makes the function with this module as
    // parent and files it by name and in declaration order; takes the items and the body over.
    AnalogFunctionSpec* addAnalogFunction(const char* name, std::vector<FunctionItem>* items,
        StatementRep* body, int returnType, const SourceLocation& location);
    // The function of that name, or none.
    AnalogFunctionSpec* findAnalogFunction(const std::string& name) const;
    // The functions in declaration order.
    const std::vector<AnalogFunctionSpec*>& analogFunctions() const { return functions_; }
    // The form of the function's name in the names of its C functions: a name that is a C
    // identifier stays as written; any other (an escaped name) is made valid C and takes the
    // first free numeric suffix where that form is already the name of a function of the
    // module, so that the C names of two functions never meet.
    std::string analogFunctionCName(const std::string& name) const;
    // The form of a node or branch name in the C names of the ddx engine (derivative variables
    // and temporaries named after the quantities they belong to, each after an "_d"): a C
    // identifier that holds no "_d" and does not begin with "_" stays as written; any other name
    // is made valid C, has every "_d" turned into "_D" and a "Q" before a leading "_", and is
    // unique among the names of the module (CIdentifierSet::formAmong). Names so formed never
    // meet, however the engine joins them.
    std::string ddxNameCText(const std::string& name) const;
    // The form of a variable name at the start of its ddx derivative variables (before
    // "__ddx__"): a C identifier that holds no "__ddx__" stays as written; any other name is
    // made valid C, has every "_d" turned into "_D" and is unique among the names of the module.
    std::string ddxVariableNameCText(const std::string& name) const;
    // $fopen calls get their descriptor numbers from 0.
    int allocateFileDescriptorIndex() { return fileDescriptorCount_++; }
    // Random-number calls get their seed numbers from 0; the flag tells whether the seed is a
    // variable.
    int allocateRandomSeedIndex(bool seedIsVariable)
    {
        int index = randomSeedCount_++;
        randomSeeds_[index] = seedIsVariable;
        return index;
    }
    const std::map<int, bool>& randomSeeds() const { return randomSeeds_; }
    // --- Simulator queries of the module's system calls (bodies in ModuleSystemCalls.cpp and,
    // for the set-up lines, functions/ModuleRepSystemCalls.cpp) ---------------------------
    // analysis() queries are numbered from 1 in registration order.
    int addAnalysisQuery(AnalysisQuery* query);
    const std::vector<AnalysisQuery*>& analysisQueries() const { return analysisQueries_; }
    // $simparam calls are numbered from 0 in registration order.
    int addSimParamQuery(SysCallSimParam* call);
    const std::vector<SysCallSimParam*>& simParamQueries() const { return simParamQueries_; }
    // $simprobe calls take the running count, from 0.
    int takeSimProbeIndex() { return simProbeCount_++; }
    int simProbeCount() const { return simProbeCount_; }
    void markUsesTemperature() { usesTemperature_ = true; }
    bool usesTemperature() const { return usesTemperature_; }
    void markUsesTime() { usesTime_ = true; }
    bool usesTime() const { return usesTime_; }
    // A $fscanf or $sscanf call is used: the module declares its scan-failure variable.
    void markUsesScanf() { usesScanf_ = true; }
    bool usesScanf() const { return usesScanf_; }
    // Scan calls that write variables get the numbers of their stored counts from 0 (the load
    // code clears a target's derivatives only when the call stored that target).
    int allocateScanCountIndex()
    {
        usesScanf_ = true;
        return scanCountSlots_++;
    }
    int scanCountSlots() const { return scanCountSlots_; }
    // 0 no system task, 1 system tasks only in initial steps, 2 elsewhere; only ever raised.
    int systemTaskUse() const { return systemTaskUse_; }
    void markSystemTaskUse(bool inInitialStep)
    {
        if (!inInitialStep)
            systemTaskUse_ = 2;
        else if (systemTaskUse_ != 2)
            systemTaskUse_ = 1;
    }
    // --- File descriptors of the $fopen calls (bodies in ModuleSystemCalls.cpp) ------------
    int fileOpenCount() const { return fileDescriptorCount_; }
    // The descriptor lines of the topology finalisation (always), of the memory-state restore
    // of the load functions and of the memory-state update (only with $fopen calls).
    std::string fileDescInitText() const;
    std::string fileDescPositionText() const;
    std::string fileDescAcceptText() const;
    // --- Code generation state and names ----------------------------------------------------
    // The temporaries, derivative temporaries and derivative arrays registered module-wide.
    TempNameRegistry* scopeNameSets() override { return &temporaries_; }
    const TempNameRegistry& registeredTemporaries() const { return temporaries_; }
    VarDepState* newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom) override;
    VarDepState* cloneVarDepState(const VarDepState* state) override;
    // The unknown of a node pair (a null or empty name counts as "0"): the registered name,
    // else a new one, readable under -Xmang-read and numbered otherwise.
    std::string dependencyVarName(const char* first, const char* second = nullptr);
    // The node pair of a registered unknown; false when the name is not registered.
    bool dependencyPair(const std::string& name, std::pair<std::string, std::string>& pair) const;
    // The same pair in place; none when the name is not registered.
    const std::pair<std::string, std::string>* registeredPair(const std::string& name) const;
    // A branch whose values the evaluation block reads from its solution slots.
    virtual bool isEvalInput(const std::string& name) const
    {
        return evalOpt_.readTable.count(name) != 0;
    }
    // The block cache of the invariance optimisation: its switch, runs and cached variables;
    // on for a new module, completion sets it from the settings.
    BlockCache* blockCache() const { return blockCache_.get(); }
    // Puts another cache in the place of the module's (a test's scripted runs).
    void replaceBlockCache(std::shared_ptr<BlockCache> cache) { blockCache_ = std::move(cache); }
    // The code generator writing the module's C text, while it writes; null otherwise. The
    // generator owns what it keeps while it writes; the storage texts of names asked of the
    // module (getMangledSymbolName) reach it from here.
    ModuleCodeGen* activeGenerator() const { return activeGenerator_; }
    void setActiveGenerator(ModuleCodeGen* generator) { activeGenerator_ = generator; }
    // What writing the C text left for the store and the describer; empty before.
    const GeneratedCText& generatedText() const { return generated_; }
    void adoptGeneratedText(GeneratedCText text) { generated_ = std::move(text); }
    // The branch of the name; null when there is none (nothing is created).
    virtual Branch* findBranch(const std::string& name) const;

    // --- Registries of runtime resources (ModuleRegistries.cpp) -------------------------
    // Each list registry appends (duplicates included) and answers the position from 0.
    int addTableModel(GenericExpr* node);
    // A $limit call with the branch access it limits (none counts as no access).
    int addLimitCall(GenericExpr* node, GenericExpr* limitedAccess);
    const std::vector<AC_Stim*>& acStimulusList() const { return acStimuli_; }
    const std::vector<GenericExpr*>& tableModels() const { return tableModels_; }
    const std::vector<GenericExpr*>& limitCalls() const { return limitCalls_; }
    // Files the event under the event counter (replacing one of that number), stores the
    // number in the event and answers it.
    int addEvent(Event* event);
    const std::map<int, Event*>& events() const { return events_; }
    // The event counter: the number the next event takes.
    int eventCount() const { return eventCounter_; }
    // Sets the referenced flag of the operator with the state name.
    void markOperatorReferenced(const std::string& name, bool mark);
    // --- Analog operators, limexp and last_crossing calls (ModuleOperators.cpp; the operator
    // registry and the contents bits in functions/ModuleRepOperators.cpp) ---
    // Names the operator "_op" + name + the module-wide count (passing over a count whose name
    // a symbol of the module takes), stores the count as its index and records it; the state
    // name.
    std::string addAnalogOperator(AnalogOperator* op, const std::string& name);
    // State name to operator, in byte order of the names; the operators in registration order.
    const std::map<std::string, AnalogOperator*>& analogOperators() const { return operators_; }
    const std::vector<AnalogOperator*>& analogOperatorOrder() const { return operatorOrder_; }
    AnalogOperator* findAnalogOperator(const std::string& stateName) const;
    bool isChargeDdtOperator(const std::string& stateName) const;
    // (state name, unknown) -> nonlinear, or-ed on a repeated entry.
    using OperatorBranchTable = std::map<std::pair<std::string, std::string>, bool>;
    void noteOperatorBranch(const std::string& state, const std::string& unknown, bool nonlinear);
    void noteDdtOperatorBranch(
        const std::string& state, const std::string& unknown, bool nonlinear);
    const OperatorBranchTable& operatorBranches() const { return operatorBranches_; }
    const OperatorBranchTable& ddtOperatorBranches() const { return ddtOperatorBranches_; }
    // Records a condition that decides the circuit structure when it reads parameters, and the
    // names of those parameters (none is ignored).
    void addStructuralExpression(GenericExpr* condition);
    const std::vector<GenericExpr*>& structuralExpressions() const
    {
        return structuralExpressions_;
    }
    // The call's 0-based position in the registry (appended on every binding).
    int addLimexp(LimexpFunc* call);
    const std::vector<LimexpFunc*>& limexps() const { return limexps_; }
    int addLastCrossing(LastCrossingFunc* call);
    const std::vector<LastCrossingFunc*>& lastCrossings() const { return lastCrossings_; }
    // The two nodes of an unknown: its registered pair, else the name itself and "0"; a
    // limiter's unknown has those of the access it limits (ModuleTables.cpp).
    std::pair<std::string, std::string> dependencyName(const std::string& unknown) const;
    bool isBranchDdtOperator(const std::string& name) const;
    // The non-algebraic contents bits of the module descriptor.
    unsigned analogOperatorMask() const;
    void setHasMemoryStates() { hasMemoryStates_ = true; }
    void setTimeVarying() { timeVarying_ = true; }
    bool isTimeVarying() const { return timeVarying_; }
    // Binds the literal in the scope, checks it is static unless allowed otherwise, registers
    // it anew with the parameter names it reads; its C reference text.
    virtual std::string checkArrayLiteral(ConcatExpr* literal, StatementRep* scope,
        const SourceLocation& location, bool allowNonStatic = false);
    const std::map<int, ConcatExpr*>& arrayLiterals() const { return arrayLiteralExprs_; }
    const std::set<std::string>& arrayLiteralNames(int number) const;
    // Registers a parameter out-of-module reference once, defining its symbol when the joined
    // path has none; its index.
    virtual int addParamOomr(const NameList& path);
    virtual int paramOomrIndex(const NameList& path) const;
    // The index of a registered net reference (subscript, net count, flow mark); -1 when absent.
    virtual int findNetOomr(
        const NameList* path, const GenericExpr* index, int form, int quantity) const;

    // --- Jacobian and right-hand-side tables (ModuleTables.cpp) -------------------------
    // A null node is the ground "0". The resistive forms skip a pair with a probe node.
    void addRhsPair(const char* first, const char* second);
    void addRhsPairQ(const char* first, const char* second);
    void addDerivQuartet(
        const char* first, const char* second, const std::string& unknown, bool flag);
    void addDerivQuartetQ(
        const char* first, const char* second, const std::string& unknown, bool flag);
    int rhsPairIndex(const char* first, const char* second) const;
    int rhsPairQIndex(const char* first, const char* second) const;
    int derivQuartetIndex(const char* first, const char* second, const std::string& unknown) const;
    int derivQuartetQIndex(const char* first, const char* second, const std::string& unknown) const;
    // The flag stored with a quartet; false when absent.
    bool derivQuartetFlag(const char* first, const char* second, const std::string& unknown) const;
    const std::map<int, ddxOp*>& ddxScopes() const { return ddxScopes_; }
    // A quartet: equation node pair, unknown node pair and a flag; ordered by the four names
    // concatenated, then by the names themselves.
    struct QuartetKey {
        std::string names[4];
        bool operator<(const QuartetKey& other) const;
    };
    using RhsTable = std::map<std::pair<std::string, std::string>, int>;
    using QuartetTable = std::map<QuartetKey, std::pair<int, bool>>;
    // The sizes of the four tables and the Jacobian tables themselves (key to index and flag).
    int rhsPairCount() const { return static_cast<int>(rhsPairs_.size()); }
    int rhsPairQCount() const { return static_cast<int>(rhsPairsQ_.size()); }
    int derivQuartetCount() const { return static_cast<int>(quartets_.size()); }
    int derivQuartetQCount() const { return static_cast<int>(quartetsQ_.size()); }
    const QuartetTable& derivQuartets() const { return quartets_; }
    const QuartetTable& derivQuartetsQ() const { return quartetsQ_; }
    const RhsTable& rhsPairs() const { return rhsPairs_; }
    const RhsTable& rhsPairsQ() const { return rhsPairsQ_; }
    // Set when the module has an analog block and by section writers; a module without it is
    // stored without C text.
    bool hasAnalogBehavior() const { return hasAnalogBehavior_; }
    void setHasAnalogBehavior()
    {
        hasAnalogBehavior_ = true;
        hasBehaviour_ = true;
    }
    // Stores the structure text and, with analog behaviour, the C text with the registration
    // function in the work database; the describer writes the structure text.
    void store(WorkDatabase& database, const ModuleDescriber& describer);
    // The storage texts the emitters read go to the module's ledger, which queues them while a
    // chain pass (mode bit 4) runs; the texts offered as the functions and names a statement
    // reads are storage texts, so one ledger serves both names of each operation.
    void notePendingFunction(const std::string& name) { readNames_.noteRead(name); }
    bool isFunctionEmitted(const std::string& name) const { return readNames_.isDone(name); }
    // The ledger the mode passes of the code generator take the queued names in from.
    ReadNameLedger& readNames() { return readNames_; }
    const ReadNameLedger& readNames() const { return readNames_; }

    // --- Symbol storage, enumerations and instance structures (src/codegen) -----------------
    // The run's session and settings, read through the module's parse context; none without
    // one.
    Session* runSession() const;
    const CompilerSettings* runSettings() const;
    // Whether the C text checks floating-point results: the parse context's switch or the
    // run's fpProtection setting (TreeHost::fpChecksEnabled); off without a parse context.
    bool fpChecksEnabled() const;
    // The MINIMIZE_MEMORY switch as the module text is written (set from the settings by the
    // header part).
    bool minimizeMemory() const { return minimizeMemory_; }
    void setMinimizeMemory(bool on) { minimizeMemory_ = on; }
    // Set with the module's used values once the evaluation optimisation is granted.
    bool usesEvalOptimisation() const { return usesEvalOptimisation_; }
    void setUsesEvalOptimisation(bool on) { usesEvalOptimisation_ = on; }
    std::set<std::string>& evalUsedValues() { return evalUsedValues_; }
    const std::set<std::string>& evalUsedValues() const { return evalUsedValues_; }
    // The non-algebraic contents bits that the registration function hands to the simulator.
    unsigned nonAlgebraicContentsMask() const { return analogOperatorMask(); }
    int repeatCount() const { return repeatCounter_; }
    // Strobe-phase system tasks: 0 none, 1 all in initial-step code, 2 some elsewhere; the
    // message, $fclose and $fflush tasks note themselves from their context checks.
    void noteStrobeTask(bool inInitialStep) { markSystemTaskUse(inInitialStep); }
    int strobeTaskState() const { return systemTaskUse_; }
    // A parameter is an instance parameter: a "$" name, or one carrying vlx_instance_param.
    bool isInstanceParameter(const std::string& name) const;
    // How new symbols get their C identifiers: the session's run-wide set and settings (the
    // analog functions' own symbols are named the same way).
    SymbolNaming symbolNaming();

    // --- The replay of the module's items at `endmodule` (ModuleReplay.cpp) -------------
    // Declares the header's parameters and ports, the system parameters and the items in their
    // fixed order, applies the control-parameter overrides, checks port ranges, vector bounds,
    // defparams, aliases and the parameter lists and connections of the child instances.
    void processDefparams();
    // The checks, passes and C text of the declared module, step by step; called once, by the
    // end of the module (pipeline/FinishModule.cpp, where it is defined). The records the steps
    // handed on (module/CompletionRecords.h).
    CompletionRecords completeModule();
    // How far the module has come (see ModuleStage.h). The end of the module enters each stage
    // once, in order; entering a stage the module has reached already is an internal error.
    ModuleStage stage() const { return stage_; }
    void enterStage(ModuleStage stage);
    // Raises an internal error when the module has not reached the stage; `what` names what
    // needs it.
    void requireStage(ModuleStage stage, const char* what) const;
    // The same, with the error at `where` (the tree node that needs the stage).
    void requireStage(ModuleStage stage, const char* what, const SourceLocation& where) const;
    // Called with the module each time it has entered a stage, for a record of its steps.
    void setStageObserver(std::function<void(const ModuleRep&)> observer)
    {
        stageObserver_ = std::move(observer);
    }
    // Instances by name (several under one name inside generate constructs, in declaration
    // order) and the master names they instantiate.
    const std::multimap<std::string, std::unique_ptr<ChildInstance>>& instances() const
    {
        return instances_;
    }
    const std::set<std::string>& instanceNames() const { return instanceNames_; }
    // A queued defparam: the target path and the value (owned by the module).
    struct Defparam {
        NameList* path = nullptr;
        GenericExpr* value = nullptr;
    };
    const std::vector<Defparam>& defparams() const { return defparams_; }
    // Parameter name to the constant a control-parameter override gives it.
    virtual std::map<std::string, GenericExpr*> paramOverrides() const { return paramOverrides_; }
    // One header port position: the port's name with no expression for a simple port, the
    // empty name with the port expression otherwise, both empty for an empty position.
    struct ExternalConnection {
        const char* name = "";
        const PortNode* expression = nullptr;
    };
    const std::vector<ExternalConnection>& externalConnections() const
    {
        return externalConnections_;
    }
    // The checks of a name used as a port connection of a child: its connection type (in: 1
    // asks for the element name of a vector element) and the name the connection reaches.
    const char* checkPortConnection(
        const char* name, const SelectList* selection, int& connectionType, bool rangeCheck);
    // Marks the net a connection of the type reaches as connected to a child: for an element,
    // its vector or array.
    void markConnectedNet(const char* name, int connectionType);
    // A symbol for the new name like the source one (kind, block, marks); an existing key is
    // returned as it is.
    Symbol* cloneSymbolAs(const Symbol* source, const std::string& name);
    // Attaches the generate regions of the items (the generate counter is set while it runs).
    virtual void attachGenerateRegions();
    // Every queued branch declaration adds its branches.
    void addQueuedBranches();

private:
    // A name's form in ddx C names, among the names of the module (CIdentifierSet::formAmong).
    std::string ddxNameForm(const std::string& name, bool (*fits)(const std::string&),
        std::string (*reshaped)(const std::string&)) const;
    void declareHeaderPortList();
    void applyControlParamOverrides();
    void checkPortRanges(const PortNode* node);
    void declareVectorPorts();
    void checkDefparams();
    void checkVectorBounds();
    void declareAliasParams();
    void checkInstanceParameters(ChildInstance& instance, std::set<const void*>& boundLists);
    void checkConnectionNet(const ChildInstance& instance, const ConnTerm& term);
    std::multimap<std::string, std::unique_ptr<ChildInstance>> instances_;
    std::vector<ChildInstance*> instanceOrder_;
    std::set<std::string> instanceNames_;
    std::vector<Defparam> defparams_;
    std::map<std::string, GenericExpr*> paramOverrides_;
    std::map<std::string, std::string> aliasTargets_;
    std::vector<ExternalConnection> externalConnections_;
    std::map<std::string, RangeList*> arrayVariables_;
    // The generate arms being attached, outermost first.
    std::vector<GenerateArm> generateArms_;
    std::vector<std::unique_ptr<Symbol>> looseSymbols_;

public:
    // --- Generate expansion and genvar unrolling (src/ast/stmt/Unroll*.cpp) ------------------

    // --- End of the module: completion, evaluation optimisation and storage ----------------
    // (pipeline/FinishModule.cpp, ModuleCompletion.cpp, EvalOptState.cpp, EvalOptReport.cpp,
    // ModuleStore.cpp)
    EvalOptState& evalOpt() { return evalOpt_; }
    const EvalOptState& evalOpt() const { return evalOpt_; }
    // The evaluation-optimisation report on standard output, standard error and the log.
    void writeEvalOptReport();
    // True when the module may use the compact-model optimisations; the first call decides
    // and tells the reasons against, later calls answer the cached decision.
    bool checkCompactModelEligibility() const;
    int compactModelState() const { return compactModelState_; }
    // The chosen initial-step block while the optimisation is on; none otherwise.
    StatementRep* evalOptBlock() const
    {
        return evalOpt_.enabled ? evalOpt_.initialStepBlock : nullptr;
    }
    // The roots of the analog initial block and the analog block after completion.
    struct ContainerDeleter {
        void operator()(TopStmntContainer* container) const;
    };
    using OwnedContainer = std::unique_ptr<TopStmntContainer, ContainerDeleter>;
    TopStmntContainer* topAnalogInitial() const { return topAnalogInitial_.get(); }
    TopStmntContainer* topAnalog() const { return topAnalog_.get(); }
    // Event blocks holding an initial-step event, as the module context check registers them.
    const std::vector<StatementRep*>& initialStepBlocks() const { return initialStepBlocks_; }
    void addInitialStepBlock(StatementRep* block) { initialStepBlocks_.push_back(block); }
    // Variables whose values live from one evaluation to the next, in byte order.
    const std::set<std::string>& memoryStates() const { return memoryStates_.ordered(); }
    OrderedNameSet& memoryStateSet() { return memoryStates_; }
    void addMemoryState(const std::string& key) { memoryStates_.insert(key); }
    // The variables assigned in the analog initial block or in initial-step code, with the mark
    // the memory-state analysis sets when the analog block reads them.
    std::map<std::string, InitVariable>& initVariables() { return initVariables_; }
    const std::map<std::string, InitVariable>& initVariables() const { return initVariables_; }
    bool blockCacheOn() const;
    unsigned long long bsourceProbeBranchCount() const { return bsourceProbeBranches_; }
    unsigned long long switchBranchCount() const { return switchBranches_; }
    // The symbol dump of -Xdbg-mang: every symbol in key order, three lines and a blank line.
    std::string symbolDumpText() const;

    // Steps of the completion (ModuleCompletion.cpp; the memory states in
    // deriv/ModuleRepDataFlow.cpp, the invariance optimisation's start and the time-varying
    // report in deriv/ModuleRepBlockCacheSteps.cpp), in the order completeModule calls them:
    // the invariance optimisation's start, Verilog initial blocks as one initial-step block, the
    // analog functions, the analog initial block and the analog block checked, the dependencies
    // and definitions of the analog block, the digitally assigned symbols out of the declaration
    // counters, the expression scan of the analog block, the operator checks, the behaviour of
    // analog functions, the time-varying report, the memory states and the evaluation
    // optimisation's decision. The block cache's switch, as the setting starts it and as the
    // time-varying report leaves it, is handed on to the block cache's preparation.
    BlockCacheSwitch startInvarianceOptimisation(const CompilerSettings* settings);
    void convertVerilogInitialBlocks();
    void checkAnalogFunctions();
    void checkAnalogInitialBlock();
    BranchPathCensus checkAnalogBlock();
    void analyseDependencies();
    void uncountDigitalSymbols();
    void scanAnalogBlockExpressions();
    void checkOperators();
    void noteFunctionBehaviour();
    BlockCacheSwitch reportTimeVarying(const BlockCacheSwitch& cacheSwitch);
    MemoryStateClasses classifyMemoryStates();
    EvalOptDecision decideEvalOptimisation();
    // Steps of the completion that other parts of the module build.
    // The analog-function body check (call expansion, container, context checks, array bounds).
    virtual void checkAnalogFunctionBody(AnalogFunctionSpec* function);
    // The branch-table steps: conditional potential from the census, probe classes and
    // numbering, access checks and external port nodes, ground node dropping, the counters.
    virtual void notePotentialOnSomePaths(Branch* branch);
    virtual BranchNumbering numberBranches();
    virtual void checkBranchAccesses();
    virtual void dropBranchGroundNodes();
    virtual BranchKindCensus countBranchKinds();
    // The deferred bindings, the definition tracking over the analog blocks (in
    // deriv/ModuleRepDataFlow.cpp), the operator argument checks (in
    // functions/ModuleRepOperators.cpp), the invariance cache (in
    // deriv/ModuleRepBlockCacheSteps.cpp) and the module summary.
    virtual void bindDeferredExpressions();
    void trackVariableDefinitions();
    void checkOperatorArguments(AnalogOperator* op);
    BlockCachePlan prepareBlockCache(const BlockCacheSwitch& cacheSwitch);
    void printSummary();
    // --- Branches and access resolution (ModuleBranches.cpp) ---------------------------------
    // A vector branch declaration: the nodes as written with their indices (or none).
    struct BranchDecl {
        const char* node1 = nullptr;
        const char* node2 = nullptr;
        GenericExpr* index1 = nullptr;
        GenericExpr* index2 = nullptr;
    };
    // Creates the declared branch of the name between the nodes (element names allowed).
    Branch* declareBranch(const char* name, const char* first, const char* second);
    // The named branch; without location the error is raised without one.
    Branch* resolveAccess(const char* name, const SourceLocation* location);
    bool hasPortBranch(const std::string& name) const { return portBranches_.count(name) != 0; }
    // Port branches for every port, each read and given a zero potential (all currents out).
    void createPortBranches();
    // The module's branches by name, the queued declaration items, the vector branch records
    // and the port branches by port name.
    const std::map<std::string, std::unique_ptr<Branch>>& branches() const { return branches_; }
    const std::vector<DeclarationItem*>& queuedBranchDecls() const { return queuedBranchDecls_; }
    const std::map<std::string, BranchDecl>& branchDecls() const { return branchDecls_; }
    const std::map<std::string, Branch*>& portBranches() const { return portBranches_; }
    // The other branches that join the same two nodes in either order, in name order.
    std::vector<Branch*> parallelBranches(const Branch& branch) const;
    // The names recorded at the node; empty for none.
    std::set<std::string> branchesAtNode(const char* node) const;
    // Resistance decision, analog-operator registrations and the matrix entries of every
    // classified branch; nothing without an analog block.
    void registerBranchEquations();
    // Whether the settings allow merging nodes (not -Xno-alias, -B or DISABLE_NODE_ALIASING)
    // and whether all currents are output (-B).
    bool nodeAliasingAllowed() const;
    bool allCurrentsForOutput() const;
    // The element name of a vector element after a literal index is checked against the
    // declared range.
    const char* encodeCheckedElementName(
        const char* name, const GenericExpr* index, const SourceLocation& location);

    // --- End-of-module branch and variable analyses (ModuleAnalyses.cpp) --------------------
    void markVectorElementBranches();
    StructuralBranches findStructuralBranches();
    void findShortedBranches();
    void mergeNodeInto(const std::string& node, const std::string& representative,
        std::map<std::string, std::string>& aliases);
    bool canCollapseNode(const Branch& branch) const;
    void buildVariableTable();
    GivenFlagBits assignGivenFlagBits();
    AnalogFunctionOrder checkAnalogFunctionOrder();
    // The call sites of every analog function, then its body's data flow and load code, callers
    // before the functions they call: the checked order walked from its end
    // (deriv/AnalogFunctionCallSites.cpp).
    void analyseAnalogFunctionBodies(const AnalogFunctionOrder& order);
    void checkStaticInitialBlock();
    // Refuses a literal index outside the name's declared range (none for a null name).
    void checkArrayIndex(const char* name, long long index);
    // Refuses an element of the array variable under key at a literal index outside its
    // literal bounds, at the name; computed indices, and copies made by generate statements
    // and unrolled loops, keep the run-time rule.
    void checkArrayElementIndices(const char* name, const std::string& key,
        const ExprList& indices, const StatementRep* scope);
    void addGenerateParams(GenericExpr* expression);
    void clearSymbolEventFlag(const std::string& name) { clearEventOnlyFlag(name); }
    const std::map<std::string, BranchSet>& shortedBranchesAtNode() const
    {
        return shortedBranchesAtNode_;
    }
    const std::map<std::string, std::set<std::string>>& branchesAtNodeTable() const
    {
        return branchesAtNode_;
    }
    const std::map<std::string, std::string>& nodeAliases() const { return nodeAliases_; }
    const std::vector<Symbol*>& variableTable() const { return variableTable_; }
    // True when a variable of the table other than the symbol bears the symbol's name.
    bool hasOtherVariableNamed(const Symbol& symbol) const;
    const std::map<std::string, int>& variableNumbers() const { return variableNumbers_; }
    const std::map<std::string, int>& givenFlagBits() const { return givenFlagBits_; }
    const std::set<std::string>& generateParams() const { return generateParams_; }
    // The copies that the generate statements and unrolled genvar loops of the module have made
    // so far, as the expansions count them (ast/stmt/UnrollGenerate.cpp).
    long long generateCopiesMade() const { return generateCopiesMade_; }
    void setGenerateCopiesMade(long long copies) { generateCopiesMade_ = copies; }
    const std::set<std::string>& structuralCondParams() const { return structuralCondParams_; }

    // --- What the statement checks, classification and data-flow passes record ------------
    // Every assignment the module check meets, in check order.
    std::vector<StatementRep*>& checkedAssignments() { return checkedAssignments_; }
    bool hasCompactModelOpBlock() const { return hasCompactModelOpBlock_; }
    void setHasCompactModelOpBlock() { hasCompactModelOpBlock_ = true; }
    // The next repeat-loop number; each call takes one.
    int takeRepeatCounter() { return repeatCounter_++; }
    // Variables some assignment gives a value that is not invariant.
    void addVariantVariable(const std::string& key) { variantVariables_.insert(key); }
    // How many variables are variant so far; the set only grows, so an unchanged count is an
    // unchanged set.
    size_t variantVariableCount() const { return variantVariables_.size(); }
    // Variables defined only in the initial step.
    std::set<std::string>& initialStepOnly() { return initialStepOnly_; }
    bool hasInitialStepDcEvent() const { return hasInitialStepDcEvent_; }
    void setHasInitialStepDcEvent() { hasInitialStepDcEvent_ = true; }

    // --- Tables the module description reads whole (src/describe/ModuleView.cpp) -----------
    // The variant code given at creation (the parser gives 0).
    int variantCode() const { return reserved_; }
    // Set when the header declares its ports in the parenthesised list or has no port list.
    bool portsDeclaredInHeader() const { return headerForm_ == 1; }
    // Parameter references leaving the module: the path joined by blanks to its index.
    const std::map<std::string, int>& paramOomrTable() const { return paramOomrs_; }
    const std::map<NetOomrKey, int>& netOomrTable() const { return netOomrs_; }
    const std::map<std::string, const RangePair*>& vectorRangeTable() const
    {
        return vectorRanges_;
    }
    const std::map<std::string, const Discipline*>& nodeDisciplineTable() const
    {
        return nodeDisciplines_;
    }
    const std::map<std::string, RangeList*>& arrayVariableTable() const { return arrayVariables_; }
    // While a generate arm is attached it stands here, outermost arm first: an analog block
    // declared meanwhile runs only where every one of them is selected.
    std::vector<GenerateArm>& generateArms() { return generateArms_; }
    const std::map<std::string, AttributeList>& declaredAttributeTable() const
    {
        return declaredAttributes_;
    }
    const std::set<std::string>& groundNodeSet() const { return groundNodes_; }

private:
    // The operators' parts of registerBranchEquations and printSummary, defined with the analog
    // operators (functions/ModuleRepOperators.cpp): the matrix entries of every registered
    // operator in state-name order; the conditionally structural and the branch ddt operators'
    // lines of the summary.
    void registerOperatorJacobianEntries();
    std::string ddtOperatorSummaryText() const;

    // Made with the data flow (deriv/ModuleRepBlockCache.cpp); the pointer brings the cache's
    // deleter from there, where the type is complete.
    static std::shared_ptr<BlockCache> newBlockCache(ModuleRep* module);
    void deleteAnalogFunctions();
    int sourceFileKind() const;
    unsigned long long exprSerial(const GenericExpr* expression);

    int fileId_ = 0;
    std::string sourcePath_;
    const char* plainName_ = nullptr;
    ItemList* paramPorts_ = nullptr;
    PortList* ports_ = nullptr;
    ItemList* items_ = nullptr;
    SourceLocation endLocation_;
    SourceLocation itemsLocation_;
    SourceLocation headerLocation_;
    int reserved_ = 0;
    int headerForm_ = 0;
    std::string cName_;
    AttributeList attributes_;
    std::vector<AC_Stim*> acStimuli_;
    std::vector<NoiseContrib*> noiseSources_;
    std::vector<NoiseTable*> noiseTables_;
    std::vector<ddxOp*> ddxStack_;
    std::map<ddxOp*, std::vector<ddxOp*>> nestedDdx_; // kept in binding order per scope
    int ddxScopeCount_ = 0;
    unsigned emissionMode_ = 0;
    std::map<std::string, SymbolicIdentifier*> uninitialisedStaticReads_;
    HeldDeclarationParts held_;
    int generateInstanceCounter_ = 0;
    bool declaresDigitalVariables_ = false;
    std::vector<AnalogFunctionSpec*> functions_; // owned, in declaration order
    std::map<std::string, AnalogFunctionSpec*> functionsByName_;
    int fileDescriptorCount_ = 0;
    int randomSeedCount_ = 0;
    std::map<int, bool> randomSeeds_;
    std::vector<AnalysisQuery*> analysisQueries_; // not owned
    std::vector<SysCallSimParam*> simParamQueries_; // not owned
    int simProbeCount_ = 0;
    bool usesTemperature_ = false;
    bool usesTime_ = false;
    bool usesScanf_ = false;
    int scanCountSlots_ = 0;
    int systemTaskUse_ = 0;
    // The names the slices of the mode passes read.
    ReadNameLedger readNames_ {*this};
    TempNameRegistry temporaries_;
    std::shared_ptr<BlockCache> blockCache_ = newBlockCache(this);
    ModuleCodeGen* activeGenerator_ = nullptr;
    GeneratedCText generated_;
    bool minimizeMemory_ = false;
    std::map<std::pair<std::string, std::string>, std::string> unknownByPair_;
    std::map<std::string, std::pair<std::string, std::string>> pairByUnknown_;
    std::vector<std::shared_ptr<VarDepState>> varDepStates_;
    // The answers of variableDependsOn by the dependency map asked about.
    mutable std::unordered_map<const std::map<std::string, int>*, DependsOnAnswers>
        dependsOnAnswers_;
    SymbolTable symbols_;
    std::unique_ptr<CIdentifierSet> ownIdentifiers_; // without a session only
    int redefinitionQuiet_ = 0;
    // What the full definition hands to the two-argument one: the scanned name, the initial
    // expression and the plain-C-name mark; `definitionDone_` tells that the table's own
    // definition used them.
    const char* pendingName_ = nullptr;
    GenericExpr* pendingInitial_ = nullptr;
    bool pendingPlainCName_ = false;
    bool definitionDone_ = false;
    std::map<int, int> declarationCounts_;
    // Found while the module is asked about its output variables (isOutputVariable).
    mutable bool hasBehaviour_ = false;
    std::vector<const char*> headerPortNames_;
    std::set<std::string> headerPortSet_;
    // Expressions bound at the end of the module (not owned), and the flag set meanwhile.
    std::vector<GenericExpr*> deferredExprs_;
    bool bindingDeferred_ = false;
    std::map<std::string, int> portDirections_;
    std::map<std::string, const RangePair*> vectorRanges_;
    std::map<std::string, const Discipline*> nodeDisciplines_;
    // Analog operators, limexp and last_crossing registries (not owned).
    std::map<std::string, AnalogOperator*> operators_;
    std::vector<AnalogOperator*> operatorOrder_;
    int operatorCounter_ = 0;
    OperatorBranchTable operatorBranches_;
    OperatorBranchTable ddtOperatorBranches_;
    std::vector<GenericExpr*> structuralExpressions_;
    std::vector<LimexpFunc*> limexps_;
    std::vector<LastCrossingFunc*> lastCrossings_;
    std::set<std::string> groundNodes_;
    std::vector<NetDisciplineDecl> netDisciplineDecls_;
    std::map<NetOomrKey, int> netOomrs_;
    std::map<const GenericExpr*, unsigned long long> exprSerials_;
    std::map<std::string, AttributeList> declaredAttributes_;
    std::vector<std::unique_ptr<InheritedConnection>> connections_;
    // Numbered on first use, also while the C text is written (indexExprNumber).
    mutable std::map<std::string, int> indexExprNumbers_;
    mutable std::map<int, const GenericExpr*> indexExprs_;
    bool hasAnalogBehavior_ = false;
    // Declarations of parameters and variables, and the module's statements.
    std::vector<OwnedSpec> declSpecs_;
    std::vector<OwnedSpec> blockSpecs_; // specs of block-local variables
    std::unordered_map<std::string, InitDeclSpec*> declSpecsByName_;
    std::map<std::string, const RangePair*> arrayParamBounds_;
    std::vector<std::pair<const char*, const char*>> aliasQueue_;
    OwnedStatement analogBlock_;
    OwnedStatement analogInitialBlock_;
    std::vector<OwnedStatement> verilogInitialBlocks_;
    AttributeList powerAttributes_;
    bool usesEvalOptimisation_ = false;
    std::set<std::string> evalUsedValues_;
    // Registries of runtime resources and the matrix tables.
    QuartetKey quartetKey(const char* first, const char* second, const std::string& unknown) const;
    std::vector<GenericExpr*> tableModels_;
    std::vector<GenericExpr*> limitCalls_;
    std::vector<GenericExpr*> limitedAccesses_; // by limiter number, beside limitCalls_
    std::map<int, Event*> events_;
    int eventCounter_ = 0;
    bool hasMemoryStates_ = false;
    bool timeVarying_ = false;
    std::map<int, ConcatExpr*> arrayLiteralExprs_;
    std::map<const ConcatExpr*, int> arrayLiteralNumbers_;
    std::map<int, std::set<std::string>> arrayLiteralNames_;
    int arrayLiteralCounter_ = 0;
    std::map<std::string, int> paramOomrs_;
    RhsTable rhsPairs_;
    RhsTable rhsPairsQ_;
    QuartetTable quartets_;
    QuartetTable quartetsQ_;
    std::map<int, ddxOp*> ddxScopes_;
    // End of the module (ModuleCompletion.cpp and neighbours).
    EvalOptState evalOpt_;
    // Decided on the first asking (checkCompactModelEligibility).
    mutable int compactModelState_ = 0;
    OwnedContainer topAnalogInitial_;
    OwnedContainer topAnalog_;
    std::vector<StatementRep*> initialStepBlocks_;
    OrderedNameSet memoryStates_;
    std::map<std::string, InitVariable> initVariables_;
    unsigned long long bsourceProbeBranches_ = 0;
    unsigned long long switchBranches_ = 0;
    // Branches, their declarations and the end-of-module analyses.
    std::map<std::string, std::unique_ptr<Branch>> branches_;
    std::vector<DeclarationItem*> queuedBranchDecls_;
    std::map<std::string, BranchDecl> branchDecls_;
    std::map<std::string, Branch*> portBranches_;
    std::map<std::pair<std::string, std::string>, Branch*> unnamedByPair_;
    std::map<std::string, std::set<std::string>> branchesAtNode_;
    std::map<std::string, BranchSet> shortedBranchesAtNode_;
    ModuleStage stage_ = ModuleStage::items;
    std::function<void(const ModuleRep&)> stageObserver_;
    std::map<std::string, std::string> nodeAliases_;
    std::vector<Symbol*> variableTable_;
    // How many variables of the table bear each name.
    std::unordered_map<std::string, std::size_t> variableNameCounts_;
    std::map<std::string, int> variableNumbers_;
    std::map<std::string, int> givenFlagBits_;
    std::set<std::string> generateParams_;
    long long generateCopiesMade_ = 0;
    std::set<std::string> structuralCondParams_;
    std::set<std::string> ownedNames_; // names made here when no design interns them
    const char* internName(const std::string& text);
    // The design of the module's unit while a pass of the unit runs; none outside a pass or
    // without a parse context.
    Design* unitDesign() const;
    Branch* newBranch(const std::string& name, const char* first, const char* second,
        const std::string& potentialAccess, const std::string& flowAccess, bool declared);
    // Statement-pass records.
    std::vector<StatementRep*> checkedAssignments_;
    bool hasCompactModelOpBlock_ = false;
    int repeatCounter_ = 0;
    std::unordered_set<std::string> variantVariables_;
    std::set<std::string> initialStepOnly_;
    bool hasInitialStepDcEvent_ = false;
};

// The reset text of an array memory state: its copy re-initialised from the concatenation
// that initialises the array, else cleared.
std::string emitArrayMemoryStateReset(const Symbol& symbol);
// "pClone->" member " = VLX_cloneArray(pOrig->" member ");\n".
void emitCloneArray(std::string& text, const std::string& member);

// The runtime type-name constant of a symbol kind; empty for kinds without one.
std::string symbolKindTypeName(int kind);

// The prefix followed by the text with every blank removed.
std::string makeCompactName(const std::string& prefix, const std::string& text);
// Accepts an access across two different disciplines only when both name the same flow or the
// same potential access; errors at the first node's name.
void checkAccessCompatibility(TreeHost* context, const char* accessName, const Discipline* first,
    const Discipline* second, const char* firstNode, const char* secondNode);
// A parameter identifier; a call of $realtime or $abstime.
bool isParameterIdentifier(const GenericExpr* expression);
bool isTimeCall(const GenericExpr* expression);

} // namespace VLX
