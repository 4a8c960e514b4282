// Emitted values, temporary names and the scratch formatting.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace code_value_test {

using namespace VLX;

// Pins down the small building blocks that emitted C text is made of. A CodeValue carries a text,
// an optional map of derivative texts and the next free temporary number, so negating it has to
// change the text and the derivatives together and leave the number alone. Names handed out for
// temporaries are also recorded in a registry, and repeated names are kept once. The scratch
// formatter is held to the output of snprintf, to texts longer than its buffer and to use from two
// threads at once.
TEST(CodeValueTest, ValueWithoutDerivativesAnswersEmptyParentheses)
{
    CodeValue value("x", 3);
    EXPECT_FALSE(value.hasDerivatives());
    EXPECT_FALSE(value.hasDerivative("_dep_0"));
    // A missing derivative answers an empty pair of parentheses instead of failing, so code that
    // needs a usable operand has to ask hasDerivative first.
    EXPECT_EQ(value.derivative("_dep_0"), "()");
    EXPECT_EQ(value.nextTemp(), 3);
}

TEST(CodeValueTest, SetDerivativeCreatesAndReplaces)
{
    CodeValue value("x", 0);
    value.setDerivative("_dep_1", "a");
    value.setDerivative("_dep_0", "b");
    // Setting "_dep_1" a second time replaces "a" with "c", and the map still iterates by name,
    // not in the order of the calls.
    value.setDerivative("_dep_1", "c");
    ASSERT_TRUE(value.hasDerivatives());
    EXPECT_EQ(value.derivative("_dep_1"), "(c)");
    std::vector<std::string> order;
    for (const auto& entry : *value.derivatives()) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string> {"_dep_0", "_dep_1"}));
}

TEST(CodeValueTest, EmptyMapCountsAsNoDerivatives)
{
    DerivativeMap empty;
    CodeValue value("x", 0, &empty);
    // The pointer is set although the map holds nothing, so a null test on derivatives() isn't the
    // same question as hasDerivatives().
    EXPECT_NE(value.derivatives(), nullptr);
    EXPECT_FALSE(value.hasDerivatives());
}

TEST(CodeValueTest, MapIsCopiedNotShared)
{
    DerivativeMap map {{"u", "1.0"}};
    CodeValue value("x", 0, &map);
    map["u"] = "2.0";
    EXPECT_EQ(value.derivative("u"), "(1.0)");
}

TEST(CodeValueTest, NegateWrapsTextAndEveryDerivative)
{
    CodeValue value("x", 5);
    value.setDerivative("u", "d");
    value.negate();
    EXPECT_EQ(value.text(), "(-(x))");
    // The stored derivative becomes "(-(d))" and derivative() puts its own parentheses around it,
    // which gives the doubled pair. The text is read back without that extra pair.
    EXPECT_EQ(value.derivative("u"), "((-(d)))");
    value.negate();
    EXPECT_EQ(value.text(), "(-((-(x))))");
    EXPECT_EQ(value.nextTemp(), 5);
}

TEST(TempNameRegistryTest, NamesAndRegistration)
{
    TempNameRegistry registry;
    EXPECT_EQ(newTemp(&registry, 3), "_t3");
    // The unknown's name follows "_d" directly and brings its own underscore: "_t3" + "_d" +
    // "_dep_0".
    EXPECT_EQ(newTemp(&registry, 3, "_dep_0"), "_t3_d_dep_0");
    EXPECT_EQ(newDerivativeTemp(&registry, 12, "U"), "_t12_dU");
    // Asking for the same temporary again gives the same name, so four calls leave three names in
    // the set.
    EXPECT_EQ(newTemp(&registry, 3), "_t3");
    EXPECT_EQ(
        registry.declaredNames(), (TempNameRegistry::NameSet {"_t12_dU", "_t3", "_t3_d_dep_0"}));
    // insertName writes into the registry's own set, which is why the size then goes from three to
    // four.
    EXPECT_EQ(insertName(registry.declaredNames(), "x_d_dep_0"), "x_d_dep_0");
    EXPECT_EQ(registry.declaredNames().size(), 4u);
    registry.addDerivativePair("arr_d_dep_0", "arr");
    registry.addDerivativePair("arr_d_dep_0", "arr");
    EXPECT_EQ(registry.derivativeArrays().size(), 1u);
}

