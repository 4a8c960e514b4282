// The contribution `acc(a, b) <+ value;` and the indirect branch assignment
// `acc(a, b) : left == right;`.
#pragma once

#include "ast/stmt/StatementRep.h"

class ParseAllocations;

namespace VLX {

class Branch;
class ModuleRep;

// A net of the contributed branch: its name, its index (owned) and its hierarchical path.
struct ContribNet {
    const char* name = nullptr;
    GenericExpr* index = nullptr;
    NameList* path = nullptr;
};

class BranchContribStmnt : public StatementRep {
public:
    // The direct form: copies the access name and the nets' names and paths and takes their
    // indices out of the records; takes the contributed value over.
    BranchContribStmnt(ParseContext* context, const char* accessName, NetRef* first, NetRef* second,
        GenericExpr* value, const SourceLocation& location);
    // The indirect form: contributes acc(target) + (left - right) to the target branch.
    BranchContribStmnt(ParseContext* context, const char* accessName, NetRef* first, NetRef* second,
        GenericExpr* left, GenericExpr* right, ParseAllocations* allocations,
        const SourceLocation& location);
    ~BranchContribStmnt() override;

    GenericExpr* value() const { return value_; }
    const ContribNet& firstNet() const { return first_; }
    const ContribNet& secondNet() const { return second_; }
    const char* accessName() const { return accessName_; }
    Branch* branch() const { return branch_; }
    int accessKind() const { return accessKind_; }

    const char* className() const override { return "BranchContribStmnt"; }
    // The copy keeps the nets' names and hierarchical paths and copies their indices.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    // Vector nets, ports and branches must be indexed, by genvar expressions; scalars must not.
    void checkVectorIndices(ModuleRep* module);
    bool accept(StatementVisitor& visitor) override;

private:
    GenericExpr* value_ = nullptr;
    ContribNet first_;
    ContribNet second_;
    const char* accessName_;
    Branch* branch_ = nullptr;
    int accessKind_ = 0;
    void* noiseEntry_ = nullptr;
};

} // namespace VLX
