// The ddx context: lowering into the root block, block-by-block differentiation, folding of
// zero and copy temporaries and the printed declarations.
#include "deriv/ddx/DdxContext.h"

#include <algorithm>

#include "ast/expr/GenericExpr.h"
#include "deriv/ddx/Differentiator.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

namespace {

void appendKeyName(NameKey& key, const std::string& name)
{
    key += '\0';
    key += name;
}

// Whether the key is the one appendKeyName builds from the quantities' names.
bool keyNames(const NameKey& key, const QuantityList& quantities)
{
    std::size_t at = 0;
    for (const Differentiator* quantity : quantities) {
        const std::string& name = quantity->name();
        if (key.size() - at < name.size() + 1 || key[at] != '\0'
            || key.compare(at + 1, name.size(), name) != 0)
            return false;
        at += name.size() + 1;
    }
    return at == key.size();
}

} // namespace

DdxContext::DdxContext(GenericExpr& operand)
    : operand_(operand), leafCache_(std::make_unique<LeafDerivativeCache>())
{
    fillElemOpRegistry();
    // A context mostly holds the root and a few derivative blocks, generated a few deep.
    blocks_.reserve(8);
    openBlocks_.reserve(4);
    auto rootBlock = std::make_unique<DdxCodeBlock>();
    rootBlock->path = &rootPath_;
    openBlocks_.push_back(rootBlock.get());
    root_ = operand.toStackValue(*this);
    blocks_.push_back(std::move(rootBlock));
    openBlocks_.pop_back();
}

DdxContext::~DdxContext() = default;

StackValuePtr DdxContext::pushOperation(
    const std::string& name, StackValuePtr first, StackValuePtr second, const GenericExpr* source)
{
    return pushCreated(
        findElemOpCreator(name), name.c_str(), std::move(first), std::move(second), source);
}

StackValuePtr DdxContext::pushOperation(
    const char* name, StackValuePtr first, StackValuePtr second, const GenericExpr* source)
{
    return pushCreated(findElemOpCreator(name), name, std::move(first), std::move(second), source);
}

StackValuePtr DdxContext::pushCreated(const ElemOpCreator* creator, const char* name,
    StackValuePtr first, StackValuePtr second, const GenericExpr* source)
{
    if (!creator)
        raiseCompileError((source ? *source : operand_).location(), VLX_MSG(DdxOperationNotYet), name);
    if (openBlocks_.back()->byUnknown) unknownNumbers_.push_back(nextTempNumber_);
    if (openBlocks_.back()->last && isZeroArithmetic(name, first, second)) {
        // A block that is never differentiated further reads a value that folds to zero only as
        // zero: it takes its number and is never built.
        ++nextTempNumber_;
        return zeroValue(arithmeticResultType(first, second));
    }
    return appendPushed(creator->create(std::move(first), std::move(second)));
}

StackValuePtr DdxContext::pushMade(std::unique_ptr<ElemOp> operation)
{
    if (openBlocks_.back()->byUnknown) unknownNumbers_.push_back(nextTempNumber_);
    return appendPushed(std::move(operation));
}

StackValuePtr DdxContext::appendPushed(std::unique_ptr<ElemOp> operation)
{
    int type = operation->resultType();
    auto temp = std::make_shared<TempReg>(nextTempNumber_, type, this, rootPath_);
    ++nextTempNumber_;
    if (!conditions_.empty() && !sharedConditions_)
        sharedConditions_ = std::make_shared<const DdxConditionList>(conditions_);
    appendAssignment(temp, std::move(operation), conditions_.empty() ? nullptr : sharedConditions_);
    return temp;
}

void DdxContext::pushCondition(bool polarity, StackValuePtr value)
{
    conditions_.push_back({polarity, std::move(value)});
    sharedConditions_.reset();
}

void DdxContext::popCondition(bool /*polarity*/, const StackValuePtr& /*value*/)
{
    if (!conditions_.empty()) conditions_.pop_back();
    sharedConditions_.reset();
}

DdxContext::BlockState DdxContext::blockStateFor(const QuantityList& quantities) const
{
    if (quantities.empty()) return BlockDone;
    // Mostly the block being generated asks.
    if (!openBlocks_.empty() && keyNames(openBlocks_.back()->key, quantities)) return BlockOpen;
    probeKey_.clear();
    for (const Differentiator* quantity : quantities) appendKeyName(probeKey_, quantity->name());
    return blocksByKey_.count(probeKey_) != 0 ? BlockDone : BlockMissing;
}

