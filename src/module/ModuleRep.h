// The module under compilation. Only what the driver and the parser use is here so far: the
// kind test, the names, the header and item lists handed over at `endmodule`, and the list of
// child instances that the module resolver reads.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/NetRef.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/CompilerError.h"
#include "module/Branch.h"
#include "module/Symbol.h"

#include "driver/DeclItem.h"
#include "parser/AttributeList.h"
#include "parser/ExprList.h"
#include "parser/GramModuleItem.h"
#include "parser/HeldDeclarationParts.h"
#include "parser/ParseAllocations.h"
#include "parser/PortNode.h"

namespace VLX {

class AC_Stim;
class ConcatExpr;
class GramBranchDecl;
class GramParamDecl;
class NamedBlock;
struct InheritedConnection;
class Discipline;
class GenericExpr;
class NoiseContrib;
class NoiseTable;
class StatementRep;
class VarDepState;
class ddxOp;
class SequenceBlock;
class SymbolicIdentifier;

// One instance inside a module: the name of the instantiated master module.
struct ChildInstance {
    std::string masterName;
};

class ModuleRep : public DeclItem {
public:
    using DeclItem::DeclItem;

    // A module created at `endmodule`: takes the three lists over (each may be none) and the
    // parse context's allocation registry.
    ModuleRep(ParseContext* context, int fileId, std::string sourcePath, const char* designName,
        const char* plainName, ItemList* paramPorts, PortList* ports, ItemList* items,
        const SourceLocation& endLocation, const SourceLocation& itemsLocation,
        const SourceLocation& headerLocation, int reserved, int headerForm,
        std::unique_ptr<ParseAllocations> allocations)
        : DeclItem(context, designName, nullptr, headerLocation), fileId_(fileId),
          sourcePath_(std::move(sourcePath)), plainName_(plainName), paramPorts_(paramPorts),
          ports_(ports), items_(items), endLocation_(endLocation), itemsLocation_(itemsLocation),
          headerLocation_(headerLocation), reserved_(reserved), headerForm_(headerForm),
          allocations_(std::move(allocations))
    {
    }

    ~ModuleRep() override
    {
        deleteItemList(paramPorts_);
        deletePortList(ports_);
        deleteItemList(items_);
    }

    bool isModule() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override
    {
        return symbol ? std::string(symbol) : std::string();
    }

    // seam: declaring the header lists and the items and completing the module arrive with
    // the module's own issue; the module keeps its lists and frees them with itself.
    void endModule() { }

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
    const ParseAllocations* allocations() const { return allocations_.get(); }

    const std::vector<ChildInstance>& childInstances() const { return childInstances_; }
    void addChildInstance(const std::string& masterName)
    {
        childInstances_.push_back({masterName});
    }

    // --- Symbols, branches and registries as expression binding asks them -------------------
    // seam: the symbol table, branches, disciplines and out-of-module references arrive with
    // the module's declarations; until then the module knows no symbol (getSymbolKind answers
    // 0), the checks that need a table check nothing and the lookups that must give a record
    // raise an internal error.
    virtual Symbol* findSymbol(const std::string& /*key*/) const { return nullptr; }
    virtual bool bindingQueuedExpressions() const { return false; }
    // Registers a parameter out-of-module reference; its index.
    virtual int addParamOomr(const NameList& /*path*/) { return -1; }
    virtual Symbol* defineSymbol(const std::string& /*name*/, int /*kind*/) { return nullptr; }
    virtual std::string aliasTarget(const std::string& /*key*/) const { return std::string(); }
    // 0 unspecified or unknown, 1 continuous, 2 discrete.
    virtual int symbolDomain(const std::string& /*key*/) const { return 0; }
    virtual const Discipline* nodeDiscipline(const char* /*name*/) const { return nullptr; }
    virtual Branch* getUnnamedBranch(const char* /*accessName*/, const char* /*first*/,
        GenericExpr* /*firstIndex*/, const char* /*second*/, GenericExpr* /*secondIndex*/,
        const SourceLocation& location)
    {
        raiseCompileError(location, "Internal error: unnamed branches are not yet built.");
    }
    virtual Branch* resolveAccess(const char* /*name*/, const SourceLocation& location)
    {
        raiseCompileError(location, "Internal error: branch resolution is not yet built.");
    }
    virtual Branch* getPortBranch(const char* /*elementName*/, const SourceLocation& location)
    {
        raiseCompileError(location, "Internal error: port branches are not yet built.");
    }
    // The element name of a vector element; the name itself for a scalar.
    virtual const char* encodeVectorElementName(
        const char* name, const GenericExpr* index, const SourceLocation& location)
    {
        if (!index) return name;
        raiseCompileError(location, "Internal error: vector element names are not yet built.");
    }
    // The C text of a registered constant array literal.
    virtual std::string checkArrayLiteral(
        ConcatExpr* /*literal*/, StatementRep* /*statement*/, const SourceLocation& location)
    {
        raiseCompileError(location, "Internal error: array literals are not yet built.");
    }
    virtual int addNetOomr(const NameList* /*path*/, GenericExpr* /*subscript*/,
        int /*referenceKind*/, bool /*flowAccessed*/)
    {
        return -1;
    }
    // Evaluation optimisation on and the evaluation block being written.
    virtual bool isEmittingEvalBlock() const { return false; }
    virtual bool hasNonInvariantAssignment(const std::string& /*key*/) const { return false; }
    virtual bool isMemoryState(const std::string& /*key*/) const { return false; }
    virtual bool variableDependsOn(
        const Symbol* /*symbol*/, const std::string& /*unknown*/, VarDepState* /*state*/) const
    {
        return false;
    }

