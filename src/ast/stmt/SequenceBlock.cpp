// The begin-end block.
#include "ast/stmt/SequenceBlock.h"

#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Keeps an ordered list of statements and runs each pass over them in that order, skipping null
// entries in most passes. The block owns the statements, while the declaration list is shared with
// its clones and freed with the last of them. Lookup of nested blocks by name reads two tables
// that registerNestedBlocks fills, so that call must come first. Cloning checks the generate
// index, copies the statements and then carries attributes and the generate copies over.
SequenceBlock::SequenceBlock(TreeHost* context, StatementList* statements, ItemList* declarations,
    const SourceLocation& location)
    : SequenceBlock(context, statements,
          std::shared_ptr<ItemList>(declarations, [](ItemList* list) { deleteItemList(list); }),
          location)
{
}

// A null statement list is replaced by an empty one, so later code can loop over the list without
// a test.
SequenceBlock::SequenceBlock(TreeHost* context, StatementList* statements,
    std::shared_ptr<ItemList> declarations, const SourceLocation& location)
    : StatementRep(context, location, 0), statements_(statements ? statements : new StatementList),
      declarations_(std::move(declarations))
{
    for (const StatementRep* statement : *statements_) nestStatement(statement);
}

SequenceBlock::~SequenceBlock()
{
    // Only the statements are deleted here; the declarations go when the last block sharing them
    // is gone.
    deleteStatementList(statements_);
}

void SequenceBlock::appendStatement(StatementRep* statement)
{
    if (statement == nullptr) return;
    statements_->push_back(statement);
    // A statement added after construction gets its parent here, at once.
    statement->setParentStatement(this);
}

bool SequenceBlock::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterSequenceBlock(*this) &&
        visitor.visitSequenceBlock(*this);
}

// The action sees the block twice, with 0 before its statements and 1 after them.
void SequenceBlock::traverse(StmntAction& action)
{
    action(*this, 0);
    for (StatementRep* statement : *statements_)
        if (statement != nullptr) statement->traverse(action);
    action(*this, 1);
}

void SequenceBlock::registerNestedBlocks()
{
    // Run this once per block: the tables are not cleared first, so a second run would meet the
    // same named blocks again and raise the redefinition error. The visitor is sent to the
    // statements rather than to this block, which would otherwise register itself.
    SequenceBlkVisitor visitor(&nestedBlocks_, &namedBlocks_);
    for (StatementRep* statement : *statements_)
        if (statement != nullptr) statement->accept(visitor);
}

// Named blocks at this level win; after that the plain nested blocks are searched depth first, in
// the order registered. Named blocks are not searched inside, since their contents belong to a
// scope that the path must name.
NamedBlock* SequenceBlock::findNamedBlockByName(const char* name) const
{
    if (name == nullptr) return nullptr;
    auto found = namedBlocks_.find(name);
    if (found != namedBlocks_.end()) return found->second;
    for (SequenceBlock* nested : nestedBlocks_)
        if (NamedBlock* block = nested->findNamedBlockByName(name)) return block;
    return nullptr;
}

// For the path a, b, x the walk goes from this block to a, then to b, and returns b if b declares
// x. A path of one name tests this block itself, and an empty path gives null.
StatementRep* SequenceBlock::findNamedBlock(const NameList& names) const
{
    // Walks the path from this block; the last name must be declared by the block reached.
    const SequenceBlock* block = this;
    for (size_t at = 0; at < names.size(); ++at) {
        if (at + 1 == names.size()) {
            if (!block->hasSymbol(names[at]) || block->blockName() == nullptr) return nullptr;
            return const_cast<SequenceBlock*>(block);
        }
        block = block->findNamedBlockByName(names[at]);
        if (block == nullptr) return nullptr;
    }
    return nullptr;
}

namespace {

bool hasClassifyingAttribute(const AttributeList& attributes, const char* name)
{
    // Null entries and attributes without a name are passed over; the name must match in full.
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), name) == 0)
            return true;
    return false;
}

} // namespace

