// The values that flow between the element operations of the ddx engine: the base interface
// and the leaf classes (wrapped expressions, explicit constants and derivative variables).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct LeafTextHolds;

namespace VLX {

class Differentiator;
class GenericExpr;
class LeafDerivativeCache;
class ModuleRep;
class StackValue;

using StackValuePtr = std::shared_ptr<StackValue>;

class StackValue {
public:
    StackValue() = default;
    StackValue(const StackValue&) = delete;
    StackValue& operator=(const StackValue&) = delete;
    virtual ~StackValue() = default;

    bool isTemporary() const { return temporary_; }
    // A known constant equal to 0 (negative zero too, NaN not) or a temporary folded to zero.
    // The folding asks it of the operands of every sum and product, so the answer is kept.
    bool isKnownZero() const { return zero_ == ZeroUnknown ? settleZero() : zero_ == ZeroYes; }
    // True, with the number, when the value is a known constant; the same answer every time.
    virtual bool constantValue(double& number) const = 0;
    virtual std::string toCText() const = 0;
    // Appends toCText() to out; the values that hold their text append it without a copy.
    virtual void appendCText(std::string& out) const { out += toCText(); }
    // The partial derivative by the differentiator's quantity.
    virtual StackValuePtr derivative(const Differentiator& by) = 0;
    // 1 integer, 2 real.
    virtual int resultType() const = 0;

protected:
    enum ZeroState : unsigned char { ZeroUnknown, ZeroNo, ZeroYes };
    // A temporary, whose zero state is set by the folding.
    struct TemporaryTag { };
    explicit StackValue(TemporaryTag) : temporary_(true), zero_(ZeroNo) { }
    void setZero(bool zero) { zero_ = zero ? ZeroYes : ZeroNo; }

private:
    bool settleZero() const;

    bool temporary_ = false;
    mutable ZeroState zero_ = ZeroUnknown;
};

class Leaf : public StackValue { };

// A piece of the source expression that the lowering does not take apart.
class GenericStackValue : public Leaf {
public:
    // With a cache, the leaf's derivatives share it with the other leaves of its context.
    explicit GenericStackValue(
        const GenericExpr& expression, LeafDerivativeCache* cache = nullptr);
    bool constantValue(double& number) const override;
    std::string toCText() const override;
    void appendCText(std::string& out) const override;
    StackValuePtr derivative(const Differentiator& by) override;
    int resultType() const override { return resultType_; }
    const GenericExpr& expression() const { return expression_; }

private:
    // A derivative asked of the leaf, by the quantity's object: each block that reads the leaf
    // asks again. The quantities outlive the values, so an object keeps its name meanwhile.
    struct AskedDerivative {
        const Differentiator* by;
        StackValuePtr value;
    };

