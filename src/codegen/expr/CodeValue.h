// The value that code with derivatives answers for an expression: its C text, the C text of
// each partial derivative keyed by the unknown's name, and the next free temporary number.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VLX {

// Unknown name to the C text of the partial derivative, ordered byte-wise by name.
using DerivativeMap = std::map<std::string, std::string>;

class CodeValue {
public:
    // A record of two maps that some callers attach to a value; the expression emitters
    // leave it null.
    struct Auxiliary {
        std::map<std::string, std::string> first;
        std::map<std::string, std::string> second;
    };

    // A value without derivatives.
    CodeValue(std::string text, int nextTemp, Auxiliary* auxiliary = nullptr)
        : text_(std::move(text)), nextTemp_(nextTemp), auxiliary_(auxiliary)
    {
    }
    // A value with its own copy of the given map; a null map gives no map.
    CodeValue(std::string text, int nextTemp, const DerivativeMap* derivatives,
        Auxiliary* auxiliary = nullptr)
        : text_(std::move(text)), nextTemp_(nextTemp), auxiliary_(auxiliary)
    {
        if (derivatives) derivatives_ = std::make_unique<DerivativeMap>(*derivatives);
    }
    CodeValue(const CodeValue&) = delete;
    CodeValue& operator=(const CodeValue&) = delete;
    ~CodeValue() = default;

    const std::string& text() const { return text_; }
    void setText(std::string text)
    {
        text_ = std::move(text);
        openChain_ = OpenChain();
    }
    // Hands the text over; the value keeps an empty one.
    std::string releaseText()
    {
        openChain_ = OpenChain();
        return std::move(text_);
    }
    int nextTemp() const { return nextTemp_; }
    void setNextTemp(int number) { nextTemp_ = number; }

    // The map, null until the first derivative is stored.
    const DerivativeMap* derivatives() const { return derivatives_.get(); }
    // True when the map exists and holds at least one entry.
    bool hasDerivatives() const { return derivatives_ && !derivatives_->empty(); }
    void setDerivative(const std::string& unknown, std::string text);
    // The map for changing its texts in place, null when there is none.
    DerivativeMap* mutableDerivatives() { return derivatives_.get(); }
    // Hands the map over (the value keeps none); adopting puts a whole map in place of this
    // value's own.
    std::unique_ptr<DerivativeMap> releaseDerivatives() { return std::move(derivatives_); }
    void adoptDerivatives(std::unique_ptr<DerivativeMap> derivatives)
    {
        derivatives_ = std::move(derivatives);
    }
    bool hasDerivative(const std::string& unknown) const;
    // The stored text in parentheses; "()" without a map.
    std::string derivative(const std::string& unknown) const;
    // In place: the text and every derivative text x become "(-(" x "))".
    void negate();

    // A text "(" x ")" whose parentheses hold a left-associated chain of operators of one
    // group and nothing else: the group (a nonzero character chosen by the writer) and how many
    // levels the chain has, counting those its left end keeps in parentheses of their own. Any
    // change of the text through setText, releaseText or negate forgets it.
    struct OpenChain {
        char group = 0;
        unsigned levels = 0;
    };
    const OpenChain& openChain() const { return openChain_; }
    void setOpenChain(const OpenChain& chain) { openChain_ = chain; }

    Auxiliary* auxiliary() const { return auxiliary_.get(); }
    // Temporary names that the derivative texts need declared.
    std::vector<std::string>& neededNames() { return neededNames_; }

private:
    std::string text_;
    OpenChain openChain_;
    int nextTemp_;
    std::unique_ptr<DerivativeMap> derivatives_;
    std::unique_ptr<Auxiliary> auxiliary_;
    std::vector<std::string> neededNames_;
};

// Destroys a value (null is allowed).
void deleteCodeValue(CodeValue* value);

class TempNameRegistry;

// The derivatives of a call's result `_t<number>` whose code has filled `_drv[i]` with the
// partial of the result by argument i: for every unknown, the result gets its derivative
// temporary, zeroed, and each argument with a derivative by the unknown adds
// `_drv[i]*(derivative)`, arguments in order.
void appendArgumentChainRule(int number, const std::map<std::string, int>& unknowns,
    const std::vector<std::unique_ptr<CodeValue>>& arguments, TempNameRegistry* temporaries,
    CodeValue& result, std::string& code);

} // namespace VLX
