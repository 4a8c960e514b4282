// Printing a module header's port expression with the terminal tokens of its names.
#include "describe/PortExprWriter.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

namespace {

std::string portStructureText(const GenericExpr* expression)
{
    // A missing bound or index prints as nothing, while the blanks around it stay.
    return expression ? expression->toStructureText() : std::string();
}

} // namespace

const std::string& PortExprWriter::getText()
{
    // Empty text counts as not built, so a name without a token is looked up again on each call.
    if (text_.empty()) build();
    return text_;
}

std::string PortExprWriter::token(const std::string& name) const
{
    auto found = nodeIds_.find(name);
    return found == nodeIds_.end() ? std::string() : found->second;
}

void PortExprWriter::build()
{
    const PortExprView& port = expression_;
    // One bound is enough for the range form. The first matching form wins: range, then index,
    // then concatenation, then the bare token.
    if (port.range.first || port.range.second) {
        text_ = "(_range " + token(port.name) + " " + portStructureText(port.range.first) + " " +
            portStructureText(port.range.second) + ")";
    } else if (port.index) {
        text_ = "(_ix " + token(port.name) + " " + portStructureText(port.index) + ")";
    } else if (port.hasElements) {
        std::string text = "(_concat";
        for (const PortExprView& element : port.elements) {
            // Each element gets a writer of its own over the same token map, so concatenations may
            // nest.
            PortExprWriter writer(element, nodeIds_);
            text += " " + writer.getText();
        }
        text_ = text + ")";
    } else {
        text_ = token(port.name);
    }
}

} // namespace VLX
