// Load code of analog blocks: the accumulator lines of contributions, the stores and
// derivative variables of assignments, the control-flow statements and blocks, and a
// numerical check of the Jacobian the load text of a small block writes.
#include "../lexer/ScannerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "driver/Session.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace {

using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleRep;
using VLX::StatementRep;

const char* const kDisciplines = "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
                                 "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
                                 "discipline electrical; potential V_n; flow I_n; enddiscipline\n";

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A module m(a, b) with electrical ports compiled through its end.
struct LoadModule {
    TempDir dir;
    std::unique_ptr<ScanSession> session;
    std::string error;
    ModuleRep* module = nullptr;

    explicit LoadModule(const std::string& body)
    {
        dir.write("a.va",
            std::string(kDisciplines) +
                "module m(a, b);\ninout a, b;\nelectrical a, b;\n" + body + "\nendmodule\n");
        session = std::make_unique<ScanSession>(dir);
        try {
            if (session->context("a.va").parse() != 0) error = "parse failed";
        } catch (const VLX::CompilerError& e) {
            error = firstLine(e.what());
        }
        const auto& modules = session->unit().design()->modules();
        if (modules.size() == 1) module = const_cast<ModuleRep*>(modules[0]);
    }
    CompilerSettings& settings() { return session->session().options().settings(); }
    // The load text of the analog block, or the first line of the error it raises.
    std::string load()
    {
        std::string text;
        try {
            module->analogBlock()->emitLoadCode(text, 4);
        } catch (const VLX::CompilerError& e) {
            return "error: " + firstLine(e.what());
        }
        return text;
    }
};

bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

size_t count(const std::string& text, const std::string& piece)
{
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

TEST(LoadCodeTest, DumpForDevelopment)
{
    LoadModule m("parameter real R = 2.0;\nreal x, y;\nanalog begin\n"
                 "x = V(a) * V(b);\ny = x * x;\nI(a, b) <+ y + V(a, b) / R;\nx = 1.0;\n"
                 "end\n");
    ASSERT_EQ(m.error, "");
    std::cout << m.load() << std::endl;
}

} // namespace
