// Noise code: the set-up texts of the three source kinds, the module's noise table (records,
// coefficient names, enumeration entries, source information, reset block), the load code in the
// plain and the evaluation-optimised shape, the report of the analog stamp, and a module with
// every source kind compiled against the runtime stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ChildProcess.h"
#include "../support/RaisedError.h"
#include "../support/TempDirectory.h"
#include "CompiledSource.h"
#include "GoldenText.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "codegen/EmitContext.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/NoiseSourceList.h"
#include "config/AmsConfig.h"
#include "functions/AnalogOperator.h"

namespace noise_code_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::countOf;
using codegentest::expectMatchesGolden;
using codegentest::functionAround;
using codegentest::storage;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;
using VLX::NoiseContrib;
using VLX::NoiseSourceList;

// LoadSide and EvalBlock both have the optimisation switched on and differ in the block being
// written: the evaluation block fills argData slots, the load side reads them back. Plain has the
// optimisation off and puts the expressions straight into the runtime calls.
enum class Shape { Plain, LoadSide, EvalBlock };

// The generator's noise table with its records, as the writing of the analog stamp makes it.
NoiseSourceList& analysedNoiseTable(ModuleCodeGen& generator)
{
    // The table belongs to the generator, so the returned reference must not outlive it. The
    // records are read after analyze(), which is why the tests come through this helper.
    NoiseSourceList& table = generator.noiseTable();
    table.analyze();
    return table;
}

// The set-up text of a source with the module put into the shape; the module's state is put back.
std::string setupIn(ModuleRep& module, NoiseContrib& source, Shape shape)
{
    // This is a reference into the module, so switching the flag changes what every later emission
    // from the same module sees. The old value is saved because the tests call this helper
    // repeatedly on one module.
    VLX::EvalOptState& state = module.evalOpt();
    const bool enabled = state.enabled;
    state.enabled = shape != Shape::Plain;
    std::string text;
    {
        // The inner braces end this scope before the flag is put back, so the block and the
        // optimisation setting are undone in the reverse order of their setting.
        VLX::EmitBlockScope writing(module,
            shape == Shape::EvalBlock ? VLX::EmitBlock::Evaluation : VLX::EmitBlock::Function);
        source.emitNoiseSetup(text);
    }
    state.enabled = enabled;
    return text;
}

