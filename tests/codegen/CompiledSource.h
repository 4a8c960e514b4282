// A Verilog-A source compiled through the end of its module, with the settings adjusted before
// the parse: the module with its C text, or the first line of the error.
#pragma once

#include "../lexer/ScannerTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/AmsConfig.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace codegentest {

inline const char* disciplinesText()
{
    return "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
           "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
           "discipline electrical; potential V_n; flow I_n; enddiscipline\n";
}

struct CompiledSource {
    scannertest::TempDir dir;
    std::unique_ptr<scannertest::ScanSession> session;
    std::string error;
    VLX::ModuleRep* module = nullptr;

    // The body goes into "module m(a, b);" with electrical ports a and b.
    explicit CompiledSource(const std::string& body, std::vector<std::string> options = {},
        const std::function<void(AmsConfig&)>& configure = nullptr)
    {
        dir.write("a.va",
            std::string(disciplinesText()) +
                "module m(a, b);\ninout a, b;\n"
                "electrical a, b;\n" +
                body + "\nendmodule\n");
        session = std::make_unique<scannertest::ScanSession>(dir, std::move(options));
        if (configure) {
            AmsConfig config;
            configure(config);
            session->session().options().settings().fromConfiguration(config);
        }
        try {
            if (session->context("a.va").parse() != 0) error = "parse failed";
        } catch (const VLX::CompilerError& e) {
            std::string text = e.what();
            error = text.substr(0, text.find('\n'));
        }
        const auto& modules = session->unit().design()->modules();
        if (modules.size() == 1) module = const_cast<VLX::ModuleRep*>(modules[0]);
    }
    ParseContext& context() { return session->context("a.va"); }
};

inline bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

inline size_t countOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

} // namespace codegentest
