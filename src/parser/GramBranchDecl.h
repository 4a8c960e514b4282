// Branch items: `branch (a, b) b1, b2, (c) b3;` is one list item holding one branch item per
// node pair, each with its branch names.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/ParseAllocations.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GenericExpr;

// One branch name with its array range or none (owned by the allocation registry).
struct BranchId {
    const char* name = nullptr;
    RangePair* range = nullptr;
};

class GramBranchDecl final : public GramModuleItem {
public:
    // Takes both index expressions over; second may be none (the branch to ground).
    GramBranchDecl(const char* first, GenericExpr* firstIndex, const char* second,
        GenericExpr* secondIndex, const BranchId& name, const SourceLocation& location);
    ~GramBranchDecl() override;

    const char* first() const { return first_; }
    GenericExpr* firstIndex() const { return firstIndex_; }
    const char* second() const { return second_; }
    GenericExpr* secondIndex() const { return secondIndex_; }
    const std::vector<BranchId>& names() const { return names_; }
    void addName(const BranchId& name) { names_.push_back(name); }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
    bool isBranchDeclaration() const override { return true; }
    // Creates the branches; the module calls it for the items it has queued.
    void addBranches(ModuleRep* module) override;

private:
    const char* first_;
    GenericExpr* firstIndex_;
    const char* second_;
    GenericExpr* secondIndex_;
    std::vector<BranchId> names_;
};

class GramBranchListDecl final : public GramModuleItem {
public:
    // Takes the items over.
    GramBranchListDecl(std::vector<GramBranchDecl*>* items, const SourceLocation& location);
    ~GramBranchListDecl() override;

    const std::vector<GramBranchDecl*>& items() const { return items_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
    bool isBranchDeclaration() const override { return true; }

private:
    std::vector<GramBranchDecl*> items_;
};

} // namespace VLX