int DdxContext::indexOfNewlyAsked(const Differentiator& quantity)
{
    int index = -1;
    for (const auto& known : quantityIndices_) {
        if (known.first == &quantity) {
            index = known.second;
            break;
        }
    }
    if (index < 0) {
        // Quantities of one name are one quantity.
        const std::string& name = quantity.name();
        for (const auto& known : quantityIndices_) {
            if (known.first->name() == name) {
                index = known.second;
                break;
            }
        }
        if (index < 0) index = nextQuantityIndex_++;
        quantityIndices_.emplace_back(&quantity, index);
    }
    lastQuantity_ = &quantity;
    lastQuantityIndex_ = index;
    return index;
}

std::shared_ptr<TempReg> DdxContext::derivativeTemp(
    const TempReg& temporary, const Differentiator& quantity)
{
    if (temporary.number() < 0)
        raiseCompileError(operand_.location(), VLX_MSG(InternalNotAvailable), "the derivative",
            "a ddx value folded to zero as it was pushed");
    return std::make_shared<TempReg>(
        temporary.number(), 2, this, longerQuantityPath(temporary.path(), quantity));
}

void DdxContext::generateBlockOf(const TempReg& temporary)
{
    // The block that assigns the temporary is generated before the temporary is used.
    QuantityPath& path = temporary.path();
    if (path.hasBlock) return;
    // Mostly the block being generated asks for one of its own temporaries.
    if (!openBlocks_.empty() && openBlocks_.back()->path == &path) return;
    BlockState state = blockStateFor(path.quantities);
    if (state == BlockOpen) return;
    if (state == BlockMissing) derivative(path.quantities);
    path.hasBlock = true;
}

StackValuePtr DdxContext::derivative(const QuantityList& quantities)
{
    StackValuePtr value = root_;
    DdxCodeBlock* source = blocks_.front().get();
    NameKey prefix;
    for (const Differentiator* quantity : quantities) {
        appendKeyName(prefix, quantity->name());
        auto found = blocksByKey_.find(prefix);
        if (found == blocksByKey_.end()) {
            differentiateBlock(*source, *quantity);
            source = blocksByKey_.at(prefix);
        } else {
            source = found->second;
        }
        value = value->derivative(*quantity);
    }
    return value;
}

void DdxContext::differentiateBlock(DdxCodeBlock& source, const Differentiator& quantity)
{
    // A block can be generated while a rule of another block holds conditions (a value under a
    // guard asks for a derivative whose block is not there yet). The new block is written ahead
    // of the block the rule is in and its values serve every use, so the rule's conditions are
    // not its own: they are set aside while it is generated.
    struct SetAside {
        explicit SetAside(DdxContext& context) : context(context)
        {
            std::swap(kept, context.conditions_);
            context.sharedConditions_.reset();
        }
        ~SetAside()
        {
            std::swap(kept, context.conditions_);
            context.sharedConditions_.reset();
        }
        DdxContext& context;
        DdxConditionList kept;
    } setAside(*this);
    auto block = std::make_unique<DdxCodeBlock>();
    block->depth = source.depth + 1;
    if (block->depth > longest_)
        raiseCompileError(operand_.location(), VLX_MSG(InternalNotAvailable),
            "a derivative block", "more quantities than the longest list announced");
    // The temporaries of a block of the longest list are read only within it and by the values
    // asked for, never differentiated: its zero values are folded as they are made.
    block->last = block->depth == longest_;
    block->byUnknown = source.byUnknown || quantity.isModuleUnknown();
    if (block->byUnknown && blocksBeforeUnknowns_ > blocks_.size())
        blocksBeforeUnknowns_ = blocks_.size();
    // Every assignment of the source gets one here, and most rules push one or two more.
    block->assignments.reserve(3 * source.assignments.size());
    block->key.reserve(source.key.size() + 1 + quantity.name().size());
    block->key = source.key;
    appendKeyName(block->key, quantity.name());
    if (source.path)
        block->path = &longerQuantityPath(*source.path, quantity);
    openBlocks_.push_back(block.get());
    // Generating a block may append assignments to the source when it is still open, so walk
    // it by index.
    // The operations live on the heap, so one stays in place while the block grows.
    for (size_t i = 0; i < source.assignments.size(); ++i) {
        std::shared_ptr<TempReg> target = source.assignments[i].target;
        ElemOp& sourceOperation = *source.assignments[i].operation;
        std::unique_ptr<ElemOp> operation = sourceOperation.derivative(*this, quantity, target);
        if (block->last && isZeroOperation(*operation)) {
            // Read only as zero. A temporary of the source's path has its derivative in this
            // block, so the zero value stands for it unless it was made already; one pushed
            // into a derivative block has the root's path, and making its derivative generates
            // the block of this quantity alone first, which has to come here.
            if (&target->path() == source.path) {
                target->noteZeroDerivative(quantity, zeroValue(2));
            } else {
                StackValuePtr derivativeTarget = target->derivative(quantity);
                static_cast<TempReg&>(*derivativeTarget).markZero();
            }
            continue;
        }
        auto temp = std::static_pointer_cast<TempReg>(target->derivative(quantity));
        appendAssignment(std::move(temp), std::move(operation), source.assignments[i].conditions);
    }
    DdxCodeBlock* raw = block.get();
    blocks_.push_back(std::move(block));
    blocksByKey_[raw->key] = raw;
    openBlocks_.pop_back();
}

