// The code of named blocks: the start-of-evaluation initialisation of their locals.

#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "codegen/CWriter.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Under MINIMIZE_MEMORY the locals of a named block in a module start every evaluation afresh:
// its real and integer variables that keep no value between evaluations are zeroed and its
// parameters take their values again. Memory states, strings and arrays are left alone.
void NamedBlock::emitLocalInit(std::string& text) const
{
    if (!minimizeMemorySetting(*this)) return;
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    CWriter c(text);
    std::string prefix = scopePath(" ");
    if (!prefix.empty()) prefix += " ";
    for (const char* variable : variables_) {
        const std::string key = prefix + variable;
        if (module->isMemoryState(key)) continue;
        int kind = module->getSymbolKind(key.c_str());
        if (kind == SymbolReal || kind == SymbolInteger)
            c.line({module->getMangledSymbolName(key.c_str(), nullptr), " = 0;"});
    }
    for (const auto& [name, declaration] : parameters_) {
        auto* parameter = dynamic_cast<const BaseParamDeclSpec*>(declaration.get());
        if (parameter == nullptr || parameter->initialiser() == nullptr) continue;
        const std::string key = prefix + name;
        const std::string storage = module->getMangledSymbolName(key.c_str(), nullptr);
        const std::string value = parameter->initialiser()->toCText();
        int type = parameter->declaredType();
        if (type == 0) type = parameter->initialiser()->isStringValued() ? 3 : 2;
        if (type == 3)
            c.line({"VLX_StringAssign(&(", storage, "), ", value, ", pInst);"});
        else if (type == 1 || type == 2)
            c.line({storage, " = ", value, ";"});
    }
}

} // namespace VLX
