// The C of min and max: the plain conditional text and the if/else block that carries the
// derivatives of the chosen argument.
#include <memory>
#include <set>
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "functions/MinMaxFunc.h"

namespace VLX {

// Each argument's text is pasted twice, once in the test and once as the value, so the C evaluates
// the chosen argument twice. With '<' and arguments x and y the text is ((x < y) ? (x) : (y)); a
// tie picks the second.
std::string MinMaxFunc::toCText() const
{
    std::string a = argument(0)->toCText();
    std::string b = argument(1)->toCText();
    return "((" + a + " " + comparison_ + " " + b + ") ? (" + a + ") : (" + b + "))";
}

CodeValue* MinMaxFunc::generateCode(std::string& code, unsigned next)
{
    // Without bias dependence there are no derivatives to carry, so no temporary is used and the
    // caller gets its number back unchanged.
    if (!argument(0)->isBiasDependent() && !argument(1)->isBiasDependent())
        return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    std::string firstCode;
    std::string secondCode;
    // Number next is kept for the result, so the arguments count from next + 1. Each writes to its
    // own string until both are done.
    std::unique_ptr<CodeValue> a(argument(0)->generateCode(firstCode, next + 1));
    std::unique_ptr<CodeValue> b(
        argument(1)->generateCode(secondCode, static_cast<unsigned>(a->nextTemp()) + 1));
    CWriter out(code);
    out.put({firstCode, secondCode});
    // The union of both arguments' unknowns: the result lists them all, so whichever branch runs
    // must assign each one, with 0.0 where its argument lacks it.
    std::set<std::string> unknowns;
    for (const CodeValue* value : {a.get(), b.get()})
        if (value->derivatives())
            for (const auto& entry : *value->derivatives()) unknowns.insert(entry.first);
    int n = static_cast<int>(next);
    const std::string number = std::to_string(n);
    auto branch = [&](const CodeValue& value) {
        out.line({"_t", number, " = ", value.text(), ";"});
        for (const std::string& u : unknowns) {
            if (value.hasDerivative(u))
                out.line({"_t", number, "_d", u, " = (", value.derivatives()->at(u), ");"});
            else
                out.line({"_t", number, "_d", u, " = 0.0;"});
        }
    };
    out.open({"if(", a->text(), std::string_view(&comparison_, 1), b->text(), ")"});
    branch(*a);
    out.close().open({"else"});
    branch(*b);
    out.close();
    // Handing back n + 1 lets later code reuse the arguments' numbers, since only _tn and its
    // derivatives are read from here on.
    auto* result = new CodeValue(newTemp(temporaries(), n), n + 1);
    for (const std::string& u : unknowns)
        result->setDerivative(u, newDerivativeTemp(temporaries(), n, u));
    return result;
}

} // namespace VLX
