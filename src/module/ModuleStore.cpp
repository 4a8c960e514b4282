// The symbol dump of -Xdbg-mang, which the store of a finished module writes
// (pipeline/StoreDesign.cpp).

#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleDescriber.h"
#include "module/ModuleRep.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

// Builds the dump as one string from the symbol table and leaves the writing to the caller. Each
// symbol gives three lines and a blank one, in the table's iteration order, and an empty table
// gives an empty string.
std::string ModuleRep::symbolDumpText() const
{
    std::string text;
    // Each entry is dereferenced untested, so the table must hold no null symbols.
    for (const auto& entry : symbols_) {
        const Symbol& symbol = *entry.second;
        text += symbol.key() + "  " + symbol.name() + "  " + symbol.hierarchicalName() + "  " +
            symbol.cIdentifier() + "\n";
        text += std::string("  ") + symbolKindDisplay(symbol.kind()) + ": " +
            symbolKindName(symbol.kind()) + "  DomainDef:" + std::to_string(symbol.assignState()) +
            "  NetType:" + netTypeName(symbol.netType()) + "\n";
        // The yes-or-no answers are printed as 1 or 0; digRef and hidden go out as the numbers
        // they return.
        text += "  DigID:" + symbol.digId() +
            "  anaRef:" + std::to_string(symbol.isUsed() ? 1 : 0) +
            "  digRef:" + std::to_string(symbol.digRef()) +
            "  childRef:" + std::to_string(symbol.childRef() ? 1 : 0) +
            "  event:" + std::to_string(symbol.isEventOnly() ? 1 : 0) +
            "  hidden:" + std::to_string(symbol.hidden()) + "\n\n";
    }
    return text;
}

} // namespace VLX
