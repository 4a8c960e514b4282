// The module's symbol table: definition rules, naming modes of C identifiers and the queries.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include "ast/expr/RealConst.h"
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/ReservedCNames.h"
#include "module/SymbolKind.h"

namespace symbol_table_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// A row gives the options the module is built with, the names it already has, the definition under
// test and the state expected after it. The error is compared whole, and a resultKind of 0 means
// that the name is still undeclared, as for the refused '$foo'.
struct DefineCase {
    const char* label;
    std::vector<std::string> options;
    // Definitions before the one under test: name and kind.
    std::vector<std::pair<const char*, int>> before;
    const char* name;
    int kind;
    const char* error; // first line, "" for none
    int resultKind; // the kind the name has afterwards
};

class DefineSymbolTest : public ::testing::TestWithParam<DefineCase> { };

// A definition over an existing name can be refused with an error, accepted with the old kind
// kept, or accepted with the kind changed on the same Symbol object. A reg over an internal node,
// for example, raises no error and turns the kind into SymbolReg, while findSymbol still returns
// the earlier pointer.
TEST_P(DefineSymbolTest, Defines)
{
    const DefineCase& test = GetParam();
    ModuleUnderTest m(test.options);
    for (const auto& entry : test.before) m->defineSymbol(entry.first, entry.second);
    // This pointer has to be taken before the definition under test; taken later, the identity
    // check would compare the symbol with itself. It is null when the name is new, and the check
    // is then skipped.
    Symbol* before = m->findSymbol(test.name);
    std::string error = errorOf([&] { m->defineSymbol(test.name, test.kind); });
    EXPECT_EQ(error, test.error);
    EXPECT_EQ(m->getSymbolKind(test.name), test.resultKind);
    if (before) {
        EXPECT_EQ(m->findSymbol(test.name), before) << "the existing symbol is kept";
    }
}

