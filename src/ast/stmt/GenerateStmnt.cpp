// Generate constructs in a module: construction and ownership, attaching their blocks, naming
// their blocks, writing the generate text of the module structure, and rejecting them in
// paramsets and analog functions.
#include "ast/stmt/GenerateStmnt.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/LoopTarget.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Generate constructs form an owning tree that is attached, then named, then written as text.
// Attachment links a construct to its region, through which the construct around it is found.
// Names are built from the outside in, because an inner name starts with one already given further
// out. The text is put together from what the inner items write and carries the block names, so
// naming has to come before writing.
BeginGenerate::BeginGenerate(
    TreeHost* context, const char* name, ItemList* items, const SourceLocation& location)
    : GenerateStmnt(context, location), declaredName_(name), items_(items)
{
}

BeginGenerate::~BeginGenerate()
{
    deleteItemList(items_);
}

CaseGenerate::CaseGenerate(TreeHost* context, GenericExpr* selector, CaseGenerateItemList* items,
    const SourceLocation& location)
    : GenerateStmnt(context, location), selector_(selector)
{
    // The items are moved out, so only the emptied vector is deleted here; the items live until
    // the destructor. Without a list, items_ stays empty.
    if (items != nullptr) {
        items_ = std::move(*items);
        delete items;
    }
}

CaseGenerate::~CaseGenerate()
{
    delete selector_;
    for (CaseGenerateItem* item : items_) delete item;
}

CaseGenerateItem::CaseGenerateItem(
    TreeHost* context, ExprList* values, DeclarationItem* block, const SourceLocation& location)
    : GenerateStmnt(context, location), values_(values), block_(block)
{
}

CaseGenerateItem::~CaseGenerateItem()
{
    deleteExprList(values_);
    delete block_;
}

IfGenerate::IfGenerate(TreeHost* context, GenericExpr* condition, DeclarationItem* thenBlock,
    DeclarationItem* elseBlock, const SourceLocation& location)
    : GenerateStmnt(context, location), condition_(condition), thenBlock_(thenBlock),
      elseBlock_(elseBlock)
{
}

IfGenerate::~IfGenerate()
{
    delete condition_;
    delete thenBlock_;
    delete elseBlock_;
}

LoopGenerate::LoopGenerate(TreeHost* context, LoopTarget* initTarget, GenericExpr* initValue,
    GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue, DeclarationItem* body,
    const SourceLocation& location)
    : GenerateStmnt(context, location), initValue_(initValue), condition_(condition),
      stepValue_(stepValue), body_(body)
{
    // Name and index list are copied out before the record goes; the destructor frees the index
    // lists later.
    if (initTarget != nullptr) {
        initVariable_ = initTarget->name;
        initIndices_ = initTarget->indices;
        delete initTarget;
    }
    if (stepTarget != nullptr) {
        stepVariable_ = stepTarget->name;
        stepIndices_ = stepTarget->indices;
        delete stepTarget;
    }
}

LoopGenerate::~LoopGenerate()
{
    deleteExprList(initIndices_);
    deleteExprList(stepIndices_);
    delete initValue_;
    delete condition_;
    delete stepValue_;
    delete body_;
}

namespace {

// The text an item writes into the generate text; empty for none.
std::string itemText(DeclarationItem* item)
{
    std::string text;
    if (item != nullptr) item->writeInstanceText(text);
    return text;
}

// The structure text of an expression; nothing for none.
std::string generateStructureText(const GenericExpr* expression)
{
    return expression != nullptr ? expression->toStructureText() : std::string();
}

// The block name of a construct followed by "." when it is not empty; empty for none.
std::string prefixOf(const GenerateStmnt* construct)
{
    if (construct == nullptr || construct->blockName().empty()) return std::string();
    return construct->blockName() + ".";
}

// The construct of the item when the item is a region that wraps one; none otherwise.
const GenerateStmnt* wrappedConstruct(const DeclarationItem* item)
{
    return item != nullptr ? item->construct() : nullptr;
}

bool wrapsClass(const DeclarationItem* item, const char* name)
{
    const GenerateStmnt* construct = wrappedConstruct(item);
    return construct != nullptr && std::strcmp(construct->className(), name) == 0;
}

// The construct, moved up past if constructs whose region is set.
GenerateStmnt* pastIfConstructs(GenerateStmnt* construct)
{
    // Every step goes to the construct around the one before; the tree is finite.
    while (construct != nullptr && dynamic_cast<IfGenerate*>(construct) != nullptr &&
        construct->region() != nullptr)
        construct = construct->region()->enclosingGenerate();
    // Passing the ifs keeps an else-if chain on one level: an if numbered 2 inside a module-level
    // genblk2 is again genblk2, not genblk2.genblk2.
    return construct;
}

} // namespace

