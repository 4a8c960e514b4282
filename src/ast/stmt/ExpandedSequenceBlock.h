// The block that replaces a statement holding expandable calls: the calls' set-up statements,
// then the statement itself, with the temporaries the calls' expansions declare.
#pragma once

#include <string>
#include <vector>

#include "ast/stmt/SequenceBlock.h"

namespace VLX {

class ExpandedSequenceBlock : public SequenceBlock {
public:
    // An empty block at the location of the statement it replaces, owned by the item.
    ExpandedSequenceBlock(ParseContext* context, const SourceLocation& location, TopItem* owner)
        : SequenceBlock(context, nullptr, nullptr, location)
    {
        setParent(owner);
    }
    // A temporary the block declares, in registration order.
    void addTempVar(const std::string& name) { tempVars_.push_back(name); }
    const std::vector<std::string>& tempVars() const { return tempVars_; }
    const char* className() const override { return "ExpandedSequenceBlock"; }

private:
    std::vector<std::string> tempVars_;
};

class AnalogFunctionSpec;
class ModuleRep;

// The function-form block: a marker (with markers), the calls' set-ups, then the statement,
// which is marked (with markers).
StatementRep* wrapInExpansionBlock(const std::vector<GenericExpr*>& calls, StatementRep* statement,
    AnalogFunctionSpec* function, bool markers);
// The module-form block: a marker, the calls' set-ups, the statement and a closing marker (the
// markers only with markers).
StatementRep* wrapInModuleExpansionBlock(const std::vector<GenericExpr*>& calls,
    StatementRep* statement, ModuleRep* module, bool markers);

} // namespace VLX
