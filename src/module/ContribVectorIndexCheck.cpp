// The index checks of vector nets in contributions, against the kinds of the module's symbols.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

bool isVectorKind(int kind)
{
    return kind == SymbolVectorPort || kind == SymbolVectorBranch || kind == SymbolVectorNode;
}

bool hasOutOfModulePath(const ContribNet& net)
{
    return net.path != nullptr && net.path->size() > 1;
}

} // namespace

void BranchContribStmnt::checkVectorIndices(ModuleRep* module)
{
    if (module == nullptr) return;
    // A vector must be indexed by a genvar expression; anything else may not be indexed.
    auto checkNet = [&](const ContribNet& net, bool vector) {
        if (vector) {
            if (net.index == nullptr)
                raiseErrorAtName(context(), net.name, VLX_MSG(MissingVectorIndex), net.name);
            net.index->bindInModule(this, module);
            if (!net.index->isGenvarExpression())
                raiseErrorAtName(context(), net.name, VLX_MSG(VectorAccessIndexGenvar), net.name);
        } else if (net.index != nullptr) {
            raiseErrorAtName(context(), net.name, VLX_MSG(IllegalAccess), net.name);
        }
    };
    // A net named by an out-of-module path carries the subscript of its reference, which the
    // contribution check registers.
    const bool firstLocal = first_.name != nullptr && !hasOutOfModulePath(first_);
    const int firstKind = firstLocal ? module->getSymbolKind(first_.name) : 0;
    if (firstLocal) checkNet(first_, isVectorKind(firstKind));
    if (second_.name == nullptr || hasOutOfModulePath(second_)) return;
    const int secondKind = module->getSymbolKind(second_.name);
    checkNet(second_,
        secondKind == SymbolVectorNode || secondKind == SymbolVectorPort ||
            firstKind == SymbolVectorBranch);
}

} // namespace VLX