void DdxContext::appendAssignment(std::shared_ptr<TempReg> target,
    std::unique_ptr<ElemOp> operation, SharedConditions conditions)
{
    openBlocks_.back()->assignments.push_back(
        DdxAssignment {std::move(target), std::move(operation), std::move(conditions)});
}

void DdxContext::limitQuantities(std::size_t longest)
{
    longest_ = longest;
}

const StackValuePtr& DdxContext::zeroValue(int type)
{
    StackValuePtr& value = zeroValues_[type == 2 ? 1 : 0];
    if (!value) {
        // Numbered below every temporary: nothing differentiates it.
        auto zero = std::make_shared<TempReg>(-1, type, this, rootPath_);
        zero->markZero();
        value = std::move(zero);
    }
    return value;
}

bool DdxContext::isZeroArithmetic(
    const char* name, const StackValuePtr& first, const StackValuePtr& second)
{
    if (name[0] == '\0' || name[1] != '\0') return false;
    switch (name[0]) {
    case '*':
        return isZeroValue(first) || isZeroValue(second);
    case '/':
        return isZeroValue(first);
    case '+':
    case '-':
        return isZeroValue(first) && isZeroValue(second);
    default:
        return false;
    }
}

bool DdxContext::isZeroOperation(const ElemOp& operation) const
{
    return operation.textKind() == ElemOpInfix
        && isZeroArithmetic(operation.name().c_str(), operation.operand(0), operation.operand(1));
}

const TempReg* DdxContext::aliasOf(const DdxAssignment& assignment) const
{
    const ElemOp& operation = *assignment.operation;
    if (assignment.conditions || operation.textKind() != ElemOpInfix) return nullptr;
    const StackValuePtr& first = operation.operand(0);
    const StackValuePtr& second = operation.operand(1);
    auto asTemp = [](const StackValuePtr& value) {
        return value && value->isTemporary() ? static_cast<const TempReg*>(value.get()) : nullptr;
    };
    const std::string& name = operation.name();
    if (name.size() != 1) return nullptr;
    if (name[0] == '+') {
        if (isZeroValue(first) && asTemp(second)) return asTemp(second);
        if (isZeroValue(second) && asTemp(first)) return asTemp(first);
    } else if (name[0] == '-') {
        if (isZeroValue(second) && asTemp(first)) return asTemp(first);
    }
    return nullptr;
}

void DdxContext::foldZeros()
{
    // Per block, first every zero is marked, then the copies are found: whether an assignment
    // is a copy depends on the zero marks of the whole block. The first walk notes what the
    // second does with each assignment, so the second moves each kept one once and looks for
    // copies only where one can be.
    enum Fate : unsigned char { Keep, Zero, MaybeAlias };
    std::vector<unsigned char> fates;
    for (auto& block : blocks_) {
        auto& assignments = block->assignments;
        fates.assign(assignments.size(), Keep);
        for (std::size_t i = 0; i < assignments.size(); ++i) {
            const DdxAssignment& assignment = assignments[i];
            const ElemOp& operation = *assignment.operation;
            if (isZeroOperation(operation)) {
                assignment.target->markZero();
                fates[i] = Zero;
            } else if (!assignment.conditions && operation.textKind() == ElemOpInfix
                && operation.name().size() == 1
                && (operation.name()[0] == '+' || operation.name()[0] == '-')) {
                fates[i] = MaybeAlias;
            }
        }
        // Compacted in place, the kept assignments in their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < assignments.size(); ++i) {
            if (fates[i] == Zero) continue;
            if (fates[i] == MaybeAlias) {
                if (const TempReg* aliased = aliasOf(assignments[i])) {
                    // A dropped assignment goes with the compaction; its target lives on in
                    // the operations that read it.
                    assignments[i].target->becomeAliasOf(*aliased);
                    continue;
                }
            }
            if (kept != i) assignments[kept] = std::move(assignments[i]);
            ++kept;
        }
        assignments.resize(kept);
    }
}

