// The statement node interface: the parent chain and the scope services that expression
// binding asks of the statement an expression stands in.
#pragma once

#include <map>
#include <set>
#include <string>

#include "ast/expr/NetRef.h"
#include "driver/TopItem.h"
#include "driver/VerilogaItem.h"

namespace VLX {

class GenericExpr;
class VarDepState;

class StatementRep : public VerilogaItem {
public:
    using VerilogaItem::VerilogaItem;
    ~StatementRep() override = default;

    bool isStatement() const override { return true; }

    StatementRep* parentStatement() const { return parentStatement_; }
    void setParentStatement(StatementRep* parent) { parentStatement_ = parent; }

    virtual bool isSequenceBlock() const { return false; }
    virtual bool isEventBlock() const { return false; }
    // The root container of a module's analog block.
    virtual bool isAnalogBlock() const { return false; }
    // seam: the attribute vlx_compact_model_op arrives with statement attributes.
    virtual bool inCompactModelOpBlock() const { return false; }

    // The symbol-table key of a name as seen from the statement; empty when it is unknown.
    // seam: named blocks qualify the names they declare once they exist; until then the key
    // is the name itself when the owner knows it.
    virtual std::string resolveScopedName(const char* name, const TopItem* owner) const
    {
        if (!name || !owner || !owner->getSymbolKind(name)) return std::string();
        return name;
    }
    // seam: the names of enclosing named blocks arrive with named blocks (none until then).
    virtual std::string scopePrefix(const char* /*separator*/) const { return std::string(); }
    // seam: named-block lookup arrives with named blocks (none is found until then).
    virtual StatementRep* findNamedBlock(const NameList& /*names*/) const { return nullptr; }

    // Records a variable identifier the statement reads.
    void addNamesOf(const std::string& key, GenericExpr* identifier)
    {
        namesRead_.emplace(key, identifier);
        identifiersRead_.insert(identifier);
    }
    const std::multimap<std::string, GenericExpr*>& namesRead() const { return namesRead_; }

    // The variable dependency states that reach the statement and that it leaves (owned by
    // the module or analog function); null until the dependency pass has run.
    VarDepState* inputState() const { return inputState_; }
    void setInputState(VarDepState* state) { inputState_ = state; }
    VarDepState* outputState() const { return outputState_; }
    void setOutputState(VarDepState* state) { outputState_ = state; }

private:
    StatementRep* parentStatement_ = nullptr;
    VarDepState* inputState_ = nullptr;
    VarDepState* outputState_ = nullptr;
    std::multimap<std::string, GenericExpr*> namesRead_;
    std::set<GenericExpr*> identifiersRead_;
};

} // namespace VLX
