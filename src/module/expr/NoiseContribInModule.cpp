// How noise sources bind in a module: each registers with the module, which numbers it, and a
// noise table's array or file is checked and recorded there.
#include "ast/expr/AC_Stim.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Binds flicker noise, white noise and noise tables, and gives each source its number in the
// module. The three methods share one pattern: base class binding, operands, registration, then
// storing the number, which stays -1 when the owner is not a module. A noise table additionally
// settles where its data comes from: a named array, an array literal or a file.
void registerNoiseSource(NoiseContrib& node, TopItem* owner, int& index)
{
    if (auto* module = dynamic_cast<ModuleRep*>(owner)) index = module->addNoiseSource(&node);
}

} // namespace

void FlickerNoise::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    if (power_) power_->bindInModule(scope, owner);
    if (exponent_) exponent_->bindInModule(scope, owner);
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
    // The check comes after the operands are bound, so it can rely on what their binding resolved.
    typeCheck();
}

void WhiteNoise::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    if (power_) power_->bindInModule(scope, owner);
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
    typeCheck();
}

void NoiseTable::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    if (table_) {
        if (table_->arrayName) {
            int kind = owner ? owner->getSymbolKind(table_->arrayName) : 0;
            // Only kinds 16 and 24 are accepted as a table array. A null owner gives kind 0 and so
            // ends in the error too.
            if (kind != 16 && kind != 24)
                raiseErrorAtName(context(), table_->arrayName, VLX_MSG(FirstArgumentNoiseTable),
                    table_->arrayName);
            text_ = table_->arrayName;
            // The range bounds are optional and independent of each other; either may be missing.
            if (table_->low) table_->low->bindInModule(scope, owner);
            if (table_->high) table_->high->bindInModule(scope, owner);
        } else if (table_->arrayLiteral) {
            // The elements are bound first because checkArrayLiteral then examines the literal as
            // a whole.
            table_->arrayLiteral->bindInModule(scope, owner);
            ModuleRep& owning = moduleAtStage(
                module, ModuleStage::items, "the binding of a noise table", location());
            // Elements that are not static are stored into the literal at each load.
            text_ = owning.checkArrayLiteral(table_->arrayLiteral, scope, location(), true);
        } else {
            raiseCompileError(location(), VLX_MSG(NullArrayInvalidArgument));
        }
    } else if (fileName_ && module) {
        // This number belongs to the file table and is separate from the source index set below,
        // so a file-based source carries both.
        tableIndex_ = module->addNoiseTable(this);
    }
    // Unlike the other two sources, the table is checked before it registers, so a check that
    // raises leaves no entry among the module's noise sources.
    typeCheck();
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
}

} // namespace VLX
