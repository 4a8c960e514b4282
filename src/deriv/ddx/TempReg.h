// A numbered temporary of a ddx context: the result of one element operation, or its
// derivative by a list of quantities.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deriv/ddx/StackValue.h"

namespace VLX {

class DdxContext;

using QuantityList = std::vector<const Differentiator*>;

// The quantities a temporary is differentiated by, with the end of its name they give
// ("_d" + name per quantity). All the temporaries of a block share one.
struct QuantityPath {
    QuantityList quantities;
    std::string suffix;
    // Set once the block of the quantities' names is known to be done: blocks are only added,
    // so the answer stays.
    bool hasBlock = false;
    // The paths one quantity longer made so far, by the added quantity's object.
    std::vector<std::pair<const Differentiator*, std::unique_ptr<QuantityPath>>> longer;
    // The one of them asked last: the temporaries of a block are differentiated one after
    // another by the same quantity.
    const Differentiator* lastLongerBy = nullptr;
    QuantityPath* lastLonger = nullptr;
};

// The path of the quantities.
std::unique_ptr<QuantityPath> makeQuantityPath(QuantityList quantities);
// The path one quantity longer than the given one, made on the first asking.
QuantityPath& longerQuantityPath(QuantityPath& path, const Differentiator& quantity);

class TempReg : public StackValue {
public:
    // Only the context creates temporaries: on one of its paths, which outlive them.
    TempReg(int number, int resultType, DdxContext* context, QuantityPath& path)
        : StackValue(TemporaryTag()), number_(number), resultType_(resultType),
          context_(context), path_(&path)
    {
    }
    // A temporary with a path of its own.
    TempReg(int number, int resultType, DdxContext* context, QuantityList quantities)
        : StackValue(TemporaryTag()), number_(number), resultType_(resultType),
          context_(context),
          ownPath_(makeQuantityPath(std::move(quantities))), path_(ownPath_.get())
    {
    }

    bool constantValue(double&) const override { return false; }
    // "(0)" once folded to zero, else the temporary's name.
    std::string toCText() const override;
    void appendCText(std::string& out) const override;
    // Appends the head of the temporary's declaration: "double " (real) or "int ", its text
    // and " = ".
    void appendDeclarationHead(std::string& out) const;
    // The temporary's name (kept from the first asking until the identity changes).
    const std::string& name() const;
    StackValuePtr derivative(const Differentiator& by) override;
    // The derivative by the quantity is known to be zero (its block is never differentiated
    // further): one made already is marked, else the zero value given stands for it.
    void noteZeroDerivative(const Differentiator& by, const StackValuePtr& zero);
    int resultType() const override { return resultType_; }

    int number() const { return number_; }
    const QuantityList& quantities() const { return path_->quantities; }
    QuantityPath& path() const { return *path_; }
    bool isZero() const { return isKnownZero(); }
    void markZero() { setZero(true); }
    // Takes over the identity of another temporary (folding of copies).
    void becomeAliasOf(const TempReg& other);

private:
    // The derivative asked by the quantity of that index; null when none.
    StackValuePtr* knownDerivative(int index);
    void keepDerivative(int index, StackValuePtr value);

    int number_;
    int resultType_;
    DdxContext* context_;
    std::unique_ptr<QuantityPath> ownPath_;
    // The own path or the context's.
    QuantityPath* path_;
    // The name under the current identity; empty until asked.
    mutable std::string name_;
    // The derivatives asked of the temporary so far, by the context's index of the quantity's
    // name. A derivative is entered before its block is generated, so that the generation,
    // which may ask for it again, finds it: the temporary of a name is made once. Most
    // temporaries are differentiated by one quantity: the first is kept here, the others in
    // the list.
    int firstBy_ = -1;
    StackValuePtr firstDerivative_;
    std::vector<std::pair<int, StackValuePtr>> derivatives_;
};

// "t" + number, then "_d" + name per quantity.
std::string makeTempName(int number, const QuantityList& quantities);

} // namespace VLX
