// Temporaries of the ddx engine: names, texts and derivatives.
#include "deriv/ddx/TempReg.h"

#include <charconv>

#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

namespace {

void appendTempName(std::string& out, int number, const QuantityList& quantities)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out += 't';
    out.append(digits, end);
    for (const Differentiator* quantity : quantities) {
        out += "_d";
        out += quantity->name();
    }
}

} // namespace

std::string makeTempName(int number, const QuantityList& quantities)
{
    std::string name;
    appendTempName(name, number, quantities);
    return name;
}

const std::string& TempReg::name() const
{
    if (name_.empty()) name_ = makeTempName(number_, quantities_);
    return name_;
}

std::string TempReg::toCText() const
{
    return zero_ ? std::string("(0)") : name();
}

void TempReg::appendCText(std::string& out) const
{
    // Printed in place: most temporaries are printed once or twice, so their names are not
    // kept for the printing.
    if (zero_)
        out += "(0)";
    else if (!name_.empty())
        out += name_;
    else
        appendTempName(out, number_, quantities_);
}

StackValuePtr TempReg::derivative(const Differentiator& by)
{
    const std::string& name = by.name();
    for (const auto& known : derivatives_)
        if (known.first == name) return known.second;
    std::shared_ptr<TempReg> value = context_->derivativeTemp(*this, by);
    derivatives_.emplace_back(name, value);
    context_->generateBlockOf(*value);
    return value;
}

void TempReg::becomeAliasOf(const TempReg& other)
{
    number_ = other.number_;
    resultType_ = other.resultType_;
    context_ = other.context_;
    quantities_ = other.quantities_;
    zero_ = other.zero_;
    name_.clear();
    // Under its new identity the temporary's derivatives are those of the other one.
    derivatives_.clear();
}

} // namespace VLX
