// The evaluation context of one ddx expansion: lowers an operand into numbered element
// operations, differentiates them block by block by any list of quantities, folds zero and
// copy temporaries and prints the survivors as C declarations.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "deriv/ddx/ElemOp.h"
#include "deriv/ddx/TempReg.h"

namespace VLX {

class GenericExpr;
class LeafDerivativeCache;

struct DdxCondition {
    bool polarity; // true while the true branch is lowered
    StackValuePtr value;
};
using DdxConditionList = std::vector<DdxCondition>;
// The quantity names of a block, each behind a NUL (no name holds one): the root block's key is
// empty.
using NameKey = std::string;

// The guards of an assignment never change once it is made, so the assignments made under the
// same guards, and those differentiated from them, share one list.
using SharedConditions = std::shared_ptr<const DdxConditionList>;

struct DdxAssignment {
    std::shared_ptr<TempReg> target;
    std::unique_ptr<ElemOp> operation;
    SharedConditions conditions; // null: unguarded
};

struct DdxCodeBlock {
    std::vector<DdxAssignment> assignments;
    NameKey key;
    // The path of the temporaries the block assigns (the context's, which outlives it).
    QuantityPath* path = nullptr;
    // The number of quantities the block differentiates by: none for the root.
    std::size_t depth = 0;
    // Never differentiated further: its depth is the longest announced.
    bool last = false;
    // Differentiated by an unknown of the module, itself or a block it comes from.
    bool byUnknown = false;
};

class DdxContext {
public:
    // Lowers the operand; the root block then holds its operations.
    explicit DdxContext(GenericExpr& operand);
    DdxContext(const DdxContext&) = delete;
    DdxContext& operator=(const DdxContext&) = delete;
    ~DdxContext();

    // The derivative by the quantities in order; the empty list gives the root. The
    // differentiators must outlive the printing of the values.
    StackValuePtr derivative(const QuantityList& quantities);
    // The longest list of quantities derivative will be asked for; call before the first
    // derivative. Nothing differentiates the blocks of that many quantities further, so a value
    // pushed into one of them that folds to zero takes its number and is never built. Without
    // the call every block may be differentiated further.
    void limitQuantities(std::size_t longest);
    // Removes zero and copy temporaries; call once, after the last derivative.
    void foldZeros();
    std::string emitDeclarations() const;
    // The same declarations appended to the text.
    void appendDeclarations(std::string& text) const;
    // The same, and then, into withoutUnknowns, the declarations of the blocks no unknown of
    // the module differentiates, as a context that is never asked for a derivative by one
    // prints them: the temporaries are numbered as if the others had never been pushed. The
    // source pieces they print go to the log in the order of their first printing there.
    void appendDeclarations(
        std::string& text, std::string& withoutUnknowns, LeafTextLog& log) const;
    // Appends the value's text as the declarations without unknowns name it.
    void appendWithoutUnknowns(std::string& out, const StackValue& value) const;
    // The number under which a temporary of that number prints.
    int printedNumber(int number) const
    {
        return printedNumbers_ == nullptr || number < 0 ? number : numberWithoutUnknowns(number);
    }
    bool renumbers() const { return printedNumbers_ != nullptr; }

    // Used by the lowering and the derivative rules. An operation the engine does not know is a
    // compile error at the source node that asks for it (the lowering passes its operator and
    // call nodes), else at the operand.
    StackValuePtr pushOperation(const std::string& name, StackValuePtr first, StackValuePtr second,
        const GenericExpr* source = nullptr);
    // The same for a name the rules spell, looked up without a string made for it.
    StackValuePtr pushOperation(const char* name, StackValuePtr first, StackValuePtr second,
        const GenericExpr* source = nullptr);
    // The same for an operation the caller made, which the registry does not create.
    StackValuePtr pushMade(std::unique_ptr<ElemOp> operation);
    void pushCondition(bool polarity, StackValuePtr value);
    void popCondition(bool polarity, const StackValuePtr& value);

