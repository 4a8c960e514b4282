// The mark of calls that statement passes expand before emission: table-model calls and calls
// of analog functions.
#pragma once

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

} // namespace VLX
