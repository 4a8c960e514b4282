// The named block: its scope path and the parameters and variables declared in it.
#include "ast/stmt/NamedBlock.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Gives a begin-end block a name and a scope of its own. Declared names are kept in tables
// compared by text, and hasSymbol answers from the joint set alone, so whatever enters a name must
// enter it there as well. The constructors start with empty tables and leave the statements and
// declarations to the base block. A clone shares the declaration list but not the tables, so its
// names have to be declared again. The checks for analog functions and paramsets always end in an
// error.
NamedBlock::NamedBlock(TreeHost* context, StatementList* statements, const char* blockName,
    ItemList* declarations, const SourceLocation& location)
    : SequenceBlock(context, statements, declarations, location), blockName_(blockName)
{
}

NamedBlock::NamedBlock(TreeHost* context, StatementList* statements, const char* blockName,
    std::shared_ptr<ItemList> declarations, const SourceLocation& location)
    : SequenceBlock(context, statements, std::move(declarations), location), blockName_(blockName)
{
}

NamedBlock::NamedBlock(TreeHost* context, const char* blockName, const SourceLocation& location)
    : NamedBlock(context, nullptr, blockName, nullptr, location)
{
}

NamedBlock::~NamedBlock() = default;

// With separator "." and an enclosing path "a", block "b" gives "a.b"; with no enclosing path it
// gives just "b", without a leading separator. A null separator joins the names directly.
std::string NamedBlock::scopePath(const char* separator) const
{
    std::string path = StatementRep::scopePath(separator);
    if (!path.empty()) path += separator ? separator : "";
    path += blockName_ ? blockName_ : "";
    return path;
}

bool NamedBlock::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterNamedBlock(*this) &&
        visitor.visitSequenceBlock(*this);
}

bool NamedBlock::hasSymbol(const char* name) const
{
    if (name == nullptr) return false;
    return names_.count(name) != 0;
}

// The block keeps ownership, so the result is valid only while the block lives.
InitDeclSpec* NamedBlock::parameter(const char* name) const
{
    if (name == nullptr) return nullptr;
    auto found = parameters_.find(name);
    return found == parameters_.end() ? nullptr : found->second.get();
}

bool NamedBlock::declareVariable(const char* name, int /*kind*/, const SourceLocation& location)
{
    if (name == nullptr) return false;
    const char* block = blockName_ ? blockName_ : "";
    if (variables_.count(name) != 0)
        raiseCompileError(location, VLX_MSG(DuplicateVariableDefinedNamed), name, block);
    if (parameters_.count(name) != 0)
        raiseCompileError(location, VLX_MSG(DuplicateSymbolDefinedNamed), name, block);
    // The tables keep the pointer and a view of the text, not a copy, so the string must outlive
    // the block.
    if (!variables_.insert(name).second) return false;
    names_.insert(name);
    return true;
}

void NamedBlock::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideAnalog));
}

void NamedBlock::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideParamsets));
}

void NamedBlock::debugPrint(std::string& text, int depth) const
{
    name(text, blockName_);
    SequenceBlock::debugPrint(text, depth);
}

StatementRep* NamedBlock::cloneSubstituted(const SubstitutionMap& map) const
{
    // Checked before anything is allocated, so an error here leaves no half-made copy behind.
    checkGenerateIndexReuse();
    auto* copy = new NamedBlock(
        context(), cloneStatements(map), blockName_, sharedDeclarations(), location());
    copy->setAttributes(&attributes());
    copy->setGenerateCopies(generateCopies());
    return withOwner(copy, *this);
}

} // namespace VLX
