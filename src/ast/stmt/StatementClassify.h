// Small name and identifier queries of the statement classification.
#pragma once

#include <string>

namespace VLX {

class GenericExpr;

// True for the names of AC stimuli: at least six characters beginning with "acStim".
bool isAcStimName(const std::string& name);
// True when the module symbol of the identifier's name was assigned in a digital block; false
// for other expressions and without a module or symbol.
bool isDigitallyAssignedIdentifier(const GenericExpr& expression);

} // namespace VLX
