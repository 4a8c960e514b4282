// Construction of expression nodes: the checks constructors make, with their messages and
// locations, and what the accepted forms hold.
#include "ExprTestSupport.h"

#include "functions/TanhFunc.h"

namespace construction_test {

using namespace exprtest;

namespace {

// Builds a heap list that the tests hand to a node constructor and never delete themselves. A null
// entry is kept and stands for an omitted argument.
ExprList* list(std::vector<GenericExpr*> entries)
{
    return new ExprList(entries.begin(), entries.end());
}

TEST(AcStim, ArgumentsAndErrors)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    {
        // Leading strings are printed first, then four expression slots, with null for each one
        // not filled. Here one string and two values leave two nulls.
        std::unique_ptr<AC_Stim> stim(
            new AC_Stim(ctx, list({b.str("\"ac\""), b.integer(1), b.real("0.5")}), at(4), nullptr));
        EXPECT_EQ(describe(stim.get()), "ac_stim(\"ac\",1,0.5,null,null)");
        // Construction leaves the stimulus name null and the index at -1, even though an analysis
        // string was given.
        EXPECT_EQ(stim->acStimName(), nullptr);
        EXPECT_EQ(stim->stimulusIndex(), -1);
    }
    {
        // ac_stim() arrives as one omitted argument; an empty list is empty too.
        std::unique_ptr<AC_Stim> empty(new AC_Stim(ctx, list({nullptr}), at(4), nullptr));
        EXPECT_EQ(describe(empty.get()), "ac_stim(null,null,null,null)");
        // Empty braces make a vector with no entries, unlike {nullptr} above, which makes one null
        // entry. Both must give four empty slots.
        std::unique_ptr<AC_Stim> none(new AC_Stim(ctx, list({}), at(4), nullptr));
        EXPECT_EQ(describe(none.get()), "ac_stim(null,null,null,null)");
    }
    {
        // Two analysis strings are accepted in a row, and four expressions fill every slot.
        std::unique_ptr<AC_Stim> four(new AC_Stim(ctx,
            list({b.str("\"a\""), b.str("\"b\""), b.integer(1), b.integer(2), b.integer(3),
                b.integer(4)}),
            at(4), nullptr));
        EXPECT_EQ(describe(four.get()), "ac_stim(\"a\",\"b\",1,2,3,4)");
    }
    Build late(ctx, 7);
    // In "delete new", a constructor that throws never reaches the delete, and the language
    // releases the raw memory. If no error came, the delete would free the node and errorOf would
    // have no message to match.
    EXPECT_EQ(errorOf([&] {
        GenericExpr* first = b.integer(1);
        GenericExpr* name = late.str("\"ac\"");
        delete new AC_Stim(ctx, list({first, name, b.integer(2)}), at(4), nullptr);
    }),
        errorText("Analysis argument \"ac\" to ac_stim must precede mag/phase expressions.", 7));
    EXPECT_EQ(errorOf([&] {
        delete new AC_Stim(ctx,
            list({b.integer(1), b.integer(2), b.integer(3), b.integer(4), late.integer(5),
                b.integer(6)}),
            at(4), nullptr);
    }),
        errorText("Extra argument to ac_stim (mag and phase have already been specified).", 7));
}

TEST(AcStim, NotesItselfInTheParseContext)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    // An ordinary node comes first to show that it leaves the flag unset. This check has to
    // precede the AC_Stim, whose constructor sets the flag on the context.
    std::unique_ptr<GenericExpr> other(b.integer(1));
    EXPECT_FALSE(ctx->acStimSeen());
    std::unique_ptr<AC_Stim> stim(new AC_Stim(ctx, list({b.integer(1)}), at(4), nullptr));
    EXPECT_TRUE(ctx->acStimSeen());
    std::unique_ptr<GenericExpr> copy(cloneExpr(stim.get()));
    EXPECT_TRUE(ctx->acStimSeen());
}

TEST(Replication, CountListHoldsOneExpression)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    // The first list is the repeat count and the nested concatenation is what gets repeated,
    // giving {3{a,b}}.
    std::unique_ptr<ConcatExpr> replication(new ConcatExpr(ctx, list({b.integer(3)}),
        new ConcatExpr(ctx, list({b.id("a"), b.id("b")}), at(2), nullptr), at(2), nullptr));
    EXPECT_EQ(describe(replication.get()), "{3{a,b}}");
    EXPECT_EQ(errorOf([&] {
        delete new ConcatExpr(ctx, list({b.integer(3), b.integer(4)}),
            new ConcatExpr(ctx, list({b.id("a")}), at(2), nullptr), at(6), nullptr);
    }),
        errorText("Illegal syntax for a replicated concatenation.\n Only one expression allowed "
                  "for replication term.",
            6));
}

// Builds the second argument of ddx. A null second name leaves ref->second empty and gives the
// V(a) form; with both names it is V(a, b), which ddxOp refuses.
BranchAccessRef* nodeReference(Build& b, const char* first, const char* second)
{
    auto* ref = new BranchAccessRef;
    ref->accessName = b.intern("V");
    ref->first = std::make_unique<NetRef>(b.intern(first), nullptr, nullptr);
    if (second) ref->second = std::make_unique<NetRef>(b.intern(second), nullptr, nullptr);
    return ref;
}