    // --- Symbols, indices and modes that declarations, texts and checks ask ----------------
    // seam: the module's symbol table, parameter numbering and out-of-module references come
    // with the module's own issue. Until then an unindexed name answers -1 and nothing is recorded
    // for array variables or vector ranges.
    virtual int givenFlagIndex(const std::string& /*name*/) const { return -1; }
    virtual int paramOomrIndex(const NameList& /*path*/) const { return -1; }
    bool isInPortList(const std::string& name) const { return isInPortList(name.c_str()); }
    virtual bool isPersistentVariable(const std::string& /*key*/) const { return false; }
    virtual void addArrayVariable(const std::string& /*key*/, RangeList* /*dimensions*/) { }
    // Defines a symbol inside the named block (or at module level) with its initial
    // expression (not owned by the symbol).
    Symbol* defineSymbol(const std::string& name, int kind, SequenceBlock* /*block*/,
        GenericExpr* initial, int /*flag*/)
    {
        Symbol* symbol = defineSymbol(name, kind);
        if (symbol) symbol->setInitialExpression(initial);
        return symbol;
    }
    void setSymbolKind(const std::string& key, int kind)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->setKind(kind);
    }
    void setSymbolDomain(const std::string& key, int domain)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->setDomain(domain);
    }
    // seam: called functions are queued only in the description mode that collects them,
    // which comes with the module's description writer.
    virtual void notePendingFunction(const std::string& /*name*/) { }
    // The emission-mode word; its low bit marks the description mode.
    unsigned emissionMode() const { return emissionMode_; }
    void setEmissionMode(unsigned mode) { emissionMode_ = mode; }
    bool inDescriptionMode() const { return (emissionMode_ & 1u) != 0; }

    // The evaluation-block optimisation: on until a reason turns it off.
    bool evalOptimisation() const { return evalOptimisation_; }
    void disableEvalOptimisation() { evalOptimisation_ = false; }
    std::vector<std::string>& evalOptReasons() { return evalOptReasons_; }
    // Variables read in the static initial block before being fully initialised, by key, with
    // the identifier that read each first.
    std::map<std::string, SymbolicIdentifier*>& uninitialisedStaticReads()
    {
        return uninitialisedStaticReads_;
    }

    // --- Declarations that the module items hand over -----------------------------------
    // seam: parameter and variable specifications, genvars and aliases arrive with the
    // module's declarations; until then the module keeps the parts it takes over (default
    // and initial values, value ranges) and declares nothing.
    // A parameter with type code 0 untyped, 1 integer or 2 real; takes the declaration's
    // default value and value ranges over.
    virtual void addParam(GramParamDecl* declaration, int /*typeCode*/, int /*local*/,
        const AttributeList& /*attributes*/)
    {
        held_.takeParameterParts(declaration);
    }
    virtual void addArrayParam(GramParamDecl* declaration, int /*typeCode*/, int /*local*/,
        const AttributeList& /*attributes*/)
    {
        held_.takeParameterParts(declaration);
    }
    virtual void addStringParam(
        GramParamDecl* declaration, int /*local*/, const AttributeList& /*attributes*/)
    {
        held_.takeParameterParts(declaration);
    }
    // A scalar variable of kind 10 real, 11 integer or 12 string; takes the initial value over.
    virtual void addScalarVar(const char* /*name*/, int /*kind*/,
        const AttributeList& /*attributes*/, NamedBlock* /*block*/, GenericExpr* initialValue)
    {
        held_.takeExpression(initialValue);
    }
    // Array variables; the range list belongs to the allocation registry.
    virtual void addIntegerVar(const char* /*name*/, const RangeList* /*ranges*/,
        GenericExpr* initialValue, const AttributeList& /*attributes*/, NamedBlock* /*block*/)
    {
        held_.takeExpression(initialValue);
    }
    virtual void addRealVar(const char* /*name*/, const RangeList* /*ranges*/,
        GenericExpr* initialValue, const AttributeList& /*attributes*/, NamedBlock* /*block*/)
    {
        held_.takeExpression(initialValue);
    }
    virtual void addAliasParam(const char* /*alias*/, const char* /*target*/) { }
    virtual void declareGenvar(const char* /*name*/, NamedBlock* /*block*/) { }

    // seam: nodes, port directions, vector ranges and branches arrive with the module's
    // declarations; until then nothing is declared and the index lists handed over are kept.
    virtual void declareNode(const char* /*name*/, const char* /*discipline*/,
        const AttributeList* /*attributes*/, const InheritedConnection* /*connection*/)
    {
    }
    // An out-of-module net declaration; takes the index list over.
    virtual void addNetDisciplineDecl(
        NameList* /*path*/, ExprList* indices, const char* /*discipline*/)
    {
        held_.takeExpressionList(indices);
    }
    virtual void declareVectorNode(
        const char* /*name*/, const char* /*discipline*/, const RangePair* /*range*/)
    {
    }
    virtual void setVectorRange(const char* /*name*/, const RangePair* /*range*/) { }
    // 1 input, 2 output, 3 inout.
    virtual void declarePortDirection(
        const char* /*name*/, int /*direction*/, const RangePair* /*range*/)
    {
    }
    // A name that carries an inherited connection: defined as internal node when new, marked,
    // and the attributes filed under the name.
    virtual void declareInheritedConnection(const char* /*name*/,
        const InheritedConnection& /*connection*/, const AttributeList& /*attributes*/)
    {
    }
    // A defparam assignment, queued for the end of the module; takes the value over.
    virtual void addDefparam(NameList* /*path*/, GenericExpr* value)
    {
        held_.takeExpression(value);
    }
    virtual void addBranchDecl(GramBranchDecl* /*item*/) { }
    virtual void declareVectorBranch(const char* /*name*/, const RangePair* /*range*/,
        const char* /*first*/, GenericExpr* /*firstIndex*/, const char* /*second*/,
        GenericExpr* /*secondIndex*/)
    {
    }
    virtual void addBranch(const char* /*name*/, const RangePair* /*range*/, const char* /*first*/,
        GenericExpr* /*firstIndex*/, const char* /*second*/, GenericExpr* /*secondIndex*/)
    {
    }
    // True when the name is a port of the module header's port list.
    virtual bool isInPortList(const char* name) const
    {
        if (ports_ == nullptr || name == nullptr) return false;
        for (const PortNode* port : *ports_)
            if (port != nullptr && port->name != nullptr && std::string(port->name) == name)
                return true;
        return false;
    }

    void markSymbolUsed(const std::string& key)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->markUsed();
    }
    void clearEventOnlyFlag(const std::string& key)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->clearEventOnly();
    }
    void setSymbolAssignState(const std::string& key, int state)
    {
        if (Symbol* symbol = findSymbol(key)) symbol->setAssignState(state);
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

    // ddx scopes: each operator bound inside the module gets the next number and is recorded
    // as nested in the scope that is current while it is bound.
    int pushDdxScope(ddxOp* node)
    {
        int number = ddxScopeCount_++;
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

    // --- Code generation state and names ----------------------------------------------------
    TempNameRegistry* scopeNameSets() override { return &temporaries_; }
    VarDepState* newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom) override;
    VarDepState* cloneVarDepState(const VarDepState* state) override;
    // The unknown of a node pair (a null or empty name counts as "0"): the registered name,
    // else a new one, readable under -Xmang-read and numbered otherwise.
    std::string dependencyVarName(const char* first, const char* second = nullptr);
    // The node pair of a registered unknown; false when the name is not registered.
    bool dependencyPair(const std::string& name, std::pair<std::string, std::string>& pair) const;
    // Set while the functions that have the loader `ldr` in scope are written.
    bool loaderInScope() const { return loaderInScope_; }
    void setLoaderInScope(bool inScope) { loaderInScope_ = inScope; }
    // seam: the evaluation-block inputs, named-branch lookup, out-of-module net registry and
    // operator table come with the module's own issue; until then no name is an input, no
    // branch is found, no net reference is registered (-1) and no operator is marked.
    virtual bool isEvalInput(const std::string& /*name*/) const { return false; }
    virtual Branch* findBranch(const std::string& /*name*/) const { return nullptr; }
    virtual int findNetOomr(const NameList* /*path*/, const GenericExpr* /*index*/, int /*form*/,
        int /*quantity*/) const
    {
        return -1;
    }
    virtual void markOperatorReferenced(const std::string& /*name*/, bool /*mark*/) { }

private:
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
    std::unique_ptr<ParseAllocations> allocations_;
    std::vector<ChildInstance> childInstances_;
    std::vector<AC_Stim*> acStimuli_;
    std::vector<NoiseContrib*> noiseSources_;
    std::vector<NoiseTable*> noiseTables_;
    std::vector<ddxOp*> ddxStack_;
    std::map<ddxOp*, std::vector<ddxOp*>> nestedDdx_; // kept in binding order per scope
    int ddxScopeCount_ = 0;
    unsigned emissionMode_ = 0;
    bool evalOptimisation_ = true;
    std::vector<std::string> evalOptReasons_;
    std::map<std::string, SymbolicIdentifier*> uninitialisedStaticReads_;
    HeldDeclarationParts held_;
    TempNameRegistry temporaries_;
    bool loaderInScope_ = false;
    std::map<std::pair<std::string, std::string>, std::string> unknownByPair_;
    std::map<std::string, std::pair<std::string, std::string>> pairByUnknown_;
    std::vector<std::shared_ptr<VarDepState>> varDepStates_;
};

} // namespace VLX
