// Port accesses: construction from the port's net record, and copy.
#include <cstring>

#include "ast/expr/PortValue.h"

#include "ast/expr/Discipline.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Access names are interned texts: compare their characters; a missing name matches nothing.
bool sameAccessName(const char* name, const char* access)
{
    return name != nullptr && access != nullptr && std::strcmp(name, access) == 0;
}

} // namespace

PortValue::PortValue(TreeHost* context, const char* accessName, NetRef& port,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), portName_(port.name),
      index_(port.index), path_(port.path)
{
    port.index = nullptr;
}

PortValue::PortValue(TreeHost* context, const char* accessName, const char* portName,
    GenericExpr* index, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), portName_(portName),
      index_(index)
{
}

void PortValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortAccessForbiddenInside));
}

void PortValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortAccessNotAllowed));
}

void PortValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* port = portName_ ? portName_ : "";
    const char* access = accessName_ ? accessName_ : "";
    const Discipline* discipline = module ? module->nodeDiscipline(port) : nullptr;
    if (deprecated_ && discipline && sameAccessName(discipline->potentialAccessName(), access)) {
        if (context())
            warnOrStrictErrorAtName(
                context(), portName_, VLX_MSG(VoltageAccessWillAlways), access, port, port);
        return;
    }
    int kind = owner ? owner->getSymbolKind(port) : 0;
    if (kind == 1) {
        if (index_) raiseCompileError(location(), VLX_MSG(IllegalUseArrayIndex), port);
    } else if (kind == 2) {
        if (!index_) raiseCompileError(location(), VLX_MSG(MissingVectorIndex), port);
        index_->bindInModule(scope, owner);
        if (!index_->isStatic())
            raiseCompileError(location(), VLX_MSG(VectorAccessIndexInvariant), port);
    } else {
        raiseCompileError(location(), VLX_MSG(AttemptAccessFlowNon), port);
    }
    if (!discipline) raiseCompileError(location(), VLX_MSG(AttemptAccessPortUnspecified), port);
    if (!sameAccessName(discipline->flowAccessName(), access))
        raiseCompileError(location(), VLX_MSG(AccessSpecifierDoesNot), access);
    const char* element = module->encodeVectorElementName(portName_, index_.get(), location());
    elementName_ = element ? element : "";
    portBranch_ = module->getPortBranch(element, location());
    branchName_ = "_pb_" + elementName_;
    if (portBranch_) {
        portBranch_->noteFlowProbe(scope);
        portBranch_->addPotentialContribution(scope, nullptr);
    }
}

GenericExpr* PortValue::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> index(cloneExprWith(index_.get(), map));
    return new PortValue(context(), accessName_, portName_, index.release(), location(), parent());
}

} // namespace VLX