TEST(Ddx, SingleNodeOnly)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    std::unique_ptr<ddxOp> ddx(
        new ddxOp(ctx, b.branch("a"), nodeReference(b, "a", nullptr), at(3), true, nullptr));
    EXPECT_EQ(describe(ddx.get()), "ddx(V(a), V(a))");
    EXPECT_EQ(errorOf([&] {
        delete new ddxOp(ctx, b.branch("a"), nodeReference(b, "a", "b"), at(8), true, nullptr);
    }),
        errorText("The second argument to ddx must refer to a single state variable.", 8));
}

TEST(PortConnections, ExpressionsOnlyInAmsMode)
{
    Build none(nullptr);
    // The expected text serves both outcomes, since a row ends either with a described term or
    // with an error.
    struct ConnCase {
        const char* title;
        bool ams;
        std::function<GenericExpr*(Build&)> expression;
        std::string expected; // the term, or the error
    };
    const std::string refused = errorText("Expressions cannot be used in port connections.", 5);
    // Without AMS a plain name, an indexed name and an empty connection still pass; sums and
    // concatenations are refused. With AMS the same two expressions are accepted.
    const std::vector<ConnCase> cases = {
        {"identifier", false, [](Build& b) { return b.id("n"); }, "conn n"},
        {"indexed identifier", false, [](Build& b) { return b.indexed("n", {b.integer(2)}); },
            "conn n[2]"},
        {"empty connection", false, [](Build&) { return nullptr; }, "conn null"},
        {"expression", false, [](Build& b) { return b.add(b.id("a"), b.id("b")); }, refused},
        {"concatenation", false,
            [](Build& b) {
                return new ConcatExpr(b.context(), list({b.id("a"), b.id("b")}), at(1), nullptr);
            },
            refused},
        {"expression in AMS", true, [](Build& b) { return b.add(b.id("a"), b.id("b")); },
            "conn (+ a b)"},
        {"concatenation in AMS", true,
            [](Build& b) {
                return new ConcatExpr(b.context(), list({b.id("a"), b.id("b")}), at(1), nullptr);
            },
            "conn {a,b}"},
    };
    for (const ConnCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The mode belongs to the session, so each row needs its own. AMS is on by default and
        // only the option turns it off.
        ExprSession session(
            c.ams ? std::vector<std::string> {} : std::vector<std::string> {"-Xdisable-ams"});
        ASSERT_EQ(session.session().isAmsMode(), c.ams);
        Build b(session.context());
        std::string result;
        // The term is built inside the lambda so that a refusal is caught. In that case result
        // stays empty and the error text is compared instead.
        std::string error = errorOf([&] {
            std::unique_ptr<ConnTerm> term(
                new ConnTerm(session.context(), c.expression(b), at(5), at(6)));
            result = describe(term.get());
        });
        EXPECT_EQ(error.empty() ? result : error, c.expected);
    }
    ExprSession session({"-Xdisable-ams"});
    Build b(session.context());
    std::unique_ptr<ConnTerm> term(
        new ConnTerm(session.context(), b.indexed("n", {b.integer(2)}), at(5), at(6)));
    // An indexed identifier is taken apart: the name is "n" without its index, and the index list
    // holds the single entry 2.
    EXPECT_STREQ(term->netName(), "n");
    ASSERT_NE(term->indexList(), nullptr);
    EXPECT_EQ(term->indexList()->size(), 1u);
    EXPECT_EQ(term->secondLocation().beginLine, 6);
    // A connection without an expression still has to answer type queries: it reports an integer
    // type and counts as a numeric literal.
    std::unique_ptr<ConnTerm> empty(new ConnTerm(session.context(), nullptr, at(5), at(6)));
    EXPECT_EQ(empty->valueType(), ValueInteger);
    EXPECT_TRUE(empty->isNumericLiteral());
}

TEST(FunctionCalls, ArgumentChecks)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    EXPECT_EQ(errorOf([&] { delete new TanhFunc(ctx, nullptr, at(4), nullptr); }),
        errorText("Null arguments are not allowed for 'tanh'.", 4));
    // The base class is used directly, with a declared count of 2 and a list of one, so the count
    // check is tested apart from any particular function.
    EXPECT_EQ(errorOf([&] {
        delete new FunctionCall(ctx, "hypot", 2, list({b.id("x")}), at(5), nullptr);
    }),
        errorText("Expected 2 argument(s) for function hypot; received 1 arguments.", 5));
    std::unique_ptr<TanhFunc> call(new TanhFunc(ctx, b.id("x"), at(4), nullptr));
    // displayName gives the function with empty parentheses, while describe prints the actual
    // argument.
    EXPECT_EQ(call->displayName(), "tanh()");
    EXPECT_EQ(describe(call.get()), "tanh(x)");
}

