// Vector element names: writing them from literal and expression indices and reading them back.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/RealConst.h"
#include "module/SymbolKind.h"
#include "module/VectorElementName.h"

namespace vector_element_name_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// The index is the text of the literal, and decoded is the integer that must come back from the
// encoded name.
struct LiteralCase {
    const char* index;
    const char* name;
    long long decoded;
};

class LiteralIndexTest : public ::testing::TestWithParam<LiteralCase> { };

TEST_P(LiteralIndexTest, EncodesAndDecodes)
{
    const LiteralCase& test = GetParam();
    ModuleUnderTest m;
    m->defineSymbol("bus", SymbolVectorNode);
    RealConst index(nullptr, test.index, SourceLocation(), nullptr);
    const char* name = m->encodeVectorElementName("bus", &index, SourceLocation());
    EXPECT_STREQ(name, test.name);
    std::string base;
    // The outputs start with values that the decoding must not leave behind: a non-null
    // expression, a kind of -1 and a value of 99. For a literal index the expression has to come
    // back null.
    const GenericExpr* expression = &index;
    int kind = -1;
    long long value = 99;
    ASSERT_TRUE(m->decodeVectorElementName(name, base, expression, kind, value));
    EXPECT_EQ(base, "bus");
    EXPECT_EQ(expression, nullptr);
    EXPECT_EQ(kind, SymbolVectorNode);
    EXPECT_EQ(value, test.decoded);
}

// The index is rounded to an integer before it is written: '-0.4' gives 0 without a sign, '-0.6'
// gives -1 with an underscore for the minus, and the half in '2.5' goes up to 3, not to the even
// 2.
INSTANTIATE_TEST_SUITE_P(Rounding, LiteralIndexTest,
    ::testing::Values(LiteralCase {"-0.4", " 2i0 bus", 0}, LiteralCase {"-0.6", " 2i_1 bus", -1},
        LiteralCase {"2.5", " 2i3 bus", 3}, LiteralCase {"7", " 2i7 bus", 7}));

TEST(VectorElementNameTest, IndexExpressionIsNumbered)
{
    ModuleUnderTest m;
    m->defineSymbol("bus", SymbolVectorNode);
    ConstSymbol index(nullptr, "k", SourceLocation(), nullptr);
    // A symbol as index is written as 'ie' and the number the module gives the expression.
    // Decoding returns the same expression object, and value is then that number, not the value of
    // the index; the display name prints the expression's text instead.
    const char* name = m->encodeVectorElementName("bus", &index, SourceLocation());
    EXPECT_STREQ(name, " 2ie1 bus");
    std::string base;
    const GenericExpr* expression = nullptr;
    int kind = 0;
    long long value = 0;
    ASSERT_TRUE(m->decodeVectorElementName(name, base, expression, kind, value));
    EXPECT_EQ(expression, &index);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(m->elementDisplayName(name), "bus[k]");
    EXPECT_EQ(m->elementDisplayName(" 2i_3 bus"), "bus[-3]");
    EXPECT_EQ(m->elementDisplayName("bus"), "bus");
    EXPECT_STREQ(m->plainNodeName(name), "bus");
    EXPECT_STREQ(m->plainNodeName("n"), "n");
}

TEST(VectorElementNameTest, NullIndexGivesTheBase)
{
    ModuleUnderTest m;
    // EXPECT_EQ on two char pointers compares addresses, so the base must come back as the very
    // same pointer.
    const char* bus = "bus";
    EXPECT_EQ(m->encodeVectorElementName(bus, nullptr, SourceLocation()), bus);
}

TEST(VectorElementNameTest, TypeCodesFollowTheBaseKind)
{
    ModuleUnderTest m;
    const struct {
        const char* base;
        int kind;
        const char* name;
    } rows[] = {{"p", SymbolVectorPort, " 1i1 p"}, {"n", SymbolVectorNode, " 2i1 n"},
        {"b", SymbolVectorBranch, " 3i1 b"}, {"r", SymbolRegVector, " 4i1 r"},
        {"a", SymbolRegVector2, " 5i1 a"}, {"q", SymbolRegVectorPort, " 6i1 q"}};
    RealConst one(nullptr, "1", SourceLocation(), nullptr);
    for (const auto& row : rows) {
        m->defineSymbol(row.base, row.kind);
        EXPECT_STREQ(m->encodeVectorElementName(row.base, &one, SourceLocation()), row.name);
        EXPECT_EQ(vectorTypeToKind(vectorKindToType(row.kind), Console()), row.kind);
    }
    // 'x' is not declared here, so its type code is 0; the encoding prints a message and still
    // returns a name.
    testing::internal::CaptureStdout();
    EXPECT_STREQ(m->encodeVectorElementName("x", &one, SourceLocation()), " 0i1 x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unsupported encodeVectorType = 0.\n");
}

TEST(VectorElementNameTest, UnknownTypeCodeStillDecodes)
{
    ModuleUnderTest m;
    std::string base;
    const GenericExpr* expression = nullptr;
    int kind = -1;
    long long value = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m->decodeVectorElementName(" 9i4 bus", base, expression, kind, value));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unsupported decodeVectorType = 9.\n");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(base, "bus");
    EXPECT_EQ(value, 4);
}

TEST(VectorElementNameTest, NonElementTextsDoNotDecode)
{
    ModuleUnderTest m;
    std::string base;
    const GenericExpr* expression = nullptr;
    int kind = 0;
    long long value = 0;
    // Several of these lack just one part: ' 2x3 bus' the 'i', ' 2i3' and ' 2i3 ' the base, and '
    // 2ie bus' the number of the expression.
    for (const char* text : {"", "bus", " bus", " 2x3 bus", " 2i3", " 2i3 ", " 2ie bus"})
        EXPECT_FALSE(m->decodeVectorElementName(text, base, expression, kind, value)) << text;
    EXPECT_TRUE(isVectorElementName(" 2i3 bus"));
    // isVectorElementName asks for less than a full element name: this text passes with neither an
    // 'i' nor a base.
    EXPECT_TRUE(isVectorElementName(" _1"));
    EXPECT_FALSE(isVectorElementName(" _x"));
    EXPECT_FALSE(isVectorElementName("2i3 bus"));
    EXPECT_FALSE(isVectorElementName(nullptr));
}

TEST(VectorElementNameTest, LongBaseNamesDecodeWhole)
{
    ModuleUnderTest m;
    // A base of this length would show a fixed-size buffer that cuts the name short.
    std::string longName(5000, 'n');
    m->defineSymbol(longName, SymbolVectorNode);
    RealConst one(nullptr, "1", SourceLocation(), nullptr);
    const char* name = m->encodeVectorElementName(longName.c_str(), &one, SourceLocation());
    std::string base;
    const GenericExpr* expression = nullptr;
    int kind = 0;
    long long value = 0;
    ASSERT_TRUE(m->decodeVectorElementName(name, base, expression, kind, value));
    EXPECT_EQ(base, longName);
}

TEST(VectorElementNameTest, IndexOutsideTheIntegerRangeIsAnError)
{
    ModuleUnderTest m;
    m->defineSymbol("bus", SymbolVectorNode);
    // 1e300 is a finite double but far beyond the range of long long, and converting such a value
    // is undefined in C++, so the range has to be checked before the conversion.
    RealConst huge(nullptr, "1e300", SourceLocation(), nullptr);
    EXPECT_EQ(errorOf([&] { m->encodeVectorElementName("bus", &huge, SourceLocation()); }),
        "Error: The index of 'bus' is outside the integer range.");
}

} // namespace

} // namespace vector_element_name_test
