// A numbered temporary of a ddx context: the result of one element operation, or its
// derivative by a list of quantities.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "deriv/ddx/StackValue.h"

namespace VLX {

class DdxContext;

using QuantityList = std::vector<const Differentiator*>;

class TempReg : public StackValue {
public:
    // Only the context creates temporaries.
    TempReg(int number, int resultType, DdxContext* context, QuantityList quantities)
        : number_(number), resultType_(resultType), context_(context),
          quantities_(std::move(quantities))
    {
    }

    bool isTemporary() const override { return true; }
    bool constantValue(double&) const override { return false; }
    // "(0)" once folded to zero, else the temporary's name.
    std::string toCText() const override;
    void appendCText(std::string& out) const override;
    // The temporary's name (kept from the first asking until the identity changes).
    const std::string& name() const;
    StackValuePtr derivative(const Differentiator& by) override;
    int resultType() const override { return resultType_; }

    int number() const { return number_; }
    const QuantityList& quantities() const { return quantities_; }
    bool isZero() const { return zero_; }
    void markZero() { zero_ = true; }
    // Takes over the identity of another temporary (folding of copies).
    void becomeAliasOf(const TempReg& other);

private:
    int number_;
    int resultType_;
    DdxContext* context_;
    QuantityList quantities_;
    bool zero_ = false;
    // The name under the current identity; empty until asked.
    mutable std::string name_;
    // The derivatives asked of the temporary so far, by quantity name. A derivative is entered
    // before its block is generated, so that the generation, which may ask for it again, finds
    // it: the temporary of a name is made once.
    std::vector<std::pair<std::string, StackValuePtr>> derivatives_;
};

// "t" + number, then "_d" + name per quantity.
std::string makeTempName(int number, const QuantityList& quantities);

} // namespace VLX
