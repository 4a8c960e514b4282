// The quantities the ddx engine differentiates by: a potential or flow named by a ddx
// operator (BranchDiff) and one unknown of the module (StateVarDiff).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "deriv/ddx/StackValue.h"

namespace VLX {

class Branch;
class ModuleRep;
class Symbol;
struct BranchAccessRef;

// The start of the names of the derivative variables that ddx operators ask of the assignments
// of a variable (then one "_d" and quantity name per derivative): its name, in the form of
// ModuleRep::ddxVariableNameCText, and "__ddx__". A variable of a named block that shares its name with
// another variable of the module (one of the module or of another block) is told apart by its C
// identifier, which is its own, closed by "_".
std::string ddxVariableBase(const Symbol* symbol, const std::string& name);

// What the leaves of one ddx context share while they are differentiated: the start of the
// derivative names of each variable they read (ddxVariableBase), spelled once.
class LeafDerivativeCache {
public:
    const std::string& variableBase(const Symbol* symbol, const char* name);

private:
    struct Key {
        const Symbol* symbol;
        const char* name;
        bool operator==(const Key& other) const
        {
            return symbol == other.symbol && name == other.name;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.symbol) * 31 + std::hash<const void*>()(key.name);
        }
    };
    // Only looked up, never walked.
    std::unordered_map<Key, std::string, KeyHash> bases_;
};

// Owners delete the concrete objects.
class Differentiator {
public:
    virtual StackValuePtr leafDerivative(const GenericExpr& leaf) const = 0;
    // The same for a leaf of a context, with what its leaves share.
    virtual StackValuePtr leafDerivativeIn(const GenericExpr& leaf, LeafDerivativeCache&) const
    {
        return leafDerivative(leaf);
    }
    // The name used in block keys and in the C names of temporaries and derivative variables.
    virtual const std::string& name() const = 0;
    // The name under which dependency sets record the quantity.
    virtual const std::string& unknownName() const = 0;
    // Whether the quantity is an unknown of the module rather than one a ddx operator names.
    virtual bool isModuleUnknown() const { return false; }

protected:
    ~Differentiator() = default;
};

class BranchDiff : public Differentiator {
public:
    // The access name and the referenced node or branch name (both interned texts), a name
    // that C names take as written.
    BranchDiff(const char* accessName, const char* referencedName);
    // From a ddx operator's node reference: its access name and the first name it refers to,
    // in C names in its module's form (ModuleRep::ddxNameCText).
    BranchDiff(const BranchAccessRef& reference, const ModuleRep* module);
    virtual ~BranchDiff() = default;

    StackValuePtr leafDerivative(const GenericExpr& leaf) const override;
    StackValuePtr leafDerivativeIn(
        const GenericExpr& leaf, LeafDerivativeCache& cache) const override;
    const std::string& name() const override { return cName_; }
    const std::string& unknownName() const override { return referencedName_; }
    const std::string& accessName() const { return accessName_; }

private:
    StackValuePtr derivativeOf(const GenericExpr& leaf, LeafDerivativeCache* cache) const;

    std::string accessName_;
    std::string referencedName_;
    std::string cName_;
};

class StateVarDiff : public Differentiator {
public:
    StateVarDiff(std::string unknownName, std::string nameText)
        : unknown_(std::move(unknownName)), name_(std::move(nameText))
    {
    }
    virtual ~StateVarDiff() = default;

    StackValuePtr leafDerivative(const GenericExpr& leaf) const override;
    const std::string& name() const override { return name_; }
    const std::string& unknownName() const override { return unknown_; }
    bool isModuleUnknown() const override { return true; }

private:
    std::string unknown_;
    std::string name_;
};

// The sign by which the branch's access named accessName changes with the quantity name: for
// the potential access +1 at the first node and -1 at the second, for the flow access 1 at the
// branch's own name, else 0.
int branchAccessSign(const Branch& branch, const std::string& accessName, const std::string& name);

} // namespace VLX