    int resultType_;
    const GenericExpr& expression_;
    LeafDerivativeCache* cache_;
    // The holds of the expression's run; null for an expression outside any run, which is
    // printed afresh each time.
    LeafTextHolds* holds_;
    std::vector<AskedDerivative> derivatives_;
    // The text of the expression as printed under the hold of that number (0: none).
    mutable std::string heldText_;
    mutable unsigned long heldUnder_ = 0;
    // The use recording that last logged the leaf (0: none).
    mutable unsigned long usedUnder_ = 0;
};

// While one is alive, a piece of the source expression is printed once and its text reused:
// nothing the text depends on changes while one set of declarations is printed.
// The hold is the run's of the given expression; outside a run nothing is held.
class LeafTextHold {
public:
    explicit LeafTextHold(const GenericExpr& expression);
    ~LeafTextHold();
    LeafTextHold(const LeafTextHold&) = delete;
    LeafTextHold& operator=(const LeafTextHold&) = delete;

private:
    LeafTextHolds* holds_;
    unsigned long outer_ = 0;
};

// The texts of the pieces of the source expression that were printed while a recording of
// the log was alive, one entry per printing of a piece, in the order of the printing.
class LeafTextLog {
public:
    void add(const GenericExpr& expression, const std::string& text)
    {
        entries_.push_back({&expression, text});
    }
    // True when every piece prints now as it was recorded. The pieces are printed again in the
    // recorded order, so that whatever a printing notes in the module is noted again. A log
    // that no recording could fill (its expression is outside any run) never answers true.
    bool printsAsRecorded() const;

private:
    friend class LeafTextRecording;
    friend class LeafTextUseRecording;
    struct Entry {
        const GenericExpr* expression;
        std::string text;
    };
    std::vector<Entry> entries_;
    bool recorded_ = false;
};

// While one is alive, the texts of the source pieces the ddx values of the given expression's
// run print go to the log.
class LeafTextRecording {
public:
    LeafTextRecording(const GenericExpr& expression, LeafTextLog& log);
    ~LeafTextRecording();
    LeafTextRecording(const LeafTextRecording&) = delete;
    LeafTextRecording& operator=(const LeafTextRecording&) = delete;

private:
    LeafTextHolds* holds_;
    LeafTextLog* outer_ = nullptr;
};

// While one is alive, each piece of the given expression's run that a ddx value prints under
// a hold goes to the log on its first printing, whether printed afresh or taken from the hold:
// the log is the one a recording would fill if the printing were the first under its hold.
class LeafTextUseRecording {
public:
    LeafTextUseRecording(const GenericExpr& expression, LeafTextLog& log);
    ~LeafTextUseRecording();
    LeafTextUseRecording(const LeafTextUseRecording&) = delete;
    LeafTextUseRecording& operator=(const LeafTextUseRecording&) = delete;
    // Between the two, nothing goes to the log; after resume a piece already logged is not
    // logged again.
    void pause();
    void resume();

private:
    LeafTextHolds* holds_;
    LeafTextLog* log_;
    LeafTextLog* outer_ = nullptr;
    unsigned long outerSerial_ = 0;
    unsigned long serial_ = 0;
};

// A constant with its number and C text.
class ExplicitStackValue : public Leaf {
public:
    // An integer constant: result type 1, the decimal text.
    explicit ExplicitStackValue(int value);
    // A real constant with its C text: result type 2.
    ExplicitStackValue(double value, std::string text);
    bool constantValue(double& number) const override;
    std::string toCText() const override { return text_; }
    void appendCText(std::string& out) const override { out += text_; }
    StackValuePtr derivative(const Differentiator& by) override;
    int resultType() const override { return resultType_; }

private:
    int resultType_;
    double number_;
    std::string text_;
};

// A derivative variable that exists in the generated code, referred to by its name; its
// dependency set holds the unknowns it depends on.
class DifferentiableStackValue : public Leaf {
public:
    DifferentiableStackValue(
        std::string name, std::set<std::string> dependencies, ModuleRep* module);
    // The derivatives of a variable share its dependency set.
    DifferentiableStackValue(std::string name,
        std::shared_ptr<const std::set<std::string>> dependencies, ModuleRep* module);
    // The unknowns are the names of the map, which outlives the value and its derivatives (a
    // variable's in the data-flow state a ddx context reads): they are not copied.
    DifferentiableStackValue(
        std::string name, const std::map<std::string, int>* dependencies, ModuleRep* module);
    bool constantValue(double&) const override { return false; }
    std::string toCText() const override { return name_; }
    void appendCText(std::string& out) const override { out += name_; }
    StackValuePtr derivative(const Differentiator& by) override;
    int resultType() const override { return 2; }
    const std::set<std::string>& dependencies() const;

private:
    std::string name_;
    // One of the two holds the unknowns; the set is made from the map when asked for.
    mutable std::shared_ptr<const std::set<std::string>> dependencies_;
    const std::map<std::string, int>* dependencyMap_ = nullptr;
    ModuleRep* module_;
};

// Shorthands for the explicit constants the engine makes.
StackValuePtr explicitInt(int value);
StackValuePtr explicitReal(double value, const std::string& text);

// The two node names of a dependency name of the module.
std::pair<std::string, std::string> dependencyNodeNames(
    const ModuleRep* module, const std::string& unknown);

} // namespace VLX
