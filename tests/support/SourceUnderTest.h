// Verilog-A sources under test: the discipline prelude most of them start with, a source
// parsed in a session of its own, its modules either as the grammar built their items or
// finished at `endmodule` (declared, checked, their C text written), and expressions under test
// as the attribute values of a module.
#pragma once

#include "../lexer/ScannerTestSupport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

class AmsConfig;
class CompilerSettings;
class ParseContext;

namespace VLX {
class GenericExpr;
}

namespace testsupport {

// The natures V_n (access V) and I_n (access I) and the discipline electrical over them, on one
// line that ends with a line end.
const char* electricalPrelude();
// The same natures and discipline, the discipline's domain said: continuous.
const char* continuousElectricalPrelude();

// The module m(a, b) with inout electrical ports a and b around the body.
std::string twoPortModule(const std::string& body);

// How a source under test is set up besides its text: the words of the command line, the name
// of the file it is written to, the text of the installation's "ams.cfg" (none when empty), a
// function that changes the session's settings before the parse, and whether what the parse
// prints on the standard streams is kept instead of shown.
struct SourceSetup {
    explicit SourceSetup(std::vector<std::string> words = {}) : options(std::move(words)) { }
    SourceSetup& inFile(std::string name)
    {
        file = std::move(name);
        return *this;
    }
    SourceSetup& withConfiguration(std::string text)
    {
        configuration = std::move(text);
        return *this;
    }
    SourceSetup& adjusted(std::function<void(CompilerSettings&)> function)
    {
        adjust = std::move(function);
        return *this;
    }
    SourceSetup& keepingPrinted()
    {
        keepPrinted = true;
        return *this;
    }

    std::vector<std::string> options;
    std::string file = "a.va";
    std::string configuration;
    std::function<void(CompilerSettings&)> adjust;
    bool keepPrinted = false;
};

// A source written into a directory of its own and parsed in a session of its own as the setup
// says; by default as "a.va" under the options, the adjusting function, when given, changing the
// session's settings before the parse.
class SourceUnderTest {
public:
    // How far each module gets: its items kept as the grammar built them, or finished at
    // `endmodule`.
    enum Stage { ParsedItems, FinishedModule };

    SourceUnderTest(const std::string& source, Stage stage, std::vector<std::string> options = {},
        const std::function<void(CompilerSettings&)>& adjust = nullptr);
    SourceUnderTest(const std::string& source, Stage stage, const SourceSetup& setup);
    SourceUnderTest(const SourceUnderTest&) = delete;
    SourceUnderTest& operator=(const SourceUnderTest&) = delete;

    scannertest::TempDir dir;
    std::unique_ptr<scannertest::ScanSession> session;
    // The name of the source's file in the directory.
    std::string file;
    // The first line of the error the parse raised, "parse failed" when it gave up without one,
    // or "".
    std::string error;
    // The whole text of the error the parse raised, or "".
    std::string fullError;
    // The catalogue id of the error the parse raised; none without one.
    std::optional<MessageId> errorId;
    // What the parse printed on the standard output and then the standard error, when the setup
    // keeps it.
    std::string printed;
    // The file's module when it made exactly one; none otherwise.
    VLX::ModuleRep* module = nullptr;
    // The last module the file made; none when it made none.
    VLX::ModuleRep* lastModule = nullptr;
};

// The text of the compile error that parsing the file of the session raises, "parse result <n>"
// when the parse gives up without one, or "" when it parses; with keepItems the items stay as
// the grammar built them.
std::string parseError(
    scannertest::ScanSession& session, const std::string& file, bool keepItems = false);

// "v0 = <e0>, v1 = <e1>, ...": the expressions as the values of the attributes v0, v1 ...
std::string attributeList(const std::vector<std::string>& expressions);

// Expressions under test as the attribute values of a module: the source is parsed and its
// modules finished as the setup says, and when that raises no error and makes one module, that
// module's attribute values are the nodes, in order.
class AttributeCalls {
public:
    AttributeCalls(const std::string& source, const SourceSetup& setup);

    VLX::GenericExpr* node(size_t i = 0) const { return i < nodes_.size() ? nodes_[i] : nullptr; }
    size_t nodeCount() const { return nodes_.size(); }
    // The module of the nodes; none after an error.
    VLX::ModuleRep* module() const { return source_.error.empty() ? source_.module : nullptr; }
    const std::string& error() const { return source_.error; }
    SourceUnderTest& source() { return source_; }

    // Binds the node in the module; the first line of the error that raises, or "".
    std::string bind(size_t i = 0);

private:
    SourceUnderTest source_;
    std::vector<VLX::GenericExpr*> nodes_;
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
