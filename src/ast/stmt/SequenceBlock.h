// The block `begin ... end`: its statements and the declarations written at its top.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/SequenceBlkVisitor.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class NamedBlock;

class SequenceBlock : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes both lists over (the declarations may be none); the statements' parents are left
    // as they are.
    SequenceBlock(TreeHost* context, StatementList* statements, ItemList* declarations,
        const SourceLocation& location);
    ~SequenceBlock() override;

    const StatementList& statements() const { return *statements_; }
    const ItemList* declarations() const { return declarations_.get(); }
    // Appends a statement and becomes its parent; none is ignored.
    void appendStatement(StatementRep* statement);

    bool isSequenceBlock() const override { return true; }
    const char* className() const override { return "SequenceBlock"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;
    bool accept(StatementVisitor& visitor) override;
    void traverse(StmntAction& action) override;
    // The block's name; none for unnamed blocks.
    virtual const char* blockName() const { return nullptr; }
    // True when the block declares the name; unnamed blocks declare none.
    bool hasSymbol(const char* /*name*/) const override { return false; }

    // Fills the tables of the named and plain blocks nested in this block (without another
    // block in between); a block name used twice at one level is an error.
    void registerNestedBlocks();
    // The named block of that name registered here or, failing that, in the nested plain
    // blocks in the order found; none when there is no such block.
    NamedBlock* findNamedBlockByName(const char* name) const;
    // The named block that declares the last name of the block path; none when the path does
    // not lead to one.
    StatementRep* findNamedBlock(const NameList& names) const override;
    const NamedBlockMap& namedBlocks() const { return namedBlocks_; }
    const NestedBlockList& nestedBlocks() const { return nestedBlocks_; }

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void scanExpressions(ModuleRep* module) override;
    bool isCacheableContext() const override;
    bool isInvariant() const override;
    // What isInvariant() answers when the parent statement is known to be a cacheable context.
    bool isInvariantBelowCacheable() const;
    void classifyFlow(FlowContext& flow) override;
    void registerInvariance() override;
    void branchCensus(BranchCensus& census) override;
    VarDepState* propagateDependencies(VarDepState* entry) override;
    void registerBranches(ModuleRep* module) override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    void propagateFlags() override;
    bool hasCompactModelNoiseAttr() const;
    bool hasCompactModelOpAttr() const;

    // --- Load code (codegen/stmt) ------------------------------------------------------------
    void emitLoadCode(EmitContext& ctx) override;
    // The block's own form: local set-up, noise guard and the children's load forms.
    void emitSequenceLoadCode(EmitContext& ctx);
    // --- Copies (unrolling and generate expansion) -------------------------------------------
    // The index name of the old-style generate statement this block expands; none otherwise.
    const char* generateIndex() const { return generateIndexName_; }
    void setGenerateIndex(const char* name) { generateIndexName_ = name; }
    // The copies that the generate statement or the genvar loop this block expands made, with
    // those that the expansions nested in it made (0 for other blocks; copies keep it).
    long long generateCopies() const { return generateCopies_; }
    void setGenerateCopies(long long copies) { generateCopies_ = copies; }
    // The statements copied through the map; the copy shares the block's declaration list.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;

    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    void emitEvalCode(EmitContext& ctx) override;

protected:
    // A block that shares a declaration list with the block it was copied from; the list is
    // released with the last block that refers to it.
    SequenceBlock(TreeHost* context, StatementList* statements,
        std::shared_ptr<ItemList> declarations, const SourceLocation& location);
    const std::shared_ptr<ItemList>& sharedDeclarations() const { return declarations_; }
    // Raises the nesting errors of a generate index that is already being expanded.
    void checkGenerateIndexReuse() const;
    // Copies every statement through the map into the list, an entry whose copy is none
    // staying as a none entry.
    StatementList* cloneStatements(const SubstitutionMap& map) const;

private:
    StatementList* statements_;
    std::shared_ptr<ItemList> declarations_;
    const char* generateIndexName_ = nullptr;
    long long generateCopies_ = 0;
    NamedBlockMap namedBlocks_;
    NestedBlockList nestedBlocks_;
    mutable InvarianceMemo invarianceMemo_;
};

} // namespace VLX
