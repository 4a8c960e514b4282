// The operations of an emitted value: derivative entries and in-place negation.
#include "codegen/expr/CodeValue.h"

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

// Keeps an emitted value's C text and its derivative texts together, so that negation changes both
// and lookups work by unknown name. The derivative map is created by the first stored entry, and
// every reader here first checks that it exists. The chain rule writes its accumulating statements
// to the code, while the result only receives the names of the temporaries that hold the sums.
void CodeValue::setDerivative(const std::string& unknown, std::string text)
{
    if (!derivatives_) derivatives_ = std::make_unique<DerivativeMap>();
    (*derivatives_)[unknown] = std::move(text);
}

bool CodeValue::hasDerivative(const std::string& unknown) const
{
    return derivatives_ && derivatives_->count(unknown) != 0;
}

std::string CodeValue::derivative(const std::string& unknown) const
{
    if (!derivatives_) return "()";
    auto found = derivatives_->find(unknown);
    // Callers ask only for entries that exist; a missing one reads as a zero derivative.
    if (found == derivatives_->end()) return "(0.0)";
    return joinText({"(", found->second, ")"});
}

void CodeValue::negate()
{
    // The inner parentheses make the minus cover the whole text, the outer ones shield it from
    // neighbouring operators: a+b becomes (-(a+b)).
    text_ = joinText({"(-(", text_, "))"});
    openChain_ = OpenChain();
    if (derivatives_)
        for (auto& entry : *derivatives_) entry.second = joinText({"(-(", entry.second, "))"});
}

void deleteCodeValue(CodeValue* value)
{
    delete value;
}

void appendArgumentChainRule(int number, const std::map<std::string, int>& unknowns,
    const std::vector<std::unique_ptr<CodeValue>>& arguments, TempNameRegistry* temporaries,
    CodeValue& result, std::string& code)
{
    const std::string temporary = std::to_string(number);
    CWriter out(code);
    // Zeroing comes before any += line because the temporaries accumulate; an unknown that no
    // argument depends on stays at 0.0.
    for (const auto& entry : unknowns) {
        out.line({"    _t", temporary, "_d", entry.first, " = 0.0;"});
        result.setDerivative(entry.first, newDerivativeTemp(temporaries, number, entry.first));
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const DerivativeMap* derivatives = arguments[i]->derivatives();
        if (!derivatives) continue;
        for (const auto& entry : unknowns) {
            auto found = derivatives->find(entry.first);
            if (found == derivatives->end()) continue;
            // The index counts arguments without derivatives too, so it matches the position in
            // _drv. With number 3, unknown x and argument 1 having derivative g, the line is
            // _t3_dx += _drv[1]*(g);
            out.line({"    _t", temporary, "_d", entry.first, " += _drv[", std::to_string(i), "]*(",
                found->second, ");"});
        }
    }
}

} // namespace VLX
