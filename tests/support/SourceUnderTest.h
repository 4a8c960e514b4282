// Verilog-A sources under test: the discipline prelude most of them start with, and a source
// parsed in a session of its own, its modules either as the grammar built their items or
// finished at `endmodule` (declared, checked, their C text written).
#pragma once

#include "../lexer/ScannerTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/ModuleRep.h"

class AmsConfig;
class CompilerSettings;
class ParseContext;

namespace testsupport {

// The natures V_n (access V) and I_n (access I) and the discipline electrical over them, on one
// line that ends with a line end.
const char* electricalPrelude();

// The module m(a, b) with inout electrical ports a and b around the body.
std::string twoPortModule(const std::string& body);

// A source written as "a.va" into a directory of its own and parsed in a session of its own
// under the options; the adjusting function, when given, changes the session's settings before
// the parse.
class SourceUnderTest {
public:
    // How far each module gets: its items kept as the grammar built them, or finished at
    // `endmodule`.
    enum Stage { ParsedItems, FinishedModule };

    SourceUnderTest(const std::string& source, Stage stage, std::vector<std::string> options = {},
        const std::function<void(CompilerSettings&)>& adjust = nullptr);
    SourceUnderTest(const SourceUnderTest&) = delete;
    SourceUnderTest& operator=(const SourceUnderTest&) = delete;

    scannertest::TempDir dir;
    std::unique_ptr<scannertest::ScanSession> session;
    // The first line of the error the parse raised, "parse failed" when it gave up without one,
    // or "".
    std::string error;
    // The whole text of the error the parse raised, or "".
    std::string fullError;
    // The file's module when it made exactly one; none otherwise.
    VLX::ModuleRep* module = nullptr;
};

// A module m(p, q) around the body, its items as the grammar built them.
struct ParsedModule : SourceUnderTest {
    explicit ParsedModule(const std::string& body, std::vector<std::string> options = {});
    // The item at the index; none past the end.
    VLX::GramModuleItem* item(size_t index) const;
    ParseContext* context();
};

// The body in the module m(a, b) of twoPortModule after the prelude, finished at `endmodule`:
// the module with its C text, or the first line of the error. The configuration function, when
// given, fills a configuration that the settings then take.
struct CompiledModule : SourceUnderTest {
    explicit CompiledModule(const std::string& body, std::vector<std::string> options = {},
        const std::function<void(AmsConfig&)>& configure = nullptr);
};

} // namespace testsupport
