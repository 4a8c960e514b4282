// The block `begin ... end`: its statements and the declarations written at its top.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "ast/stmt/StatementRep.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class NamedBlock;

class SequenceBlock : public StatementRep {
public:
    // Takes both lists over (the declarations may be none); the statements' parents are left
    // as they are.
    SequenceBlock(ParseContext* context, StatementList* statements, ItemList* declarations,
        const SourceLocation& location);
    ~SequenceBlock() override;

    const StatementList& statements() const { return *statements_; }
    const ItemList* declarations() const { return declarations_; }
    // Appends a statement and becomes its parent; none is ignored.
    void appendStatement(StatementRep* statement);

    bool isSequenceBlock() const override { return true; }
    const char* className() const override { return "SequenceBlock"; }
    // The block's name; none for unnamed blocks.
    virtual const char* blockName() const { return nullptr; }
    // True when the block declares the name; unnamed blocks declare none.
    virtual bool hasSymbol(const char* /*name*/) const { return false; }
    void resetFlowState() override;

private:
    struct TextLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    StatementList* statements_;
    ItemList* declarations_;
    const char* generateIndexName_ = nullptr;
    std::map<const char*, NamedBlock*, TextLess> namedBlocks_;
    std::vector<SequenceBlock*> nestedBlocks_;
};

} // namespace VLX
