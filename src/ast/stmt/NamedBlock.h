// A named block `begin : name ... end` as the declaration items see it: the scope that
// declares the parameters and variables written inside it.
#pragma once

#include "ast/stmt/StatementRep.h"
#include "parser/HeldDeclarationParts.h"

namespace VLX {

class GramParamDecl;
class ModuleRep;

class NamedBlock : public StatementRep {
public:
    NamedBlock(ParseContext* context, const char* blockName, const SourceLocation& location)
        : StatementRep(context, nullptr, location), blockName_(blockName)
    {
    }
    ~NamedBlock() override = default;

    bool isSequenceBlock() const override { return true; }
    const char* blockName() const { return blockName_; }

    // A parameter declared in the block, with type code 0 untyped, 1 integer, 2 real or
    // 3 string. The block takes the declaration's default value and value ranges over.
    // seam: block-local parameter specifications arrive with named blocks; until then the
    // block keeps the parts it takes and declares nothing.
    virtual void declareParameter(GramParamDecl* declaration, int typeCode, ModuleRep* module,
        const SourceLocation& location);
    // A variable declared in the block with its symbol kind.
    // seam: block-local variables arrive with named blocks; until then nothing is declared.
    virtual void declareVariable(
        const char* /*name*/, int /*kind*/, const SourceLocation& /*location*/)
    {
    }

private:
    const char* blockName_;
    HeldDeclarationParts held_;
};

} // namespace VLX
