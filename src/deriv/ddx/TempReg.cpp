// Temporaries of the ddx engine: names, texts and derivatives.
#include "deriv/ddx/TempReg.h"

#include <algorithm>
#include <charconv>

#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

namespace {

void appendTempName(std::string& out, int number, const std::string& suffix)
{
    // Spelled in one buffer and appended at once when it fits.
    char text[96];
    text[0] = 't';
    char* end = std::to_chars(text + 1, text + 16, number).ptr;
    if (suffix.size() <= static_cast<std::size_t>(text + sizeof text - end)) {
        end = std::copy(suffix.begin(), suffix.end(), end);
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
    out.append(text, static_cast<std::size_t>(end - text));
    out += suffix;
}

std::string quantitySuffix(const QuantityList& quantities)
{
    std::string suffix;
    for (const Differentiator* quantity : quantities) {
        suffix += "_d";
        suffix += quantity->name();
    }
    return suffix;
}

} // namespace

std::unique_ptr<QuantityPath> makeQuantityPath(QuantityList quantities)
{
    auto path = std::make_unique<QuantityPath>();
    path->suffix = quantitySuffix(quantities);
    path->quantities = std::move(quantities);
    return path;
}

QuantityPath& longerQuantityPath(QuantityPath& path, const Differentiator& quantity)
{
    if (path.lastLongerBy == &quantity) return *path.lastLonger;
    for (const auto& known : path.longer) {
        if (known.first == &quantity) {
            path.lastLongerBy = &quantity;
            path.lastLonger = known.second.get();
            return *known.second;
        }
    }
    // A path is mostly made longer by each of a few quantities.
    if (path.longer.empty()) path.longer.reserve(4);
    auto longer = std::make_unique<QuantityPath>();
    longer->quantities.reserve(path.quantities.size() + 1);
    longer->quantities = path.quantities;
    longer->quantities.push_back(&quantity);
    longer->suffix = path.suffix;
    longer->suffix += "_d";
    longer->suffix += quantity.name();
    path.lastLongerBy = &quantity;
    path.lastLonger = longer.get();
    path.longer.emplace_back(&quantity, std::move(longer));
    return *path.longer.back().second;
}

std::string makeTempName(int number, const QuantityList& quantities)
{
    std::string name;
    appendTempName(name, number, quantitySuffix(quantities));
    return name;
}

const std::string& TempReg::name() const
{
    if (name_.empty()) appendTempName(name_, number_, path_->suffix);
    return name_;
}

std::string TempReg::toCText() const
{
    return isZero() ? std::string("(0)") : name();
}

void TempReg::appendCText(std::string& out) const
{
    // Printed in place: most temporaries are printed once or twice, so their names are not
    // kept for the printing.
    if (isZero())
        out += "(0)";
    else if (context_ != nullptr && context_->renumbers())
        appendTempName(out, context_->printedNumber(number_), path_->suffix);
    else if (!name_.empty())
        out += name_;
    else
        appendTempName(out, number_, path_->suffix);
}

void TempReg::appendDeclarationHead(std::string& out) const
{
    const bool real = resultType_ == 2;
    // Spelled in one buffer when the name is spelled afresh and fits: a module declares
    // hundreds of thousands of temporaries.
    const std::string& suffix = path_->suffix;
    const bool renumbered = context_ != nullptr && context_->renumbers();
    if (!isZero() && (name_.empty() || renumbered) && suffix.size() <= 64) {
        char text[96];
        char* end = real ? std::copy_n("double t", 8, text) : std::copy_n("int t", 5, text);
        end = std::to_chars(end, end + 12, renumbered ? context_->printedNumber(number_) : number_)
                  .ptr;
        end = std::copy(suffix.begin(), suffix.end(), end);
        end = std::copy_n(" = ", 3, end);
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
    if (real)
        out.append("double ", 7);
    else
        out.append("int ", 4);
    appendCText(out);
    out.append(" = ", 3);
}

StackValuePtr* TempReg::knownDerivative(int index)
{
    if (firstBy_ < 0) return nullptr;
    if (firstBy_ == index) return &firstDerivative_;
    for (auto& known : derivatives_)
        if (known.first == index) return &known.second;
    return nullptr;
}

void TempReg::keepDerivative(int index, StackValuePtr value)
{
    if (firstBy_ < 0) {
        firstBy_ = index;
        firstDerivative_ = std::move(value);
    } else {
        // A temporary differentiated by a second quantity is mostly differentiated by a few.
        if (derivatives_.empty()) derivatives_.reserve(3);
        derivatives_.emplace_back(index, std::move(value));
    }
}

StackValuePtr TempReg::derivative(const Differentiator& by)
{
    const int index = context_->quantityIndex(by);
    if (StackValuePtr* known = knownDerivative(index)) return *known;
    std::shared_ptr<TempReg> value = context_->derivativeTemp(*this, by);
    keepDerivative(index, value);
    context_->generateBlockOf(*value);
    return value;
}

void TempReg::noteZeroDerivative(const Differentiator& by, const StackValuePtr& zero)
{
    const int index = context_->quantityIndex(by);
    if (StackValuePtr* known = knownDerivative(index)) {
        // Only the context makes the derivatives of a temporary: each one is a temporary.
        static_cast<TempReg&>(**known).markZero();
        return;
    }
    keepDerivative(index, zero);
}

void TempReg::becomeAliasOf(const TempReg& other)
{
    number_ = other.number_;
    resultType_ = other.resultType_;
    context_ = other.context_;
    // A context's path outlives its temporaries; a path of the other's own goes with it, so
    // this one takes a copy.
    if (other.ownPath_) {
        ownPath_ = makeQuantityPath(other.path_->quantities);
        path_ = ownPath_.get();
    } else {
        ownPath_.reset();
        path_ = other.path_;
    }
    setZero(other.isZero());
    name_.clear();
    // Under its new identity the temporary's derivatives are those of the other one.
    firstBy_ = -1;
    firstDerivative_.reset();
    derivatives_.clear();
}

} // namespace VLX
