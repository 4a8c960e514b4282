// The named block `begin : name ... end`: a block that opens a scope for the parameters and
// variables declared inside it.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>

#include "ast/stmt/SequenceBlock.h"

namespace VLX {

class DeclaredParameter;
class InitDeclSpec;
class ModuleRep;

class NamedBlock : public SequenceBlock {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes both lists over (the declarations may be none).
    NamedBlock(TreeHost* context, StatementList* statements, const char* blockName,
        ItemList* declarations, const SourceLocation& location);
    // A block without statements or declarations.
    NamedBlock(TreeHost* context, const char* blockName, const SourceLocation& location);
    ~NamedBlock() override;

    const char* blockName() const override { return blockName_; }
    // Renames the block (an interned name); the copies of a named body that a generate
    // statement or a genvar loop makes are named by their index values.
    void setBlockName(const char* name) { blockName_ = name; }
    // A named block of the same name with empty parameter and variable tables.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;
    // True when the name is a parameter or variable of the block.
    bool hasSymbol(const char* name) const override;
    bool declaresNames() const override { return true; }
    // The enclosing named blocks' names and this block's name, joined by the separator.
    std::string scopePath(const char* separator) const override;

    // A parameter declared in the block, with type code 0 untyped, 1 integer, 2 real or
    // 3 string: checked, entered in the module under the block's scope and kept by the block,
    // which takes the declaration's default value and value ranges over. A failed declaration
    // leaves the block's tables as they were.
    virtual void declareParameter(DeclaredParameter* declaration, int typeCode, ModuleRep* module,
        const SourceLocation& location);
    // A variable declared in the block (the caller defines its symbol); false when the name
    // was already a variable. The kind is not used here.
    virtual bool declareVariable(const char* name, int kind, const SourceLocation& location);
    // The parameter declaration of the name; none when the block has no such parameter.
    InitDeclSpec* parameter(const char* name) const;
    // The re-initialisation of the block's locals at the start of its load text (only under
    // MINIMIZE_MEMORY inside a module).
    void emitLocalInit(std::string& text) const;

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;

private:
    // A copy that shares the declaration list of the block it was made from.
    NamedBlock(TreeHost* context, StatementList* statements, const char* blockName,
        std::shared_ptr<ItemList> declarations, const SourceLocation& location);

    struct TextLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    const char* blockName_;
    std::map<const char*, std::unique_ptr<InitDeclSpec>, TextLess> parameters_;
    std::set<const char*, TextLess> variables_;
    // The names of both tables, for the scope lookups asked at every name read in the block.
    std::unordered_set<std::string_view> names_;
};

} // namespace VLX