GenerateStmnt* GenerateStmnt::enclosingConstruct() const
{
    // An unattached construct gives the same answer as one at module level, so naming it before
    // attachment would lose the outer prefix.
    return region_ != nullptr ? region_->enclosingGenerate() : nullptr;
}

std::string GenerateStmnt::nameRecord(bool twoBlanks) const
{
    // The count covers the name and its two quotes: genblk1 has 7 characters, so the record holds
    // s{9 "genblk1"}.
    return std::string(twoBlanks ? "\n(nm  s{" : "\n(nm s{") +
        std::to_string(blockName_.size() + 2) + " \"" + blockName_ + "\"} )";
}

void GenerateStmnt::attachBlock(ModuleRep* module, DeclarationItem* block, GenerateStmnt* enclosing)
{
    if (block == nullptr) return;
    // A region keeps the link to the enclosing construct that naming later climbs; a plain item
    // goes straight into the module.
    if (block->isGenerateRegion())
        block->setParentGenerate(module, enclosing);
    else
        block->declareInModule(module, nullptr);
}

void GenerateStmnt::checkInParamset(
    TopItem* /*owner*/, StatementRep* /*parent*/, const IfBranchGuard*)
{
    raiseCompileError(location(), VLX_MSG(GenerateConstructsNotAllowed), constructWord());
}

void GenerateStmnt::checkInAnalogFunction(
    TopItem* /*owner*/, StatementRep* /*parent*/, const IfBranchGuard*)
{
    raiseCompileError(location(), VLX_MSG(GenerateConstructsNotAllowedInside), constructWord());
}

void BeginGenerate::assignBlockNames(int number)
{
    GenerateStmnt* direct = enclosingConstruct();
    blockName_ = prefixOf(pastIfConstructs(direct));
    blockName_ +=
        declaredName_ != nullptr ? std::string(declaredName_) : "genblk" + std::to_string(number);
    // The index depends on the direct parent, not on the one found past the ifs: with genvar text
    // i, a begin named g in a module-level loop becomes g[i].
    if (auto* loop = dynamic_cast<LoopGenerate*>(direct))
        blockName_ += "[" + loop->genvarText() + "]";
    if (items_ == nullptr) return;
    // Numbering restarts in each begin block and only regions use a number up: a region, a plain
    // item and a region receive 1, 2 and 2.
    int counter = 1;
    for (DeclarationItem* item : *items_) {
        if (item == nullptr) continue;
        item->assignBlockNames(counter);
        if (item->isGenerateRegion()) ++counter;
    }
}

void BeginGenerate::writeDescription(std::string& text)
{
    // Without a list not even the name record is written, so an enclosing if can see the branch as
    // empty.
    if (items_ == nullptr) return;
    text += nameRecord(true);
    for (DeclarationItem* item : *items_) {
        std::string written = itemText(item);
        if (!written.empty()) text += "\n" + written;
    }
}

void CaseGenerate::assignBlockNames(int number)
{
    blockName_ = prefixOf(enclosingConstruct()) + "genblk" + std::to_string(number);
    for (CaseGenerateItem* item : items_)
        if (item != nullptr) item->assignBlockNames(number);
}

void CaseGenerateItem::assignBlockNames(int number)
{
    const GenerateStmnt* outer =
        owningCase_ != nullptr ? owningCase_->enclosingConstruct() : nullptr;
    blockName_ = outer != nullptr ? outer->blockName() : std::string();
    // A begin or if block names its own level, so the item keeps just the name from around the
    // case; another block gets its genblk part here.
    if (!wrapsClass(block_, "BeginGenerate") && !wrapsClass(block_, "IfGenerate")) {
        if (!blockName_.empty()) blockName_ += ".";
        blockName_ += "genblk" + std::to_string(number);
    }
    if (block_ != nullptr) block_->assignBlockNames(number);
}