// The six rows pair up: each slot that the EvalBlock text assigns must be the slot that the
// LoadSide text reads, under the same name. White noise needs a _pwr slot, flicker noise a _pwr
// and an _exp slot.
TEST(NoiseSourceTest, SetupTextsByKindAndShape)
{
    CompiledSource source("parameter real k = 2.0;\nreal x;\nanalog begin\nx = V(a, b);\n"
                          "I(a, b) <+ white_noise(4*k, \"th\");\n"
                          "I(a, b) <+ flicker_noise(x, 1.5);\n"
                          "end");
    // A fatal assertion, because everything after it dereferences the module, and the texts mean
    // nothing for a source that failed to compile.
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    const auto& sources = module.noiseSourceList();
    ASSERT_EQ(sources.size(), 2u);
    // The C text of a variable is asked from the module and not spelled out, so the expected
    // strings do not depend on how storage is laid out.
    const std::string k = storage(module, "k");
    const std::string x = storage(module, "x");
    struct Row {
        int source;
        Shape shape;
        std::string text;
    };
    // The texts carry no final semicolon. In the two-slot flicker row the semicolon stands between
    // the assignments, and whoever writes the text into a function has to end the last one.
    const Row rows[] = {
        {0, Shape::Plain, "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), (4*" + k + "))"},
        {0, Shape::LoadSide, "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), argData[_white0_pwr])"},
        {0, Shape::EvalBlock, "argData[_white0_pwr] = (4*" + k + ")"},
        {1, Shape::Plain, "VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), " + x + ", 1.5)"},
        {1, Shape::LoadSide,
            "VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), argData[_flicker1_pwr], "
            "argData[_flicker1_exp])"},
        {1, Shape::EvalBlock, "argData[_flicker1_pwr] = " + x + ";\nargData[_flicker1_exp] = 1.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(setupIn(module, *sources[row.source], row.shape), row.text);
    }
    // The number is the position among all sources of the module, not a count per kind: the
    // flicker source is the first of its kind but the second source, hence _flicker1. The same
    // number indexes pNoiseSrcs.
    EXPECT_EQ(sources[0]->noiseNameSuffix(), "_white0");
    EXPECT_EQ(sources[1]->noiseNameSuffix(), "_flicker1");
    EXPECT_EQ(sources[0]->noiseFlagText(), "0");
}

TEST(NoiseSourceTest, InlineTableOfStaticElementsWritesOnlyTheCall)
{
    // The white source comes first so that the table gets index 1, which shows that the index is
    // carried into the call. The element k is a parameter and counts as static like the literals,
    // so no element has to be stored at a load.
    CompiledSource source("parameter real k = 2.0;\nanalog begin\n"
                          "I(a, b) <+ white_noise(1);\n"
                          "I(a, b) <+ noise_table({1.0, k, 3.0, 4.0}, \"t\");\n"
                          "end");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    const auto& sources = module.noiseSourceList();
    ASSERT_EQ(sources.size(), 2u);
    std::string text = setupIn(module, *sources[1], Shape::Plain);
    expectMatchesGolden(text);
    // A search backwards from position 0 can match only at the start, so this checks a prefix. It
    // proves that no store precedes the call while leaving the rest of the array's name to the
    // golden text.
    EXPECT_EQ(
        text.rfind("VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[1]), pPrivateInfo->_arrayLit", 0), 0u)
        << text;
    EXPECT_EQ(sources[1]->noiseNameSuffix(), "_noise1");
    EXPECT_EQ(sources[1]->noiseSourceKind(), "VLX_TABLE_NOISE_SRC");
}

// The first registered source has index 0 whatever its kind.
TEST(NoiseSourceTest, FirstSourceOfEachKind)
{
    struct Row {
        const char* source;
        const char* suffix;
        const char* setup;
    };
    // The table row stops after the first argument, because the name of the generated array
    // follows there. The other two rows hold the whole call.
    const Row rows[] = {
        {"white_noise(2)", "_white0", "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 2)"},
        {"flicker_noise(2, 1)", "_flicker0",
            "VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[0]), 2, 1)"},
        {"noise_table({1.0, 2.0, 3.0, 4.0})", "_noise0",
            "VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[0]), "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // Each row is compiled as a module of its own, so numbering starts again at 0 for each
        // kind.
        CompiledSource source(std::string("analog I(a, b) <+ ") + row.source + ";");
        ASSERT_EQ(source.error, "");
        const auto& sources = source.module->noiseSourceList();
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0]->noiseNameSuffix(), row.suffix);
        std::string text = setupIn(*source.module, *sources[0], Shape::Plain);
        // Comparing as many characters as the expected text has makes this a prefix test for all
        // rows. A shorter result is cut at its own end and then fails the comparison.
        EXPECT_EQ(text.substr(0, std::string(row.setup).size()), row.setup) << text;
    }
}

// Only the elements that are not static are stored at each load, at their positions.
TEST(NoiseSourceTest, InlineTableStoresItsNonStaticElements)
{
    // The variable x is assigned from a branch voltage, so element 1 can change from load to load,
    // while elements 0, 2 and 3 are literals.
    CompiledSource source("real x;\nanalog begin\nx = V(a, b);\n"
                          "I(a, b) <+ noise_table({1.0, x, 3.0, 4.0});\nend");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    const auto& sources = module.noiseSourceList();
    ASSERT_EQ(sources.size(), 1u);
    std::string text = setupIn(module, *sources[0], Shape::Plain);
    expectMatchesGolden(text);
}

