// Identifiers as the grammar builds them: a name with its indices, or the constant that a
// command-line parameter override (-Xparam) gives for that name in the current module.
#pragma once

#include <map>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class SelectList;

// A constant when the overrides of the module being parsed (name -> value text; none when the
// module has none) give a value text for the name (the index list is then deleted): an integer
// constant for a text without '.', 'e' and 'E', else a real constant of the text. A text that
// reads as neither is an error at the identifier. Otherwise a new identifier with the name and
// the index list (taken over).
GenericExpr* makeIdentifierOrOverride(TreeHost* context, const char* name, SelectList* indices,
    const std::map<std::string, std::string>* moduleOverrides, const SourceLocation& location);

// True when a command-line override value reads as a number as a whole: a decimal integer
// that fits an int (a text without '.', 'e' and 'E'), else a finite decimal real.
bool isNumericOverrideText(const std::string& text);

} // namespace VLX
