// Numeric literals: based literals read and fitted to their size, scaled real literals, and
// the literal nodes built from them.
#include "ExprTestSupport.h"

#include "ast/expr/LogicBits.h"
#include "lexer/Scanner.h"
#include "lexer/TextBufferNode.h"
#include "parser/SemanticValue.h"
#include "lexer/Tokens.h"

namespace literal_test {

using namespace exprtest;

namespace {

// The low `width` bits, most significant first: 0, 1, x or z.
std::string bitText(const LogicBits& bits)
{
    // Stays empty for a width of 0, since the loop below then never runs.
    std::string text;
    for (int bit = bits.width - 1; bit >= 0; --bit) {
        // Words hold 32 bits each, lowest word first: bit 33 is in word 1 under the mask 2.
        size_t word = static_cast<size_t>(bit) / 32;
        uint32_t mask = 1u << (bit % 32);
        // The bounds check matters because a vector may hold fewer words than the width calls for.
        // Bits beyond its end read as 0.
        bool value = word < bits.valueWords.size() && (bits.valueWords[word] & mask);
        bool unknown = word < bits.unknownWords.size() && (bits.unknownWords[word] & mask);
        // Two bits encode four states. With the unknown bit set, the value bit tells x (1) from z
        // (0), so a value word means nothing without its unknown word.
        text += unknown ? (value ? 'x' : 'z') : (value ? '1' : '0');
    }
    return text;
}

struct BasedCase {
    const char* text;
    // Depends on the number of digits, not on their value: one bit per binary digit, three per
    // octal, four per hex. Decimal digits give 4, 7 and 10 bits for one, two and three digits, so
    // 'd255 reads as 10 bits although 255 fits in 8.
    int readWidth; // width the digits give
    int size; // the written size; 0 for an unsized literal (32 bits)
    std::string bits; // after fitting
    // Matched as a part of the collected text, so a row may quote only a fragment.
    const char* warning; // expected warning text, "" for none
};

// The count must not be negative, as the conversion to size_t would turn it into a huge length.
std::string repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

const std::vector<BasedCase>& basedCases()
{
    // Widening copies the top bit if that is x or z, so 'bz1 becomes zzz1. Otherwise it copies the
    // sign for a signed literal ('sb1 gives 1111) and fills with 0 for an unsigned one. Narrowing
    // drops the high bits and warns by width alone: 'd255 in 8 bits loses no set bit but still
    // warns. In a decimal literal one x or z spreads to the whole value. 'd4294967296 is 2 to the
    // power 32, so its only set bit is the first of the second word.
    static const std::vector<BasedCase> cases = {
        {"'b10101", 5, 4, "0101",
            "Redundant bits in numeric literal: 5 bit value but size is 4 bits"},
        {"'hx", 4, 8, repeat('x', 8), ""},
        {"'hz", 4, 0, repeat('z', 32), ""},
        {"'d10x", 10, 0, repeat('x', 32),
            "Decimal integer literal 'd10x should only contain 1 digit since it has an 'x', 'z' or "
            "'?'."},
        {"'dx", 4, 0, repeat('x', 32), ""},
        {"'dz", 4, 8, repeat('z', 8), ""},
        {"'d0x", 7, 8, repeat('x', 8), ""},
        {"'dxz", 7, 8, repeat('x', 8), "should only contain 1 digit"},
        {"'d?z", 7, 8, repeat('z', 8), "should only contain 1 digit"},
        {"'sb1", 1, 4, "1111", ""},
        {"'b1", 1, 4, "0001", ""},
        {"'sh8", 4, 8, "11111000", ""},
        {"'h8", 4, 8, "00001000", ""},
        {"'bz1", 2, 4, "zzz1", ""},
        {"'bx0", 2, 5, "xxxx0", ""},
        {"'h1_F", 8, 8, "00011111", ""},
        {"'o17", 6, 6, "001111", ""},
        {"'B1?", 2, 2, "1z", ""},
        {"'d255", 10, 10, "0011111111", ""},
        {"'d255", 10, 8, "11111111",
            "Redundant bits in numeric literal: 10 bit value but size is 8 bits"},
        {"'h 1F", 8, 8, "00011111", ""},
        {"'bx", 1, 64, repeat('x', 64), ""},
        {"'sb1", 1, 40, repeat('1', 40), ""},
        {"'d4294967296", 34, 40, "00000001" + repeat('0', 32), ""},
        {"'hFFFFFFFFF", 36, 32, repeat('1', 32),
            "Redundant bits in numeric literal: 36 bit value but size is 32 bits"},
    };
    return cases;
}

TEST(BasedLiterals, ReadAndFitted)
{
    ExprSession session;
    for (const BasedCase& c : basedCases()) {
        SCOPED_TRACE(c.text);
        // Must come before parsing, because both reading and resizing can warn and the checks
        // below should see this row's messages only.
        collectedMessages().clear();
        std::unique_ptr<LogicBits> bits(parseBasedLiteral(session.context(), c.text, at(3)));
        EXPECT_EQ(bits->width, c.readWidth);
        // Reading and fitting are separate steps, so the width is checked before and after. An
        // unsized literal is fitted to 32 bits.
        bits->resize(session.context(), c.size ? c.size : 32, at(3));
        EXPECT_EQ(bits->width, c.size ? c.size : 32);
        EXPECT_EQ(bitText(*bits), c.bits);
        if (*c.warning) {
            EXPECT_NE(collectedMessages().find(c.warning), std::string::npos)
                << collectedMessages();
            EXPECT_NE(collectedMessages().find("['t.va',3]"), std::string::npos);
        } else {
            EXPECT_EQ(collectedMessages(), "");
        }
    }
}

TEST(BasedLiterals, Refused)
{
    ExprSession session;
    struct Refusal {
        const char* text;
        const char* message;
    };
    // A digit too large for the base and a character that is no digit at all get different
    // messages. A blank is accepted between base and digits, as in 'h 1F, but refused between
    // digits, as in 'b1 0. Underscores alone do not count as digits.
    const Refusal refusals[] = {
        {"'b102", "Digit '2' is illegal for literal 'b102; its value exceeds the given base."},
        {"'o8", "Digit '8' is illegal for literal 'o8; its value exceeds the given base."},
        {"'hg1", "Illegal character 'g' in integer literal 'hg1."},
        {"'q1", "Unable to recognize base character in integer literal 'q1"},
        {"b1", "Unable to parse integer base literal b1"},
        // A literal without digits has nothing to read.
        {"'h", "Unable to parse integer base literal 'h"},
        {"'sb__", "Unable to parse integer base literal 'sb__"},
        {"'b1 0", "Illegal character ' ' in integer literal 'b1 0."},
        {"", "Unable to parse integer base literal "},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        // The delete frees the bits should a literal be accepted after all, so such a failure does
        // not leak as well.
        EXPECT_EQ(errorOf([&] { delete parseBasedLiteral(session.context(), r.text, at(9)); }),
            errorText(r.message, 9));
    }
}

TEST(BasedLiterals, LiteralNodes)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    struct NodeCase {
        const char* text;
        int size; // 0: unsized
        // The bits after fitting, read as a signed 32-bit number: 'sh8 in 8 bits is 11111000, or
        // -8. Unknown bits count as 0, so 'hx has the value 0.
        int32_t value;
        bool zeroAtZeroBias;
    };
    const NodeCase cases[] = {
        {"'sb1", 4, -1, false},
        {"'b1", 4, 1, false},
        {"'hz", 0, 0, true},
        {"'sh8", 8, -8, false},
        {"'sh8", 0, -8, false},
        {"'hx", 8, 0, true},
        {"'h0", 0, 0, true},
        {"'d255", 0, 255, false},
        {"'sb1000", 4, -8, false},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        LogicBits* bits = parseBasedLiteral(ctx, c.text, at(2));
        std::unique_ptr<LogicValue> node(c.size ? new LogicValue(ctx, c.size, bits, at(2), nullptr)
                                                : new LogicValue(ctx, bits, at(2), nullptr));
        EXPECT_EQ(node->isSized(), c.size != 0);
        EXPECT_EQ(node->integerValue(), c.value);
        EXPECT_EQ(node->evaluateConstant(), static_cast<double>(c.value));
        EXPECT_EQ(node->isZeroAtZeroBias(), c.zeroAtZeroBias);
        EXPECT_TRUE(node->isNumericLiteral());
        // Holds even for 'h0, whose value is 0. For these literals the zero shows only through
        // isZeroAtZeroBias.
        EXPECT_FALSE(node->isZero());
    }
}

// A size far beyond any real literal keeps the words bounded; the width is still the size.
TEST(BasedLiterals, HugeSizes)
{
    ExprSession session;
    std::unique_ptr<LogicBits> bits(parseBasedLiteral(session.context(), "'sbx", at(1)));
    // This width would need 67108864 words, but storage stops at 2048, or 65536 bits. Width and
    // word count therefore no longer match, and code that walks the bits must check the vector's
    // size.
    bits->resize(session.context(), 2147483647, at(1));
    EXPECT_EQ(bits->width, 2147483647);
    EXPECT_EQ(bits->valueWords.size(), 2048u);
    EXPECT_EQ(bits->unknownWords.size(), 2048u);
    EXPECT_EQ(bits->unknownWords.back(), 0xFFFFFFFFu);
    std::unique_ptr<LogicBits> one(parseBasedLiteral(session.context(), "'b1", at(1)));
    // 100000 bits would take 3125 words, again more than the 2048 kept above. The unsigned 1 is
    // padded with zeros, so its value survives.
    one->resize(session.context(), 100000, at(1));
    EXPECT_EQ(one->integerValue(), 1);
    EXPECT_EQ(one->valueWords.back(), 0u);
}

TEST(ScaledLiterals, ProductTextAndValue)
{
    ExprSession session;
    struct ScaledCase {
        const char* token;
        const char* text;
        double value;
    };
    // The suffix becomes a separate power-of-ten factor instead of being multiplied in. The number
    // is tidied on the way: .5 gains a leading 0 and 1_0 loses its underscore.
    const ScaledCase cases[] = {
        {"1.5k", "((1.5)*(1e3))", 1500.0},
        {"2.2u", "((2.2)*(1e-6))", 2.2e-6},
        {".5k", "((0.5)*(1e3))", 500.0},
        {"1_0T", "((10)*(1e12))", 1e13},
        {"3a", "((3)*(1e-18))", 3e-18},
        {"4.7M", "((4.7)*(1e6))", 4.7e6},
    };
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.token);
        const char* text = scaleFactorText(*session.context(), c.token);
        EXPECT_STREQ(text, c.text);
        RealConst node(session.context(), text, at(1), nullptr);
        // Compared with a tolerance of a few units in the last place, since 2.2 times 1e-6 need
        // not round to the same double as 2.2e-6.
        EXPECT_DOUBLE_EQ(node.evaluateConstant(), c.value);
        EXPECT_EQ(node.toCText(), c.text);
    }
    // Plain numbers read as written; a text of neither form has the value 0.
    EXPECT_DOUBLE_EQ(RealConst::valueOfText("2.5e-3"), 2.5e-3);
    // The shape is that of a product, but x is no number, so the whole text counts as 0 and the
    // factor 2 is not used.
    EXPECT_DOUBLE_EQ(RealConst::valueOfText("((2)*(x))"), 0.0);
    EXPECT_DOUBLE_EQ(RealConst::valueOfText("junk"), 0.0);
}

