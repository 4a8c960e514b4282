// Child instances of a module, and the binding of their port connections in the module: the
// nets the connections name, the nets that stand for concatenations and the out-of-module nets.
#include "module/ChildInstance.h"

#include <string>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/SelectList.h"
#include "module/ModuleInstanceRecords.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

bool isParameterSymbol(const Symbol* symbol)
{
    return symbol && symbol->kind() >= 20 && symbol->kind() <= 24;
}

void bindExpression(GenericExpr* expression, ModuleRep& module)
{
    if (expression) expression->bindInModule(nullptr, &module);
}

// The two bounds of a selection that ends with a range; none for an index selection.
void rangeBounds(const SelectList* selection, GenericExpr*& first, GenericExpr*& second)
{
    first = second = nullptr;
    if (!selection || selection->flags() == 0 || selection->size() < 2) return;
    const ExprList& elements = *selection->indices();
    first = elements[elements.size() - 2];
    second = elements[elements.size() - 1];
}

// A named net of a connection: an undeclared name becomes a node, and the net is marked as
// connected to a child; a selected element is marked on its vector or array.
void bindNet(ModuleRep& module, const char* name, const SelectList* selection)
{
    GenericExpr* first = nullptr;
    GenericExpr* second = nullptr;
    rangeBounds(selection, first, second);
    bindExpression(first, module);
    bindExpression(second, module);
    module.declareNode(name, nullptr, nullptr, nullptr);
    if (Symbol* symbol = module.findSymbol(name)) symbol->setChildRef(true);
    int connectionType = 0;
    if (!selection || selection->size() == 0) {
        // A whole array is no net: the same check as for an array with too few indices.
        module.checkPortConnection(name, selection, connectionType, false);
        return;
    }
    for (GenericExpr* element : *selection->indices()) bindExpression(element, module);
    const char* addressed = module.checkPortConnection(name, selection, connectionType, false);
    module.markConnectedNet(addressed, connectionType);
}

void bindTerm(ModuleRep& module, ConnTerm& term)
{
    const SelectList* selection = term.indexList();
    if (term.netName() && !term.netPath()) {
        // A parameter passed to a port is a value, not a net.
        if (isParameterSymbol(module.findSymbol(term.netName()))) {
            bindExpression(term.expression(), module);
            return;
        }
        bindNet(module, term.netName(), selection);
        return;
    }
    if (term.netPath()) {
        GenericExpr* first = nullptr;
        GenericExpr* second = nullptr;
        rangeBounds(selection, first, second);
        bindExpression(first, module);
        bindExpression(second, module);
        GenericExpr* index = nullptr;
        if (selection && selection->size() > 0) {
            for (GenericExpr* element : *selection->indices()) bindExpression(element, module);
            if (!(selection->size() == 2 && selection->flags() != 0))
                index = selection->indices()->front();
        }
        module.staticRangeValue(
            term.netPath(), first, second, selection ? selection->flags() : 0, index, 0, false);
    }
    // An expression used as a connection, or an empty position: nothing to bind here.
}

void bindConcatenation(ModuleRep& module, ConcatExpr& concatenation)
{
    bindExpression(concatenation.count(), module);
    if (concatenation.replicated()) bindConcatenation(module, *concatenation.replicated());
    ExprList* elements = concatenation.mutableElements();
    if (!elements) return;
    for (GenericExpr*& element : *elements) {
        if (!element) continue;
        if (auto* nested = exprAs<ConcatExpr>(element)) {
            bindConcatenation(module, *nested);
            continue;
        }
        auto* term = exprAs<ConnTerm>(element);
        if (!term) {
            // Any other element becomes a connection term of its own, made from a copy of
            // the element; making the term checks that an expression may be connected.
            SourceLocation where = element->location();
            term = new ConnTerm(module.context(), cloneExpr(element), where, where, nullptr);
            delete element;
            element = term;
        }
        bindTerm(module, *term);
    }
}

} // namespace

void ChildInstance::createImplicitConnectionNets()
{
    if (!owner || !instanceItem) return;
    ModuleRep& module = *owner;
    const InstanceEntry& entry = *instanceItem;
    if (entry.range) {
        bindExpression(entry.range->left, module);
        bindExpression(entry.range->right, module);
    }
    const ConnTermList* terms = entry.ordered ? entry.ordered.get()
        : entry.named                         ? &entry.named->terms
                                              : nullptr;
    if (!terms) return;
    for (std::size_t position = 0; position < terms->size(); ++position) {
        ConnTerm* term = (*terms)[position].get();
        if (!term) continue;
        if (ConcatExpr* concatenation = term->concatenation()) {
            // The net that stands for the concatenation; the description writes it with the
            // concatenation it stands for.
            std::string name = "__CC_" + cName + "_" + std::to_string(position);
            module.defineSymbol(name, SymbolVectorNode);
            bindConcatenation(module, *concatenation);
        } else {
            bindTerm(module, *term);
        }
    }
}

} // namespace VLX
