// How a ddx operator binds in a module: the check of its with-respect-to node or branch, the
// probe of that access, and the module's stack of enclosing ddx operators around its operand.
#include <cstring>
#include <memory>

#include "ast/expr/AccessExpr.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Access names are interned texts: compare their characters; a missing name matches nothing.
bool sameDdxAccessName(const char* name, const char* access)
{
    return name != nullptr && access != nullptr && std::strcmp(name, access) == 0;
}

} // namespace

void ddxOp::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = &moduleAtStage(dynamic_cast<ModuleRep*>(owner), ModuleStage::items,
        "the binding of a ddx operator", location());
    if (!reference_ || !reference_->first)
        raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    flag_ = scope && scope->inCompactModelOpBlock();

    const NetRef& node = *reference_->first;
    const char* nodeName = node.name ? node.name : "";
    const char* access = reference_->accessName ? reference_->accessName : "";
    int kind = module->getSymbolKind(nodeName);
    bool accessOk = false;
    if (kind == 1 || kind == 8) {
        const Discipline* discipline = module->nodeDiscipline(nodeName);
        accessOk = discipline &&
            (sameDdxAccessName(discipline->potentialAccessName(), access) ||
                sameDdxAccessName(discipline->flowAccessName(), access));
    } else if (kind == 6) {
        Branch* branch = module->resolveAccess(nodeName, location());
        accessOk = branch && branch->accessKind(access) != 0;
    } else if (kind == 2 || kind == 9) {
        raiseCompileError(location(), VLX_MSG(VectorStateVariablesNot));
    } else {
        raiseCompileError(location(), VLX_MSG(NotValidStateVariable), nodeName);
    }
    if (!accessOk)
        raiseErrorAtName(context(), node.name, VLX_MSG(InvalidAccessSpecifierDdx), access);

    index_ = module->pushDdxScope(this);
    struct PopScope {
        ModuleRep* module;
        ~PopScope()
        {
            if (module) module->popDdxScope();
        }
    } pop {module};
    // The access of the with-respect-to pair records its probe on the branch.
    NetRef net(node.name, cloneExpr(node.index), node.path);
    std::unique_ptr<GenericExpr> probe(makeAccessExpr(
        context(), reference_->accessName, &net, nullptr, owner,
        [this] { return context() ? context()->newNameList() : nullptr; }, location()));
    probe->bindInModule(scope, owner);
    operand_->bindInModule(scope, owner);
    probe.reset();
    module->popDdxScope();
    pop.module = nullptr;
    enclosing_ = module->currentDdxScope();
}

} // namespace VLX
