// Generate constructs: the `begin`, `if`, `case` and `for` constructs of generate regions, whose
// blocks hold module items. The grammar wraps a construct that stands as a module item into a
// generate region; the module attaches the regions when it is completed.
#pragma once

#include <string>
#include <vector>

#include "ast/expr/ExprList.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class GenericExpr;
class ModuleRep;
struct LoopTarget;

class GenerateStmnt : public StatementRep {
public:
    GenerateStmnt(TreeHost* context, const SourceLocation& location)
        : StatementRep(context, nullptr, location)
    {
    }
    ~GenerateStmnt() override = default;

    const char* className() const override = 0;

    // The hierarchical block name; empty until the blocks are named.
    const std::string& blockName() const { return blockName_; }
    // The region in which the construct stands, once attached.
    DeclarationItem* region() const { return region_; }

    // Attaches the construct in the region: declares the module items of its blocks into the
    // module and binds its expressions.
    virtual void attachToScope(ModuleRep* module, DeclarationItem* region) = 0;
    // Appends the construct's part of the module's generate text.
    virtual void writeDescription(std::string& text) = 0;
    // Names the construct and the blocks below it; number is the construct's block number.
    virtual void assignBlockNames(int /*number*/) { }

    // Constructs are module items: they are not copied, and they are rejected in paramsets and
    // analog functions.
    StatementRep* cloneSubstituted(const SubstitutionMap& /*map*/) const override
    {
        return nullptr;
    }
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;

    // The construct enclosing the region in which this construct stands; none at module level.
    GenerateStmnt* enclosingConstruct() const;

protected:
    // The construct's words in the context messages, for instance "begin" or "case item".
    virtual const char* constructWord() const = 0;
    // The "nm" record of the block name; a begin block writes it with two blanks.
    std::string nameRecord(bool twoBlanks = false) const;
    // Attaches a block item: a region under this construct, any other item into the module.
    void attachBlock(ModuleRep* module, DeclarationItem* block, GenerateStmnt* enclosing);

    std::string blockName_;
    DeclarationItem* region_ = nullptr;
};

// `begin [: name] items end` inside a generate construct.
class BeginGenerate : public GenerateStmnt {
public:
    // Takes the item list over (none for an empty block); the name is interned or none.
    BeginGenerate(
        TreeHost* context, const char* name, ItemList* items, const SourceLocation& location);
    ~BeginGenerate() override;

    const char* className() const override { return "BeginGenerate"; }
    const char* declaredName() const { return declaredName_; }
    const ItemList* items() const { return items_; }

    void attachToScope(ModuleRep* module, DeclarationItem* region) override;
    void writeDescription(std::string& text) override;
    void assignBlockNames(int number) override;

protected:
    const char* constructWord() const override { return "begin"; }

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
    CaseGenerate(TreeHost* context, GenericExpr* selector, CaseGenerateItemList* items,
        const SourceLocation& location);
    ~CaseGenerate() override;

    const char* className() const override { return "CaseGenerate"; }
    GenericExpr* selector() const { return selector_; }
    const CaseGenerateItemList& items() const { return items_; }

    void attachToScope(ModuleRep* module, DeclarationItem* region) override;
    void writeDescription(std::string& text) override;
    void assignBlockNames(int number) override;
    // The conditional records the items opened, closed after the last item.
    void addOpenIfs(int count) { openIfCount_ += count; }

protected:
    const char* constructWord() const override { return "case"; }

private:
    int openIfCount_ = 0;
    GenericExpr* selector_;
    CaseGenerateItemList items_;
};

// One item of a case generate construct: its values (none for `default`) and its block.
class CaseGenerateItem : public GenerateStmnt {
public:
    // Takes the values and the block (none for `;`) over.
    CaseGenerateItem(TreeHost* context, ExprList* values, DeclarationItem* block,
        const SourceLocation& location);
    ~CaseGenerateItem() override;

    const char* className() const override { return "CaseGenerateItem"; }
    bool isDefault() const { return values_ == nullptr; }
    const ExprList* values() const { return values_; }
    DeclarationItem* block() const { return block_; }
    CaseGenerate* owningCase() const { return owningCase_; }

    // The case attaches its items itself.
    void attachToScope(ModuleRep* /*module*/, DeclarationItem* /*region*/) override { }
    // Attaches the item as one of the case's, in the case's region; its block is attached
    // apart, once every item's values are bound.
    void attachToCase(ModuleRep* module, CaseGenerate* owningCase, DeclarationItem* region);
    void attachItemBlock(ModuleRep* module);
    // The conditional of an item with values; default items write nothing themselves.
    void writeDescription(std::string& text) override;
    void assignBlockNames(int number) override;

protected:
    const char* constructWord() const override { return "case item"; }

private:
    CaseGenerate* owningCase_ = nullptr;
    ExprList* values_;
    DeclarationItem* block_;
};

// `if (condition) block [else block]`; a `;` block is none.
class IfGenerate : public GenerateStmnt {
public:
    // Takes the condition and both blocks over.
    IfGenerate(TreeHost* context, GenericExpr* condition, DeclarationItem* thenBlock,
        DeclarationItem* elseBlock, const SourceLocation& location);
    ~IfGenerate() override;

    const char* className() const override { return "IfGenerate"; }
    GenericExpr* condition() const override { return condition_; }
    DeclarationItem* thenBlock() const { return thenBlock_; }
    DeclarationItem* elseBlock() const { return elseBlock_; }

    void attachToScope(ModuleRep* module, DeclarationItem* region) override;
    void writeDescription(std::string& text) override;
    void assignBlockNames(int number) override;

protected:
    const char* constructWord() const override { return "if"; }

private:
    GenericExpr* condition_;
    DeclarationItem* thenBlock_;
    DeclarationItem* elseBlock_;
};

// `for (target = value; condition; target = value) block`.
class LoopGenerate : public GenerateStmnt {
public:
    // Copies the fields of both targets (taking their index lists over) and deletes the
    // records; takes the expressions and the body over.
    LoopGenerate(TreeHost* context, LoopTarget* initTarget, GenericExpr* initValue,
        GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue,
        DeclarationItem* body, const SourceLocation& location);
    ~LoopGenerate() override;

    const char* className() const override { return "LoopGenerate"; }
    const char* initVariable() const { return initVariable_; }
    const ExprList* initIndices() const { return initIndices_; }
    GenericExpr* initValue() const { return initValue_; }
    GenericExpr* condition() const override { return condition_; }
    const char* stepVariable() const { return stepVariable_; }
    const ExprList* stepIndices() const { return stepIndices_; }
    GenericExpr* stepValue() const { return stepValue_; }
    DeclarationItem* body() const { return body_; }

    void attachToScope(ModuleRep* module, DeclarationItem* region) override;
    void writeDescription(std::string& text) override;
    void assignBlockNames(int number) override;
    // The module's C storage text of the loop's increment variable.
    std::string genvarText() const;

protected:
    const char* constructWord() const override { return "loop"; }

private:
    const char* initVariable_ = nullptr;
    ExprList* initIndices_ = nullptr;
    GenericExpr* initValue_;
    GenericExpr* condition_;
    const char* stepVariable_ = nullptr;
    ExprList* stepIndices_ = nullptr;
    GenericExpr* stepValue_;
    DeclarationItem* body_;
};

} // namespace VLX
