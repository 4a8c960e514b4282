// How a port access binds in a module: finding its port branch.
#include <cstring>

#include "ast/expr/BranchValue.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Access names are interned texts: compare their characters; a missing name matches nothing.
bool sameAccessName(const char* name, const char* access)
{
    return name != nullptr && access != nullptr && std::strcmp(name, access) == 0;
}

} // namespace

void PortValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* port = portName_ ? portName_ : "";
    const char* access = accessName_ ? accessName_ : "";
    const Discipline* discipline = module ? module->nodeDiscipline(port) : nullptr;
    // A deprecated access that uses the potential name ends here, even without a context to report
    // to. No port branch is looked up, and this call sets neither the element name nor the branch
    // name.
    if (deprecated_ && discipline && sameAccessName(discipline->potentialAccessName(), access)) {
        if (context())
            warnOrStrictErrorAtName(
                context(), portName_, VLX_MSG(VoltageAccessWillAlways), access, port, port);
        return;
    }
    int kind = owner ? owner->getSymbolKind(port) : 0;
    // Kind 1 is a port without elements and must not be indexed; kind 2 is a vector port and must
    // be. A null owner gives kind 0 and falls to the error.
    if (kind == 1) {
        if (index_) raiseCompileError(location(), VLX_MSG(IllegalUseArrayIndex), port);
    } else if (kind == 2) {
        if (!index_) raiseCompileError(location(), VLX_MSG(MissingVectorIndex), port);
        index_->bindInModule(scope, owner);
        // The index has to be static because it selects one port branch now, through the element
        // name. It is bound first so that its own names are resolved when this is asked.
        if (!index_->isStatic())
            raiseCompileError(location(), VLX_MSG(VectorAccessIndexInvariant), port);
    } else {
        raiseCompileError(location(), VLX_MSG(AttemptAccessFlowNon), port);
    }
    // This also covers a null module, for which discipline stays null; the module is dereferenced
    // below without another test.
    if (!discipline) raiseCompileError(location(), VLX_MSG(AttemptAccessPortUnspecified), port);
    if (!sameAccessName(discipline->flowAccessName(), access))
        raiseCompileError(location(), VLX_MSG(AccessSpecifierDoesNot), access);
    const char* element = module->encodeVectorElementName(portName_, index_.get(), location());
    elementName_ = element ? element : "";
    portBranch_ = module->getPortBranch(element, location());
    // The element name is part of the branch name, so elements of one vector port get distinct
    // names; an element "p" gives "_pb_p".
    branchName_ = "_pb_" + elementName_;
    if (portBranch_) {
        portBranch_->noteFlowProbe(scope);
        portBranch_->addPotentialContribution(scope, nullptr);
    }
}

} // namespace VLX
