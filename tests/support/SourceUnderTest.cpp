// The sources under test of the test programs (see SourceUnderTest.h).
#include "SourceUnderTest.h"

#include "RaisedError.h"
#include "TextLines.h"
#include "config/AmsConfig.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "module/Design.h"
#include "parser/GramAttribute.h"
#include "parser/GramModuleItem.h"
#include "parser/ParseContext.h"

namespace testsupport {

namespace {

// The settings adjustment that takes the configuration the function fills; none without one.
std::function<void(CompilerSettings&)> fromConfiguration(
    const std::function<void(AmsConfig&)>& configure)
{
    // An empty function must come back as null, since the SourceUnderTest constructor tests the
    // adjustment before calling it. A lambda around an empty function would pass that test and
    // then throw std::bad_function_call.
    if (!configure) return nullptr;
    // The function is captured by value, so the adjustment does not depend on how long the
    // caller's argument lives.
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

const char* continuousElectricalPrelude()
{
    return "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
           "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
           "discipline electrical; potential V_n; flow I_n; domain continuous; enddiscipline\n";
}

std::string twoPortModule(const std::string& body)
{
    return "module m(a, b);\ninout a, b;\nelectrical a, b;\n" + body + "\nendmodule\n";
}

// adjusted() returns a reference to the temporary setup, which lives until the delegated
// constructor has finished.
SourceUnderTest::SourceUnderTest(const std::string& source, Stage stage,
    std::vector<std::string> options, const std::function<void(CompilerSettings&)>& adjust)
    : SourceUnderTest(source, stage, SourceSetup(std::move(options)).adjusted(adjust))
{
}

SourceUnderTest::SourceUnderTest(const std::string& source, Stage stage, const SourceSetup& setup)
    : file(setup.file)
{
    // Both files are written before the session is built on the directory, so they exist for
    // whatever it reads there.
    dir.write(file, source);
    if (!setup.configuration.empty()) dir.write("home/ams.cfg", setup.configuration);
    session = std::make_unique<scannertest::ScanSession>(dir, setup.options);
    // The adjustment runs after the session has been made from the option words and before the
    // context is requested, so it has the last say on a setting that both change.
    if (setup.adjust) setup.adjust(session->session().options().settings());
    // GoogleTest allows one capture per stream at a time, so a caller that keeps the printed text
    // must not be capturing already.
    if (setup.keepPrinted) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    // Getting the context is inside the try as well, so a compile error raised there is recorded
    // like one from the parse.
    try {
        ParseContext& parsing = session->context(file);
        if (stage == ParsedItems) parsing.setKeepParsedItems(true);
        // A nonzero result without an exception sets only error; fullError and errorId stay empty.
        if (parsing.parse() != 0) error = "parse failed";
    } catch (const VLX::CompilerError& e) {
        fullError = e.what();
        error = firstLine(fullError);
        if (e.entry() != nullptr) errorId = e.entry()->id;
    }
    if (setup.keepPrinted) {
        printed = testing::internal::GetCapturedStdout();
        printed += testing::internal::GetCapturedStderr();
    }
    // The modules are read after a failed parse too, so module can be set while error is not
    // empty; AttributeCalls therefore checks both. With two modules, module stays null and
    // lastModule is the second.
    const auto& modules = session->unit().design()->modules();
    if (modules.size() == 1) module = const_cast<VLX::ModuleRep*>(modules[0]);
    if (!modules.empty()) lastModule = const_cast<VLX::ModuleRep*>(modules.back());
}

std::string parseError(scannertest::ScanSession& session, const std::string& file, bool keepItems)
{
    // The session belongs to the caller, so several files can be parsed in one session. Unlike
    // SourceUnderTest::error, the answer is the whole message, not its first line.
    try {
        ParseContext& context = session.context(file);
        if (keepItems) context.setKeepParsedItems(true);
        int result = context.parse();
        if (result != 0) return "parse result " + std::to_string(result);
    } catch (const VLX::CompilerError& error) {
        return error.what();
    }
    return "";
}

std::string attributeList(const std::vector<std::string>& expressions)
{
    std::string list;
    // Only the first entry goes without a comma: {"1+2", "x"} gives "v0 = 1+2, v1 = x", and no
    // expressions give "".
    for (size_t i = 0; i < expressions.size(); ++i)
        list += (i ? ", v" : "v") + std::to_string(i) + " = " + expressions[i];
    return list;
}

AttributeCalls::AttributeCalls(const std::string& source, const SourceSetup& setup)
    : source_(source, SourceUnderTest::FinishedModule, setup)
{
    // After an error, or with no or several modules, the nodes stay empty and node() answers null.
    if (!source_.error.empty() || source_.module == nullptr) return;
    for (const auto& attribute : source_.module->attributes()) nodes_.push_back(attribute->value());
}

std::string AttributeCalls::bind(size_t i)
{
    // The index must be below nodeCount(), because node(i) is null beyond it and is dereferenced
    // here.
    return errorOf([&] { node(i)->bindInModule(nullptr, module()); });
}

ParsedModule::ParsedModule(const std::string& body, std::vector<std::string> options)
    : SourceUnderTest("module m(p, q);\n" + body + "\nendmodule\n", ParsedItems, std::move(options))
{
}

VLX::GramModuleItem* ParsedModule::item(size_t index) const
{
    // The tests run from left to right, each guarding the next: first the module, then its item
    // list, then the index.
    if (module == nullptr || module->items() == nullptr || module->items()->size() <= index)
        return nullptr;
    return static_cast<VLX::GramModuleItem*>((*module->items())[index]);
}

ParseContext* ParsedModule::context()
{
    // This is the default file name of SourceSetup, which the ParsedModule constructor leaves as
    // it is; the two must stay the same.
    return &session->context("a.va");
}

CompiledModule::CompiledModule(const std::string& body, std::vector<std::string> options,
    const std::function<void(AmsConfig&)>& configure)
    : SourceUnderTest(std::string(electricalPrelude()) + twoPortModule(body), FinishedModule,
          std::move(options), fromConfiguration(configure))
{
}

} // namespace testsupport
