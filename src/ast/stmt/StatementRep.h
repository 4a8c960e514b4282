// The statement node interface: the common part of every statement (parent chain, flow
// states, read records, definitions, mark, flow class, attributes) and the operations the
// later passes fill in.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/NetRef.h"
#include "driver/TopItem.h"
#include "driver/VerilogaItem.h"
#include "parser/AttributeList.h"

namespace VLX {

class BranchCensus;
class GenericExpr;
class StatementRep;
class StatementVisitor;
class StmntAction;
class TopStmntContainer;
class VarDepState;

// Statements in source order.
using StatementList = std::vector<StatementRep*>;
// A variable name to the statements that define it at a point.
using DefinitionTable = std::map<std::string, std::set<StatementRep*>>;
// Name to the expression that replaces it in a copy (the same alias as the expressions').
using SubstitutionMap = std::map<std::string, const GenericExpr*>;

class StatementRep : public VerilogaItem {
public:
    // The common part of a statement built by the parser and the passes: no owner yet.
    StatementRep(ParseContext* context, const SourceLocation& location, int mark)
        : VerilogaItem(context, nullptr, location), mark_(mark)
    {
    }
    // A statement with an owner item (containers and stand-ins).
    StatementRep(ParseContext* context, TopItem* owner, const SourceLocation& location)
        : VerilogaItem(context, owner, location)
    {
    }
    StatementRep(const StatementRep&) = delete;
    StatementRep& operator=(const StatementRep&) = delete;
    ~StatementRep() override = default;

    bool isStatement() const override { return true; }

    // --- Parent and container chain ----------------------------------------------------------
    StatementRep* parentStatement() const { return parentStatement_; }
    void setParentStatement(StatementRep* parent) { parentStatement_ = parent; }
    // The root container of the statement's tree; null for a statement that is not rooted.
    virtual TopStmntContainer* topContainer() const;
    TopStmntContainer* findTopContainer() const { return topContainer(); }

    virtual bool isSequenceBlock() const { return false; }
    virtual bool isEventBlock() const { return false; }
    // The root container of a module's analog block.
    virtual bool isAnalogBlock() const { return false; }
    // True when the statement or an enclosing statement carries vlx_compact_model_op.
    virtual bool inCompactModelOpBlock() const;
    // True when control reaches the statement only through decisions fixed before simulation.
    virtual bool inStaticContext() const;
    // The condition of a conditional statement; null for the others.
    virtual GenericExpr* condition() const { return nullptr; }
    // The statement's class name.
    virtual const char* className() const = 0;

    // --- Walks -------------------------------------------------------------------------------
    // Applies the action before (phase 0) and after (phase 1) the statement's children.
    virtual void traverse(StmntAction& action);
    // The visitor's filter, the enter hook of the statement's class, then its visit hook;
    // false as soon as one refuses.
    virtual bool accept(StatementVisitor& visitor);

    // The symbol-table key of a name as seen from the statement: the innermost enclosing named
    // block that declares the name qualifies it; empty when the owner knows no such symbol.
    virtual std::string resolveScopedName(const char* name, const TopItem* owner) const;
    // True when the statement is a named block that declares the name.
    virtual bool hasSymbol(const char* /*name*/) const { return false; }
    // The names of the enclosing named blocks joined by the separator; empty outside them.
    virtual std::string scopePath(const char* separator) const;
    // The scope path followed by the separator; empty outside named blocks.
    std::string scopePrefix(const char* separator) const;
    // The named block that declares the last name of the block path; none for statements
    // other than blocks.
    virtual StatementRep* findNamedBlock(const NameList& /*names*/) const { return nullptr; }

    // --- Common records ----------------------------------------------------------------------
    int mark() const { return mark_; }
    void setMarked() { mark_ = 1; }
    int flowClass() const { return flowClass_; }
    VarDepState* entryState() const { return entryState_; }
    VarDepState* exitState() const { return exitState_; }
    const AttributeList& attributes() const { return attributes_; }
    // Copies the parsed attribute entries into the statement's own list; none changes nothing.
    void setAttributes(const AttributeList* attributes)
    {
        if (attributes != nullptr)
            attributes_.insert(attributes_.end(), attributes->begin(), attributes->end());
    }