// The word in a redefinition message follows the new kind, so a branch over an internal node is
// reported as a branch. Repeats that raise no error differ in outcome: a scalar port over a vector
// port stays SymbolVectorPort and a reg over a real stays SymbolReal, while an internal node takes
// the kind of the reg or reg array. With -Xno-hp '$angle' becomes restricted, but '$mfactor' can
// still be defined.
INSTANTIATE_TEST_SUITE_P(Rules, DefineSymbolTest,
    ::testing::Values(DefineCase {"pwr", {}, {}, "$pwr", SymbolReal, "", SymbolReal},
        DefineCase {"mfactor", {}, {}, "$mfactor", SymbolRealParam, "", SymbolRealParam},
        DefineCase {"angle", {}, {}, "$angle", SymbolRealParam, "", SymbolRealParam},
        DefineCase {"foo", {}, {}, "$foo", SymbolReal,
            "Error: Invalid attempt to define a restricted system quantity ('$foo').", 0},
        DefineCase {"angle without hierarchical parameters", {"-Xno-hp"}, {}, "$angle",
            SymbolRealParam,
            "Error: Invalid attempt to define a restricted system quantity ('$angle').", 0},
        DefineCase {"mfactor without hierarchical parameters", {"-Xno-hp"}, {}, "$mfactor",
            SymbolRealParam, "", SymbolRealParam},
        DefineCase {"port twice", {}, {{"p", SymbolScalarPort}}, "p", SymbolScalarPort, "",
            SymbolScalarPort},
        DefineCase {"port over a vector port", {}, {{"p", SymbolVectorPort}}, "p", SymbolScalarPort,
            "", SymbolVectorPort},
        DefineCase {"block name twice", {}, {{"b", SymbolBlockName}}, "b", SymbolBlockName, "",
            SymbolBlockName},
        DefineCase {"reg over an internal node", {}, {{"n", SymbolInternalNode}}, "n", SymbolReg,
            "", SymbolReg},
        DefineCase {"reg array over an internal node", {}, {{"n", SymbolInternalNode}}, "n",
            SymbolRegArray, "", SymbolRegArray},
        DefineCase {"reg over a real", {}, {{"x", SymbolReal}}, "x", SymbolReg, "", SymbolReal},
        DefineCase {"real twice", {}, {{"x", SymbolReal}}, "x", SymbolReal,
            "Error: The variable 'x' being redefined.", SymbolReal},
        DefineCase {"parameter over a real", {}, {{"x", SymbolReal}}, "x", SymbolRealParam,
            "Error: The parameter 'x' being redefined.", SymbolReal},
        DefineCase {"branch over a node", {}, {{"n", SymbolInternalNode}}, "n", SymbolBranch,
            "Error: The branch 'n' being redefined.", SymbolInternalNode}),
    [](const auto& info) {
        // GoogleTest needs unique parameter names made of letters, digits and underscores, so two
        // labels may not differ in spaces or punctuation alone: 'port twice' becomes 'port_twice'.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Between the begin and end calls a repeated definition returns the symbol that is there instead
// of raising the error. The last check makes the same call after the end, so a quiet mode that
// stayed on would fail it.
TEST(DefineSymbolTest, QuietRedefinitionReturnsTheExistingSymbol)
{
    ModuleUnderTest m;
    Symbol* x = m->defineSymbol("x", SymbolReal);
    m->beginQuietRedefinition();
    EXPECT_EQ(m->defineSymbol("x", SymbolReal), x);
    m->endQuietRedefinition();
    EXPECT_NE(errorOf([&] { m->defineSymbol("x", SymbolReal); }), "");
}

TEST(DefineSymbolTest, VariableTwiceInOneNamedBlockSharesOneSymbol)
{
    ModuleUnderTest m;
    // The module's address serves as a non-null block identity without building a statement. No
    // StatementRep lives there, so the test holds only as long as defineScopedSymbol does not read
    // through the pointer.
    StatementRep* block = reinterpret_cast<StatementRep*>(&m.module()); // only compared
    Symbol* first = m->defineScopedSymbol("x", SymbolReal, block, " blk ", nullptr, false);
    Symbol* second = m->defineScopedSymbol("x", SymbolReal, block, " blk ", nullptr, false);
    EXPECT_EQ(first, second);
    // The key is the block prefix followed by the name, and the hierarchical name shows the same
    // path with dots for the spaces. A lookup by the bare name therefore misses the symbol.
    EXPECT_EQ(first->key(), " blk x");
    EXPECT_EQ(first->hierarchicalName(), ".blk.x");
    EXPECT_EQ(m->findSymbol("x"), nullptr);
    // Another kind in the block is still a redefinition.
    EXPECT_EQ(
        errorOf([&] { m->defineScopedSymbol("x", SymbolInteger, block, " blk ", nullptr, false); }),
        "Error: The variable 'x' being redefined.");
}

// Both calls pass the same expression, so the null result for the parameter comes from its kind.
// The variable gives back the very pointer it was given, not an equal copy.
TEST(DefineSymbolTest, InitialExpressionKeptOnlyForVariables)
{
    ModuleUnderTest m;
    RealConst value(nullptr, "1.5", SourceLocation(), nullptr);
    EXPECT_EQ(m->defineSymbol("x", SymbolReal, nullptr, &value, 0)->initialExpression(), &value);
    EXPECT_EQ(
        m->defineSymbol("p", SymbolRealParam, nullptr, &value, 0)->initialExpression(), nullptr);
}

// The internal node is defined like the others, yet its count stays 0, so a count of 0 does not
// prove that no symbol of that kind exists.
TEST(DefineSymbolTest, CountsDeclarationsPerKind)
{
    ModuleUnderTest m;
    m->defineSymbol("a", SymbolReal);
    m->defineSymbol("b", SymbolReal);
    m->defineSymbol("c", SymbolIntegerParam);
    m->defineSymbol("n", SymbolInternalNode);
    EXPECT_EQ(m->declarationCount(SymbolReal), 2);
    EXPECT_EQ(m->declarationCount(SymbolIntegerParam), 1);
    EXPECT_EQ(m->declarationCount(SymbolInternalNode), 0);
}

// --- C identifiers --------------------------------------------------------------------------

TEST(SymbolNamingTest, ModeZeroNumbersInRunOrder)
{
    ModuleUnderTest m;
    // The set may already hold identifiers, so the expected number is read from its size just
    // before the definition. The second module draws from the same set and gets the next number
    // instead of starting again.
    size_t start = m.session().session().cIdentifiers().size();
    EXPECT_EQ(m->defineSymbol("x", SymbolReal)->cIdentifier(), "_id" + std::to_string(start));
    auto other = m.another("m2");
    EXPECT_EQ(
        other->defineSymbol("x", SymbolReal)->cIdentifier(), "_id" + std::to_string(start + 1));
}

TEST(SymbolNamingTest, ReadableModeAppendsTheFirstFreeNumber)
{
    ModuleUnderTest m({"-Xmang-read"});
    EXPECT_EQ(m->defineSymbol("x", SymbolReal)->cIdentifier(), "x");
    auto second = m.another("m2");
    EXPECT_EQ(second->defineSymbol("x", SymbolReal)->cIdentifier(), "x0");
    auto third = m.another("m3");
    EXPECT_EQ(third->defineSymbol("x", SymbolReal)->cIdentifier(), "x1");
}

struct ValidNameCase {
    int mode;
    const char* name;
    const char* identifier;
};

class ValidIdentifierTest : public ::testing::TestWithParam<ValidNameCase> { };

TEST_P(ValidIdentifierTest, IsValidC)
{
    const ValidNameCase& test = GetParam();
    ModuleUnderTest m({test.mode == 1 ? "-Xmang-read" : "-Xmang-path"});
    EXPECT_EQ(m->defineSymbol(test.name, SymbolReal)->cIdentifier(), test.identifier);
}

// Characters that C does not allow become underscores, so ' 2i3 bus' gives '_2i3_bus', and a
// reserved word gets a number. 't1' cannot take a bare 0, because 't10' is again a numbered name
// of the generated C, so it becomes 't1_0'; 'y0' can, because the leading zero in 'y00' keeps it
// from reading as y and a number. Path mode puts '_rv_', the module name and an underscore in
// front of x.
INSTANTIATE_TEST_SUITE_P(Modes, ValidIdentifierTest,
    ::testing::Values(ValidNameCase {1, "int", "int0"}, ValidNameCase {1, "a b", "a_b"},
        ValidNameCase {1, " 2i3 bus", "_2i3_bus"}, ValidNameCase {1, "\\a+b", "_a_b"},
        ValidNameCase {1, "$pwr", "_pwr"}, ValidNameCase {2, "x", "_rv_m_x"},
        // Names of the generated C's own (parameters, locals, temporaries, helpers), of the
        // runtime headers and of the C library are taken like keywords; a digit suffix that
        // would give another numbered name of the generated C follows an underscore.
        ValidNameCase {1, "bool", "bool0"}, ValidNameCase {1, "ldr", "ldr0"},
        ValidNameCase {1, "pInst", "pInst0"}, ValidNameCase {1, "_RV", "_RV0"},
        ValidNameCase {1, "realVars", "realVars0"}, ValidNameCase {1, "k", "k0"},
        ValidNameCase {1, "LIN_DEP", "LIN_DEP0"}, ValidNameCase {1, "VLX_V", "VLX_V0"},
        ValidNameCase {1, "y0", "y00"}, ValidNameCase {1, "gamma", "gamma0"},
        ValidNameCase {1, "t1", "t1_0"}, ValidNameCase {1, "_t12", "_t12_0"},
        ValidNameCase {1, "_module3_clone", "_module3_clone0"},
        ValidNameCase {1, "evalParamset_1", "evalParamset_1_0"},
        // Names the generated C never writes keep theirs.
        ValidNameCase {1, "t01", "t01"}, ValidNameCase {1, "ldr_x", "ldr_x"},
        ValidNameCase {1, "tt1", "tt1"}, ValidNameCase {1, "_module3_x", "_module3_x"}));

TEST(SymbolNamingTest, PathModeKeepsBlockPathsValidAndUnique)
{
    ModuleUnderTest m({"-Xmang-path"});
    StatementRep* block = reinterpret_cast<StatementRep*>(&m.module()); // only compared
    Symbol* inner = m->defineScopedSymbol("x", SymbolReal, block, "top blk ", nullptr, false);
    EXPECT_EQ(inner->cIdentifier(), "_rv_mtop_blkx");
    // The second module is also named m, so both want '_rv_m_x'. It defines its x first and gets
    // that identifier, and the first module's x has to take '_rv_m_x0'.
    auto other = m.another("m");
    EXPECT_EQ(other->defineSymbol("x", SymbolReal)->cIdentifier(), "_rv_m_x");
    EXPECT_EQ(m->defineSymbol("x", SymbolReal)->cIdentifier(), "_rv_m_x0");
}

// Once 't' is taken, 't0' would be the next candidate, but that is a numbered name of the
// generated C, so the suffix becomes '_0'. 'x1' belongs to no such family and takes a bare 0,
// which makes 'x10'.
TEST(SymbolNamingTest, TakenNamesStepOverNumberedNamesOfTheGeneratedC)
{
    ModuleUnderTest m({"-Xmang-read"});
    auto other = m.another("m");
    EXPECT_EQ(m->defineSymbol("t", SymbolReal)->cIdentifier(), "t");
    EXPECT_EQ(other->defineSymbol("t", SymbolReal)->cIdentifier(), "t_0");
    EXPECT_EQ(m->defineSymbol("x1", SymbolReal)->cIdentifier(), "x1");
    EXPECT_EQ(other->defineSymbol("x1", SymbolReal)->cIdentifier(), "x10");
}

// Names of the forms that the generated C builds from other names (derivative companions of a
// taken identifier or of a temporary, ddx derivative variables, inline-expansion temporaries,
// integral auxiliaries, enumerator slots) take their marking letter in the other case, in the
// order of definition; a name that a companion of an earlier one would meet steps over it.
TEST(SymbolNamingTest, GeneratedFormsTakeTheirMarkingLetterInTheOtherCase)
{
    struct Step {
        const char* name;
        const char* identifier;
    };
    // The rows run in this order against one module, and some results rest on earlier rows: 'x_da'
    // changes because 'x' exists, and 'x_Da' then finds its identifier taken. Moving or dropping a
    // row can change what later ones must expect. The case changes in both directions, as
    // '_TEMP_REALx' becomes '_tEMP_REALx'.
    const Step readable[] = {
        {"x", "x"},
        {"x_da", "x_Da"}, // x's derivative by the unknown a
        {"y_data", "y_data"}, // no y: an ordinary name
        {"x_d", "x_d"}, // nothing follows the "_d"
        {"x__ddx___da", "x__Ddx___Da"},
        {"t0_da", "t0_Da"},
        {"_t3_d_dep_0", "_t3_D_Dep_0"},
        {"_ddx_val0_dq", "_Ddx_val0_Dq"},
        {"_ufnid0_u", "_Ufnid0_u"},
        {"_ufnid0_", "_Ufnid0_"},
        {"_idauxtmp_x_da", "_Idauxtmp_x_Da"},
        {"_dbtJ__opddt0_d__dep_0", "_DbtJ__opddt0_D__Dep_0"},
        {"_TEMP_REALx", "_tEMP_REALx"},
        {"x_Da", "x_Da0"}, // taken by the escaped form before it
        {"z_dq", "z_dq"},
        {"z", "z0"}, // z's companion by q would meet z_dq
        {"w", "w"},
        {"w_d", "w_d"},
    };
    ModuleUnderTest m({"-Xmang-read"});
    for (const Step& step : readable)
        EXPECT_EQ(m->defineSymbol(step.name, SymbolReal)->cIdentifier(), step.identifier)
            << step.name;
    // Another module's w_d: its suffixed forms would be companions of w.
    auto other = m.another("m2");
    EXPECT_EQ(other->defineSymbol("w_d", SymbolReal)->cIdentifier(), "w_D0");

    ModuleUnderTest p({"-Xmang-path"});
    EXPECT_EQ(p->defineSymbol("x", SymbolReal)->cIdentifier(), "_rv_m_x");
    EXPECT_EQ(p->defineSymbol("x_da", SymbolReal)->cIdentifier(), "_rv_m_x_Da");
    EXPECT_EQ(p->defineSymbol("_ufnid0_", SymbolReal, nullptr, nullptr, 1)->cIdentifier(),
        "_rv_m__ufnid0_"); // an expansion temporary keeps its form

    // The last argument of 1 marks an expansion temporary and keeps the text as it is; without it,
    // the readable rows above turn the same name into '_Ufnid0_u'.
    ModuleUnderTest t({"-Xmang-read"});
    EXPECT_EQ(
        t->defineSymbol("_ufnid0_u", SymbolReal, nullptr, nullptr, 1)->cIdentifier(), "_ufnid0_u");
}

TEST(SymbolNamingTest, DebugManglingPrintsEachNewSymbol)
{
    ModuleUnderTest m({"-Xdbg-mang"});
    size_t start = m.session().session().cIdentifiers().size();
    // Capturing starts after the module is built, so only the output of the three definitions is
    // compared. The numbers in it continue from the size read before them.
    testing::internal::CaptureStdout();
    m->defineSymbol("x", SymbolReal);
    m->defineSymbol("p", SymbolScalarPort);
    m->defineSymbol("p", SymbolScalarPort); // not new: nothing printed
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
        "x ==> _id" + std::to_string(start) + "\np ==> _id" + std::to_string(start + 1) + "\n");
}

TEST(CIdentifierSetTest, ValidCText)
{
    // An empty text still has to give an identifier, so it becomes a lone underscore. A leading
    // digit is kept behind an added underscore, while a dot or a space is replaced by one.
    EXPECT_EQ(CIdentifierSet::validC(""), "_");
    EXPECT_EQ(CIdentifierSet::validC("9a"), "_9a");
    EXPECT_EQ(CIdentifierSet::validC("a.b c"), "a_b_c");
    EXPECT_TRUE(CIdentifierSet::isCKeyword("while"));
    EXPECT_FALSE(CIdentifierSet::isCKeyword("whilst"));
}

// Each source of reserved words answers, and a near miss of each does not.
TEST(CIdentifierSetTest, ReservedWordsOfEachList)
{
    // In these rows a C keyword is reserved too, while names from the other lists are reserved
    // without being keywords. The last rows show that matching is exact and case-sensitive, that
    // the leading zero keeps '_t03' out of its family, and that '_id5' is not reserved although
    // numbered() hands out names of that form.
    struct Case {
        const char* word;
        bool keyword;
        bool reserved;
    };
    const Case cases[] = {
        {"_Alignas", true, true}, // first C keyword
        {"while", true, true}, // last C keyword
        {"typeof_unqual", true, true},
        {"_AIV", false, true}, // generated C
        {"_caseVal", false, true},
        {"BOUND_BOUNDSTEP", false, true}, // runtime headers
        {"convToStr", false, true},
        {"BIG_ENDIAN", false, true}, // C library
        {"ynl", false, true},
        {"_t3", false, true}, // numbered families
        {"evalParamset_12", false, true},
        {"_Alignas_", false, false},
        {"While", false, false},
        {"_caseval", false, false},
        {"convToStr2", false, false},
        {"ynl_", false, false},
        {"_t03", false, false},
        {"_id5", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CIdentifierSet::isCKeyword(c.word), c.keyword) << c.word;
        EXPECT_EQ(CIdentifierSet::isReserved(c.word), c.reserved) << c.word;
    }
}

// A numbered identifier that another mode has given already is stepped over like a taken name;
// the next one counts on from the size of the set.
TEST(CIdentifierSetTest, NumberedStepsOverTakenIdentifiers)
{
    // A new set is empty, so the first number is 0. With '_id0' and '_id2' in it the size is 2;
    // '_id2' is taken, and the suffix 0 gives '_id20'. The size is then 3, which gives '_id3'.
    CIdentifierSet identifiers;
    EXPECT_EQ(identifiers.numbered(), "_id0");
    identifiers.reserve("_id2");
    EXPECT_EQ(identifiers.numbered(), "_id20");
    EXPECT_EQ(identifiers.numbered(), "_id3");
    // The two reserved names bring the size to 6. '_id6' is taken and so is its first suffixed
    // form '_id60', which leaves '_id61' as the seventh entry.
    identifiers.reserve("_id60");
    identifiers.reserve("_id6");
    EXPECT_EQ(identifiers.numbered(), "_id61");
    EXPECT_EQ(identifiers.size(), 7u);
    EXPECT_TRUE(identifiers.contains("_id61"));
}

// A word is the prefix and a number only when the rest is digits without a leading zero; the
// fixed names of the lists are asked the same way.
TEST(CIdentifierSetTest, NumberAfterPrefix)
{
    // Something must follow the prefix, so '_id' alone is no number. A single 0 counts, as in
    // '_id0', while '_id012' fails on its leading zero and '_id1a' on its last letter.
    struct Case {
        const char* word;
        const char* prefix;
        bool numbered;
    };
    const Case cases[] = {
        {"_id0", "_id", true},
        {"_id120", "_id", true},
        {"_id", "_id", false},
        {"_id012", "_id", false},
        {"_id1a", "_id", false},
        {"_ix1", "_id", false},
        {"y0", "y", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLX::isNumberAfter(c.word, c.prefix), c.numbered) << c.word;
    EXPECT_TRUE(VLX::fixedCNameTakesNumberAfter("y")); // y0, y1 of the C library
    EXPECT_TRUE(VLX::fixedCNameTakesNumberAfter("j"));
    EXPECT_FALSE(VLX::fixedCNameTakesNumberAfter("_id"));
    EXPECT_FALSE(VLX::fixedCNameTakesNumberAfter("t")); // a numbered family, not a fixed name
}

// --- Queries ----------------------------------------------------------------------------------

TEST(SymbolQueryTest, UndeclaredNamesAnswerZeroOrNull)
{
    // An unknown name raises no error in these calls. The 0 for a null index expression cannot be
    // mistaken for a real number, because the numbering starts at 1.
    ModuleUnderTest m;
    EXPECT_EQ(m->getSymbolKind(nullptr), 0);
    EXPECT_EQ(m->getSymbolKind("nope"), 0);
    EXPECT_EQ(m->findSymbol("nope"), nullptr);
    EXPECT_EQ(m->symbolAssignState("nope"), 0);
    EXPECT_EQ(m->symbolDomain("nope"), 0);
    EXPECT_EQ(m->setSymbolDomain("nope", 1), nullptr);
    EXPECT_EQ(m->indexExprNumber(nullptr), 0);
    EXPECT_EQ(m->arraySize("nope"), 0);
}

TEST(SymbolQueryTest, SettersChangeDeclaredSymbols)
{
    ModuleUnderTest m;
    Symbol* x = m->defineSymbol("x", SymbolReal);
    EXPECT_EQ(m->setSymbolAssignState("x", 2), x);
    EXPECT_EQ(m->symbolAssignState("x"), 2);
    EXPECT_EQ(m->setSymbolDomain("x", DiscreteRealNet), x);
    EXPECT_EQ(m->symbolDomain("x"), DiscreteRealNet);
    EXPECT_EQ(m->markSymbolUsed("x"), x);
    EXPECT_TRUE(x->isUsed());
    m->setSymbolKind("x", SymbolInteger);
    EXPECT_EQ(m->getSymbolKind("x"), SymbolInteger);
}

TEST(SymbolQueryTest, ElementNameFindsTheVectorSymbol)
{
    // An element name holds a type code, an index and, after a space, the base, and the lookup
    // answers with the symbol of the base. In ' 1i_2 bus' the underscore is a minus sign. ' 1i3
    // other' has the right form but no declared base, and ' x bus' lacks the form.
    ModuleUnderTest m;
    Symbol* bus = m->defineSymbol("bus", SymbolVectorPort);
    EXPECT_EQ(m->findSymbol(" 1i3 bus"), bus);
    EXPECT_EQ(m->findSymbol(" 1i_2 bus"), bus);
    EXPECT_EQ(m->getSymbolKind(" 1i3 bus"), SymbolVectorPort);
    EXPECT_EQ(m->findSymbol(" 1i3 other"), nullptr);
    EXPECT_EQ(m->findSymbol(" x bus"), nullptr);
}

TEST(SymbolQueryTest, IndexExpressionNumbersByText)
{
    // The first two constants are separate objects, so their shared number shows that the text
    // decides and not the address.
    ModuleUnderTest m;
    RealConst one(nullptr, "1.0", SourceLocation(), nullptr);
    RealConst sameText(nullptr, "1.0", SourceLocation(), nullptr);
    RealConst two(nullptr, "2.0", SourceLocation(), nullptr);
    EXPECT_EQ(m->indexExprNumber(&one), 1);
    EXPECT_EQ(m->indexExprNumber(&sameText), 1);
    EXPECT_EQ(m->indexExprNumber(&two), 2);
}

TEST(SymbolQueryTest, OutputVariablesByAttributeOrOption)
{
    ModuleUnderTest m;
    Symbol* x = m->defineSymbol("x", SymbolReal);
    Symbol* y = m->defineSymbol("y", SymbolReal);
    AttributeList desc;
    desc.push_back(std::make_shared<GramAttribute>("desc", nullptr));
    m->fileAttributes("x", desc);
    // Filing the attribute does not set this flag by itself. It is true only after the
    // isOutputVariable calls below, so the order of these checks matters.
    EXPECT_FALSE(m->hasBehaviour());
    EXPECT_FALSE(m->isOutputVariable(y));
    EXPECT_TRUE(m->isOutputVariable(x));
    EXPECT_TRUE(m->hasBehaviour());
    EXPECT_TRUE(m->isPersistentVariable("x"));

    ModuleUnderTest all({"-G"});
    EXPECT_TRUE(all->isOutputVariable(all->defineSymbol("z", SymbolReal)));
}

TEST(SymbolQueryTest, VectorNetsAndCompactModel)
{
    ModuleUnderTest m;
    m->defineSymbol("r", SymbolRegVector);
    EXPECT_FALSE(m->hasVectorNets());
    // A reg vector counts as a vector net only once it is marked as a child reference, while the
    // vector branch below counts as soon as it is defined.
    m->findSymbol("r")->setChildRef(true);
    EXPECT_TRUE(m->hasVectorNets());
    ModuleUnderTest n;
    n->defineSymbol("b", SymbolVectorBranch);
    EXPECT_TRUE(n->hasVectorNets());
    EXPECT_FALSE(n->isCompactModel());
    n->attributes().push_back(std::make_shared<GramAttribute>("vlx_compact_model", nullptr));
    EXPECT_TRUE(n->isCompactModel());
}

TEST(SymbolKindTableTest, WordsNamesAndTypes)
{
    EXPECT_STREQ(symbolKindDisplay(SymbolReal), "variable");
    EXPECT_STREQ(symbolKindDisplay(SymbolAnalogFunction), "analog function");
    EXPECT_STREQ(symbolKindDisplay(99), "symbol");
    EXPECT_STREQ(symbolKindName(SymbolUnconnected), "UNCONNECTED");
    EXPECT_STREQ(symbolKindPrefix(SymbolIntArrayParam), "_aip_");
    EXPECT_EQ(symbolKindValueType(SymbolStringParam), 3);
    EXPECT_EQ(symbolKindValueType(SymbolParamOomr), 2);
    EXPECT_STREQ(netTypeName(Supply1Net), "SUPPLY1_NET");
    EXPECT_TRUE(isParameterKind(SymbolRealArrayParam));
    EXPECT_FALSE(isParameterKind(SymbolAnalogFunction));
    EXPECT_TRUE(isHierarchicalSystemParam("$xposition"));
    EXPECT_FALSE(isHierarchicalSystemParam("$mfactor"));
    EXPECT_TRUE(isOperatorTempName("_op1"));
    EXPECT_FALSE(isOperatorTempName("_op"));
}

TEST(SymbolTest, InitialValueText)
{
    // Neither symbol has been given an initial expression. The default text of the string is two
    // quote characters, an empty literal, and not an empty text.
    Symbol s("s", "s", SymbolString);
    EXPECT_EQ(s.initialValueText(), "\"\"");
    Symbol r("r", "r", SymbolReal);
    EXPECT_EQ(r.initialValueText(), "0");
}

} // namespace

} // namespace symbol_table_test
