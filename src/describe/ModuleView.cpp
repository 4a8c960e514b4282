// Gathering the view of a module under compilation from the module and its parse context.
#include "describe/ModuleView.h"

#include <filesystem>
#include <system_error>

#include "config/AmsConfig.h"
#include "describe/ConnectionBinding.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace VLX {

int ModuleView::givenFlagIndex(const std::string& parameter) const
{
    auto found = paramIndex.find(parameter);
    return found == paramIndex.end() ? -1 : found->second;
}

const SymbolView* ModuleView::findSymbol(const std::string& key) const
{
    for (const SymbolView& symbol : symbols)
        if (symbol.key == key) return &symbol;
    return nullptr;
}

SymbolView* ModuleView::findSymbol(const std::string& key)
{
    for (SymbolView& symbol : symbols)
        if (symbol.key == key) return &symbol;
    return nullptr;
}

ModuleView ModuleView::ofModule(const ModuleRep& module)
{
    ModuleView view;
    view.name = module.name() ? module.name() : "";
    view.cName = module.cName();
    view.sourcePath = module.sourcePath();
    if (module.context() != nullptr) view.startDirectory = module.context()->startDirectory();
    if (view.startDirectory.empty()) {
        std::error_code error;
        view.startDirectory = std::filesystem::current_path(error).string();
    }
    view.fileKind = static_cast<int>(AmsConfig::global().fileKind(view.sourcePath));
    view.attributes = module.attributes();
    view.items = module.items();
    for (const ChildInstance* child : module.childInstances())
        view.masterNames.insert(child->masterName);

    view.context = module.context();
    // seam: the module's variant code, has-compiled-code and port-declaration header flags,
    // allocation counts, declaration list, parameter index, array-bound and alias tables,
    // out-of-module reference registries, defparam queue, generate and structural parameter
    // sets, structural expressions, analog-block text, port list, port directions, vector
    // ranges, symbol table, enumeration counts, array dimensions, symbol attributes, branch,
    // shorted-node, ground, discipline and port-branch tables, external connection list,
    // net-discipline queue, analog functions, bound child connections and statement attributes
    // arrive with the module's own code; until then the view holds none of them (zero flags and
    // counts, empty tables, no analog block, no children).
    bindChildConnections(view);
    return view;
}

} // namespace VLX
