// Natures and disciplines read by the grammar: filed in the design at their closing keyword,
// checked at once, and the messages of bad definitions at their places.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <string>

#include "module/Design.h"

namespace nature_discipline_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

using testsupport::parseError;

using testsupport::firstLine;

// Text ends with a newline, so sources can be joined by plain concatenation. This header has no
// semicolon after the name while kCurrent's has one, so a test that uses both covers both
// spellings.
const char* const kVoltage = "nature V\n  access = V; abstol = 1e-6; units = \"V\";\nendnature\n";
const char* const kCurrent = "nature I; access = I; abstol = 1e-12; units = \"A\"; endnature\n";

} // namespace

TEST(NatureDisciplineGrammarTest, NatureAndDisciplineAreFiledAndChecked)
{
    TempDir dir;
    dir.write("a.va",
        std::string(kVoltage) + kCurrent +
            "discipline e potential V; flow I; domain continuous; enddiscipline\n"
            "discipline d; enddiscipline\n");
    ScanSession session(dir);
    // An empty string means the parse raised no error. The assertion stops the test on a failed
    // parse, before the lookups below would work on an incomplete design.
    ASSERT_EQ(parseError(session, "a.va"), "");
    Design& design = *session.unit().design();
    VLX::Nature* v = design.findNature("V");
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->abstol(), 1e-6);
    EXPECT_EQ(v->units(), "V");
    VLX::Discipline* e = design.findDiscipline("e");
    ASSERT_NE(e, nullptr);
    // Pointers are compared, not names: the discipline must refer to the very nature object the
    // design has on file.
    EXPECT_EQ(e->potentialNature(), v);
    EXPECT_EQ(e->flowNature(), design.findNature("I"));
    EXPECT_EQ(e->domain(), VLX::Discipline::ContinuousDomain);
    VLX::Discipline* d = design.findDiscipline("d");
    ASSERT_NE(d, nullptr);
    // A missing domain stays distinguishable from a written `continuous`; no default is filled in,
    // and the missing natures are null.
    EXPECT_EQ(d->domain(), VLX::Discipline::UnspecifiedDomain);
    EXPECT_EQ(d->potentialNature(), nullptr);
    EXPECT_EQ(d->flowNature(), nullptr);
}

TEST(NatureDisciplineGrammarTest, NatureBeforeAModuleIsKnownToIt)
{
    TempDir dir;
    dir.write("a.va", std::string(kVoltage) + "module m(a); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    EXPECT_NE(session.unit().design()->findNature("V"), nullptr);
    EXPECT_NE(session.unit().design()->findModule("m"), nullptr);
}

struct BadUnitCase {
    const char* source;
    // Held without the "Error: " prefix, which the test body adds before comparing.
    const char* message; // first line of the error
    int line; // where it is reported
};

class NatureDisciplineErrorTest : public ::testing::TestWithParam<BadUnitCase> { };

// Each source is parsed in a fresh directory and session, so a definition from one case cannot
// cause a redefinition error in another.
TEST_P(NatureDisciplineErrorTest, ReportsTheFaultAtItsPlace)
{
    TempDir dir;
    dir.write("a.va", GetParam().source);
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    EXPECT_EQ(firstLine(error), std::string("Error: ") + GetParam().message);
    EXPECT_NE(error.find("a.va'," + std::to_string(GetParam().line) + "]"), std::string::npos)
        << error;
}

INSTANTIATE_TEST_SUITE_P(Definitions, NatureDisciplineErrorTest,
    ::testing::Values(BadUnitCase {"nature V access = V; abstol = 1; units = \"V\"; endnature\n\n"
                                   "nature V access = V; abstol = 1; units = \"V\"; endnature\n",
                          "Attempt to redefine nature 'V'.", 3},
        BadUnitCase {"discipline d; enddiscipline\ndiscipline d; enddiscipline\n",
            "Attempt to redefine discipline 'd'.", 2},
        BadUnitCase {"discipline d\n  foo continuous;\nenddiscipline\n",
            "Illegal construct 'foo continuous' inside discipline definition.", 2},
        BadUnitCase {"discipline d\n  domain\n  digital;\nenddiscipline\n",
            "Unrecognized domain type 'digital'.", 3},
        BadUnitCase {"discipline d\n  domain Continuous;\nenddiscipline\n",
            "Unrecognized domain type 'Continuous'.", 2},
        // `analog` is a keyword of the analog languages, so it cannot name a domain at all.
        BadUnitCase {"discipline d\n  domain analog;\nenddiscipline\n",
            "syntax error, unexpected 'analog', expecting 'IDENTIFIER'", 2},
        BadUnitCase {
            "nature V\n  access = V;\n  access = W; abstol = 1; units = \"V\";\nendnature\n",
            "Duplicate declaration of access attribute.", 3},
        BadUnitCase {"nature V\n  access = \"V\"; abstol = 1; units = \"V\";\nendnature\n",
            "The access attribute cannot be a quoted string.", 2},
        BadUnitCase {"nature V\n  access = V; units = \"V\";\nendnature\n",
            "abstol not specified in nature 'V'", 1},
        BadUnitCase {"nature V\n  abstol = 1; units = \"V\";\nendnature\n",
            "access not specified in nature 'V'.", 1},
        BadUnitCase {"nature V\n  access = V; abstol = 1;\nendnature\n",
            "units not specified in nature 'V'.", 1},
        BadUnitCase {"discipline d\n  potential\n  Nope;\nenddiscipline\n",
            "Reference to undefined nature 'Nope'.", 3},
        BadUnitCase {"nature V access = V; abstol = 1; units = \"V\"; endnature\n"
                     "discipline d\n  potential V;\n  potential V;\nenddiscipline\n",
            "Potential nature already specified for discipline d.", 4},
        BadUnitCase {"nature V access = V; abstol = 1; units = \"V\"; endnature\n"
                     "discipline d\n  domain discrete;\n  potential V;\nenddiscipline\n",
            "Natures cannot be defined for discrete domain discipline d.", 2}));

} // namespace nature_discipline_grammar_test
