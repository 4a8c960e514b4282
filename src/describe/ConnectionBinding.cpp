// Binding child connections in a module's view and making the implicit connection nets.
#include "describe/ConnectionBinding.h"

#include <algorithm>
#include <vector>

namespace VLX {

namespace {

constexpr int kInternalScalarNode = 8;
constexpr int kInternalVectorNametag = 9;

bool isBindingParameterKind(int kind)
{
    return kind >= 20 && kind <= 24;
}

// The symbol of the key, entered in key order with the kind when the module has none yet.
SymbolView& defineSymbol(ModuleView& module, const std::string& key, int kind)
{
    auto place = std::lower_bound(module.symbols.begin(), module.symbols.end(), key,
        [](const SymbolView& symbol, const std::string& name) { return symbol.key < name; });
    if (place != module.symbols.end() && place->key == key) return *place;
    SymbolView symbol;
    symbol.key = key;
    symbol.hierarchicalName = key;
    symbol.kind = kind;
    return *module.symbols.insert(place, std::move(symbol));
}

void bindConnectionTerm(ModuleView& module, ConnTermView& term)
{
    if (term.netName.empty() || term.hasOomr) return;
    const SymbolView* existing = module.findSymbol(term.netName);
    if (existing && isBindingParameterKind(existing->kind)) {
        // A parameter passed to a port is a value, not a net.
        term.netName.clear();
        term.hasExpression = true;
        return;
    }
    // An undeclared name becomes a node of the module.
    defineSymbol(module, term.netName, kInternalScalarNode).childRef = true;
    // A compiled module's own binding has marked a connected vector element already; the view
    // marks the net by its name.
}

void bindConcatenation(ModuleView& module, ConcatView& concatenation)
{
    if (concatenation.inner) bindConcatenation(module, *concatenation.inner);
    for (ConcatElementView& element : concatenation.elements) {
        if (element.nested)
            bindConcatenation(module, *element.nested);
        else
            bindConnectionTerm(module, element.term);
    }
}

} // namespace

std::string implicitConnectionNetName(const std::string& childCName, std::size_t position)
{
    return "__CC_" + childCName + "_" + std::to_string(position);
}

void bindChildConnections(ModuleView& module)
{
    std::vector<std::size_t> order(module.children.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&module](std::size_t a, std::size_t b) {
        return module.children[a].instanceName < module.children[b].instanceName;
    });

    for (std::size_t index : order) {
        ChildView& child = module.children[index];
        std::vector<ConnTermView>* terms = child.hasOrderedTerms ? &child.orderedTerms
            : child.hasNamedTerms                                ? &child.namedTerms
                                                                 : nullptr;
        if (!terms) continue;
        for (std::size_t p = 0; p < terms->size(); ++p) {
            ConnTermView& term = (*terms)[p];
            if (term.concatenation) {
                term.netName = implicitConnectionNetName(child.cName, p);
                SymbolView& net = defineSymbol(module, term.netName, kInternalVectorNametag);
                net.connection = term.concatenation;
                bindConcatenation(module, *term.concatenation);
            } else {
                bindConnectionTerm(module, term);
            }
        }
    }
}

} // namespace VLX
