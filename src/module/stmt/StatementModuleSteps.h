// Steps that the module checks of several statement classes share: the module that owns a
// checked statement and the registration of a block with it.
#pragma once

#include <cstring>

#include "ast/expr/AttributeList.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

inline ModuleRep* requireCheckedModule(TopItem* owner, const SourceLocation& location)
{
    ModuleRep* module = owner != nullptr ? owner->asModule() : nullptr;
    if (module == nullptr) raiseCompileError(location, VLX_MSG(InternalModuleCheckWithoutModule));
    return module;
}

inline bool hasAttributeNamed(const AttributeList& attributes, const char* name)
{
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), name) == 0)
            return true;
    return false;
}

inline void registerModuleBlock(SequenceBlock& block, ModuleRep* module)
{
    block.registerNestedBlocks();
    if (hasAttributeNamed(block.attributes(), "vlx_compact_model_op"))
        module->setHasCompactModelOpBlock();
}

} // namespace VLX
