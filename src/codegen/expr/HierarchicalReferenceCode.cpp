// The C text and the code of a hierarchical reference: the absolute tolerance of the flow or the
// potential of a net or a branch.
#include <cstring>

#include "ast/expr/HierarchicalReference.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

// Only the attribute abstol with the selector flow or potential gets a text; the other cases leave
// text empty and end in the error at the bottom. Selector flow on a net stored as a gives
// VLX_flowAbsTol(a).
std::string HierarchicalReference::toCText() const
{
    ModuleRep* module = enclosingModule(this);
    std::string side = selector_ ? selector_ : "";
    std::string text;
    if (module && attributeName_ && std::strcmp(attributeName_, "abstol") == 0 &&
        (side == "flow" || side == "potential")) {
        std::string prefix = "VLX_" + side + "AbsTol(";
        std::string net = netName_ ? netName_ : "";
        // A branch is looked up first; a name that is no branch, or a branch that fails the test
        // below, is tried as a symbol by its kind.
        Branch* branch = module->findBranch(net);
        if (branch && branch->branchType() == 0 && !branch->firstNode().empty()) {
            // Two named nodes a and b give VLX_MIN(VLX_flowAbsTol(a),VLX_flowAbsTol(b)) for flow.
            if (!branch->secondNode().empty())
                text = "VLX_MIN(" + prefix + storageText(*this, branch->firstNode()) + ")," +
                    prefix + storageText(*this, branch->secondNode()) + "))";
            else
                text = prefix + storageText(*this, branch->firstNode()) + ")";
        } else {
            int kind = module->getSymbolKind(net.c_str());
            // Kinds 1, 6 and 8 are read by name alone, while kinds 2 and 9 need an index to pick
            // one element.
            if (kind == 1 || kind == 6 || kind == 8) {
                text = prefix + storageText(*this, net) + ")";
            } else if ((kind == 2 || kind == 9) && index_) {
                const char* element =
                    module->encodeVectorElementName(netName_, index_.get(), location());
                text = prefix + storageText(*this, element ? element : "") + ")";
            }
        }
    }
    if (text.empty())
        raiseCompileError(
            location(), VLX_MSG(UnableResolveHierarchicalAccess), netName_ ? netName_ : "");
    return text;
}

// No temporary is taken and no code added, so nextTemporary is handed back unchanged.
CodeValue* HierarchicalReference::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

} // namespace VLX
