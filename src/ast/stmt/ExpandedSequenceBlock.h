// The block that stands in for a statement whose analog-function calls were expanded inline:
// the set-up statements of the calls, then the statement itself, with the scalar temporaries
// the expansion introduced.
#pragma once

#include <utility>
#include <vector>

#include "ast/stmt/SequenceBlock.h"

namespace VLX {

class InlineFuncTempVar;

class ExpandedSequenceBlock : public SequenceBlock {
public:
    // An empty block without declarations, owned by the item from the start.
    ExpandedSequenceBlock(TreeHost* context, TopItem* owner, const SourceLocation& location);

    // The identifier of a temporary of the expansion (the caller owns it); real and integer
    // scalars (kinds 10 and 11) are also listed among the block's temporaries.
    InlineFuncTempVar* addTempVar(const char* name, int kind, const SourceLocation& location);
    // A real or integer temporary that an expansion inside the callee left in the copied body:
    // listed among the block's temporaries once, however many of its calls carry it.
    void addCarriedTemp(const char* name, int kind);
    const std::vector<std::pair<const char*, int>>& temporaries() const { return temporaries_; }
    // A copy (the body of an unrolled genvar loop holds one per index) is an expansion block
    // with the same temporaries, so that it declares them as the original does.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    // With MINIMIZE_MEMORY the temporaries are declared in a C block around the block's text.
    void emitLoadCode(EmitContext& ctx) override;
    void emitModeText(EmitContext& ctx, int mode) override;

    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    void emitEvalCode(EmitContext& ctx) override;

private:
    ExpandedSequenceBlock(
        TreeHost* context, StatementList* statements, const SourceLocation& location);

    std::vector<std::pair<const char*, int>> temporaries_;
};

class AnalogFunctionSpec;
class ModuleRep;

// The function form is made in CallExpansion.cpp, the module form with the modules
// (module/stmt/CallExpansionInModule.cpp).
// The function-form block: a marker (with markers), the calls' set-ups, then the statement,
// which is marked (with markers).
StatementRep* wrapInExpansionBlock(const std::vector<GenericExpr*>& calls, StatementRep* statement,
    AnalogFunctionSpec* function, bool markers);
// The module-form block: a marker, the calls' set-ups, the statement and a closing marker (the
// markers only with markers).
StatementRep* wrapInModuleExpansionBlock(const std::vector<GenericExpr*>& calls,
    StatementRep* statement, ModuleRep* module, bool markers);

} // namespace VLX
