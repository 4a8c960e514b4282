// The module's C text frame: the header and body starts, the soft-exponential limit line, the
// child-name table, the pass-driven emission, storing, and the C file compiled with the
// runtime stand-in.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDirectory.h"
#include "../support/ChildProcess.h"
#include "../support/RaisedError.h"
#include "GoldenText.h"
#include "codegen/ModePassDriver.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "config/AmsConfig.h"
#include "describe/ModuleDescriptions.h"
#include "driver/ground/CompilerSettings.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "workdb/WorkDatabase.h"

namespace module_text_test {

namespace {

using codegentest::expectMatchesGolden;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

// The C name is set by hand because it becomes part of the emitted identifiers: with _module1 the
// text has _module1_staticCheck. The expected texts in these tests depend on it.
std::unique_ptr<ModuleRep> makeModule(const char* name, const char* cName)
{
    auto module = std::make_unique<ModuleRep>(nullptr, name, nullptr, SourceLocation());
    module->setCName(cName);
    return module;
}

// The values go through a configuration, as a real run's do, so the conversion into compiler
// settings is exercised along with the text. Everything not passed in keeps its default.
CompilerSettings settingsWith(double maxSoftExpArg, bool minimizeMemory = false)
{
    AmsConfig config;
    config.maxSoftExpArg = maxSoftExpArg;
    config.minimizeMemory = minimizeMemory;
    CompilerSettings settings;
    settings.fromConfiguration(config);
    return settings;
}

// A text shorter than the prefix gives false without an exception, since compare stops at the end
// of the text and reports a difference.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Kept as one string so that a single comparison checks the wording and the order together. The
// names contain _module1, so a test using it must give its module that C name.
const std::string kPrototypes =
    "static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n"
    "static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n"
    "static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);\n"
    "static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);\n"
    "static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);\n"
    "static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);\n";

// The comparison includes the two line breaks before the first prototype, but leaves open what
// follows the last one.
TEST(ModuleTextTest, HeaderStartsWithTheSixPrototypesInOrder)
{
    auto module = makeModule("res", "_module1");
    std::string header = ModuleCodeGen(*module).genHeaderPart(settingsWith(0));
    EXPECT_TRUE(startsWith(header, "\n\n" + kPrototypes)) << header;
}

// Zero and negative settings are tested beside positive ones because the line depends on the sign,
// not on whether a value was given.
TEST(ModuleTextTest, SoftExponentialLimitLineOnlyForPositiveSetting)
{
    // The line, with exp of the setting, for 80 and 0.5; none for 0 and -3.
    for (double limit : {80.0, 0.5, 0.0, -3.0}) {
        auto module = makeModule("res", "_module1");
        // The stream's spelling of the number names the expected file: 80 gives setting80, 0.5
        // gives setting0.5 and -3 gives setting-3.
        std::ostringstream setting;
        setting << "setting" << limit;
        expectMatchesGolden(
            ModuleCodeGen(*module).genHeaderPart(settingsWith(limit)), setting.str());
    }
    // A setting past the double range: infinity in its C spelling.
    auto module = makeModule("res", "_module1");
    // A double overflows in exp just below an argument of 710, so 1000 yields infinity, which
    // printed as a plain number would not be valid C.
    expectMatchesGolden(ModuleCodeGen(*module).genHeaderPart(settingsWith(1000)), "setting1000");
    // 32 significant digits in the shorter notation, as a stream prints them.
    char value[64];
    // The value is about 5.54e34, so its exponent 34 is not below the precision of 32 and %g
    // changes to the notation with an exponent. That is why e+34 is expected below.
    std::snprintf(value, sizeof value, "%.32g", std::exp(80.0));
    // Twenty characters are the leading digit, the point and eighteen further digits, enough to
    // show that the value is not cut to a short precision.
    EXPECT_EQ(std::string(value).substr(0, 20), "5.540622384393509834");
    EXPECT_NE(std::string(value).find("e+34"), std::string::npos);
}

// A module without children still gets its table, holding just the terminating 0, so that code
// walking it finds an end at once.
TEST(ModuleTextTest, BodyStartsWithTheChildNameTable)
{
    auto module = makeModule("res", "_module1");
    // The generator is a named object here because its state is read after the body has been
    // written; a temporary would be gone by then.
    ModuleCodeGen generator(*module);
    std::string body = generator.genBodyPart(settingsWith(0));
    EXPECT_TRUE(
        startsWith(body, "static const char *ChildModuleDefNames__module1[] = {\n    0\n};\n\n\n"))
        << body;
    // The body's functions may raise this flag while they are written, and it must be down again
    // at the end so that later text is not written as if a loader were at hand.
    EXPECT_FALSE(generator.state().loaderInScope);
}

TEST(ModuleTextTest, ChildNamesOnceEachInByteOrderAsCStrings)
{
    auto module = makeModule("top", "_module2");
    // The names come unsorted, with b twice. In byte order capitals precede small letters, so Z
    // stands before a, and the quote in the last name has to be escaped to remain inside its C
    // string.
    for (const char* child : {"b", "a", "b", "Z", "q\"x"}) module->addChildInstance(child);
    std::string text;
    ModuleCodeGen(*module).genChildModuleDefNames(text);
    EXPECT_EQ(text,
        "static const char *ChildModuleDefNames__module2[] = {\n"
        "\"Z\",\n\"a\",\n\"b\",\n\"q\\\"x\",\n    0\n};\n\n\n");
}

TEST(ModuleTextTest, BodyWritesEveryDeviceFunctionInSectionOrder)
{
    auto module = makeModule("res", "_module1");
    std::string body = ModuleCodeGen(*module).genBodyPart(settingsWith(0));
    // Every device function is written by its own section writer, in the body's order; none
    // stops the simulator as not generated.
    expectMatchesGolden(body);
}

// --- Pass-driven emission ------------------------------------------------------------------

struct PassLog {
    // The modes in the order in which the writer was called, which shows how many passes ran and
    // of which kind.
    std::vector<unsigned> modes;
};

// With nothing queued there is no reason to repeat, so the middle mode of each triple must not
// appear in the log.
TEST(ModePassDriverTest, NoQueuedNameRunsFirstAndFinalPassOnly)
{
    // The second triple is the first with the lowest bit set as well, so the driver is shown to
    // use the modes it is given and not fixed ones.
    for (const VLX::ModePasses& passes : {VLX::ModePasses {2, 8, 16}, VLX::ModePasses {3, 9, 17}}) {
        auto module = makeModule("m", "_module1");
        PassLog log;
        std::string result =
            VLX::runModePasses(*module, passes, [&](std::string& text, unsigned mode) {
                log.modes.push_back(mode);
                // The writer learns its mode in two ways, by argument and from the module, and
                // code further down may ask the module, so the two must agree during each pass.
                EXPECT_EQ(module->emissionMode(), mode);
                text += "pass" + std::to_string(mode) + ";";
            });
        EXPECT_EQ(log.modes, (std::vector<unsigned> {passes.first, passes.final}));
        // The first pass writes text too, but it is thrown away: the result for 2, 8, 16 is
        // pass16; without a pass2; before it.
        EXPECT_EQ(result, "pass" + std::to_string(passes.final) + ";");
        // The module ends in mode 2 also for the triple that starts with 3, so this is a fixed
        // resting value and not the mode of the first pass.
        EXPECT_EQ(module->emissionMode(), 2u);
    }
}

// Follows the queue through several rounds: the driver repeats the middle mode as long as a pass
// has asked for a name not seen before, then runs the final mode once.
TEST(ModePassDriverTest, RepeatPassesUntilNoNewNameIsQueued)
{
    auto module = makeModule("m", "_module1");
    PassLog log;
    // Each pass reads one more name than the one before, up to three; names are queued only
    // while a chain pass (mode bit 4) runs.
    std::string result =
        VLX::runModePasses(*module, {2, 8, 16}, [&](std::string& text, unsigned mode) {
            log.modes.push_back(mode);
            module->notePendingFunction("_RV[0]"); // not a chain pass: ignored
            // The chain mode is set for the notes alone and the pass's own mode is put back
            // afterwards, as a nested writer inside a pass has to do.
            unsigned saved = module->emissionMode();
            module->setEmissionMode(4);
            // In mode 2 no name is done, so one is read. The passes in mode 8 then find 1, 2 and 3
            // done and read 2, 3 and 3 names. The last of them adds nothing new, which ends the
            // repeats after three. The explicit template type lets min accept the literal 3 beside
            // a size.
            std::size_t reads = std::min<std::size_t>(module->readNames().done().size() + 1, 3);
            for (std::size_t i = 0; i < reads; ++i)
                module->notePendingFunction("_RV[" + std::to_string(i) + "]");
            module->setEmissionMode(saved);
            text += std::to_string(mode) + ";";
        });
    EXPECT_EQ(log.modes, (std::vector<unsigned> {2, 8, 8, 8, 16}));
    // The texts of the four earlier passes are dropped; they served to find the names.
    EXPECT_EQ(result, "16;");
    EXPECT_EQ(module->readNames().done().size(), 3u);
    EXPECT_TRUE(module->isFunctionEmitted("_RV[2]"));
}

// Checks that the block being written follows the nesting of the scopes, and that switching the
// optimisation off overrides a scope that asks for the evaluation block.
TEST(EmitBlockScopeTest, TheModuleAnswersWhileItsEvaluationBlockIsWritten)
{
    // The last field is the expected answer. It is true for just one combination: optimisation on
    // and the evaluation block asked for.
    struct Case {
        bool optimised;
        VLX::EmitBlock block;
        bool evaluation;
    };
    const Case cases[] = {
        {true, VLX::EmitBlock::Evaluation, true},
        {true, VLX::EmitBlock::Function, false},
        // Without the optimisation no evaluation block is ever written.
        {false, VLX::EmitBlock::Evaluation, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.optimised) + "/" + std::to_string(static_cast<int>(c.block)));
        auto module = makeModule("m", "_module1");
        if (!c.optimised) module->disableEvalOptimisation();
        EXPECT_FALSE(module->isEmittingEvalBlock());
        {
            VLX::EmitBlockScope outer(*module, c.block);
            EXPECT_EQ(module->isEmittingEvalBlock(), c.evaluation);
            // The module's own answer and the free function must agree, also in the case where an
            // evaluation scope is open but the optimisation is off.
            EXPECT_EQ(
                VLX::currentEmitBlock(module.get()) == VLX::EmitBlock::Evaluation, c.evaluation);
            {
                // The inner scope opens a function block inside the evaluation block, and the
                // answer must turn to false at once, whatever the outer scope says.
                VLX::EmitBlockScope inner(*module, VLX::EmitBlock::Function);
                EXPECT_FALSE(module->isEmittingEvalBlock());
            }
            // The block written before comes back when the inner scope ends.
            EXPECT_EQ(module->isEmittingEvalBlock(), c.evaluation);
        }
        // With both scopes closed the module is back at its starting point, where a function block
        // is the default.
        EXPECT_FALSE(module->isEmittingEvalBlock());
        EXPECT_EQ(VLX::currentEmitBlock(module.get()), VLX::EmitBlock::Function);
    }
}

// The very first pass throws, while the module is in mode 3. Finding 2 afterwards shows that the
// reset happens on the way out of an exception too, and a later writing does not start in a
// leftover mode.
TEST(ModePassDriverTest, ModeWordIsResetWhenAPassThrows)
{
    auto module = makeModule("m", "_module1");
    EXPECT_THROW(VLX::runModePasses(*module, {3, 9, 17},
                     [](std::string&, unsigned) { throw std::runtime_error("stop"); }),
        std::runtime_error);
    EXPECT_EQ(module->emissionMode(), 2u);
}

// --- The generator's state ---------------------------------------------------------------------

// Each generator keeps its own state and is the module's active generator while it lives; one
// made while another writes hands the module back to it. The writing's text and indices go to
// the module only when they are handed to it.
TEST(ModuleTextTest, EachGeneratorOwnsItsStateAndTheTextIsHandedOn)
{
    // One module goes through nested generators first and then through a complete writing, so the
    // later checks also show that the nesting left nothing behind.
    auto module = makeModule("res", "_module1");
    // The symbol is defined by hand because the module has no source that would bring it, and the
    // index checks below need one known name in the generated text.
    module->defineSymbol("$mfactor", VLX::SymbolRealParam);
    EXPECT_EQ(module->activeGenerator(), nullptr);
    {
        // Generators must end in the reverse order of their making, as nested blocks ensure: each
        // one hands the module back to the one that was active before it.
        ModuleCodeGen outer(*module);
        EXPECT_EQ(module->activeGenerator(), &outer);
        outer.state().emittingAnalogBlock = true;
        {
            ModuleCodeGen inner(*module);
            EXPECT_EQ(module->activeGenerator(), &inner);
            // The flag was raised on the outer generator just before, so finding it down shows
            // that a new generator starts with its own state and does not copy the active one's.
            EXPECT_FALSE(inner.state().emittingAnalogBlock);
        }
        EXPECT_EQ(module->activeGenerator(), &outer);
    }
    EXPECT_EQ(module->activeGenerator(), nullptr);

    CompilerSettings settings = settingsWith(0);
    // The result is returned by value and the module's stored text stays empty until it is
    // adopted, as the two checks that follow show.
    VLX::GeneratedCText generated = generateCText(*module, settings);
    EXPECT_EQ(module->activeGenerator(), nullptr);
    EXPECT_EQ(moduleCText(*module), "");
    ModuleCodeGen again(*module);
    std::string expected = again.genHeaderPart(settings);
    // The body is appended to the header already in the string. The sum must equal the text
    // generated before, so writing the same module twice gives the same names and indices.
    again.appendBodyPart(settings, expected);
    EXPECT_EQ(generated.text, expected);
    const std::string& mfactor = module->findSymbol("$mfactor")->cIdentifier();
    EXPECT_EQ(generated.enumIndex(mfactor), again.enumIndex(mfactor));
    EXPECT_EQ(generated.enumIndex(mfactor), 0);
    // Zero is a valid index, as the line above shows, so an unknown name is reported with -1. A
    // caller must not test the result for truth.
    EXPECT_EQ(generated.enumIndex("_none_"), -1);
    // The text is moved into the module, so what follows compares with the separately built string
    // and no longer reads the moved object.
    module->adoptGeneratedText(std::move(generated));
    EXPECT_EQ(moduleCText(*module), expected);
    EXPECT_EQ(module->generatedText().enumIndex(mfactor), 0);
}

// --- Storing --------------------------------------------------------------------------------

TEST(ModuleTextTest, StoresCTextWithRegistrationOnlyWithAnalogBehaviour)
{
    // Declared before the database, the directory object outlives it, so the file in it is still
    // there when the database object ends.
    TempDirectory dir;
    WorkDatabase db(dir.file("work.db"));
    ASSERT_TRUE(db.openOrCreate());
    int fileId = db.insertFile(dir.file("a.va"), "h");
    ASSERT_GE(fileId, 0);
    CompilerSettings settings = settingsWith(0);
    // Both modules have generated text; they differ in name and in the flag for analog behaviour.
    // The null column of the second therefore follows from the flag and not from an empty text.
    for (bool analog : {true, false}) {
        auto module = std::make_unique<ModuleRep>(
            nullptr, analog ? "withcode" : "plain", nullptr, SourceLocation());
        module->setCName("_module1");
        module->adoptGeneratedText(generateCText(*module, settings));
        if (analog) module->setHasAnalogBehavior();
        module->store(db, VLX::moduleDescriptions());
        // The first column is 1 for a null text and 0 otherwise. For the module without analog
        // behaviour the second column is a constant, since there is no text to read.
        CppSQLite3Query row = db.connection().execQuery(analog
                ? "select analog_code is null, analog_code from modules where name='withcode'"
                : "select analog_code is null, '' from modules where name='plain'");
        ASSERT_FALSE(row.eof());
        EXPECT_EQ(row.getIntField(0), analog ? 0 : 1);
        if (analog) {
            std::string stored = row.getStringField(1);
            // The registration is appended to a copy, so the module's own text stays as it was.
            // Just the stored column carries the extra part.
            std::string expected = moduleCText(*module);
            ModuleCodeGen(*module).genRegisterCallbacks(expected);
            EXPECT_EQ(stored, expected);
            // Cutting off the module's text leaves the registration alone, so the expected file
            // need not change whenever the module's text does.
            expectMatchesGolden(stored.substr(moduleCText(*module).size()), "registration");
        }
    }
}

// --- The C file -------------------------------------------------------------------------------

TEST(ModuleCFileTest, WrapsTheStoredTextBetweenIncludesAndTheEntry)
{
    // A short marker stands in for the module's text, which shows that the wrapper inserts it
    // unchanged. The comparison ends inside the Windows branch; the end of the file is checked
    // separately below.
    std::string file = VLX::moduleCFileText("TEXT", "lib_1");
    EXPECT_TRUE(startsWith(file,
        "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n"
        "#include \"VLX_SupportLib.h\"\nTEXT\n#if defined __cplusplus\n"
        "extern \"C\" {\n#endif\n\n#ifndef _WIN32\n"
        "void registerCallbacks_lib_1(VLX_ModuleDescriptor* pMD)\n{\n"
        "    registerCallbacks(pMD);\n}\n#else\n"
        "__declspec(dllexport) void registerCallbacks_lib_1("));
    const std::string tail = "#endif\n\n#if defined __cplusplus\n}\n#endif\n";
    // The length is tested first because the subtraction is unsigned: for a shorter file it would
    // wrap to a huge position and compare would throw.
    EXPECT_TRUE(file.size() > tail.size() &&
        file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
        << file;
}

// Goes past text comparison: the complete file is compiled by a C compiler, its runtime names are
// checked against the headers, and the entry is looked up in the object.
TEST(ModuleCFileTest, GeneratedModuleCompilesAndDefinesTheEntry)
{
    struct Case {
        double maxSoftExpArg;
        bool minimizeMemory;
        const char* suffix;
    };
    // The rows cover no limit line, an ordinary limit with minimised memory, and a limit whose
    // exponential is infinite, which has to be spelled so that C accepts it.
    for (const Case& c : {Case {0, false, "res"}, Case {80, true, "my_lib_file"},
             Case {1000, false, "huge_limit"}}) {
        TempDirectory dir;
        auto module = makeModule("res", "_module1");
        // A child gives the name table a real entry, so the compiler sees more than the empty
        // form.
        module->addChildInstance("sub");
        module->adoptGeneratedText(
            generateCText(*module, settingsWith(c.maxSoftExpArg, c.minimizeMemory)));
        module->setHasAnalogBehavior();
        // The text is put together as storing does it, the module's text followed by the
        // registration, so what is compiled matches what the database would hold.
        std::string stored = moduleCText(*module);
        ModuleCodeGen(*module).genRegisterCallbacks(stored);
        std::string source = dir.write("m.c", VLX::moduleCFileText(stored, c.suffix));
        std::string object = dir.file("m.o");
        // Ordinary warnings go to the log without failing the test; the four named kinds are
        // errors, as C would otherwise let an undeclared function or a mismatched pointer through.
        // With -c nothing is linked. The assertion stops here because the symbol listing needs the
        // object.
        ASSERT_EQ(
            testsupport::runProgram(
                {"gcc", "-c", "-Wall", "-Werror=implicit-function-declaration",
                    "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                    "-Werror=return-type", "-I", VLXC_RUNTIME_INCLUDE_DIR, source, "-o", object},
                "", dir.file("gcc.log")),
            0)
            << c.suffix << TempDirectory::read(dir.file("gcc.log"));
        // Every runtime name the text uses is declared by the runtime headers.
        EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, source},
                      dir.file("vocabulary"), dir.file("vocabulary")),
            0)
            << TempDirectory::read(dir.file("vocabulary"));
        // The options restrict the listing to external symbols defined in the object, so static
        // functions and names merely used do not appear.
        std::string symbols = dir.file("symbols");
        ASSERT_EQ(testsupport::runProgram({"nm", "-g", "--defined-only", object}, symbols), 0);
        std::string listing = TempDirectory::read(symbols);
        // T marks a global function in the code section, and the line break after the suffix keeps
        // a longer name from matching.
        EXPECT_NE(
            listing.find(" T registerCallbacks_" + std::string(c.suffix) + "\n"), std::string::npos)
            << listing;
    }
}

} // namespace

