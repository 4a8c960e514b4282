// The item of a digital net or register declaration (`wire [3:0] a, b[0:1];`): its type code,
// optional vector range and port direction, over variable entries.
#pragma once

#include <memory>

#include "module/InheritedConnection.h"
#include "parser/GramVarDeclItem.h"

namespace VLX {

class GramRegVarDecl : public GramVarDeclItem {
public:
    // type is the net or variable type code (9 for `wire`); the range belongs to the allocation
    // registry (none without range); direction 0 when the item declares no port direction.
    GramRegVarDecl(int type, RangePair* range, VarDeclList* variables,
        const SourceLocation& location, int direction);

    int type() const { return type_; }
    int direction() const { return direction_; }
    const RangePair* range() const { return range_; }
    const InheritedConnection* inheritedConnection() const { return connection_.get(); }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    int type_;
    int direction_;
    RangePair* range_;
    std::unique_ptr<InheritedConnection> connection_;
};

} // namespace VLX