TEST(UnaryOperators, CTextAndReductions)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    // The negative operand needs parentheses of its own. Without them the text would be "--3",
    // which C reads as a decrement.
    std::unique_ptr<GenericExpr> negation(new UnaryNegation(ctx, b.integer(-3), at(1), nullptr));
    EXPECT_EQ(negation->toCText(), "(-(-3))");
    std::unique_ptr<GenericExpr> inverse(
        new UnaryBitwiseNegation(ctx, b.integer(5), at(1), nullptr));
    EXPECT_EQ(inverse->toCText(), "(~5)");
    Build operand(ctx, 12);
    // C has no complement of a real: refused at the operand.
    std::unique_ptr<GenericExpr> realInverse(
        new UnaryBitwiseNegation(ctx, operand.real("2.5"), at(11), nullptr));
    // Constructing the node succeeds; the refusal comes only when C text is asked for.
    EXPECT_EQ(errorOf([&] { realInverse->toCText(); }),
        errorText("Bitwise negation of real expressions is forbidden.", 12));
    std::unique_ptr<GenericExpr> reduction(
        new UnaryReduction(ctx, operand.integer(5), "~&", at(11), nullptr));
    // Like the real complement, the reduction can be built but not written as C, and the error
    // points at its operand.
    EXPECT_EQ(errorOf([&] { reduction->toCText(); }),
        errorText("Reduction operator '~&' is not supported in the analog block.", 12));
    // The real complement as the left operand of a sum, written into the sum's text: the same
    // refusal.
    std::unique_ptr<GenericExpr> realInverseSum(
        new AddExpr(ctx, new UnaryBitwiseNegation(ctx, operand.real("2.5"), at(11), nullptr),
            b.integer(1), at(1), nullptr));
    EXPECT_EQ(errorOf([&] { realInverseSum->toCText(); }),
        errorText("Bitwise negation of real expressions is forbidden.", 12));
}

TEST(NoiseSources, DefaultNames)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    // A null name argument is replaced by a default string, so the node has a name even when none
    // was written.
    std::unique_ptr<GenericExpr> flicker(
        new FlickerNoise(ctx, b.id("p"), b.real("1.0"), nullptr, at(2), nullptr));
    EXPECT_EQ(describe(flicker.get()), "flicker_noise(p,1.0,\"__flicker__\")");
    std::unique_ptr<GenericExpr> white(
        new WhiteNoise(ctx, b.id("p"), b.str("\"th\""), at(2), nullptr));
    EXPECT_EQ(describe(white.get()), "white_noise(p,\"th\")");
    auto* table = new NoiseTableArgument;
    table->arrayName = b.intern("vals");
    // The table can come from an array, as here, or from a file name, as below, and each source
    // has its own default name. The number before the last argument picks the form: 1 gives
    // noise_table_log, 0 gives noise_table.
    std::unique_ptr<NoiseTable> byTable(new NoiseTable(ctx, table, nullptr, at(2), 1, nullptr));
    EXPECT_EQ(describe(byTable.get()), "noise_table_log(vals,\"__table__\")");
    EXPECT_EQ(byTable->noiseFlagText(), "1");
    std::unique_ptr<NoiseTable> byFile(
        new NoiseTable(ctx, b.intern("\"n.tbl\""), nullptr, at(2), 0, nullptr));
    EXPECT_EQ(describe(byFile.get()), "noise_table(\"n.tbl\",\"__table_file__\")");
    EXPECT_EQ(byFile->noiseFlagText(), "0");
    // The default name has no source text of its own, so it takes the location of the call.
    EXPECT_EQ(byFile->name()->location().beginLine, 2);
    // The name is the argument as written, whatever expression it is.
    std::unique_ptr<GenericExpr> named(new WhiteNoise(ctx, b.id("p"), b.id("n"), at(2), nullptr));
    // Copying must keep an identifier used as the name, rather than expect a string or put the
    // default in its place.
    std::unique_ptr<GenericExpr> namedCopy(cloneExpr(named.get()));
    EXPECT_EQ(describe(namedCopy.get()), "white_noise(p,n)");
}

TEST(ValueRanges, SingleValueDeletedOnce)
{
    ExprSession session;
    Build b(session.context());
    // Held as a raw pointer because the range below becomes its owner; a unique_ptr here would
    // free it a second time.
    GenericExpr* value = b.integer(3);
    // One expression as both bounds: deleting the entry frees it once.
    {
        // Both bounds are the same node, as the pointer comparison shows, so the destructor has to
        // notice this when the scope ends.
        ValueRange exclude('[', value, value, ']', false);
        EXPECT_EQ(exclude.low(), exclude.high());
    }
    // The brackets are passed as characters, one for each end. The last argument is true for a
    // "from" range and false for the exclusion above, and an infinite upper bound reports the sign
    // 1.
    ValueRange interval(
        '(', b.integer(0), new RealInfinity(session.context(), at(1), nullptr), ']', true);
    EXPECT_EQ(interval.high()->infinitySign(), 1);
    EXPECT_TRUE(interval.isFrom());
}

} // namespace

} // namespace construction_test
