// The text of one port expression of a module header in the "ext_conn" section: a terminal
// token, or its range, index or concatenation form.
#pragma once

#include <map>
#include <string>

#include "describe/ModuleView.h"

namespace VLX {

class PortExprWriter {
public:
    PortExprWriter(
        const PortExprView& expression, const std::map<std::string, std::string>& nodeIds)
        : expression_(expression), nodeIds_(nodeIds)
    {
    }

    // The text, built on the first call.
    const std::string& getText();

private:
    void build();
    std::string token(const std::string& name) const;

    const PortExprView& expression_;
    const std::map<std::string, std::string>& nodeIds_;
    std::string text_;
};

} // namespace VLX
