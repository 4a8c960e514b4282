// The net items of a module body: scalar nets with a discipline (`electrical a, b;`), vector
// nets (`electrical [0:3] v;`) and port directions (`input [3:0] a;`).
#pragma once

#include <vector>

#include "ast/expr/ExprList.h"
#include "ast/expr/ParseAllocations.h"
#include "parser/GramModuleItem.h"

class ParseContext;

namespace VLX {

// One declared net: its name path (one name for a local net) and its index list or none.
struct NetDeclPath {
    NameList* path = nullptr; // owned by the allocation registry
    ExprList* indices = nullptr; // owned by the item until the module takes it over
};
using NetDeclPathList = std::vector<NetDeclPath>;

class GramNetDisciplineDecl : public GramModuleItem {
public:
    // Takes the path list and its index lists over.
    GramNetDisciplineDecl(ParseContext* context, const char* discipline, NetDeclPathList* paths,
        const SourceLocation& location, const SourceLocation& firstLocation,
        const SourceLocation& secondLocation, const SourceLocation& nextLocation);
    ~GramNetDisciplineDecl() override;

    const char* discipline() const { return discipline_; }
    const NetDeclPathList& paths() const { return paths_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    ParseContext* context_;
    const char* discipline_;
    NetDeclPathList paths_;
    SourceLocation firstLocation_;
    SourceLocation secondLocation_;
    SourceLocation nextLocation_;
};

class GramVectorNetDisciplineDecl : public GramModuleItem {
public:
    // The range and the name list belong to the allocation registry.
    GramVectorNetDisciplineDecl(const char* discipline, RangePair* range, const NameList* names,
        const SourceLocation& location, const SourceLocation& firstLocation,
        const SourceLocation& secondLocation, const SourceLocation& nextLocation);

    const char* discipline() const { return discipline_; }
    const RangePair* range() const { return range_; }
    const NameList& names() const { return names_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    const char* discipline_;
    RangePair* range_;
    NameList names_;
    SourceLocation firstLocation_;
    SourceLocation secondLocation_;
    SourceLocation nextLocation_;
};

class GramPortDirection : public GramModuleItem {
public:
    // direction: 1 input, 2 output, 3 inout; the range and names belong to the registry.
    GramPortDirection(
        int direction, RangePair* range, const NameList* names, const SourceLocation& location);

    int direction() const { return direction_; }
    const RangePair* range() const { return range_; }
    const NameList& names() const { return names_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    int direction_;
    RangePair* range_;
    NameList names_;
};

} // namespace VLX
