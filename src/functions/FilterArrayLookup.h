// The array arguments of the Laplace and z-domain filters: resolving one to the C text of its
// storage, and the checks both operator families make of a numerator and a denominator.
#pragma once

#include <string>

namespace VLX {

class AnalogOperator;
class ModuleRep;
class StatementRep;
class Symbol;
struct ArrayOrId;

// One array argument resolved when its operator is bound: the symbol-table key of a named
// array, the C text of the registered literal, or "0" for an omitted array.
std::string lookupFilterArray(
    const ArrayOrId& array, StatementRep* scope, ModuleRep& module, const AnalogOperator& op);

// The C text of an array argument that `lookupFilterArray` resolved to `bound`: a named array's
// storage is asked when the C text is written, since where a parameter array lives is decided
// only once the module is complete. Empty while the operator is unbound.
std::string filterArrayText(
    const ArrayOrId& array, const std::string& bound, const AnalogOperator& op);

// The symbol-table key of a named array as seen from the scope (the name itself without one).
std::string filterArrayKey(const char* name, StatementRep* scope, const ModuleRep& module);

// The family's messages for one kind of argument.
struct FilterArrayMessages {
    const char* notRealArray; // takes the array name and the form letters
    const char* nullArray; // takes the form letters (where it has a conversion)
};

// Checks a named array is a real array (variable or parameter) and marks it used; raises the
// null-array message for an omitted array unless `nullAllowed`. The named array's symbol, or
// null.
const Symbol* checkFilterArray(const ArrayOrId& array, bool nullAllowed,
    const FilterArrayMessages& messages, StatementRep* scope, ModuleRep& module,
    const AnalogOperator& op);

// The argument text of an array in the array set-up call.
std::string filterArrayInitText(const std::string& text, bool allowZero);

// ", " + numerator flag + ", " + denominator flag: zeros and poles are 1, coefficients 0.
std::string filterFormFlags(const char* form);

} // namespace VLX
