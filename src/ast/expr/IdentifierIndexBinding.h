// How an identifier binds its indices: each is bound with the owner's binding and must be an
// integer. Binding in an analog function, a module and a paramset share it.
#pragma once

#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

template <typename Bind>
void SymbolicIdentifier::bindIndices(Bind bind)
{
    if (!indices_ || !indices_->indices()) return;
    for (GenericExpr* index : *indices_->indices()) {
        if (!index) continue;
        bind(*index);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(context(), name_, VLX_MSG(NonIntegerTypeArray));
    }
}

} // namespace VLX
