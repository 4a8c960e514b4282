// The sources under test of the test programs (see SourceUnderTest.h).
#include "SourceUnderTest.h"

#include "TextLines.h"
#include "config/AmsConfig.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "module/Design.h"
#include "parser/ParseContext.h"

namespace testsupport {

namespace {

// The settings adjustment that takes the configuration the function fills; none without one.
std::function<void(CompilerSettings&)> fromConfiguration(
    const std::function<void(AmsConfig&)>& configure)
{
    if (!configure) return nullptr;
    return [configure](CompilerSettings& settings) {
        AmsConfig config;
        configure(config);
        settings.fromConfiguration(config);
    };
}

} // namespace

const char* electricalPrelude()
{
    return "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
           "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
           "discipline electrical; potential V_n; flow I_n; enddiscipline\n";
}

std::string twoPortModule(const std::string& body)
{
    return "module m(a, b);\ninout a, b;\nelectrical a, b;\n" + body + "\nendmodule\n";
}

SourceUnderTest::SourceUnderTest(const std::string& source, Stage stage,
    std::vector<std::string> options, const std::function<void(CompilerSettings&)>& adjust)
{
    dir.write("a.va", source);
    session = std::make_unique<scannertest::ScanSession>(dir, std::move(options));
    if (adjust) adjust(session->session().options().settings());
    try {
        ParseContext& parsing = session->context("a.va");
        if (stage == ParsedItems) parsing.setKeepParsedItems(true);
        if (parsing.parse() != 0) error = "parse failed";
    } catch (const VLX::CompilerError& e) {
        fullError = e.what();
        error = firstLine(fullError);
    }
    const auto& modules = session->unit().design()->modules();
    if (modules.size() == 1) module = const_cast<VLX::ModuleRep*>(modules[0]);
}

ParsedModule::ParsedModule(const std::string& body, std::vector<std::string> options)
    : SourceUnderTest("module m(p, q);\n" + body + "\nendmodule\n", ParsedItems, std::move(options))
{
}

VLX::GramModuleItem* ParsedModule::item(size_t index) const
{
    if (module == nullptr || module->items() == nullptr || module->items()->size() <= index)
        return nullptr;
    return (*module->items())[index];
}

ParseContext* ParsedModule::context()
{
    return &session->context("a.va");
}

CompiledModule::CompiledModule(const std::string& body, std::vector<std::string> options,
    const std::function<void(AmsConfig&)>& configure)
    : SourceUnderTest(std::string(electricalPrelude()) + twoPortModule(body), FinishedModule,
          std::move(options), fromConfiguration(configure))
{
}

} // namespace testsupport