TEST(NoiseSourceTest, NamedTablesRangesAndFiles)
{
    // Three ways of naming a table lead to three different runtime calls: a whole array passes its
    // storage alone, a range adds its two bounds (tab[0:1] gives 0, 1), and a file passes a
    // private-data member with the file name.
    CompiledSource source("parameter real tab[0:3] = {1.0, 2.0, 3.0, 4.0};\n"
                          "analog begin\n"
                          "I(a, b) <+ noise_table(tab);\n"
                          "I(a, b) <+ noise_table_log(tab[0:1]);\n"
                          "I(a, b) <+ noise_table(\"f.dat\", \"n\");\n"
                          "end");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    const auto& sources = module.noiseSourceList();
    ASSERT_EQ(sources.size(), 3u);
    const std::string tab = storage(module, "tab");
    EXPECT_EQ(setupIn(module, *sources[0], Shape::Plain),
        "VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[0]), " + tab + ")");
    EXPECT_EQ(setupIn(module, *sources[1], Shape::Plain),
        "VLX_setNoiseTableArgs(&(pInst->pNoiseSrcs[1]), " + tab + ", 0, 1)");
    // The number in _noise_table_file_0 is not the source's index: this is source 2, yet its file
    // member is number 0. The space before the closing parenthesis is part of the expected text.
    EXPECT_EQ(setupIn(module, *sources[2], Shape::Plain),
        "VLX_setNoiseTableFile(&(pInst->pNoiseSrcs[2]), &(pPrivateInfo->_noise_table_file_0), "
        "\"f.dat\" )");
    // The flag tells the logarithmic table from the others: noise_table gives 0 and
    // noise_table_log gives 1. White noise also gives 0, as checked in the first test.
    EXPECT_EQ(sources[0]->noiseFlagText(), "0");
    EXPECT_EQ(sources[1]->noiseFlagText(), "1");
}

// --- The noise table ---------------------------------------------------------------------------

std::vector<std::string> entryNames(const NoiseSourceList& table)
{
    // Contribution entries come before operator entries, each group in record order, so the
    // expected lists in the rows must follow that order.
    std::vector<std::string> names;
    for (const auto& record : table.contribRecords())
        for (const auto& entry : record.entries) names.push_back(entry.name);
    for (const auto& record : table.opRecords())
        for (const auto& entry : record.entries) names.push_back(entry.name);
    return names;
}

