// Symbol storage texts by kind and emission switches, run-time branch names, and the
// enumerations and instance structures of the module's header part, including a compile of the
// header with the runtime stand-in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../module/ModuleTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"
#include "GoldenText.h"
#include "ast/expr/IntegerConst.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/ModuleCodeGen.h"
#include "parser/GramAttribute.h"
#include "codegen/ModuleCFile.h"
#include "config/AmsConfig.h"
#include "driver/ground/CompilerSettings.h"
#include "module/Branch.h"
#include "module/VectorElementName.h"

namespace symbol_storage_test {

namespace {

using moduletest::ModuleUnderTest;
using testsupport::errorOf;
using namespace VLX;

// Wraps the single attribute in a one-element list and files it with the module under the bare
// name. No declaration is touched, so code that looks at a declaration's own attributes does not
// see it. The tests file "desc" this way to make a variable persistent.
void fileAttribute(ModuleRep& module, const std::string& name, const char* attribute)
{
    AttributeList attributes;
    attributes.push_back(std::make_shared<GramAttribute>(attribute, nullptr));
    module.fileAttributes(name, attributes);
}

// Declares a parameter of the type code (1 integer, 2 real) with a default of 1, marked an
// instance parameter by its declaration's attribute when asked.
void declareParameter(ModuleUnderTest& m, const char* name, int type, bool instance)
{
    // Stays empty for an ordinary parameter. The list is handed to the declaration itself, in
    // contrast to fileAttribute, and that difference decides which parameters count as instance
    // parameters in the compact-model test.
    AttributeList attributes;
    if (instance)
        attributes.push_back(std::make_shared<GramAttribute>("vlx_instance_param", nullptr));
    // The name is interned in the string table of the design the module belongs to, and the
    // default is a constant 1 built in the module's own context. Going through declareSpec gives
    // the module a real parameter declaration, which defineSymbol alone does not.
    m->declareSpec(new ParamDeclSpec(m.session().unit().design()->internString(name),
                       new IntegerConst(&m.context(), 1, SourceLocation(), nullptr), type,
                       attributes, &m.module(), nullptr),
        nullptr);
}

// Switches of one storage case: M (MINIMIZE_MEMORY), E (evaluation optimisation), B (analog
// block being written), D (description mode).
struct StorageCase {
    const char* name;
    int kind;
    // When set, the test files a "desc" attribute under the name before asking for the text. This
    // moves a real or integer variable from the temporaries to persistent storage once M is on.
    bool persistent;
    // The order matters because the table rows are positional: after the persistent flag come M,
    // E, B and D.
    bool m, e, b, d;
    // The complete text, compared for equality. An empty string means the kind is accepted but has
    // no storage text; kinds that are refused with an error are covered by
    // NoStorageIsAnErrorAtTheModule.
    const char* expected;
};

TEST(SymbolStorageTest, TextsByKindAndSwitches)
{
    // The variable rows spell out a decision order. With M off, a real is _RV[id] whatever B and D
    // say. With M on and no "desc", D gives _RV_id, B gives pTmpVars->, and neither gives tmpVars.
    // With M on and "desc", the text is pPrivateInfo->_RV[id], or plain _RV[id] under D; adding E
    // changes the index to _OUTVAR_REALid, and B then changes the array to realVars.
    const StorageCase cases[] = {
        {"p", SymbolScalarPort, false, false, false, false, false, "pInst->pPorts[id]"},
        {"p", SymbolRegPort, false, true, false, false, false, "pInst->pPorts[id]"},
        {"p", SymbolVectorPort, false, false, false, false, false, "pInst->pVectors[id]"},
        {"p", SymbolVectorNode, false, false, false, false, false, "pInst->pVectors[id]"},
        {"p", SymbolRegVector2, false, false, false, false, false, "pInst->pVectors[id]"},
        {"p", SymbolBranch, false, false, false, false, false, "pInst->pStateVars[id]"},
        {"p", SymbolInternalNode, false, false, false, false, false, "pInst->pStateVars[id]"},
        {"p", SymbolString, false, false, false, false, false, "_SV[id]"},
        {"p", SymbolReg, false, false, false, false, false, "pInst->pRegVars[id]"},
        {"p", SymbolRegArray, false, false, false, false, false, "pInst->pRegVars[id]"},
        {"p", SymbolGenvar, false, false, false, false, false, "_GV[id]"},
        {"p", SymbolRealArray, false, false, false, false, false, "_ARV[id]"},
        {"p", SymbolIntegerArray, false, false, false, false, false, "_AIV[id]"},
        {"p", SymbolRealParam, false, false, false, false, false, "_RP[id]"},
        {"p", SymbolIntegerParam, false, true, false, false, false, "_IP[id]"},
        {"p", SymbolStringParam, false, false, false, false, false, "_SP[id]"},
        {"p", SymbolIntArrayParam, false, false, false, false, false, "_AIP[id]"},
        {"p", SymbolRealArrayParam, false, false, false, false, false, "_ARP[id]"},
        {"p", SymbolParamOomr, false, false, false, false, false, "OOMR(id)"},
        {"p", SymbolAnalogFunction, false, false, false, false, false, ""},
        {"p", SymbolFunctionArg, false, false, false, false, false, ""},
        {"p", SymbolRealFunctionArg, false, false, false, false, false, ""},
        {"p", SymbolIntegerFunctionArg, false, false, false, false, false, ""},
        // Real and integer variables.
        {"x", SymbolReal, false, false, false, false, false, "_RV[id]"},
        {"x", SymbolReal, false, false, false, true, true, "_RV[id]"},
        {"x", SymbolReal, false, true, false, false, true, "_RV_id"},
        {"x", SymbolReal, false, true, false, true, false, "pTmpVars->_RV[_TEMP_REALid]"},
        {"x", SymbolReal, false, true, false, false, false, "tmpVars._RV[_TEMP_REALid]"},
        {"x", SymbolReal, true, true, false, false, false, "pPrivateInfo->_RV[id]"},
        {"x", SymbolReal, true, true, false, false, true, "_RV[id]"},
        {"x", SymbolReal, true, true, true, false, false, "_RV[_OUTVAR_REALid]"},
        {"x", SymbolReal, true, true, true, true, false, "realVars[_OUTVAR_REALid]"},
        {"i", SymbolInteger, false, false, false, false, false, "_IV[id]"},
        {"i", SymbolInteger, false, true, false, false, true, "_IV_id"},
        {"i", SymbolInteger, false, true, false, true, false, "pTmpVars->_IV[_TEMP_INTid]"},
        {"i", SymbolInteger, false, true, false, false, false, "tmpVars._IV[_TEMP_INTid]"},
        {"i", SymbolInteger, true, true, false, false, false, "pPrivateInfo->_IV[id]"},
        {"i", SymbolInteger, true, true, true, false, false, "_IV[_OUTVAR_INTid]"},
    };
    for (const StorageCase& c : cases) {
        // A fresh module for each row, so that no text kept by the module and no switch from an
        // earlier row can reach the next one.
        ModuleUnderTest m;
        Symbol* symbol = m->defineSymbol(c.name, SymbolReal);
        // Symbols are defined as reals and then given the kind under test, so one definition path
        // serves all rows, including kinds that normally come from other declarations.
        symbol->setKind(c.kind);
        // Fixing the identifier keeps the expected texts independent of how the module would
        // mangle the name.
        symbol->setCIdentifier("id");
        if (c.persistent) fileAttribute(m.module(), c.name, "desc");
        m->setMinimizeMemory(c.m);
        m->setUsesEvalOptimisation(c.e);
        // The question goes to the module, but the analog-block flag sits in the state of the
        // writing. The generator must therefore exist before the query and stay alive through it;
        // as a temporary it would be gone before the flag could count.
        ModuleCodeGen writing(m.module());
        writing.state().emittingAnalogBlock = c.b;
        // Emission mode 1 is the description mode (D) and 0 the ordinary one.
        m->setEmissionMode(c.d ? 1u : 0u);
        EXPECT_EQ(m->getMangledSymbolName(c.name, nullptr), c.expected)
            << c.name << " kind " << c.kind << " M" << c.m << " E" << c.e << " B" << c.b << " D"
            << c.d;
        // The name "0" is not defined as a symbol here, yet it comes back unchanged in both modes
        // instead of raising the error that an undeclared name such as "ghost" gets.
        for (unsigned mode : {0u, 1u}) {
            m->setEmissionMode(mode);
            EXPECT_EQ(m->getMangledSymbolName("0", nullptr), "0");
        }
    }
}

// Checks that the realVars form needs three things together: the evaluation switch, an analog
// block being written, and the symbol's name in the set of used values. Dropping either of the
// last two brings back the ordinary storage text.
TEST(SymbolStorageTest, EvaluationOptimisedTextOnlyForUsedOrOutputSymbols)
{
    ModuleUnderTest m;
    for (const char* name : {"n", "p", "br", "q"}) m->defineSymbol(name, SymbolInternalNode);
    // The kind picks the index prefix inside realVars: _V_SOL for the internal node,
    // _EVAL_REAL_PARAM for the parameter and _I_SOL for the branch.
    m->findSymbol("p")->setKind(SymbolRealParam);
    m->findSymbol("br")->setKind(SymbolBranch);
    // Each identifier is set to the symbol's own name, so n ends up as _V_SOLn and a mix-up
    // between symbols would show in the text.
    for (const auto& item : m->symbols()) item.second->setCIdentifier(item.first);
    m->setUsesEvalOptimisation(true);
    ModuleCodeGen writing(m.module());
    writing.state().emittingAnalogBlock = true;
    // q is left out on purpose. It has the same kind as n, so the different texts of the two can
    // come only from this set.
    m->evalUsedValues() = {"n", "p", "br"};
    EXPECT_EQ(m->getMangledSymbolName("n", nullptr), "realVars[_V_SOLn]");
    EXPECT_EQ(m->getMangledSymbolName("p", nullptr), "realVars[_EVAL_REAL_PARAMp]");
    EXPECT_EQ(m->getMangledSymbolName("br", nullptr), "realVars[_I_SOLbr]");
    EXPECT_EQ(m->getMangledSymbolName("q", nullptr), "pInst->pStateVars[q]");
    // n is still in the used set at this point; clearing the flag alone must return it to
    // pInst->pStateVars.
    writing.state().emittingAnalogBlock = false;
    EXPECT_EQ(m->getMangledSymbolName("n", nullptr), "pInst->pStateVars[n]");
}

TEST(SymbolStorageTest, InlineTemporaryIsAPlainLocalUnderMinimizeMemory)
{
    ModuleUnderTest m;
    // Defined with a final argument of 1, unlike the ordinary reals in these tests. Under M an
    // ordinary real would become tmpVars._RV[_TEMP_REALid]; this one becomes its bare name, and
    // the C identifier "id" is not used at all.
    Symbol* t = m->defineSymbol("__tmp", SymbolReal, nullptr, nullptr, 1);
    t->setCIdentifier("id");
    EXPECT_EQ(m->getMangledSymbolName("__tmp", nullptr), "_RV[id]");
    m->setMinimizeMemory(true);
    EXPECT_EQ(m->getMangledSymbolName("__tmp", nullptr), "__tmp");
}

// The module keeps a symbol's text between requests; a new kind or identifier, or a switch
// that changes the form, must give the new text.
TEST(SymbolStorageTest, KeptTextFollowsKindIdentifierAndSwitches)
{
    ModuleUnderTest m;
    Symbol* x = m->defineSymbol("x", SymbolReal);
    x->setCIdentifier("id");
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_RV[id]");
    // The same request a second time, with nothing changed in between, so a kept text has to match
    // the freshly built one.
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_RV[id]");
    x->setCIdentifier("other");
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_RV[other]");
    // The identifier "other" set above must survive the change of kind: only the array changes,
    // from _RV to _IV.
    x->setKind(SymbolInteger);
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_IV[other]");
    x->setKind(SymbolRealParam);
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_RP[other]");
    x->setKind(SymbolReal);
    // Here neither the symbol's kind nor its identifier differs from an earlier request; the
    // module-wide switch must be enough to replace the text.
    m->setMinimizeMemory(true);
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "tmpVars._RV[_TEMP_REALother]");
    // Switching back must restore the first form too, so a text kept from the M state may not leak
    // into the ordinary one.
    m->setMinimizeMemory(false);
    EXPECT_EQ(m->getMangledSymbolName("x", nullptr), "_RV[other]");
}

// How a module stands to the compact-model optimisations: only the attribute on a module that
// nothing refuses them (here: one with behaviour, in a Verilog-A file) makes it eligible; the
// option -fast_compact alone does not.
struct CompactStanding {
    const char* label;
    // Command-line options given to the module's constructor; standAs does not apply them.
    std::vector<std::string> options;
    // The first two are inputs that standAs applies, the third is the outcome expected from
    // checkCompactModelEligibility.
    bool attribute, behaviour, eligible;
};

// Each refused row lacks exactly one condition of the eligible one: the second has the attribute
// but no behaviour, the third has behaviour but the option in place of the attribute.
const CompactStanding kCompactStandings[] = {
    {"eligible", {}, true, true, true},
    {"refused without behaviour", {}, true, false, false},
    {"-fast_compact without the attribute", {"-fast_compact"}, false, true, false},
};

// Applies the attribute and the behaviour to a module already built with the row's options. Call
// it before asking for texts or writing enumerations, since both depend on the standing. It only
// adds, so it relies on a new module having neither.
void standAs(ModuleUnderTest& m, const CompactStanding& standing)
{
    if (standing.attribute)
        m->attributes().push_back(std::make_shared<GramAttribute>("vlx_compact_model", nullptr));
    if (standing.behaviour) m->setHasBehaviour();
}

TEST(SymbolStorageTest, EligibleCompactModelParametersReadTheModelUnlessInstanceParameters)
{
    for (const CompactStanding& standing : kCompactStandings) {
        SCOPED_TRACE(standing.label);
        ModuleUnderTest m(standing.options);
        standAs(m, standing);
        // The parameter declarations decide: their own attributes, or a system parameter's name.
        declareParameter(m, "ip", 1, false);
        // Of the four declared parameters this is the only one with the attribute on its
        // declaration, so it stays at _RP[id2] even when the module is eligible.
        declareParameter(m, "inst", 2, true);
        declareParameter(m, "filed", 2, false);
        // Declared without the attribute; its system parameter name alone keeps it out of the
        // model structure.
        declareParameter(m, "$xposition", 2, false);
        m->findSymbol("ip")->setCIdentifier("id");
        m->findSymbol("inst")->setCIdentifier("id2");
        m->findSymbol("filed")->setCIdentifier("id3");
        m->findSymbol("$xposition")->setCIdentifier("id4");
        // An attribute filed under the name but not written on the declaration does not count.
        fileAttribute(m.module(), "filed", "vlx_instance_param");
        // A parameter declared in a named block has no declaration of the module's own.
        m->defineSymbol("blockp", SymbolRealParam)->setCIdentifier("id5");
        // The prefix swallows the leading underscore of the plain form. For ip this gives
        // pInst->m_model->m_params.IP[id] when eligible and _IP[id] otherwise, so both standings
        // share the expectations below.
        const std::string model = standing.eligible ? "pInst->m_model->m_params." : "_";
        EXPECT_EQ(m->getMangledSymbolName("ip", nullptr), model + "IP[id]");
        EXPECT_EQ(m->getMangledSymbolName("inst", nullptr), "_RP[id2]");
        // Despite the attribute filed under its name, this parameter follows the model prefix, and
        // isInstanceParameter below agrees that it is no instance parameter.
        EXPECT_EQ(m->getMangledSymbolName("filed", nullptr), model + "RP[id3]");
        EXPECT_EQ(m->getMangledSymbolName("$xposition", nullptr), "_RP[id4]");
        EXPECT_EQ(m->getMangledSymbolName("blockp", nullptr), model + "RP[id5]");
        EXPECT_TRUE(m->isInstanceParameter("inst"));
        EXPECT_FALSE(m->isInstanceParameter("filed"));
        EXPECT_EQ(m->checkCompactModelEligibility(), standing.eligible);
    }
}

TEST(SymbolStorageTest, VectorElementsAndTheIndexCheck)
{
    ModuleUnderTest m;
    m->defineSymbol("bus", SymbolVectorNode)->setCIdentifier("vid");
    // The constants are locals that the module refers to by address, through the bounds and the
    // index expression, so they are declared ahead of the queries and live until the end of the
    // test.
    IntegerConst zero(nullptr, 0, SourceLocation(), nullptr);
    IntegerConst seven(nullptr, 7, SourceLocation(), nullptr);
    // A constant serves as the run-time index. What makes it one is the Expression form used
    // below, not the type of the expression, and its C text is what must appear in the result.
    IntegerConst runTime(nullptr, 2, SourceLocation(), nullptr);
    RangePair bounds {&seven, &zero};
    m->setVectorRange("bus", &bounds);
    int typeCode = vectorKindToType(SymbolVectorNode);
    // An element is passed around as one encoded name holding the type code, the index form, a
    // number and the vector's base name. getMangledSymbolName takes it apart again, so these names
    // need no symbol of their own; only "bus" is defined.
    std::string literal = formatElementName(typeCode, ElementIndexForm::Literal, 3, "bus");
    // In the Expression form the number is not the index itself but the one the module assigned to
    // the expression object, through which it finds the expression again to print it.
    std::string expression = formatElementName(
        typeCode, ElementIndexForm::Expression, m->indexExprNumber(&runTime), "bus");
    // Asked outside a writing the text is the same; a writing records the checked element.
    EXPECT_EQ(m->getMangledSymbolName(expression.c_str(), nullptr),
        "(VLX_VECTOR( vid, " + runTime.toCText() + "))");
    ModuleCodeGen writing(m.module());
    EXPECT_EQ(m->getMangledSymbolName(literal.c_str(), nullptr), "(VLX_VECTOR( vid, 3))");
    // The literal index 3 leaves no trace in the set; an index check is recorded for the run-time
    // index only.
    EXPECT_TRUE(writing.state().indexCheckSet.empty());
    EXPECT_EQ(m->getMangledSymbolName(expression.c_str(), nullptr),
        "(VLX_VECTOR( vid, " + runTime.toCText() + "))");
    // The set holds the encoded element name, not the C text. Equality with a one-element set also
    // shows that the literal element was not added later.
    EXPECT_EQ(writing.state().indexCheckSet, std::set<std::string>({expression}));
    // The digits after the _netoomr prefix become the index directly and no symbol is needed. The
    // next test shows that "_netoomr1x", with a letter after the digit, is refused.
    EXPECT_EQ(m->getMangledSymbolName("_netoomr12", nullptr), "pInst->netOOMR[12]");
}

TEST(SymbolStorageTest, NoStorageIsAnErrorAtTheModule)
{
    struct Case {
        const char* name;
        int kind; // 0: undeclared
        const char* message;
    };
    // Two ways to fail are covered: names with no symbol, reported as kind 0, and declared symbols
    // whose kind has no C storage, reported with the kind's number. The numbers are part of the
    // message, so renumbering the kinds breaks these expectations.
    for (const Case& c : {Case {"ghost", 0, "No C storage for 'ghost' (symbol kind 0)."},
             Case {"_netoomr1x", 0, "No C storage for '_netoomr1x' (symbol kind 0)."},
             Case {"np", SymbolNamedPort, "No C storage for 'np' (symbol kind 3)."},
             Case {"vb", SymbolVectorBranch, "No C storage for 'vb' (symbol kind 7)."},
             Case {"sa", SymbolStringFunctionArg, "No C storage for 'sa' (symbol kind 29)."},
             Case {"al", SymbolAliasParam, "No C storage for 'al' (symbol kind 30)."},
             Case {"bn", SymbolBlockName, "No C storage for 'bn' (symbol kind 31)."},
             Case {"op", SymbolOutputParam, "No C storage for 'op' (symbol kind 32)."},
             Case {"io", SymbolImportedOutvar, "No C storage for 'io' (symbol kind 33)."},
             Case {"no", SymbolNetOomr, "No C storage for 'no' (symbol kind 35)."}}) {
        ModuleUnderTest m;
        // Kind 0 leaves the name undeclared, which is what makes "ghost" and "_netoomr1x" unknown
        // to the module.
        if (c.kind != 0) m->defineSymbol(c.name, SymbolReal)->setKind(c.kind);
        std::string line = errorOf([&] { m->getMangledSymbolName(c.name, nullptr); });
        // The message is searched for within the reported line rather than compared with it, so
        // text around it does not matter; the whole line is printed on a mismatch.
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
}

TEST(SymbolStorageTest, BranchRunTimeNames)
{
    ModuleUnderTest m;
    IntegerConst index(nullptr, 1, SourceLocation(), nullptr);
    int typeCode = vectorKindToType(SymbolVectorBranch);
    // The expected value includes the quotes, because the result is C source for a string literal
    // rather than the bare name.
    EXPECT_EQ(ModuleCodeGen(m.module()).genBranchNameText("b"), "\"b_i\"");
    // A literal index goes in front of the vector's name: element 3 of bus gives 3bus, followed by
    // the _i suffix.
    EXPECT_EQ(
        ModuleCodeGen(m.module())
            .genBranchNameText(formatElementName(typeCode, ElementIndexForm::Literal, 3, "bus")),
        "\"3bus_i\"");
    // The Negative form takes the number without a sign and marks it with a leading underscore, so
    // 2 gives _2bus_i and cannot be confused with 2bus_i.
    EXPECT_EQ(
        ModuleCodeGen(m.module())
            .genBranchNameText(formatElementName(typeCode, ElementIndexForm::Negative, 2, "bus")),
        "\"_2bus_i\"");
    // With a run-time index the name cannot be a fixed literal, so the result is a call that
    // builds it while the model runs. It has no outer quotes and no _i suffix.
    EXPECT_EQ(ModuleCodeGen(m.module())
                  .genBranchNameText(formatElementName(
                      typeCode, ElementIndexForm::Expression, m->indexExprNumber(&index), "bus")),
        "VLX_EncodeVector( pInst, \"bus\", " + index.toCText() + ")");
}

TEST(SymbolStorageTest, KindTypeNamesAndCounters)
{
    EXPECT_EQ(symbolKindTypeName(SymbolReal), "VLX_REAL_VAR_TYPE");
    EXPECT_EQ(symbolKindTypeName(SymbolRealArrayParam), "VLX_ARRAY_OF_REAL_PARAM_TYPE");
    // A kind without a type name yields an empty string, not an error.
    EXPECT_EQ(symbolKindTypeName(SymbolBranch), "");
    ModuleUnderTest m;
    m->setCName("M");
    m->defineSymbol("x", SymbolReal);
    m->defineSymbol("y", SymbolReal);
    EXPECT_EQ(ModuleCodeGen(m.module()).genArgDataCounterName(), "_CNT_argData_M");
    EXPECT_EQ(ModuleCodeGen(m.module()).genRealVarCountText(), "2");
    m->setMinimizeMemory(true);
    // Neither x nor y has a "desc" attribute, so under M both become temporaries and the count of
    // ordinary reals falls from 2 to 0.
    EXPECT_EQ(ModuleCodeGen(m.module()).genRealVarCountText(), "0");
    m->setUsesEvalOptimisation(true);
    // With the evaluation switch on as well, the count is no longer a number but the name of a
    // counter that ends in the module's C name.
    EXPECT_EQ(ModuleCodeGen(m.module()).genIntVarCountText(), "_CNT_evalInt_M");
}

// --- Enumerations ------------------------------------------------------------------------------

std::string section(const std::string& text, const std::string& head)
{
    std::size_t begin = text.find(head);
    // Returning a marker instead of an empty string makes the failed comparison name the head that
    // was not found.
    if (begin == std::string::npos) return "<missing " + head + ">";
    // The end is the first closing line after the head, and the 3 takes in its three characters.
    // With the head at 10 and the closing at 50, the length is 50 + 3 - 10 = 43. The head may be a
    // prefix such as "enum _RealParam_", which saves spelling out the module name.
    return text.substr(begin, text.find("};\n", begin) + 3 - begin);
}

TEST(ModuleEnumTest, ParameterEnumerationsInstanceFirstThenKeyOrder)
{
    // The expected texts use a, b and A as enumerators, which relies on this option keeping the C
    // identifiers equal to the source names.
    ModuleUnderTest m({"-Xmang-read"});
    m->setCName("M");
    m->defineSymbol("$mfactor", SymbolRealParam);
    // Declared in the order b, a, A, with b as the sole instance parameter. The expected order
    // differs on purpose: $mfactor 0, b 1, then A 2 before a 3, because keys compare by character
    // code and capitals come first.
    for (const char* name : {"b", "a", "A"}) declareParameter(m, name, 2, name[0] == 'b');
    std::string out;
    ModuleCodeGen generator(m.module());
    generator.genParamEnums(out);
    // Read back from the symbol, since "$mfactor" is not spelled the same way in the generated C.
    std::string mfactor = m->findSymbol("$mfactor")->cIdentifier();
    codegentest::expectMatchesGolden(out);
    EXPECT_EQ(section(out, "enum _RealParam_"),
        "enum _RealParam_M_E {\n    " + mfactor +
            "=0, /* $mfactor */ \n    b=1, /* instance_param b */\n    A=2, /* A */\n"
            "    a=3, /* a */\n    _CNT_rp_M\n};\n");
    EXPECT_EQ(generator.enumIndex(mfactor), 0);
    EXPECT_EQ(generator.enumIndex("a"), 3);
    // The closing counter is written into the enumeration but is not registered as an entry, so
    // looking it up gives the same -1 as an unknown name.
    EXPECT_EQ(generator.enumIndex("_CNT_rp_M"), -1);
    // A later writer of the same name wins.
    generator.enumEntry("a", 7);
    EXPECT_EQ(generator.enumIndex("a"), 7);
    // The indices are what the writing leaves for the describer.
    GeneratedCText generated = generator.takeGeneratedText();
    EXPECT_EQ(generated.enumIndex("a"), 7);
    EXPECT_EQ(generated.enumIndex("_CNT_rp_M"), -1);
}

TEST(ModuleEnumTest, EligibleCompactModelLeavesHierarchicalSystemParametersOut)
{
    for (const CompactStanding& standing : kCompactStandings) {
        SCOPED_TRACE(standing.label);
        std::vector<std::string> options = standing.options;
        options.push_back("-Xmang-read");
        ModuleUnderTest m(options);
        standAs(m, standing);
        m->defineSymbol("$mfactor", SymbolRealParam);
        m->defineSymbol("g", SymbolRealParam);
        std::vector<Symbol*> hierarchical;
        // Listed in key order, which the index check below depends on.
        for (const char* name : {"$angle", "$hflip", "$vflip", "$xposition", "$yposition"})
            hierarchical.push_back(m->defineSymbol(name, SymbolRealParam));
        std::string out;
        ModuleCodeGen generator(m.module());
        generator.genParamEnums(out);
        // Kept, they are instance parameters, ahead of g in key order.
        int next = 1;
        // next advances only when the module is not eligible, because the conditional evaluates
        // one branch. The five symbols then take 1 to 5, after $mfactor at 0, and g gets 6. When
        // eligible, all five are absent with -1 and g moves up to 1.
        for (Symbol* symbol : hierarchical)
            EXPECT_EQ(generator.enumIndex(symbol->cIdentifier()), standing.eligible ? -1 : next++)
                << symbol->name();
        EXPECT_EQ(generator.enumIndex(m->findSymbol("$mfactor")->cIdentifier()), 0);
        EXPECT_EQ(generator.enumIndex("g"), standing.eligible ? 1 : 6);
    }
}

TEST(ModuleEnumTest, PortsByPositionVectorPortsLeaveAGap)
{
    ModuleUnderTest m({"-Xmang-read"});
    m->setCName("M");
    for (const char* name : {"a", "v", "b"}) m->addHeaderPort(name);
    // Changed after the port has been added, so v keeps header position 1 although it gets no
    // enumerator. That is why b must be written as an explicit 2; the counter after it then takes
    // the value 3 in C, the number of header ports.
    m->findSymbol("v")->setKind(SymbolVectorPort);
    std::string out;
    ModuleCodeGen generator(m.module());
    generator.genPortEnum(out);
    EXPECT_EQ(out, "\nenum _Port_M_E {\na=0, /* a */\nb=2, /* b */\n_CNT_port_M\n};\n\n");
    EXPECT_EQ(generator.enumIndex("b"), 2);
    EXPECT_EQ(generator.enumIndex("v"), -1);
}

TEST(ModuleEnumTest, LocalStateNodesThenBranchesInOneSequence)
{
    ModuleUnderTest m({"-Xmang-read"});
    m->setCName("M");
    m->defineSymbol("n1", SymbolInternalNode);
    m->defineSymbol("n2", SymbolInternalNode);
    // The symbols receive the addresses of these two local branches, so both must outlive the
    // generator calls that follow them.
    Branch voltage("br", "n1", "n2", "V", "I");
    voltage.addPotentialContribution(nullptr, nullptr); // a voltage branch
    // Has no contribution and an empty second node. It gets no enumerator and must not use up a
    // number in the sequence.
    Branch implicit("ib", "n1", "", "V", "I");
    m->defineSymbol("br", SymbolBranch)->setTarget(&voltage);
    m->defineSymbol("ib", SymbolBranch)->setTarget(&implicit);
    std::string out;
    ModuleCodeGen generator(m.module());
    generator.genLocalStateVarEnum(out);
    EXPECT_EQ(out,
        "\nenum _LocalStateVar_M_E {\n\n    /* Internal nodes */\n    n1=0, /* n1 */\n"
        "    n2=1, /* n2 */\n\n    /* Branches */\n    br,  /* VoltageBranch for br */\n"
        "_CNT_locsv_M\n};\n\n");
    // br is written without a value, so C continues from n2=1 and makes it 2. The generator's own
    // index has to agree with that, and the counter that follows is worth 3, matching
    // localStateVarCount.
    EXPECT_EQ(generator.enumIndex("br"), 2);
    EXPECT_EQ(generator.enumIndex("ib"), -1);
    EXPECT_EQ(generator.state().written.localStateVarCount, 3);
    EXPECT_EQ(generator.takeGeneratedText().localStateVarCount, 3);
}

TEST(ModuleEnumTest, VariablesVectorsAndPersistentCounts)
{
    struct Case {
        bool minimize;
        const char* realEnum;
        int persistentReal;
    };
    // The rows differ in x alone: it is an ordinary real that M turns into a temporary, while o
    // stays because of its "desc" attribute. The persistent count is 1 in both rows but is
    // compared only when M is on.
    for (const Case& c :
        {Case {false, "enum _RealVar_M_E {\n    o, \n    x, \n    _CNT_rv_M\n};\n", 1},
            Case {true, "enum _RealVar_M_E {\n    o, \n    _CNT_rv_M\n};\n", 1}}) {
        ModuleUnderTest m({"-Xmang-read"});
        m->setCName("M");
        m->setMinimizeMemory(c.minimize);
        m->defineSymbol("x", SymbolReal);
        m->defineSymbol("o", SymbolReal);
        // The assign state of 2 keeps d out of the real enumeration with either setting, which the
        // exact expected text confirms.
        m->defineSymbol("d", SymbolReal)->setAssignState(2);
        fileAttribute(m.module(), "o", "desc");
        m->defineSymbol("g", SymbolGenvar);
        m->defineSymbol("bus", SymbolVectorNode);
        m->defineSymbol("rv", SymbolRegVector)->setChildRef(true);
        m->defineSymbol("ru", SymbolRegVector);
        std::string out;
        ModuleCodeGen generator(m.module());
        generator.genVariableEnums(out);
        generator.genVectorEnum(out);
        EXPECT_EQ(section(out, "enum _RealVar_"), c.realEnum);
        // The generator counts persistent reals only under M, where o is the one found. Without M
        // the count stays 0, although o has the attribute there too.
        EXPECT_EQ(generator.state().persistentRealCount, c.minimize ? c.persistentReal : 0);
        EXPECT_EQ(generator.enumIndex("g"), -1);
        EXPECT_EQ(generator.enumIndex("bus"), 0);
        // ru precedes rv in key order but has no child reference, so it is skipped without using a
        // number; rv therefore follows bus directly and the vector count is 2.
        EXPECT_EQ(generator.enumIndex("rv"), 1);
        EXPECT_EQ(generator.enumIndex("ru"), -1);
        EXPECT_EQ(generator.state().written.vectorCount, 2);
        EXPECT_EQ(generator.takeGeneratedText().vectorCount, 2);
    }
}

// --- Instance structures ----------------------------------------------------------------------

TEST(InstanceStructureTest, PrivateDataOfAModuleWithOnlyMfactor)
{
    ModuleUnderTest m;
    m->setCName("M");
    m->defineSymbol("$mfactor", SymbolRealParam);
    std::string out;
    ModuleCodeGen(m.module()).genPrivateInfo(out);
    // The invariance optimisation is on for a new module: its run flag is a member.
    ASSERT_TRUE(m->blockCacheOn());
    // Section headings are written even when nothing stands beneath them. The whole text is
    // compared, so adding a member or a heading, or moving one, means updating this expectation.
    EXPECT_EQ(out,
        "typedef struct\n{\n"
        "void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, "
        "VLX_DeviceInst *pCloneInst);\n\n"
        "\n    int _execInvarCode;\n"
        "\n    /* Jacobian entries */\n\n    /* Memory states */\n\n    /* Operator branches */\n"
        "\n    /* Cache variables for invariance optimization */\n"
        "\n    /* Cross arg deriv info */\n\n    /* Last crossing ops */\n"
        "\n    /* Table Model descriptors */\n\n    /* NoiseTable File descriptors */\n"
        "\n    /* $simparam() descriptors */\n\n    /* $limit() descriptors */\n"
        "\n    /* RandDescs */\n\n    /* $limit() cache*/\n\n    /* Nodal collapse indicators */\n"
        "} _PrivateInfo_M;\n\n");
}

TEST(InstanceStructureTest, TemporariesByKeyOrder)
{
    ModuleUnderTest m({"-Xmang-read"});
    m->setCName("M");
    m->setMinimizeMemory(true);
    m->defineSymbol("x", SymbolReal);
    m->defineSymbol("b", SymbolReal);
    m->defineSymbol("j", SymbolInteger);
    m->defineSymbol("o", SymbolReal);
    // Makes o persistent, so it gets no temporary slot, as the -1 for it below confirms.
    fileAttribute(m.module(), "o", "desc");
    std::string out;
    ModuleCodeGen generator(m.module());
    generator.genTemporaryVars(out);
    EXPECT_EQ(out,
        "enum _TempReal_M{\n_TEMP_REALb, \n_TEMP_REALx, \n_CNT_tempReal_M\n};\n"
        "\nenum _TempInt_M{\n_TEMP_INTj, \n_CNT_tempInt_M\n};\n"
        "\ntypedef struct\n{\ndouble _RV[_CNT_tempReal_M];\nint _IV[_CNT_tempInt_M];\n"
        "} _TemporaryVars_M;\n\n");
    EXPECT_EQ(generator.enumIndex("b"), 0);
    EXPECT_EQ(generator.enumIndex("x"), 1);
    // Reals and integers are numbered separately, each from 0, because they index different arrays
    // of the structure. So b and j share index 0.
    EXPECT_EQ(generator.enumIndex("j"), 0);
    EXPECT_EQ(generator.enumIndex("o"), -1);

    // With no temporaries at all, the integer enumeration and the _IV member disappear, while the
    // real enumeration and the _RV member are still written.
    ModuleUnderTest empty;
    empty->setCName("E");
    std::string none;
    ModuleCodeGen(empty.module()).genTemporaryVars(none);
    EXPECT_EQ(none,
        "enum _TempReal_E{\n_CNT_tempReal_E\n};\n\ntypedef struct\n{\n"
        "double _RV[_CNT_tempReal_E];\n} _TemporaryVars_E;\n\n");

    // Integer temporaries only: the empty real enumeration and its member stay.
    ModuleUnderTest integers({"-Xmang-read"});
    integers->setCName("I");
    integers->setMinimizeMemory(true);
    integers->defineSymbol("n", SymbolInteger);
    std::string only;
    ModuleCodeGen integerGenerator(integers.module());
    integerGenerator.genTemporaryVars(only);
    EXPECT_EQ(only,
        "enum _TempReal_I{\n_CNT_tempReal_I\n};\n\nenum _TempInt_I{\n_TEMP_INTn, \n"
        "_CNT_tempInt_I\n};\n\ntypedef struct\n{\ndouble _RV[_CNT_tempReal_I];\n"
        "int _IV[_CNT_tempInt_I];\n} _TemporaryVars_I;\n\n");
    EXPECT_EQ(integerGenerator.enumIndex("n"), 0);
}

// --- The header compiles ----------------------------------------------------------------------

TEST(InstanceStructureTest, HeaderWithEveryEnumerationCompiles)
{
    for (bool minimize : {false, true}) {
        ModuleUnderTest m({"-Xmang-read"});
        // The leading underscore of this C name explains the double underscore in
        // _TemporaryVars__module1 below.
        m->setCName("_module1");
        m->defineSymbol("$mfactor", SymbolRealParam);
        m->defineSymbol("gain", SymbolRealParam);
        m->defineSymbol("n", SymbolIntegerParam);
        for (const char* port : {"a", "v", "c"}) m->addHeaderPort(port);
        m->findSymbol("v")->setKind(SymbolVectorPort);
        m->defineSymbol("mid", SymbolInternalNode);
        Branch branch("br", "a", "mid", "V", "I");
        branch.addPotentialContribution(nullptr, nullptr); // both kinds: a switch branch
        branch.addFlowContribution(nullptr, nullptr);
        m->defineSymbol("br", SymbolBranch)->setTarget(&branch);
        m->defineSymbol("x", SymbolReal);
        m->defineSymbol("k", SymbolInteger);
        m->defineSymbol("out", SymbolReal);
        fileAttribute(m.module(), "out", "desc");
        m->defineSymbol("s", SymbolString);
        m->defineSymbol("gv", SymbolGenvar);
        m->defineSymbol("arr", SymbolRealArray);
        m->defineSymbol("r", SymbolReg)->setChildRef(true);
        // Here the memory switch travels through the configuration and the compiler settings
        // instead of being set on the module, so the path from option to generated text is
        // exercised as well.
        AmsConfig config;
        config.minimizeMemory = minimize;
        CompilerSettings settings;
        settings.fromConfiguration(config);
        // The module has to adopt the generated text before moduleCText is asked for it, and the
        // register callbacks are appended after that.
        m->adoptGeneratedText(generateCText(m.module(), settings));
        m->setHasAnalogBehavior();
        std::string stored = moduleCText(m.module());
        ModuleCodeGen(m.module()).genRegisterCallbacks(stored);
        // The temporaries structure must be there with the switch on and absent with it off, which
        // also proves that the setting reached the generator.
        EXPECT_EQ(stored.find("_TemporaryVars__module1") != std::string::npos, minimize);
        TempDirectory dir;
        std::string source = dir.write("m.c", moduleCFileText(stored, "m"));
        EXPECT_EQ(
            testsupport::runProgram(
                {"gcc", "-c", "-Wall", "-Werror", "-Wno-unused-function", "-Wno-unused-variable",
                    "-I", VLXC_RUNTIME_INCLUDE_DIR, source, "-o", dir.file("m.o")},
                dir.file("gcc.log"), dir.file("gcc.log")),
            0)
            << TempDirectory::read(dir.file("gcc.log")) << stored;
        // A second check on the same source by a separate program, which is given the runtime
        // include directory and must exit with 0. Its output goes to a file of its own so that it
        // can be shown on failure.
        EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, source},
                      dir.file("vocabulary"), dir.file("vocabulary")),
            0)
            << TempDirectory::read(dir.file("vocabulary"));
    }
}

} // namespace

} // namespace symbol_storage_test