namespace {

// The modules are added as b, then a, so a result in name order cannot come from the order of
// adding.
TEST(ModuleTextTest, DesignStoresModulesInNameOrderAndDeletesThem)
{
    TempDirectory dir;
    WorkDatabase db(dir.file("work.db"));
    ASSERT_TRUE(db.openOrCreate());
    Design design;
    design.setDescriber(&VLX::moduleDescriptions());
    CompilerSettings settings = settingsWith(0);
    for (const char* name : {"b", "a"}) {
        // The test does not delete this module: it is handed to the design, which holds none after
        // storing.
        auto* module = new ModuleRep(nullptr, name, nullptr, SourceLocation());
        module->setCName(std::string("_module_") + name);
        module->adoptGeneratedText(generateCText(*module, settings));
        module->setHasAnalogBehavior();
        design.addModule(module);
    }
    design.storeAll(db);
    EXPECT_TRUE(design.modules().empty());
    EXPECT_EQ(design.findModule("a"), nullptr);
    std::string names;
    // Sorting by id and not by name shows the order in which the rows were written; sorting by
    // name would give a;b; in any case.
    for (CppSQLite3Query row = db.connection().execQuery("select name from modules order by id");
         !row.eof(); row.nextRow())
        names += std::string(row.getStringField(0)) + ";";
    EXPECT_EQ(names, "a;b;");
}

TEST(ModuleTextTest, DesignWithoutDescriberStoresNoModule)
{
    TempDirectory dir;
    WorkDatabase db(dir.file("work.db"));
    ASSERT_TRUE(db.openOrCreate());
    // No describer is set here, and storing needs one, so the call must end in an error that names
    // the module.
    Design design;
    design.addModule(new ModuleRep(nullptr, "m", nullptr, SourceLocation()));
    EXPECT_NE(testsupport::errorOf([&] { design.storeAll(db); })
                  .find("Internal error: the describer of the design of module 'm' is not "
                        "available."),
        std::string::npos);
    // A refused store leaves both sides as they were: the design still has the module and the
    // table has no row, so nothing is lost or half written.
    EXPECT_NE(design.findModule("m"), nullptr);
    EXPECT_TRUE(db.connection().execQuery("select name from modules").eof());
}

} // namespace

} // namespace module_text_test
