// A Verilog-A source compiled through the end of its module, with the settings adjusted before
// the parse: the module with its C text, or the first line of the error.
#pragma once

#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/AmsConfig.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace codegentest {

inline const char* disciplinesText()
{
    return testsupport::electricalPrelude();
}

// The body goes into "module m(a, b);" with electrical ports a and b.
struct CompiledSource : testsupport::CompiledModule {
    using CompiledModule::CompiledModule;
    ParseContext& context() { return session->context("a.va"); }
};

using testsupport::contains;

inline size_t countOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The C storage text of the module's symbol.
inline std::string storage(VLX::ModuleRep& module, const char* name)
{
    return module.getMangledSymbolName(name, nullptr);
}

} // namespace codegentest
