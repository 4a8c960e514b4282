// The C of powers: the plain VLX_pow call and the code with the partial derivatives that
// VLX_pow hands back.
#include <memory>
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "functions/PowFunc.h"

namespace VLX {

// The two NULLs stand where generateCode passes the addresses of the partial derivatives; plain
// text needs only the value. An integer-valued power is cast back to int.
std::string PowFunc::toCText() const
{
    return scratchFormat("%sVLX_pow(%s, %s, NULL, NULL)",
        valueType() == ValueInteger ? "(int)" : "", argument(0)->toCText().c_str(),
        argument(1)->toCText().c_str());
}

CodeValue* PowFunc::generateCode(std::string& code, unsigned next)
{
    bool baseDependent = argument(0)->isBiasDependent();
    bool exponentDependent = argument(1)->isBiasDependent();
    bool dependent = baseDependent || exponentDependent;
    // A number is set aside for the result only when there are derivatives. With next = 3 a
    // dependent power keeps _t3 and its base starts at 4; otherwise the base starts at 3.
    std::unique_ptr<CodeValue> b(argument(0)->generateCode(code, dependent ? next + 1 : next));
    std::unique_ptr<CodeValue> e(
        argument(1)->generateCode(code, static_cast<unsigned>(b->nextTemp())));
    // The call is built from the arguments' value texts, not from toCText(), because their code
    // has already been written to code.
    if (!dependent) {
        return new CodeValue(
            scratchFormat("%sVLX_pow(%s, %s, NULL, NULL)",
                valueType() == ValueInteger ? "(int)" : "", b->text().c_str(), e->text().c_str()),
            e->nextTemp());
    }
    int a = static_cast<int>(next);
    std::string df = scratchFormat("_t%d_dpow_df", a);
    std::string dg = scratchFormat("_t%d_dpow_dg", a);
    TempNameRegistry* names = temporaries();
    // Only a partial whose address is passed to VLX_pow is entered as a declared name; the
    // registry may be null.
    if (baseDependent && names) insertName(names->declaredNames(), df);
    if (exponentDependent && names) insertName(names->declaredNames(), dg);
    const std::string number = std::to_string(a);
    CWriter out(code);
    // With a = 3 and only the base dependent, the third argument is &_t3_dpow_df and the fourth is
    // NULL.
    out.line({"_t", number, " = VLX_pow(", b->text(), ", ", e->text(), ", ",
        baseDependent ? "&" + df : "NULL", ", ", exponentDependent ? "&" + dg : "NULL", ");"});
    auto* result = new CodeValue(newTemp(names, a), e->nextTemp());
    // The shared empty map stands in for a missing one, so the loops below need no null test.
    static const DerivativeMap none;
    const DerivativeMap& db = b->derivatives() ? *b->derivatives() : none;
    const DerivativeMap& de = e->derivatives() ? *e->derivatives() : none;
    // Chain rule over the base's unknowns, adding the exponent's term where it shares one: _t3_du
    // = _t3_dpow_df*x+_t3_dpow_dg*y. A derivative entry relies on its argument being bias
    // dependent, or its partial would never be filled.
    for (const auto& entry : db) {
        std::string chained;
        auto other = de.find(entry.first);
        if (other != de.end()) chained = "+" + dg + "*" + other->second;
        out.line({"_t", number, "_d", entry.first, " = ", df, "*", entry.second, chained, ";"});
        result->setDerivative(entry.first, newDerivativeTemp(names, a, entry.first));
    }
    // Unknowns of the exponent alone; shared ones were summed above, and a second assignment would
    // overwrite that sum.
    for (const auto& entry : de) {
        if (db.count(entry.first) != 0) continue;
        out.line({"_t", number, "_d", entry.first, " = ", dg, "*", entry.second, ";"});
        result->setDerivative(entry.first, newDerivativeTemp(names, a, entry.first));
    }
    return result;
}

} // namespace VLX
