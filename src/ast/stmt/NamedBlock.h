// The named block `begin : name ... end`: a block that opens a scope for the parameters and
// variables declared inside it.
#pragma once

#include <cstring>
#include <map>
#include <set>

#include "ast/stmt/SequenceBlock.h"
#include "parser/HeldDeclarationParts.h"

namespace VLX {

class GramParamDecl;
class InitDeclSpec;
class ModuleRep;

class NamedBlock : public SequenceBlock {
public:
    // Takes both lists over (the declarations may be none).
    NamedBlock(ParseContext* context, StatementList* statements, const char* blockName,
        ItemList* declarations, const SourceLocation& location)
        : SequenceBlock(context, statements, declarations, location), blockName_(blockName)
    {
    }
    // A block without statements or declarations.
    NamedBlock(ParseContext* context, const char* blockName, const SourceLocation& location)
        : NamedBlock(context, nullptr, blockName, nullptr, location)
    {
    }
    ~NamedBlock() override = default;

    const char* blockName() const override { return blockName_; }
    // The enclosing named blocks' names and this block's name, joined by the separator.
    std::string scopePath(const char* separator) const override;

    // A parameter declared in the block, with type code 0 untyped, 1 integer, 2 real or
    // 3 string. The block takes the declaration's default value and value ranges over.
    // seam: block-local parameter specifications arrive with block declarations; until then
    // the block keeps the parts it takes and declares nothing.
    virtual void declareParameter(GramParamDecl* declaration, int typeCode, ModuleRep* module,
        const SourceLocation& location);
    // A variable declared in the block with its symbol kind.
    // seam: block-local variables arrive with block declarations; until then nothing is
    // declared.
    virtual void declareVariable(
        const char* /*name*/, int /*kind*/, const SourceLocation& /*location*/)
    {
    }

private:
    struct TextLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    const char* blockName_;
    std::map<const char*, InitDeclSpec*, TextLess> parameters_;
    std::set<const char*, TextLess> variables_;
    HeldDeclarationParts held_;
};

} // namespace VLX