bool SequenceBlock::hasCompactModelNoiseAttr() const
{
    return hasClassifyingAttribute(attributes(), "vlx_compact_model_noise");
}

bool SequenceBlock::hasCompactModelOpAttr() const
{
    return hasClassifyingAttribute(attributes(), "vlx_compact_model_op");
}

void SequenceBlock::branchCensus(BranchCensus& census)
{
    // Each statement's own census, merged after the ones before it.
    for (StatementRep* statement : statements()) {
        if (statement == nullptr) continue;
        BranchCensus own;
        statement->branchCensus(own);
        mergeSequentialCensus(census, own);
    }
}

void SequenceBlock::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    // Refused before any nested statement is checked, so this error comes ahead of those in the
    // body.
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(CheckOwner::Function, *this, owner, guard);
}

void SequenceBlock::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(CheckOwner::Paramset, *this, owner, guard);
}

void SequenceBlock::scanExpressions(ModuleRep* module)
{
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->scanExpressions(module);
}

void SequenceBlock::debugPrint(std::string& text, int depth) const
{
    // A block with generate index i prints as "[i] {".
    if (generateIndexName_ != nullptr) {
        text += "[";
        text += generateIndexName_;
        text += "] ";
    }
    text += "{\n";
    if (statements_ != nullptr)
        for (const StatementRep* statement : *statements_) {
            indent(text, depth + 1);
            child(text, statement, depth + 1);
            text += "\n";
        }
    indent(text, depth);
    text += "}\n";
}

StatementRep* SequenceBlock::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    // The loop takes each slot by reference, so a replaced statement lands in the list itself; it
    // is then adopted, as it may be new to this block.
    for (StatementRep*& statement : *statements_) {
        expandChildInFunction(statement, function);
        adopt(statement);
    }
    return this;
}

StatementRep* SequenceBlock::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    for (StatementRep*& statement : *statements_) {
        expandChildInModule(statement, module);
        adopt(statement);
    }
    return this;
}

// A block without a generate index passes at once. With index i, it is an error if i is already on
// the session's stack of generate indices or on that of genvar loops, compared by text, because
// the inner use would hide the outer one.
void SequenceBlock::checkGenerateIndexReuse() const
{
    if (generateIndexName_ == nullptr || context() == nullptr) return;
    Session& session = context()->session();
    for (const std::string& index : session.generateIndexStack())
        if (index == generateIndexName_)
            raiseErrorAtName(context(), generateIndexName_, VLX_MSG(AttemptNestMultipleGenerate),
                generateIndexName_);
    for (const std::string& variable : session.genvarLoopStack())
        if (variable == generateIndexName_)
            raiseErrorAtName(context(), generateIndexName_, VLX_MSG(AttemptReuseGenvarIndex),
                generateIndexName_);
}

StatementList* SequenceBlock::cloneStatements(const SubstitutionMap& map) const
{
    auto statements = std::make_unique<StatementList>();
    try {
        for (const StatementRep* statement : *statements_)
            statements->push_back(cloneChild(statement, map));
    } catch (...) {
        // The list holds plain pointers and would not free its elements, so the copies made so far
        // are deleted by hand before the error goes on.
        for (StatementRep* copied : *statements) delete copied;
        throw;
    }
    return statements.release();
}

StatementRep* SequenceBlock::cloneSubstituted(const SubstitutionMap& map) const
{
    // Comes first so that a clash of indices is raised before any statement is copied.
    checkGenerateIndexReuse();
    // The declaration list is passed as a shared pointer: the copy and this block then hold the
    // same list, so a change to it shows in both.
    auto* copy = new SequenceBlock(context(), cloneStatements(map), declarations_, location());
    copy->setAttributes(&attributes());
    copy->setGenerateCopies(generateCopies());
    return withOwner(copy, *this);
}

void SequenceBlock::registerBranches(ModuleRep* module)
{
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->registerBranches(module);
}

// Has no effect, not even on the statements held, so calling it on a block does not reach them.
void SequenceBlock::propagateFlags()
{
}

} // namespace VLX
