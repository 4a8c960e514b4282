// Generate constructs: the `begin`, `if`, `case` and `for` constructs of generate regions, whose
// blocks hold module items. The grammar wraps a construct that stands as a module item into a
// generate region; the module attaches the regions when it is completed.
#pragma once

#include <string>
#include <vector>

#include "ast/stmt/StatementRep.h"
#include "parser/ExprList.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GenericExpr;
class GramGenerateRegion;
class ModuleRep;
struct LoopTarget;

class GenerateStmnt : public StatementRep {
public:
    GenerateStmnt(ParseContext* context, const SourceLocation& location)
        : StatementRep(context, nullptr, location)
    {
    }
    ~GenerateStmnt() override = default;

    virtual const char* className() const = 0;

    // The hierarchical block name; empty until the blocks are named.
    const std::string& blockName() const { return blockName_; }
    // The region in which the construct stands, once attached.
    GramGenerateRegion* region() const { return region_; }

    // Attaches the construct in the region: declares the module items of its blocks into the
    // module and binds its expressions.
    // seam: attaching comes with the elaboration of generate constructs; until then a module
    // that holds a construct stops with the not-yet-built error rather than losing its items.
    virtual void attachToScope(ModuleRep* module, GramGenerateRegion* region);
    // Appends the construct's part of the module description text.
    // seam: the description text of generate constructs is empty until it is built.
    virtual void writeDescription(std::string& /*text*/) { }
    // Names the construct's blocks.
    // seam: block naming comes with the description text; until then no block is named.
    virtual void assignBlockNames(int /*number*/) { }

protected:
    std::string blockName_;
    GramGenerateRegion* region_ = nullptr;
};

// `begin [: name] items end` inside a generate construct.
class BeginGenerate : public GenerateStmnt {
public:
    // Takes the item list over (none for an empty block); the name is interned or none.
    BeginGenerate(
        ParseContext* context, const char* name, ItemList* items, const SourceLocation& location);
    ~BeginGenerate() override;

    const char* className() const override { return "BeginGenerate"; }
    const char* declaredName() const { return declaredName_; }
    const ItemList* items() const { return items_; }

private:
    const char* declaredName_;
    ItemList* items_;
};

class CaseGenerateItem;
using CaseGenerateItemList = std::vector<CaseGenerateItem*>;

// `case (selector) items endcase`.
class CaseGenerate : public GenerateStmnt {
public:
    // Takes the selector and the item list over.
    CaseGenerate(ParseContext* context, GenericExpr* selector, CaseGenerateItemList* items,
        const SourceLocation& location);
    ~CaseGenerate() override;

    const char* className() const override { return "CaseGenerate"; }
    GenericExpr* selector() const { return selector_; }
    const CaseGenerateItemList& items() const { return items_; }

private:
    GenericExpr* selector_;
    CaseGenerateItemList items_;
};

// One item of a case generate construct: its values (none for `default`) and its block.
class CaseGenerateItem : public GenerateStmnt {
public:
    // Takes the values and the block (none for `;`) over.
    CaseGenerateItem(ParseContext* context, ExprList* values, GramModuleItem* block,
        const SourceLocation& location);
    ~CaseGenerateItem() override;

    const char* className() const override { return "CaseGenerateItem"; }
    bool isDefault() const { return values_ == nullptr; }
    const ExprList* values() const { return values_; }
    GramModuleItem* block() const { return block_; }

private:
    ExprList* values_;
    GramModuleItem* block_;
};

// `if (condition) block [else block]`; a `;` block is none.
class IfGenerate : public GenerateStmnt {
public:
    // Takes the condition and both blocks over.
    IfGenerate(ParseContext* context, GenericExpr* condition, GramModuleItem* thenBlock,
        GramModuleItem* elseBlock, const SourceLocation& location);
    ~IfGenerate() override;

    const char* className() const override { return "IfGenerate"; }
    GenericExpr* condition() const { return condition_; }
    GramModuleItem* thenBlock() const { return thenBlock_; }
    GramModuleItem* elseBlock() const { return elseBlock_; }

private:
    GenericExpr* condition_;
    GramModuleItem* thenBlock_;
    GramModuleItem* elseBlock_;
};

// `for (target = value; condition; target = value) block`.
class LoopGenerate : public GenerateStmnt {
public:
    // Copies the fields of both targets (taking their index lists over) and deletes the
    // records; takes the expressions and the body over.
    LoopGenerate(ParseContext* context, LoopTarget* initTarget, GenericExpr* initValue,
        GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue,
        GramModuleItem* body, const SourceLocation& location);
    ~LoopGenerate() override;

    const char* className() const override { return "LoopGenerate"; }
    const char* initVariable() const { return initVariable_; }
    const ExprList* initIndices() const { return initIndices_; }
    GenericExpr* initValue() const { return initValue_; }
    GenericExpr* condition() const { return condition_; }
    const char* stepVariable() const { return stepVariable_; }
    const ExprList* stepIndices() const { return stepIndices_; }
    GenericExpr* stepValue() const { return stepValue_; }
    GramModuleItem* body() const { return body_; }

private:
    const char* initVariable_ = nullptr;
    ExprList* initIndices_ = nullptr;
    GenericExpr* initValue_;
    GenericExpr* condition_;
    const char* stepVariable_ = nullptr;
    ExprList* stepIndices_ = nullptr;
    GenericExpr* stepValue_;
    GramModuleItem* body_;
};

} // namespace VLX