    // Records a variable name the statement reads.
    void addName(std::string name) { namesRead_.emplace(std::move(name), nullptr); }
    // Records a variable identifier the statement reads, under its key.
    void addNamesOf(const std::string& key, GenericExpr* identifier)
    {
        namesRead_.emplace(key, identifier);
        if (identifier != nullptr) identifiersRead_.insert(identifier);
    }
    const std::multimap<std::string, GenericExpr*>& namesRead() const { return namesRead_; }
    const std::set<GenericExpr*>& identifiersRead() const { return identifiersRead_; }
    DefinitionTable& definedNames() { return firstPassDefinitions_; }
    DefinitionTable& outStateTable() { return reachingDefinitions_; }

    // The variable dependency states that reach the statement and that it leaves (owned by
    // the module or analog function); null until the dependency pass has run.
    VarDepState* inputState() const { return entryState_; }
    void setInputState(VarDepState* state) { entryState_ = state; }
    VarDepState* outputState() const { return exitState_; }
    void setOutputState(VarDepState* state) { exitState_ = state; }

    // --- Operations of the later passes ------------------------------------------------------
    // Sets both flow states to none, in the statement and the statements below it.
    virtual void resetFlowState();
    // seam: the context checks of paramsets, analog functions and modules check nothing yet.
    virtual void checkInParamset(TopItem* /*owner*/, StatementRep* /*parent*/) { }
    virtual void checkInAnalogFunction(TopItem* /*owner*/, StatementRep* /*parent*/, int /*flag*/)
    {
    }
    virtual void checkInModule(TopItem* /*owner*/, StatementRep* /*parent*/) { }
    // seam: the expression context scan checks nothing yet.
    virtual void scanExpressions() { }
    // seam: the data-flow passes record nothing yet.
    virtual void propagateDependencies(VarDepState* /*state*/) { }
    virtual void registerBranches() { }
    virtual void classifyFlow() { }
    virtual void registerInvariance() { }
    virtual void trackDefinitions() { }
    virtual void recordReads() { }
    virtual void propagateFlags() { }
    // seam: the C texts and the debug text are empty until statement emission exists.
    virtual void emitEvalCode(std::string& /*text*/, int /*mode*/) { }
    virtual void emitLoadCode(std::string& /*text*/, int /*mode*/) { }
    virtual void emitModeText(std::string& /*text*/, int /*mode*/) { }
    virtual void debugPrint(std::string& /*text*/, int /*depth*/) const { }
    // Results the classification, expansion and unrolling passes give; each raises "Internal
    // error: ... is not yet built." until its pass exists.
    virtual bool isCacheableContext() const;
    virtual bool isInvariant() const;
    virtual bool inInitialStep() const;
    virtual bool isAtTopLevel() const;
    virtual bool isTrackedAssignment() const { return false; }
    virtual StatementRep* expandCallsInFunction(TopItem* function, bool& keep);
    virtual StatementRep* expandCallsInModule(TopItem* module, bool& keep);
    // A new copy of the statement tree with the names of the map replaced by copies of their
    // expressions; none for statements that are not copied. The caller owns the copy.
    virtual StatementRep* cloneSubstituted(const SubstitutionMap& map) const;

    // --- Passes the end-of-module driver runs (stand-ins in src/module/ModuleCompletion.cpp) --
    // The statement with the analog-function calls of the module expanded inline; the
    // statement itself when nothing changes.
    // seam: inline expansion comes with its pass; until then the statement stays as it is.
    virtual StatementRep* applyCallExpansion(TopItem* module);
    // Adds the branches the statement contributes to, on every path or on some only.
    // seam: the census comes with the classification passes; until then it adds nothing.
    virtual void branchCensus(BranchCensus& census);

protected:
    // Raises "Internal error: <what> is not yet built." at the statement.
    [[noreturn]] void notYetBuilt(const char* what) const;
    // Sets this statement as the parent of a present child.
    void adopt(StatementRep* child)
    {
        if (child != nullptr) child->setParentStatement(this);
    }
    void clearFlowStates()
    {
        entryState_ = nullptr;
        exitState_ = nullptr;
    }

private:
    StatementRep* parentStatement_ = nullptr;
    VarDepState* entryState_ = nullptr;
    VarDepState* exitState_ = nullptr;
    std::multimap<std::string, GenericExpr*> namesRead_;
    std::set<GenericExpr*> identifiersRead_;
    DefinitionTable firstPassDefinitions_;
    DefinitionTable reachingDefinitions_;
    int mark_ = 0;
    int flowClass_ = 0;
    AttributeList attributes_;
};

// Deletes every statement of the list and the list; nothing for none.
void deleteStatementList(StatementList* list);

// A copy of the statement tree without substitutions; none for none.
StatementRep* cloneStatement(const StatementRep* statement);

} // namespace VLX
