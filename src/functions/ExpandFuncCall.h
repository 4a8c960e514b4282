// The mark of calls that statement passes expand before emission: table-model calls and calls
// of analog functions.
#pragma once

namespace VLX {

class ExpandFuncCall {
public:
    virtual ~ExpandFuncCall() = default;
    // True for a call of an analog function, false for a table-model call.
    virtual bool isUserFunctionCall() const = 0;
};

} // namespace VLX