TEST(NoiseTableTest, RecordsOfContributionsAndOperators)
{
    struct Row {
        const char* label;
        const char* body;
        std::size_t contributionRecords;
        std::size_t operatorRecords;
        std::vector<std::string> names;
    };
    // A coefficient name joins its owner, its source and a suffix. In the last row both
    // contributions drive the same pair and read the same source, so both would be
    // _contrib0_white0_coeff; the second gets _1 to keep the names distinct. The two sources of
    // the second row share one record, because a record stands for a contribution and not for a
    // source.
    const Row rows[] = {
        {"no sources", "analog I(a, b) <+ V(a, b);", 0, 0, {}},
        {"two sources in one contribution",
            "analog I(a, b) <+ white_noise(1) + flicker_noise(1, 1);", 1, 0,
            {"_contrib0_white0_coeff", "_contrib0_flicker1_coeff"}},
        {"noise inside ddt belongs to the operator", "analog I(a, b) <+ ddt(white_noise(1));", 0, 1,
            {"_opddt0_white0_coeff"}},
        {"a source only in a condition has no entry",
            "real n;\nanalog begin n = white_noise(1);\nif (n > 0) I(a, b) <+ V(a, b); end", 0, 0,
            {}},
        {"one pair, one variable, two contributions get two names",
            "real n;\nanalog begin n = white_noise(1);\nI(a, b) <+ n;\nI(a, b) <+ 2*n; end", 2, 0,
            {"_contrib0_white0_coeff", "_contrib0_white0_coeff_1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        ModuleCodeGen generator(*source.module);
        const NoiseSourceList& table = analysedNoiseTable(generator);
        EXPECT_EQ(table.contribRecords().size(), row.contributionRecords);
        EXPECT_EQ(table.opRecords().size(), row.operatorRecords);
        EXPECT_EQ(entryNames(table), row.names);
        // The flag follows the entries, not the sources: the row with white noise used only in a
        // condition has a registered source and still expects false.
        EXPECT_EQ(table.hasNoiseRecords(), !row.names.empty());
        // The check is on addresses, so the loop must bind by reference; a copied record would
        // have another address. It also means the statements point at the table's own elements,
        // and moving those after the analysis would leave the pointers stale.
        for (const auto& record : table.contribRecords())
            EXPECT_EQ(record.statement->noiseEntry(), &record);
        for (const auto& record : table.opRecords()) EXPECT_EQ(record.op->noiseEntry(), &record);
    }
}

TEST(NoiseTableTest, DdtOperandCoefficientAndRestoredMode)
{
    CompiledSource source("analog I(a, b) <+ ddt(white_noise(1));");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    ModuleCodeGen generator(module);
    NoiseSourceList& table = analysedNoiseTable(generator);
    ASSERT_EQ(table.opRecords().size(), 1u);
    // The entry holds the factor of the source within the operand, not within the ddt result. The
    // operand is the source itself, hence 1.0.
    EXPECT_EQ(table.opRecords()[0].entries[0].coefficient, "1.0");
    // The analysis writes its coefficients as the evaluation block does and then leaves the
    // block being written as it was.
    ASSERT_FALSE(module.evalOpt().emittingEvalBlock);
    table.analyze();
    EXPECT_FALSE(module.evalOpt().emittingEvalBlock);
}

// The records live with the generator that made them: its end hands the statements' and the
// operators' records back, so that nothing points into a table that is gone. Outside a writing
// there is no state to write the coefficients with.
TEST(NoiseTableTest, RecordsEndWithTheirGenerator)
{
    CompiledSource source("analog I(a, b) <+ white_noise(1) + ddt(flicker_noise(1, 1));");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    // Both pointers are declared outside the inner block because they are read after the generator
    // is gone. They point at objects that outlive it, unlike the records, which end with it.
    const VLX::BranchContribStmnt* statement = nullptr;
    const VLX::AnalogOperator* op = nullptr;
    {
        ModuleCodeGen generator(module);
        NoiseSourceList& table = analysedNoiseTable(generator);
        ASSERT_EQ(table.contribRecords().size(), 1u);
        ASSERT_EQ(table.opRecords().size(), 1u);
        statement = table.contribRecords()[0].statement;
        op = table.opRecords()[0].op;
        // Both links must be set here, or the null checks after the block would pass without
        // proving that anything was handed back.
        EXPECT_NE(statement->noiseEntry(), nullptr);
        EXPECT_NE(op->noiseEntry(), nullptr);
    }
    EXPECT_EQ(statement->noiseEntry(), nullptr);
    EXPECT_EQ(op->noiseEntry(), nullptr);
    // This list is built on the module directly while no generator exists, so the module has no
    // emission state and the analysis has to raise an error instead of writing coefficients.
    NoiseSourceList outside(&module);
    EXPECT_EQ(testsupport::errorOf([&] { outside.analyze(); }),
        "Error: Internal error: a part of the C text of module 'm' is written without the "
        "module's code generator.");
}

TEST(NoiseTableTest, ModuleLevelTexts)
{
    // Source 0 reaches the equations through a condition alone. It therefore keeps its _white0_pwr
    // slot and its source information but gets no coefficient entry, which the texts below show.
    CompiledSource source("real n;\nanalog begin\nn = white_noise(1, \"w\");\n"
                          "if (n > 0) I(a, b) <+ flicker_noise(2, 1);\n"
                          "I(a, b) <+ white_noise(3);\nend");
    ASSERT_EQ(source.error, "");
    ModuleCodeGen generator(*source.module);
    const NoiseSourceList& table = analysedNoiseTable(generator);
    std::string entries;
    // Set-up slots of all sources come first, in source order, followed by the coefficient slots.
    // Three sources give four set-up slots, since the flicker source takes two, and two
    // contributions give two coefficients.
    table.emitEnumEntries(entries);
    EXPECT_EQ(entries,
        "_white0_pwr,\n_flicker1_pwr,\n_flicker1_exp,\n_white2_pwr,\n"
        "_contrib0_flicker1_coeff,\n_contrib0_white2_coeff,\n");
    std::string info;
    // A source without a name in the model gets a default by kind, such as __white__ for source 2,
    // while source 0 keeps its own name "w".
    table.emitSourceInfo(info);
    EXPECT_EQ(info,
        "VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[0]), VLX_WHITE_NOISE_SRC, 0, \"w\", pInst);\n"
        "VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[1]), VLX_FLICKER_NOISE_SRC, 0, \"__flicker__\", "
        "pInst);\n"
        "VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[2]), VLX_WHITE_NOISE_SRC, 0, \"__white__\", "
        "pInst);\n");
    std::string reset;
    // The loop bound is the number of registered sources, 3, and not the number of entries, 2, so
    // the source without a coefficient is cleared as well.
    table.emitResetBlock(reset);
    EXPECT_EQ(reset,
        "if((ldr->pDoNoise)(ldr, pInst))\n{\n"
        "for(_i = 0; _i < 3; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));\n}\n");
    expectMatchesGolden(functionAround(moduleCText(*source.module), reset));
}

TEST(NoiseTableTest, ModuleWithoutNoiseWritesNoNoiseText)
{
    CompiledSource source("analog I(a, b) <+ V(a, b);");
    ASSERT_EQ(source.error, "");
    ModuleCodeGen generator(*source.module);
    const NoiseSourceList& table = analysedNoiseTable(generator);
    // All four writers append to the same string, so one comparison at the end covers them
    // together. The report is returned as a value and is checked separately.
    std::string text;
    table.emitResetBlock(text);
    table.emitSourceInfo(text);
    table.emitEnumEntries(text);
    table.emitLoadNoise(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(table.emitNoiseReport(), "");
    const std::string& c = moduleCText(*source.module);
    // The analog stamp ends without a noise report.
    expectMatchesGolden(
        functionAround(c, "_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)\n{\n"));
    EXPECT_FALSE(contains(c, "pDoNoise")) << c;
}

// --- Load and report code ------------------------------------------------------------------------

TEST(NoiseLoadTest, PlainShapeSetsUpAndAddsBesideEachContribution)
{
    // The second contribution has a single node, so it drives another pair than the first. Both
    // read the source through n, which gives two records for one source.
    CompiledSource source("real n;\nanalog begin\nn = white_noise(1);\n"
                          "I(a, b) <+ n;\nI(a) <+ 2*n;\nend");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    const std::string& c = moduleCText(module);
    ModuleCodeGen generator(module);
    ASSERT_EQ(analysedNoiseTable(generator).contribRecords().size(), 2u);
    // Each addition under the noise test, scaled by the square root of the multiplicity.
    expectMatchesGolden(functionAround(c, "VLX_addNoise("));
    // The source is set up once with each addition (and once more at its assignment).
    EXPECT_EQ(countOf(c, "VLX_addNoise("), 2u);
}

// A source contributed directly has the coefficient 1.0, scaled by the square root of the
// multiplicity.
TEST(NoiseLoadTest, DirectSourceIsScaledByTheMultiplicity)
{
    CompiledSource source("analog I(a, b) <+ white_noise(1);");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    ModuleCodeGen generator(module);
    const auto& records = analysedNoiseTable(generator).contribRecords();
    ASSERT_EQ(records.size(), 1u);
    // The record keeps the bare coefficient. The multiplicity factor is put in when the addition
    // is written, so it must not be folded into the coefficient as well.
    EXPECT_EQ(records[0].entries[0].coefficient, "1.0");
    expectMatchesGolden(functionAround(moduleCText(module), "VLX_addNoise("));
}

TEST(NoiseLoadTest, OperatorAdditionsInBothShapes)
{
    CompiledSource source("analog begin\nI(a, b) <+ ddt(white_noise(1));\n"
                          "I(a, b) <+ idt(flicker_noise(2, 1));\nend");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    ModuleCodeGen generator(module);
    const NoiseSourceList& table = analysedNoiseTable(generator);
    ASSERT_EQ(table.opRecords().size(), 2u);
    const auto& ddt = table.opRecords()[0];
    // The rest of the test relies on record 0 being the ddt and record 1 the idt, in the order of
    // the statements.
    ASSERT_EQ(ddt.op->operatorName(), "ddt");
    const std::string target = "pPrivateInfo->_" + ddt.op->stateName();
    // The operator's Jacobian entries carry the multiplicity: the noise in its argument is
    // divided by its square root.
    const std::string m = storage(module, "$mfactor");
    // Multiplied by entries that carry the multiplicity, this factor leaves its square root: with
    // a multiplicity of 4 it is 0.5, and 4*0.5 = 2 = sqrt(4). The conditional gives 0.0 for a
    // multiplicity of zero, so the generated code does not divide by it.
    const std::string opMf = "(" + m + " != 0.0 ? 1.0/sqrt(" + m + ") : 0.0)";
    // With the optimisation off, the source is set up directly before its addition and the
    // coefficient stands in the call as an expression.
    EXPECT_EQ(VLX::emitAddNoiseForOp(ddt.entries, module, "ddt", target),
        "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 1);\n"
        "VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), " +
            target + ", 0, " + opMf + "*(1.0), ldr );\n");
    expectMatchesGolden(functionAround(moduleCText(module), "VLX_addNoiseForOp_ddt("));
    // Outside the evaluation block and with the optimisation off, the set-up is still the runtime
    // call, but the coefficient already goes into its argData slot, without the multiplicity
    // factor.
    EXPECT_EQ(VLX::emitOpNoiseCoefficients(ddt, *ddt.op),
        "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 1);\nargData[" + ddt.entries[0].name +
            "] = 1.0;\n");

    // The evaluation-optimised load function reads the slots.
    module.evalOpt().enabled = true;
    std::string load;
    // The load text sets up all sources first and adds afterwards, with a blank line between the
    // two parts. The ddt call takes one argument more than the idt call, the 0 after the target,
    // so the two cannot share one expected pattern.
    table.emitLoadNoise(load);
    module.evalOpt().enabled = false;
    EXPECT_EQ(load,
        "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), argData[_white0_pwr]);\n"
        "VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), argData[_flicker1_pwr], "
        "argData[_flicker1_exp]);\n\n"
        "VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), " +
            target + ", 0 , " + opMf + "*argData[" + ddt.entries[0].name +
            "], ldr);\n"
            "VLX_addNoiseForOp_idt(&(pInst->pNoiseSrcs[1]), pPrivateInfo->_" +
            table.opRecords()[1].op->stateName() + ", " + opMf + "*argData[" +
            table.opRecords()[1].entries[0].name + "], ldr);\n");
}

TEST(NoiseLoadTest, EvaluationShapeOfContributions)
{
    CompiledSource source("analog I(a, b) <+ 3*flicker_noise(2, 1);");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    ModuleCodeGen generator(module);
    const NoiseSourceList& table = analysedNoiseTable(generator);
    ASSERT_EQ(table.contribRecords().size(), 1u);
    const auto& record = table.contribRecords()[0];
    // Both texts carry this branch description, but with different spacing inside the comment
    // marks, so the marks are added separately in each expectation.
    const std::string comment = "(a, b): " + record.statement->branchIndexText();
    module.evalOpt().enabled = true;
    std::string coefficients;
    {
        // The flag alone is not enough: it is the evaluation block that turns the set-up into slot
        // assignments. The scope ends before the load text is written, because that one has to
        // read the slots.
        VLX::EmitBlockScope writing(module, VLX::EmitBlock::Evaluation);
        coefficients = VLX::emitContribNoiseCoefficients(record, *record.statement);
    }
    std::string load;
    table.emitLoadNoise(load);
    module.evalOpt().enabled = false;
    // The coefficient is the contribution's factor on the source: for 3 times the source it is
    // 3*1.0, left unfolded in the text. The multiplicity does not appear here.
    EXPECT_EQ(coefficients,
        "/*" + comment +
            "*/\nargData[_flicker0_pwr] = 2;\nargData[_flicker0_exp] = 1;\n"
            "argData[_contrib0_flicker0_coeff] = (3*1.0);\n");
    // The three slots filled above are read back here, and sqrt of the multiplicity is applied at
    // this point. A contribution multiplies by it where an operator with its own state divides.
    EXPECT_EQ(load,
        "VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[0]), argData[_flicker0_pwr], "
        "argData[_flicker0_exp]);\n\n/* " +
            comment + " */\nVLX_addNoise(&(pInst->pNoiseSrcs[0]), " +
            record.statement->rhsPairArrayText() + ", sqrt(" + storage(module, "$mfactor") +
            ")*(argData[_contrib0_flicker0_coeff]), ldr);\n\n");
}

TEST(NoiseLoadTest, ReportLinesOfTheAnalogStamp)
{
    // The exponent of source 0 is a parameter and that of source 1 is a variable set from a
    // voltage. Only the first has a fixed value to report, so the expected text has a static line
    // for source 0 and none for source 1.
    CompiledSource source("parameter real e = 1.0;\nreal x;\nanalog begin\nx = V(a, b);\n"
                          "I(a, b) <+ flicker_noise(1, e) + flicker_noise(1, x);\n"
                          "I(a, b) <+ ddt(white_noise(1));\nend");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    ModuleCodeGen generator(module);
    const NoiseSourceList& table = analysedNoiseTable(generator);
    ASSERT_EQ(table.opRecords().size(), 1u);
    const std::string pair = table.contribRecords()[0].statement->rhsPairArrayText();
    // The order is fixed: static flicker lines, then contributions, then operators. Sources 0 and
    // 1 share the pair because they stand in one contribution, while source 2 reports through the
    // operator's state.
    const std::string report = "VLX_reportStaticFlickerCoeff(pInst, 0, " + storage(module, "e") +
        ");\n"
        "VLX_reportNoiseContrib(pInst, 0, " +
        pair +
        ", pContext);\n"
        "VLX_reportNoiseContrib(pInst, 1, " +
        pair +
        ", pContext);\n"
        "VLX_reportNoiseContribForOp_ddt(pPrivateInfo->_" +
        table.opRecords()[0].op->stateName() + ", 2, pContext);\n";
    EXPECT_EQ(table.emitNoiseReport(), report);
    // The surrounding newlines and the closing brace are part of the search text, so the report
    // must be the last thing in its function.
    expectMatchesGolden(functionAround(moduleCText(module), "\n" + report + "\n}\n\n"));
}

// With NO_STATE_VAR_FOR_DDT_NOISE under the evaluation optimisation, a ddt whose operand depends
// on no unknown adds its noise through the Jacobian entries of its column, scaled by them.
TEST(NoiseLoadTest, NoiseBranchDdtAddsThroughItsJacobianEntries)
{
    struct Row {
        const char* label;
        const char* body;
        bool added;
    };
    const Row rows[] = {
        {"a contribution reads the operator", "analog I(a, b) <+ ddt(white_noise(1));", true},
        {"no contribution reads it",
            "real q;\nanalog begin q = ddt(white_noise(1)); I(a, b) <+ V(a, b); end", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        ModuleRep& module = *source.module;
        ModuleCodeGen generator(module);
        const NoiseSourceList& table = analysedNoiseTable(generator);
        ASSERT_EQ(table.opRecords().size(), 1u);
        const VLX::AnalogOperator& op = *table.opRecords()[0].op;
        // The option and the optimisation flag are switched on after the analysis and before
        // isNoiseBranchDdt() is asked, since the path tested here needs both of them.
        source.session->session().config().noStateVarForDdtNoise = true;
        module.evalOpt().enabled = true;
        // The answer is taken while both settings are on and checked later. It is true for both
        // rows: it depends on the operand, not on whether a contribution reads the operator.
        const bool noiseBranch = op.isNoiseBranchDdt();
        std::string load;
        table.emitLoadNoise(load);
        module.evalOpt().enabled = false;
        EXPECT_TRUE(noiseBranch);
        // The set-up is expected in both rows, even where no addition follows, because it is
        // written per source and not per use.
        std::string expected =
            "VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), argData[_white0_pwr]);\n\n";
        // The target is the right-hand-side pair of (a, b) instead of the 0 used in the ordinary
        // ddt call. The coefficient is scaled by the Jacobian entry looked up for that pair and
        // the operator's state, and by sqrt of the multiplicity rather than its inverse.
        if (row.added)
            expected += "VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->_" +
                op.stateName() + ", pPrivateInfo->_rhsPairArray[" +
                std::to_string(module.rhsPairIndex("a", "b")) + "], sqrt(" +
                storage(module, "$mfactor") + ")*argData[_opddt0_white0_coeff]" + "*_quartetVal[" +
                std::to_string(module.derivQuartetIndex("a", "b", op.stateName())) + "], ldr);\n";
        EXPECT_EQ(load, expected);
    }
}

// A module with every source kind, and with stimuli directly and through a variable, compiles
// against the runtime stand-in.
TEST(NoiseLoadTest, ModuleWithEverySourceKindCompiles)
{
    CompiledSource source("parameter real tab[0:3] = {1.0, 2.0, 3.0, 4.0};\nreal x, n;\n"
                          "analog begin\nx = V(a, b);\nn = white_noise(x*x, \"w\");\n"
                          "I(a, b) <+ V(a, b) + n*x;\n"
                          "I(a) <+ flicker_noise(x, 1.2) + noise_table({1.0, x, 3.0, 4.0});\n"
                          "I(b) <+ noise_table_log(tab[0:1]) + noise_table(\"f.dat\");\n"
                          "I(a, b) <+ ddt(white_noise(2)) + idt(white_noise(3));\n"
                          "x = 2 * x + ac_stim(\"ac\");\nI(b) <+ x * V(a) + ac_stim();\nend");
    ASSERT_EQ(source.error, "");
    // A copy is needed because the callback registration is appended to it before the whole text
    // is turned into a C file.
    std::string stored = moduleCText(*source.module);
    ModuleCodeGen(*source.module).genRegisterCallbacks(stored);
    TempDirectory dir;
    std::string file = dir.write("m.c", VLX::moduleCFileText(stored, "noise"));
    ASSERT_EQ(
        testsupport::runProgram({"gcc", "-c", "-Werror=implicit-function-declaration",
                                    "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                                    "-I", VLXC_RUNTIME_INCLUDE_DIR, file, "-o", dir.file("m.o")},
            "", dir.file("gcc.log")),
        0)
        << TempDirectory::read(dir.file("gcc.log")) << stored;
}

} // namespace

} // namespace noise_code_test
