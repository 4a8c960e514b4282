// The empty statement.
#include "ast/stmt/BlankStmnt.h"

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/UnrollCopy.h"

namespace VLX {

// Prints as bare braces, leaving out label and text, and copies itself with the label unchanged.
void BlankStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    text += "{   } ";
}

StatementRep* BlankStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::string text = text_;
    // The mapped name is appended, not substituted: text "i" mapped to identifier j becomes "i j".
    if (const SymbolicIdentifier* identifier = mappedIdentifier(map, text_.c_str()))
        text += std::string(" ") + (identifier->name() ? identifier->name() : "");
    return withOwner(new BlankStmnt(context(), location(), label_, std::move(text)), *this);
}

} // namespace VLX