namespace {

// Appends ((c0&& !(c1)) ? (text) : 0), the text appended by appendText, piece by piece: the
// guarded declarations of a module are many.
template <class AppendText>
void appendGuarded(std::string& out, const DdxConditionList& conditions, AppendText appendText)
{
    out.append("((", 2);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const DdxCondition& condition = conditions[i];
        if (i) out.append("&& ", 3);
        if (condition.polarity) {
            condition.value->appendCText(out);
        } else {
            out.append("!(", 2);
            condition.value->appendCText(out);
            out += ')';
        }
    }
    out.append(") ? (", 5);
    appendText(out);
    out.append(") : 0)", 6);
}

} // namespace

std::string guardedText(const std::string& text, const DdxConditionList* conditions)
{
    if (!conditions || conditions->empty()) return text;
    std::string guarded;
    appendGuarded(guarded, *conditions, [&text](std::string& out) { out += text; });
    return guarded;
}

std::string DdxContext::emitDeclarations() const
{
    std::string text;
    appendDeclarations(text);
    return text;
}

class DdxContext::Renumbering {
public:
    explicit Renumbering(const DdxContext& context) : context_(context)
    {
        auto& numbers = context.numbersWithoutUnknowns_;
        if (numbers.size() != static_cast<std::size_t>(context.nextTempNumber_)) {
            numbers.assign(static_cast<std::size_t>(context.nextTempNumber_), 0);
            std::size_t skipped = 0;
            const auto& taken = context.unknownNumbers_;
            for (int number = 0; number < context.nextTempNumber_; ++number) {
                if (skipped < taken.size() && taken[skipped] == number) {
                    numbers[static_cast<std::size_t>(number)] = -1;
                    ++skipped;
                } else {
                    numbers[static_cast<std::size_t>(number)] =
                        number - static_cast<int>(skipped);
                }
            }
        }
        context.printedNumbers_ = numbers.data();
    }
    ~Renumbering() { context_.printedNumbers_ = nullptr; }
    Renumbering(const Renumbering&) = delete;
    Renumbering& operator=(const Renumbering&) = delete;

private:
    const DdxContext& context_;
};

int DdxContext::numberWithoutUnknowns(int number) const
{
    const int printed = static_cast<std::size_t>(number) < numbersWithoutUnknowns_.size()
        ? printedNumbers_[number]
        : -1;
    if (printed < 0)
        raiseCompileError(operand_.location(), VLX_MSG(InternalNotAvailable), "the text",
            "a ddx temporary of a block differentiated by an unknown, printed without them");
    return printed;
}

void DdxContext::appendWithoutUnknowns(std::string& out, const StackValue& value) const
{
    Renumbering renumbering(*this);
    value.appendCText(out);
}

void DdxContext::appendDeclarations(std::string& text) const
{
    LeafTextHold leafTexts(operand_);
    appendBlocks(text, 0, blocks_.size(), false);
}

void DdxContext::appendDeclarations(
    std::string& text, std::string& withoutUnknowns, LeafTextLog& log) const
{
    // One hold for both: the pieces the second text prints are taken as the first printed them.
    LeafTextHold leafTexts(operand_);
    LeafTextUseRecording uses(operand_, log);
    // The blocks done before any block of an unknown print the same in both texts.
    const std::size_t shared = std::min(blocksBeforeUnknowns_, blocks_.size());
    const std::size_t start = text.size();
    appendBlocks(text, 0, shared, false);
    withoutUnknowns.append(text, start, std::string::npos);
    uses.pause();
    appendBlocks(text, shared, blocks_.size(), false);
    uses.resume();
    Renumbering renumbering(*this);
    appendBlocks(withoutUnknowns, shared, blocks_.size(), true);
}

void DdxContext::appendBlocks(
    std::string& text, std::size_t first, std::size_t end, bool withoutUnknowns) const
{
    for (std::size_t index = first; index < end; ++index) {
        const DdxCodeBlock* block = blocks_[index].get();
        if (withoutUnknowns && block->byUnknown) continue;
        for (const DdxAssignment& assignment : block->assignments) {
            assignment.target->appendDeclarationHead(text);
            if (assignment.conditions && !assignment.conditions->empty())
                appendGuarded(text, *assignment.conditions,
                    [&assignment](std::string& out) { assignment.operation->appendCText(out); });
            else
                assignment.operation->appendCText(text);
            text.append(";\n", 2);
        }
    }
}

} // namespace VLX