    // Used by the temporaries: the derivative of a temporary by one more quantity, and the
    // generation of the block that assigns it (nothing when the block exists).
    std::shared_ptr<TempReg> derivativeTemp(const TempReg& temporary, const Differentiator& quantity);
    // The index of the quantity's name among the names asked of the context: the temporaries
    // keep their derivatives by it, as quantities of one name have the same derivatives.
    int quantityIndex(const Differentiator& quantity)
    {
        // Mostly the quantity asked last: a block differentiates all its temporaries by one.
        return &quantity == lastQuantity_ ? lastQuantityIndex_ : indexOfNewlyAsked(quantity);
    }
    void generateBlockOf(const TempReg& temporary);

    const StackValuePtr& root() const { return root_; }
    // What the leaves of the operand share while they are differentiated.
    LeafDerivativeCache& leafCache() { return *leafCache_; }

private:
    void differentiateBlock(DdxCodeBlock& source, const Differentiator& quantity);
    StackValuePtr pushCreated(const ElemOpCreator* creator, const char* name, StackValuePtr first,
        StackValuePtr second, const GenericExpr* source);
    // The operation into a new temporary of the open block; its number is noted before.
    StackValuePtr appendPushed(std::unique_ptr<ElemOp> operation);
    void appendAssignment(std::shared_ptr<TempReg> target, std::unique_ptr<ElemOp> operation,
        SharedConditions conditions);
    // Whether the block of the quantities' names is there: the block being generated, one
    // that is done, or none.
    enum BlockState { BlockMissing, BlockOpen, BlockDone };
    BlockState blockStateFor(const QuantityList& quantities) const;
    int indexOfNewlyAsked(const Differentiator& quantity);
    bool isZeroOperation(const ElemOp& operation) const;
    // Whether the arithmetic operation of the name over the operands folds to zero.
    static bool isZeroArithmetic(
        const char* name, const StackValuePtr& first, const StackValuePtr& second);
    // What a value folded to zero as it was pushed reads as, by result type: a temporary folded
    // to zero, numbered below every other.
    const StackValuePtr& zeroValue(int type);
    const TempReg* aliasOf(const DdxAssignment& assignment) const;
    // The blocks from first to end, all or those no unknown differentiates.
    void appendBlocks(
        std::string& text, std::size_t first, std::size_t end, bool withoutUnknowns) const;
    int numberWithoutUnknowns(int number) const;
    // While alive, the temporaries print under their numbers without unknowns.
    class Renumbering;

    const GenericExpr& operand_;
    // Made before the lowering, whose leaves refer to it.
    std::unique_ptr<LeafDerivativeCache> leafCache_;
    // The path of the root block's temporaries; the others hang from it.
    QuantityPath rootPath_;
    std::vector<std::unique_ptr<DdxCodeBlock>> blocks_;
    std::vector<DdxCodeBlock*> openBlocks_;
    int nextTempNumber_ = 0;
    std::size_t longest_ = std::numeric_limits<std::size_t>::max();
    StackValuePtr zeroValues_[2];
    // The quantity objects asked so far with the indices of their names.
    std::vector<std::pair<const Differentiator*, int>> quantityIndices_;
    int nextQuantityIndex_ = 0;
    const Differentiator* lastQuantity_ = nullptr;
    int lastQuantityIndex_ = -1;
    StackValuePtr root_;
    std::unordered_map<NameKey, DdxCodeBlock*> blocksByKey_;
    DdxConditionList conditions_;
    // The current guards as the assignments share them; null until asked after a change.
    SharedConditions sharedConditions_;
    // The key under test in blockStateFor, kept so that its buffer is reused.
    mutable NameKey probeKey_;
    // The numbers taken while a block differentiated by an unknown was open, ascending.
    std::vector<int> unknownNumbers_;
    // The blocks done before the first block differentiated by an unknown was made: they print
    // the same with and without unknowns, as all their temporaries are numbered before it.
    std::size_t blocksBeforeUnknowns_ = std::numeric_limits<std::size_t>::max();
    // By number, the number without unknowns (-1: taken in such a block); made when asked.
    mutable std::vector<int> numbersWithoutUnknowns_;
    mutable const int* printedNumbers_ = nullptr;
};

// The text guarded by the conditions: ((c0&& !(c1)) ? (text) : 0); unchanged without any.
std::string guardedText(const std::string& text, const DdxConditionList* conditions);
// A known constant equal to 0 (negative zero too, NaN not) or a temporary folded to zero.
inline bool isZeroValue(const StackValuePtr& value)
{
    return value && value->isKnownZero();
}

} // namespace VLX
