// A module under test: a session with the given options, a parse context for a file of the
// given name and a module created in it, with the standard disciplines filed in the design.
#pragma once

#include "../lexer/ScannerTestSupport.h"
#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"
#include "parser/ParseContext.h"

namespace moduletest {

using scannertest::ScanSession;
using scannertest::TempDir;

class ModuleUnderTest {
public:
    // A configuration text, when given, is the installation's "ams.cfg" of the session.
    explicit ModuleUnderTest(std::vector<std::string> options = {},
        const std::string& fileName = "a.va", const std::string& moduleName = "m",
        const std::string& configuration = "")
        : session_(withConfiguration(dir_, configuration), std::move(options))
    {
        // Disciplines come from a parsed source so that they carry their domains.
        dir_.write("disc.vams",
            "discipline electrical; domain continuous; enddiscipline\n"
            "discipline thermal; domain continuous; enddiscipline\n"
            "discipline logic; domain discrete; enddiscipline\n"
            // Disciplines with access functions, for branch accesses.
            "nature Volt; units = \"V\"; access = V; abstol = 1e-6; endnature\n"
            "nature Amp; units = \"A\"; access = I; abstol = 1e-12; endnature\n"
            "nature Temp; units = \"K\"; access = Temp; abstol = 1e-4; endnature\n"
            "nature Pwr; units = \"W\"; access = Pwr; abstol = 1e-9; endnature\n"
            "discipline el; potential Volt; flow Amp; enddiscipline\n"
            "discipline th; potential Temp; flow Pwr; enddiscipline\n");
        session_.context("disc.vams").parse();
        dir_.write(fileName, "");
        context_ = &session_.context(fileName);
        module_ = std::make_unique<VLX::ModuleRep>(context_,
            session_.unit().design()->internString(moduleName), nullptr, SourceLocation());
    }

    VLX::ModuleRep& module() { return *module_; }
    VLX::ModuleRep* operator->() { return module_.get(); }
    ScanSession& session() { return session_; }
    ParseContext& context() { return *context_; }
    // A second module in the same run.
    std::unique_ptr<VLX::ModuleRep> another(const std::string& name)
    {
        return std::make_unique<VLX::ModuleRep>(
            context_, session_.unit().design()->internString(name), nullptr, SourceLocation());
    }

private:
    static const TempDir& withConfiguration(const TempDir& dir, const std::string& text)
    {
        if (!text.empty()) dir.write("home/ams.cfg", text);
        return dir;
    }

    TempDir dir_;
    ScanSession session_;
    ParseContext* context_ = nullptr;
    std::unique_ptr<VLX::ModuleRep> module_;
};

// A parsed source after the natures and discipline "el" (access functions V and I): the first
// line of its error, the last module it made and what the run printed on the standard streams.
struct ParsedModule : testsupport::SourceUnderTest {
    explicit ParsedModule(const std::string& source, std::vector<std::string> options = {},
        const std::string& configuration = "")
        : SourceUnderTest("nature Volt; units = \"V\"; access = V; abstol = 1e-6; endnature\n"
                          "nature Amp; units = \"A\"; access = I; abstol = 1e-12; endnature\n"
                          "discipline el; potential Volt; flow Amp; enddiscipline\n" +
                  source,
              FinishedModule,
              testsupport::SourceSetup(std::move(options))
                  .withConfiguration(configuration)
                  .keepingPrinted())
    {
        // The module under test is the last one, after the modules it instantiates.
        module = lastModule;
    }
    VLX::ModuleRep* operator->() { return module; }
};

} // namespace moduletest
