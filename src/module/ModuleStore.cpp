// Storing a finished module in the work database: its structure text, and its C text with the
// registration function when the module has behaviour; the symbol dump of -Xdbg-mang.

#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "driver/Diagnostics.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleDescriber.h"
#include "module/ModuleRep.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

std::string ModuleRep::symbolDumpText() const
{
    std::string text;
    for (const auto& entry : symbols_) {
        const Symbol& symbol = *entry.second;
        text += symbol.key() + "  " + symbol.name() + "  " + symbol.hierarchicalName() + "  " +
            symbol.cIdentifier() + "\n";
        text += std::string("  ") + symbolKindDisplay(symbol.kind()) + ": " +
            symbolKindName(symbol.kind()) + "  DomainDef:" + std::to_string(symbol.assignState()) +
            "  NetType:" + netTypeName(symbol.netType()) + "\n";
        text += "  DigID:" + symbol.digId() +
            "  anaRef:" + std::to_string(symbol.isUsed() ? 1 : 0) +
            "  digRef:" + std::to_string(symbol.digRef()) +
            "  childRef:" + std::to_string(symbol.childRef() ? 1 : 0) +
            "  event:" + std::to_string(symbol.isEventOnly() ? 1 : 0) +
            "  hidden:" + std::to_string(symbol.hidden()) + "\n\n";
    }
    return text;
}

void ModuleRep::store(WorkDatabase& database, const ModuleDescriber& describer)
{
    const CompilerSettings* settings = runSettings();
    if (settings && settings->debugMangling())
        Diagnostics::toOutput(symbolDumpText(), false);
    // The structure text tells the simulator where the C text reads the model parameters: on
    // the model only for a module that may use the compact-model optimisations.
    std::string structure = describer.structureText(*this, checkCompactModelEligibility());
    const std::string moduleName = name() ? name() : "";
    // The database error is on standard error already; the file must not count as compiled
    // without this module.
    auto stored = [&](const char* code) {
        if (database.insertModule(fileId(), moduleName, structure, code) < 0)
            raiseErrorAtName(
                context(), name(), VLX_MSG(UnableStoreWorkDatabase), "module", moduleName.c_str());
    };
    if (!hasBehaviour()) {
        stored(nullptr);
        return;
    }
    useRegisteredCText(stored);
}

} // namespace VLX