void CaseGenerate::writeDescription(std::string& text)
{
    // The count lives in the object, so a second write would close too many brackets without this
    // reset.
    openIfCount_ = 0;
    text += nameRecord();
    for (CaseGenerateItem* item : items_)
        if (item != nullptr) item->writeDescription(text);
    // Default text waits for a second pass, so it lands in the innermost open else part wherever
    // the default stood among the items.
    for (CaseGenerateItem* item : items_)
        if (item != nullptr && item->isDefault() && item->block() != nullptr)
            text += itemText(item->block());
    // An item with values leaves two brackets open, its conditional and its else part; three such
    // items need six closing ones.
    text.append(static_cast<size_t>(openIfCount_), ')');
}

void CaseGenerateItem::writeDescription(std::string& text)
{
    if (values_ == nullptr) return;
    const std::string selector =
        owningCase_ != nullptr ? generateStructureText(owningCase_->selector()) : std::string();
    std::string condition;
    // Values nest to the left: for selector s and values 1 and 2, the first round gives (== s 1)
    // and the second (|| (== s 1) (== s 2) ).
    for (const GenericExpr* value : *values_) {
        const bool joined = !condition.empty();
        if (joined) condition = "(|| " + condition;
        condition += "(== " + selector + " " + generateStructureText(value) + ") ";
        if (joined) condition += ") ";
    }
    // The else part stays open because the next item's conditional is written inside it; the case
    // has to hear of both brackets to close them.
    text += "\n(if " + condition + " (" + itemText(block_) + ") (";
    if (owningCase_ != nullptr) owningCase_->addOpenIfs(2);
}

void IfGenerate::assignBlockNames(int number)
{
    blockName_ =
        prefixOf(pastIfConstructs(enclosingConstruct())) + "genblk" + std::to_string(number);
    if (thenBlock_ != nullptr) thenBlock_->assignBlockNames(number);
    if (elseBlock_ != nullptr) elseBlock_->assignBlockNames(number);
}

void IfGenerate::writeDescription(std::string& text)
{
    // The branches are written first, because an if without any branch text also leaves out its
    // name record and condition.
    const std::string thenText = itemText(thenBlock_);
    const std::string elseText = itemText(elseBlock_);
    if (thenText.empty() && elseText.empty()) return;
    text += nameRecord() + "\n(if " + generateStructureText(condition_) + " (" + thenText + ") (" +
        elseText + " ))";
}

std::string LoopGenerate::genvarText() const
{
    return stepVariable_ != nullptr ? getMangledSymbolName(stepVariable_, nullptr) : std::string();
}

void LoopGenerate::assignBlockNames(int number)
{
    const GenerateStmnt* outer = enclosingConstruct();
    blockName_ = outer != nullptr ? outer->blockName() : std::string();
    // A begin body adds the index itself, so the loop keeps the outer name; with another body, a
    // module-level loop numbered 3 and genvar text i becomes genblk3[i].
    if (!wrapsClass(body_, "BeginGenerate")) {
        if (!blockName_.empty()) blockName_ += ".";
        blockName_ += "genblk" + std::to_string(number) + "[" + genvarText() + "]";
    }
    // The body is the loop's single block, so it is numbered from 1 whatever the loop's own number
    // is.
    if (body_ != nullptr) body_->assignBlockNames(1);
}

void LoopGenerate::writeDescription(std::string& text)
{
    const std::string initText =
        initVariable_ != nullptr ? getMangledSymbolName(initVariable_, nullptr) : std::string();
    // The shape is (for (= i A) C (= i B) (body)), with A the initial value, C the condition and B
    // the step value.
    text += nameRecord() + "\n(for (= " + initText + " " + generateStructureText(initValue_) +
        ") " + generateStructureText(condition_) + " (= " + genvarText() + " " +
        generateStructureText(stepValue_) + ") (" + itemText(body_) + "))";
}

} // namespace VLX