// The scanner hands a based literal's bits to the grammar; a bad digit stops the scan.
TEST(BasedLiterals, FromTheScanner)
{
    ExprSession session;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the scanner opens the file.
    std::ofstream("lit.va") << "8'h1_F 'b102\n";
    SourceFile file(&session.context()->unit(), "lit.va", makeAbsolutePath("lit.va"), false);
    ParseContext context(&file);
    context.openSource(file.textBuffer());
    context.rootScanner()->open();
    SemanticValue value;
    SourceLocation location;
    // The size 8 arrives as a token of its own. The width of 8 checked further down therefore
    // comes from the two hex digits, not from the size.
    EXPECT_EQ(context.nextToken(&value, &location), LXN_UNSIGNED_INT);
    // Cleared so that a pointer found after the next token must have been set by the scanner.
    value.pointer = nullptr;
    ASSERT_EQ(context.nextToken(&value, &location), LXN_LOGIC);
    // The cast is valid only for an LXN_LOGIC token, which the ASSERT above makes sure of. The
    // test takes over the bits and frees them.
    std::unique_ptr<LogicBits> bits(static_cast<LogicBits*>(value.pointer));
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits->width, 8);
    EXPECT_EQ(bitText(*bits), "00011111");
    // The error comes only when the bad literal itself is asked for, after the good one before it
    // has been delivered.
    std::string error = errorOf([&] { context.nextToken(&value, &location); });
    EXPECT_NE(error.find("Digit '2' is illegal for literal 'b102; its value exceeds the given "
                         "base."),
        std::string::npos)
        << error;
    context.rootScanner()->close();
}

} // namespace

} // namespace literal_test
