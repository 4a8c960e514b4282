// One symbol-table entry of a module, analog function or paramset: its key (named-block path
// and name), kind, net type, C identifier and the marks that declarations and expression
// binding read and set.
#pragma once

#include <string>

#include "driver/ground/Console.h"
#include "module/SymbolKind.h"

namespace VLX {

class CIdentifierSet;
class GenericExpr;
class InitDeclSpec;
class StatementRep;
class TopItem;
struct InheritedConnection;

// How a new symbol gets its C identifier: the run's identifier set, the naming mode (0
// numbered, 1 readable, 2 with prefix and path) and whether each new identifier is printed.
struct SymbolNaming {
    CIdentifierSet* identifiers = nullptr;
    int mode = 0;
    bool debug = false;
    // Where the debug lines go.
    Console console;
};

class Symbol {
public:
    // A bare record without a C identifier (for tables that never generate C from it).
    Symbol(std::string key, std::string name, int kind)
        : key_(std::move(key)), name_(std::move(name)), kind_(kind)
    {
    }
    // A declared symbol: derives its C identifier, enters it in the run's set and, when
    // asked, prints "<name> ==> <identifier>" on standard output. `declaringItem` is set only
    // for the symbols of an analog function's own table.
    Symbol(const SymbolNaming& naming, std::string name, std::string key, int kind,
        StatementRep* namedBlock, TopItem* owner, TopItem* declaringItem, GenericExpr* initial,
        bool plainCName);
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    const std::string& key() const { return key_; }
    std::string keyName() const { return key_; }
    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    void setKind(int kind)
    {
        if (kindCounts_) {
            --kindCounts_[kindCountSlot(kind_)];
            ++kindCounts_[kindCountSlot(kind)];
        }
        kind_ = kind;
        storageText_.clear();
    }
    // The slot of a kind in a table's per-kind counts: the kind itself, or one shared slot
    // past the last kind for values outside the kind range.
    static int kindCountSlot(int kind)
    {
        return kind >= 0 && kind <= kLastSymbolKind ? kind : kLastSymbolKind + 1;
    }
    // The per-kind counts (kLastSymbolKind + 2 slots) of the table that holds the symbol; each
    // change of kind moves the symbol between slots. Null for symbols no table counts.
    void setKindCounts(int* counts) { kindCounts_ = counts; }
    int netType() const { return netType_; }
    void setNetType(int netType) { netType_ = netType; }
    StatementRep* namedBlock() const { return namedBlock_; }
    TopItem* owner() const { return owner_; }
    TopItem* declaringItem() const { return declaringItem_; }
    // The identifier in generated C; a symbol made without naming settings goes by its name.
    const std::string& cIdentifier() const { return cIdentifier_.empty() ? name_ : cIdentifier_; }
    // Gives the symbol another C identifier (tests and storage mappings that fix their own).
    void setCIdentifier(std::string identifier)
    {
        cIdentifier_ = std::move(identifier);
        storageText_.clear();
    }
    // The storage text the owning module keeps for the symbol while its text follows from
    // the kind and C identifier alone; empty until the module records one. Changing either
    // drops it.
    const std::string& storageText() const { return storageText_; }
    void setStorageText(std::string text) const { storageText_ = std::move(text); }
    bool plainCName() const { return plainCName_; }

    // 0 not assigned, 1 assigned in an analog block, 2 assigned in the digital domain.
    int assignState() const { return assignState_; }
    void setAssignState(int state) { assignState_ = state; }
    bool isUsed() const { return used_; }
    void markUsed() { used_ = true; }
    // A real or integer temporary that inline expansion of an analog-function call declared.
    bool isExpansionTemp() const { return expansionTemp_; }
    void markExpansionTemp() { expansionTemp_ = true; }
    // Set at creation; stays set only while every reference lies inside event blocks.
    bool isEventOnly() const { return eventOnly_; }
    void clearEventOnly() { eventOnly_ = false; }
    int hidden() const { return hidden_; }
    void setHidden(int hidden) { hidden_ = hidden; }
    bool childRef() const { return childRef_; }
    void setChildRef(bool value) { childRef_ = value; }
    int digRef() const { return digRef_; }
    void setDigRef(int value) { digRef_ = value; }
    const std::string& digId() const { return digId_; }
    void setDigId(std::string id) { digId_ = std::move(id); }
    // The inherited connection of an internal node (not owned; the declaration keeps it).
    const InheritedConnection* inheritedConnection() const { return inheritedConnection_; }
    void setInheritedConnection(const InheritedConnection* connection)
    {
        inheritedConnection_ = connection;
    }
    // The object the symbol stands for: a branch, an analog function (not owned).
    void* target() const { return target_; }
    void setTarget(void* target) { target_ = target; }

    // Inside a named block: the block path joined by "." and followed by ".", then the name;
    // otherwise the key.
    std::string hierarchicalName() const;
    void setHierarchicalName(std::string name) { hierarchicalName_ = std::move(name); }

    // The initial expression of a declared variable (not owned; its declaration keeps it).
    GenericExpr* initialExpression() const { return initial_; }
    void setInitialExpression(GenericExpr* initial) { initial_ = initial; }
    // The C text of the initial value: an empty C string literal for a string variable
    // without one, else "0".
    std::string initialValueText() const;
    // The declaration specification that declared the symbol, if any.
    InitDeclSpec* declaration() const { return declaration_; }
    void setDeclaration(InitDeclSpec* spec) { declaration_ = spec; }
    // The net type read as a domain: 0 unspecified, 1 continuous, 2 and above discrete.
    int domain() const { return netType_; }
    void setDomain(int domain) { netType_ = domain; }
    // The number the module's analog block gives the symbol; negative until numbered.
    long long index() const { return index_; }
    // Gives the symbol the counter's value (and advances it) unless it has a number already.
    void assignIndex(unsigned long long& counter)
    {
        if (index_ < 0) index_ = static_cast<long long>(counter++);
    }
    // The slot the dependency states keep the symbol's facts in; negative until a state first
    // records something about the symbol.
    int flowSlot() const { return flowSlot_; }
    void setFlowSlot(int slot) const { flowSlot_ = slot; }

private:
    std::string key_;
    std::string name_;
    int kind_;
    int netType_ = 0;
    StatementRep* namedBlock_ = nullptr;
    TopItem* owner_ = nullptr;
    TopItem* declaringItem_ = nullptr;
    int assignState_ = 0;
    int hidden_ = 0;
    GenericExpr* initial_ = nullptr;
    bool used_ = false;
    bool expansionTemp_ = false;
    bool childRef_ = false;
    bool eventOnly_ = true;
    int digRef_ = 0;
    const InheritedConnection* inheritedConnection_ = nullptr;
    std::string cIdentifier_;
    std::string digId_;
    bool plainCName_ = false;
    std::string hierarchicalName_;
    InitDeclSpec* declaration_ = nullptr;
    long long index_ = -1;
    mutable int flowSlot_ = -1;
    void* target_ = nullptr;
    mutable std::string storageText_;
    int* kindCounts_ = nullptr;
};

} // namespace VLX
