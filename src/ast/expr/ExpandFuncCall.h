// The mark of calls that statement passes expand before emission: table-model calls and calls
// of analog functions. An expression class that takes the mark answers asExpandableCall with
// itself, which is how the passes find it.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

class AnalogFunctionSpec;
class ExpandedSequenceBlock;
class ModuleRep;

class ExpandFuncCall {
public:
    virtual ~ExpandFuncCall() = default;
    // True for a call of an analog function, false for a table-model call.
    virtual bool isUserFunctionCall() const = 0;
    // Appends the call's set-up statements to the block and registers its temporaries there.
    // Calls of analog functions append their argument temporaries and inline body; table-model
    // calls append the statement that creates their table.
    virtual void expandInFunction(
        ExpandedSequenceBlock& /*block*/, AnalogFunctionSpec* /*function*/)
    {
    }
    virtual void expandInModule(ExpandedSequenceBlock& /*block*/, ModuleRep* /*module*/) { }
};

// The node as a call that expands inline; none for every other node.
inline ExpandFuncCall* expandableCall(GenericExpr& node)
{
    return node.asExpandableCall();
}

} // namespace VLX