TEST(CodeScratchTest, TextLongerThanTheBufferComesOutWhole)
{
    // The operand alone is ten characters longer than the scratch size, so the line can't fit
    // whatever the rest of the format adds.
    std::string operand(codeScratchSize + 10, 'a');
    std::string line = scratchFormat("_t%d = (%s + %s);\n", 0, operand.c_str(), "b");
    EXPECT_EQ(line, "_t0 = (" + operand + " + b);\n");
    EXPECT_EQ(scratchFormat("_t%d", 7), "_t7");
}

// Formats of bare %s, %d and %u are put together without the C library; every such text, and
// every other format, matches what snprintf writes.
TEST(CodeScratchTest, TextsMatchTheCLibraryFormatter)
{
    const std::string longText(codeScratchSize + 3, 'x');
    auto reference = [](const char* format, auto... arguments) {
        // The buffer has room for the longest case, codeScratchSize + 3 characters and a short
        // tail. snprintf returns the length without the terminator, and the resize cuts the text
        // to it.
        std::string text(2 * codeScratchSize + 64, '\0');
        int size = std::snprintf(text.data(), text.size(), format, arguments...);
        text.resize(static_cast<std::size_t>(size));
        return text;
    };
    struct Case {
        std::string formatted;
        std::string expected;
    };
    // INT_MIN is among the cases because its magnitude doesn't fit in an int, so digits can't be
    // had by simply negating it. The last two formats carry a precision and a width and so aren't
    // bare conversions.
    const Case cases[] = {
        {scratchFormat("_t%d_d%s = 0.0;\n", -17, "V_a_b"),
            reference("_t%d_d%s = 0.0;\n", -17, "V_a_b")},
        {scratchFormat("%d|%d|%u", INT_MIN, INT_MAX, UINT_MAX),
            reference("%d|%d|%u", INT_MIN, INT_MAX, UINT_MAX)},
        {scratchFormat("%s(%s)", "exp", ""), reference("%s(%s)", "exp", "")},
        {scratchFormat("100%% of %s%%", "x"), reference("100%% of %s%%", "x")},
        {scratchFormat("no conversion"), "no conversion"},
        {scratchFormat("%s;%d", longText.c_str(), 0), reference("%s;%d", longText.c_str(), 0)},
        {scratchFormat(" %d,%u,%u ", 8, 0u, 255u), reference(" %d,%u,%u ", 8, 0u, 255u)},
        {scratchFormat("%.17g", 0.1), reference("%.17g", 0.1)},
        {scratchFormat("%s=%5d", "width", 42), reference("%s=%5d", "width", 42)},
    };
    for (const Case& entry : cases) EXPECT_EQ(entry.formatted, entry.expected);
}

// Two compiles running side by side in one process format their lines at the same time: each
// gets its own text, never a line the other wrote into a shared buffer.
TEST(CodeScratchTest, CompilesSideBySideGetTheirOwnTexts)
{
    constexpr int kLines = 20000;
    // Each thread counts in its own element, so no lock is needed. The counts are read after both
    // joins, and the vector outlives the threads that hold a reference to it.
    std::vector<int> wrong(2, 0);
    auto format = [&wrong](int which) {
        std::string operand(100, which == 0 ? 'a' : 'b');
        for (int i = 0; i < kLines; ++i) {
            std::string line = scratchFormat("_t%d = (%s);\n", i, operand.c_str());
            if (line != "_t" + std::to_string(i) + " = (" + operand + ");\n") ++wrong[which];
        }
    };
    std::thread first(format, 0);
    std::thread second(format, 1);
    first.join();
    second.join();
    EXPECT_EQ(wrong, (std::vector<int> {0, 0}));
}

} // namespace code_value_test
