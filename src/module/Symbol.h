// One symbol-table entry of a module, analog function or paramset: its key (named-block path
// and name), kind and the marks that expression binding reads and sets.
#pragma once

#include <string>

namespace VLX {

class GenericExpr;
class InitDeclSpec;

class Symbol {
public:
    Symbol(std::string key, std::string name, int kind)
        : key_(std::move(key)), name_(std::move(name)), kind_(kind)
    {
    }

    const std::string& key() const { return key_; }
    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }

    // The identifier of the symbol in generated C; the name until one is given.
    const std::string& cIdentifier() const { return cIdentifier_.empty() ? name_ : cIdentifier_; }
    void setCIdentifier(std::string identifier) { cIdentifier_ = std::move(identifier); }
    // 0 none, 1 assigned in the analog block, 2 initialised in its declaration.
    int assignState() const { return assignState_; }
    void setAssignState(int state) { assignState_ = state; }
    bool isUsed() const { return used_; }
    void markUsed() { used_ = true; }
    // Set at creation; stays set only while every reference lies inside event blocks.
    bool isEventOnly() const { return eventOnly_; }
    void clearEventOnly() { eventOnly_ = false; }
    // "<block path>.<name>" inside a named block, else the name.
    const std::string& hierarchicalName() const
    {
        return hierarchicalName_.empty() ? name_ : hierarchicalName_;
    }
    void setHierarchicalName(std::string name) { hierarchicalName_ = std::move(name); }

    // The initial expression of a declared variable (not owned; its declaration keeps it).
    GenericExpr* initialExpression() const { return initial_; }
    void setInitialExpression(GenericExpr* initial) { initial_ = initial; }
    // The declaration specification that declared the symbol, if any.
    InitDeclSpec* declaration() const { return declaration_; }
    void setDeclaration(InitDeclSpec* spec) { declaration_ = spec; }
    // 0 unspecified, 1 continuous, 2 discrete.
    int domain() const { return domain_; }
    void setDomain(int domain) { domain_ = domain; }
    // The number the module's analog block gives the symbol; negative until numbered.
    long long index() const { return index_; }
    // Gives the symbol the counter's value (and advances it) unless it has a number already.
    void assignIndex(unsigned long long& counter)
    {
        if (index_ < 0) index_ = static_cast<long long>(counter++);
    }

private:
    std::string key_;
    std::string name_;
    int kind_;
    int assignState_ = 0;
    bool used_ = false;
    bool eventOnly_ = true;
    std::string hierarchicalName_;
    std::string cIdentifier_;
    GenericExpr* initial_ = nullptr;
    InitDeclSpec* declaration_ = nullptr;
    int domain_ = 0;
    long long index_ = -1;
};

} // namespace VLX
