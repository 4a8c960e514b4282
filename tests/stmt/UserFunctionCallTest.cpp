// Analog functions as the module files them and as calls and $limit use them: the declaration
// item's hand-over, the call's resolution and binding checks, call sites, calling functions,
// the user-defined limiter checks, and the services a function body uses.
#include "../expr/BindingStandIns.h"
#include <regex>

#include "../expr/ExprTestSupport.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/NoiseContrib.h"
#include "codegen/expr/CodeValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "functions/LimitFunc.h"
#include "functions/TableModelFunc.h"
#include "functions/UserFunctionCall.h"
#include "parser/GramFuncDecl.h"

namespace user_function_call_test {

using namespace exprtest;

namespace {

// A statement of an analog function body, standing for any statement a call can lie in.
class BodyStatement : public StatementRep {
public:
    BodyStatement(ParseContext* context, TopItem* owner, const SourceLocation& at)
        : StatementRep(context, owner, at)
    {
    }
    const char* className() const override { return "BodyStatement"; }
};

} // namespace

namespace {

// One item line: keyword and names (a name ending in "[]" is an array of one range).
struct Line {
    // The text goes unchanged into FunctionItem::keyword. The tests pass a direction ("input",
    // "output") or a type ("real", "integer", "string"), so a complete formal takes two lines that
    // repeat its name.
    const char* keyword;
    std::vector<const char*> names;
};

// Fixture that owns a parse session and a module, and gives the tests functions and calls built
// from the same node classes the grammar uses. Pointers returned by add() come from a lookup in
// the module, so a test uses them while the fixture is alive and does not delete them.
class Functions {
public:
    // The names a and c are there for the tests that bind a branch or a net access. The module
    // takes its context from the session, which works because session is declared before module
    // and is therefore constructed first.
    Functions() : module({{"a", 8}, {"c", 8}}, session.context()) { }

    // Makes the function in the module the way a declaration item does.
    AnalogFunctionSpec* add(const char* name, std::vector<Line> lines, int returnType = 0)
    {
        // The list is filled here and then handed to the declaration, so this helper exercises the
        // item processing of GramFuncDecl instead of setting up an AnalogFunctionSpec directly.
        auto* items = new FunctionItemList;
        for (const Line& line : lines) {
            FunctionItem item;
            item.keyword = line.keyword;
            // Taken by value because the array marker is cut off the text below. The caller's
            // literal stays as it was.
            for (std::string text : line.names) {
                VarDeclEntry entry;
                // A name must have at least one character before the brackets. "v[]" has size 3,
                // the two characters from position 1 match, and the name becomes "v"; a bare "[]"
                // has size 2 and would stay an ordinary name.
                bool array = text.size() > 2 && text.compare(text.size() - 2, 2, "[]") == 0;
                if (array) text.resize(text.size() - 2);
                entry.name = intern(text.c_str());
                if (array) {
                    // Ranges are attached for array names alone; a scalar entry keeps the ranges
                    // value of a fresh VarDeclEntry. The list and its pair are also entered in the
                    // fixture's allocations, as parsed ranges are tracked.
                    entry.ranges = new RangeList;
                    allocations.addRangeList(entry.ranges);
                    // The bounds are the constants 0 and 3. The tests depend on the formal having
                    // a range at all, not on these two values.
                    auto* pair =
                        new RangePair {new IntegerConst(session.context(), 0, at(3), nullptr),
                            new IntegerConst(session.context(), 3, at(3), nullptr)};
                    allocations.addRange(pair);
                    entry.ranges->push_back(pair);
                }
                item.names.push_back(entry);
            }
            items->push_back(item);
        }
        GramFuncDecl declaration(
            session.context(), intern(name), items, nullptr, returnType, at(9), at(2));
        // A refused declaration throws from here, so the lookup below is not reached and the
        // caller's errorOf() receives the message. The null second argument says that the
        // declaration lies in no named block.
        declaration.declareInModule(&module, nullptr);
        return module.findAnalogFunction(name);
    }
    // f(arguments...) as the grammar builds it, located at line 5.
    std::unique_ptr<AccessOrUserFuncCall> call(
        const char* name, std::vector<GenericExpr*> arguments)
    {
        return std::make_unique<AccessOrUserFuncCall>(session.context(), intern(name),
            new ExprList(arguments.begin(), arguments.end()), at(5), nullptr);
    }
    const char* intern(const char* text)
    {
        const char* interned = session.context()->internText(text);
        session.context()->unit().recordNameOrigin(interned, 3, "t.va");
        return interned;
    }

    // The order of these members matters: the module is built on the session's context, and since
    // members are destroyed in reverse order it is gone before that context is.
    ExprSession session;
    ParseAllocations allocations;
    ModuleStandIn module;
};

// Gives null when the node has no target or its target is some other kind of expression. The tests
// use that to tell a function call from a net access, so a result must be checked before use where
// resolution may fail.
UserFunctionCall* resolvedCall(AccessOrUserFuncCall& node)
{
    return dynamic_cast<UserFunctionCall*>(node.target());
}

} // namespace

// Checks what the module holds after two declarations: the functions in declaration order, their
// parent, and the return and argument types carried over from the items. A repeated name must then
// be refused.
TEST(FunctionsInModules, DeclarationItemHandsTheFunctionToTheModule)
{
    Functions fx;
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    // The last argument is the return type. With 1 the function is integer-valued, which
    // CallResolvesAndBindsInTheModule confirms through the value type of a call; the default 0
    // gives a real function.
    AnalogFunctionSpec* g = fx.add("g", {{"input", {"y"}}, {"integer", {"y"}}}, 1);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(fx.module.analogFunctions(), (std::vector<AnalogFunctionSpec*> {f, g}));
    EXPECT_EQ(fx.module.getSymbolKind("f"), 25);
    EXPECT_EQ(f->parent(), &fx.module);
    EXPECT_EQ(g->returnType(), 1);
    EXPECT_EQ(g->argumentKind(0), 28);
    // A second function of the same name.
    EXPECT_EQ(errorOf([&] {
        // The signature is the same as that of the first f, so the name alone causes the refusal.
        fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    }),
        errorText("Symbol 'f' being redefined.", 3));
}

TEST(FunctionsInModules, DeclarationItemRefusals)
{
    Functions fx;
    // Null item lists are enough here, because the place of the declaration is refused before a
    // function body is made; the null body() checked below confirms that.
    GramFuncDecl inBlock(fx.session.context(), fx.intern("f"), nullptr, nullptr, 0, at(9), at(2));
    auto* block = reinterpret_cast<NamedBlock*>(&fx.module); // only tested against null
    EXPECT_EQ(errorOf([&] { inBlock.declareInModule(&fx.module, block); }),
        errorText("Functions may not be declared inside named blocks.", 9));
    EXPECT_EQ(inBlock.body(), nullptr);
    GramFuncDecl inParamset(
        fx.session.context(), fx.intern("f"), nullptr, nullptr, 0, at(9), at(2));
    // The paramset pointer may be null, since the refusal does not depend on which paramset it is.
    EXPECT_EQ(errorOf([&] { inParamset.declareInParamset(nullptr); }),
        errorText("Functions may not be declared inside paramsets.", 9));
}

// Follows a call from its unresolved form to the bound one. Binding looks up the name in the
// module, replaces the target by a UserFunctionCall, takes the value type from the callee and
// enters the call in the callee's list of call sites.
TEST(FunctionsInModules, CallResolvesAndBindsInTheModule)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f =
        fx.add("f", {{"input", {"x", "n"}}, {"real", {"x"}}, {"integer", {"n"}}});
    AnalogFunctionSpec* g = fx.add("g", {{"input", {"x"}}, {"real", {"x"}}}, 1);
    auto call = fx.call("f", {b.real("1.5"), b.integer(2)});
    // The null statement means that the call lies in no statement. The check for an empty error
    // text must come first, as everything below reads the target that a successful binding leaves.
    ASSERT_EQ(errorOf([&] { call->bindInModule(nullptr, &fx.module); }), "");
    UserFunctionCall* resolved = resolvedCall(*call);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->callee(), f);
    EXPECT_EQ(resolved->name(), "f");
    EXPECT_EQ(resolved->expansionState(), 2);
    EXPECT_EQ(resolved->valueType(), ValueReal);
    EXPECT_EQ(f->callSites(), (std::vector<UserFunctionCall*> {resolved}));
    EXPECT_TRUE(f->callingFunctions().empty()); // called from the module, not a function
    // The formal of g is real and the argument is an integer literal, which is accepted because
    // both are numeric. The integer value type can therefore only come from the function's return
    // type.
    auto integerCall = fx.call("g", {b.integer(1)});
    integerCall->bindInModule(nullptr, &fx.module);
    EXPECT_EQ(integerCall->valueType(), ValueInteger);
    EXPECT_EQ(g->callSites().size(), 1u);
    // An unbound call has no callee name yet; a copy of a bound call is a fresh call.
    std::unique_ptr<GenericExpr> copy(call->clone({}));
    // The copy is the resolved call itself, not the AccessOrUserFuncCall around it, hence the
    // direct cast without resolvedCall(). The empty map asks for no substitutions.
    ASSERT_NE(dynamic_cast<UserFunctionCall*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<UserFunctionCall*>(copy.get())->name(), "");
    // A name that is no function of the module stays a net access.
    auto access = fx.call("V", {b.id("a")});
    access->bindInModule(nullptr, &fx.module);
    EXPECT_EQ(resolvedCall(*access), nullptr);
}

TEST(FunctionsInModules, CallChecks)
{
    struct Case {
        const char* what;
        // A builder instead of a finished call, because the nodes need the context of the fixture
        // that is made anew for the case.
        std::function<std::unique_ptr<AccessOrUserFuncCall>(Functions&, Build&)> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"too few", [](Functions& fx, Build& b) { return fx.call("f", {b.real("1.0")}); },
            errorText("Function 'f' expected 2 arguments; received 1.", 5)},
        {"too many",
            [](Functions& fx, Build& b) {
                // The function f has two formals and gets three arguments here, so the count is
                // refused although the first two would fit.
                return fx.call("f", {b.real("1.0"), b.integer(1), b.integer(2)});
            },
            errorText("Function 'f' expected 2 arguments; received 3.", 5)},
        {"output argument",
            [](Functions& fx, Build& b) {
                // Two arguments for two formals: the count is right, so the refusal comes from the
                // direction of the second formal and not from the number of arguments.
                return fx.call("o", {b.real("1.0"), b.real("2.0")});
            },
            errorText("The user-defined function 'o' has output, inout, or array "
                      "arguments.\n\tCalls to such functions are not yet supported from all "
                      "contexts.",
                5)},
        {"array argument", [](Functions& fx, Build& b) { return fx.call("arr", {b.real("1.0")}); },
            errorText("The user-defined function 'arr' has output, inout, or array "
                      "arguments.\n\tCalls to such functions are not yet supported from all "
                      "contexts.",
                5)},
        {"string to a real formal",
            [](Functions& fx, Build& b) {
                // The literal stands in the first position, and the message numbers positions from
                // 1.
                return fx.call("f", {b.str("\"s\""), b.integer(1)});
            },
            errorText("Expected numeric expression for argument 1 in call to 'f'.", 5)},
        {"number to a string formal",
            [](Functions& fx, Build& b) { return fx.call("s", {b.real("1.0")}); },
            errorText("Expected string-valued expression for argument 1 in call to 's'.", 5)},
        {"empty position",
            [](Functions& fx, Build& b) {
                // An empty position still counts as an argument. The list has two entries as f
                // expects, so the null check is what refuses it and not the count.
                return fx.call("f", {b.real("1.0"), nullptr});
            },
            errorText("Null arguments are not allowed for 'f'.", 5)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new fixture for each case keeps functions and call sites of one case out of the next,
        // and lets the same four names be declared again without a redefinition error.
        Functions fx;
        Build b(fx.session.context(), 5);
        fx.add("f", {{"input", {"x", "n"}}, {"real", {"x"}}, {"integer", {"n"}}});
        fx.add("o", {{"input", {"x"}}, {"output", {"y"}}, {"real", {"x", "y"}}});
        fx.add("arr", {{"input", {"v"}}, {"real", {"v[]"}}});
        fx.add("s", {{"input", {"t"}}, {"string", {"t"}}});
        // Declared outside the lambda so that the node lives past the check. Building and binding
        // both happen inside it, so an error from either step would be caught and compared.
        std::unique_ptr<AccessOrUserFuncCall> call;
        EXPECT_EQ(errorOf([&] {
            call = test.call(fx, b);
            call->bindInModule(nullptr, &fx.module);
        }),
            test.message);
    }
}

// The rule is that a function may call only functions declared before it. With f declared first
// and g second, g may call f, while f calling g is refused; f calling itself is refused too,
// because f is not yet defined when its own body makes the call.
TEST(FunctionsInModules, CalledFunctionsMustBeDefinedFirst)
{
    struct Case {
        const char* what;
        const char* caller;
        const char* callee;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"the first calls the second", "f", "g",
            "Error: Analog function 'g' must be defined prior to being called from\n"
            "\tanalog function 'f'."},
        {"the second calls the first", "g", "f", ""},
        {"a function calls itself", "f", "f",
            "Error: Analog function 'f' must be defined prior to being called from\n"
            "\tanalog function 'f'."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Functions fx;
        Build b(fx.session.context(), 5);
        AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
        AnalogFunctionSpec* g = fx.add("g", {{"input", {"x"}}, {"real", {"x"}}});
        AnalogFunctionSpec* caller = std::string(test.caller) == "f" ? f : g;
        // The owner of the statement is the calling function. The bound call keeps this statement
        // as its scope, so the body must outlive the checks made below.
        BodyStatement body(fx.session.context(), caller, at(6));
        auto call = fx.call(test.callee, {b.real("1.0")});
        // Binding itself does not refuse a call to a later function. The call is merely recorded,
        // and the order is judged afterwards by checkAnalogFunctionOrder(), once the calls are
        // known.
        call->bindInAnalogFunction(&body, caller);
        std::string message;
        AnalogFunctionOrder order;
        try {
            // Gives the order on success and throws on the first violation. If nothing is thrown,
            // message stays empty, which is the expected text of the permitted case.
            order = fx.module.checkAnalogFunctionOrder();
        } catch (const CompilerError& error) {
            message = error.what();
            // Keeps the first two lines. The search for a line break starts at the tab that opens
            // the second line, so the break after the first line is passed over and whatever
            // follows the second line is dropped.
            message = message.substr(0, message.find("\n", message.find("\t")));
        }
        EXPECT_EQ(message, test.message);
        // A checked order is the declaration order, with the one call seen; the bodies are
        // analysed in no other order than the one checked for the module.
        if (message.empty()) {
            EXPECT_EQ(order.calleesFirst, (std::vector<AnalogFunctionSpec*> {f, g}));
            EXPECT_EQ(order.calls, 1u);
            // Two orders that must be refused: an empty one, as if no check had been made, and one
            // with the right number of calls but the functions reversed. The second shows that
            // comparing the call count would not be enough.
            for (const AnalogFunctionOrder& other :
                {AnalogFunctionOrder {}, AnalogFunctionOrder {{g, f}, 1}}) {
                std::string refused;
                try {
                    fx.module.analyseAnalogFunctionBodies(other);
                } catch (const CompilerError& error) {
                    // If no error is thrown, the text stays empty, the search below finds nothing
                    // and the test fails. The search is for a part of the text, since the error
                    // carries more than this sentence.
                    refused = error.what();
                }
                EXPECT_NE(refused.find("Internal error: the checked order of the module's analog "
                                       "functions is not available."),
                    std::string::npos)
                    << refused;
            }
        }
    }
}

// Four calls to f are bound: two from g, one from h and one from the module. The call sites count
// all four, while the calling functions are g and h without repetition, because the module is not
// a function.
TEST(FunctionsInModules, CallsInsideFunctionsGiveTheCallingFunctions)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    // Declared before g on purpose. The result expected below is g before h, so a list in
    // declaration order or in the order of the types' addresses could not be relied on to pass.
    AnalogFunctionSpec* h = fx.add("h", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* g = fx.add("g", {{"input", {"x"}}, {"real", {"x"}}});
    BodyStatement inG(fx.session.context(), g, at(6));
    BodyStatement inH(fx.session.context(), h, at(7));
    auto fromG = fx.call("f", {b.real("1.0")});
    auto fromH = fx.call("f", {b.real("2.0")});
    auto fromG2 = fx.call("f", {b.real("3.0")});
    auto fromModule = fx.call("f", {b.real("4.0")});
    fromG->bindInAnalogFunction(&inG, g);
    fromH->bindInAnalogFunction(&inH, h);
    fromG2->bindInAnalogFunction(&inG, g);
    fromModule->bindInModule(nullptr, &fx.module);
    EXPECT_EQ(f->callSites().size(), 4u);
    // Each caller once, in name order.
    EXPECT_EQ(f->callingFunctions(), (std::vector<AnalogFunctionSpec*> {g, h}));
    // The scope of a resolved call is the statement given to the binding. Through its owner the
    // call can be traced to the calling function.
    EXPECT_EQ(resolvedCall(*fromG)->scope(), &inG);
    // Inside a function every name applied to arguments is a call.
    auto unknown = fx.call("nofn", {b.real("1.0")});
    EXPECT_EQ(errorOf([&] { unknown->bindInAnalogFunction(&inG, g); }),
        errorText("Undefined analog function 'nofn'.", 5));
    // The name f exists and the argument fits, so the paramset alone is the reason for the
    // refusal.
    auto inParamset = fx.call("f", {b.real("1.0")});
    EXPECT_EQ(errorOf([&] { inParamset->bindInParamset(nullptr, nullptr); }),
        errorText("Analog function calls are not allowed inside paramsets.", 5));
}

// The three functions have the same signature and the calls the same constant argument. What
// differs is the callee: f is plain, r uses random numbers and p has side effects, and either
// property makes the call variant.
TEST(FunctionsInModules, CallInvarianceFollowsTheCallee)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* r = fx.add("r", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* p = fx.add("p", {{"input", {"x"}}, {"real", {"x"}}});
    // Taking a seed index marks the function as using random numbers, as
    // BodyServicesCountInTheModule shows through usesRandom(). No body with a random call is
    // needed.
    allocateRandomSeedIndex(r, true);
    p->markHasSideEffects();
    std::vector<std::unique_ptr<AccessOrUserFuncCall>> calls;
    for (const char* name : {"f", "r", "p"}) {
        calls.push_back(fx.call(name, {b.real("1.0")}));
        calls.back()->bindInModule(nullptr, &fx.module);
    }
    EXPECT_TRUE(resolvedCall(*calls[0])->isInvariant());
    EXPECT_FALSE(resolvedCall(*calls[1])->isInvariant());
    EXPECT_FALSE(resolvedCall(*calls[2])->isInvariant());
    (void)f;
}

// The indices are handed out by the module and not per function, so two functions never share one.
// File descriptors and random seeds have separate counters: descriptors run f 0, g 1, f 2, and
// seeds then start again at 0.
TEST(FunctionsInModules, BodyServicesCountInTheModule)
{
    Functions fx;
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* g = fx.add("g", {{"input", {"x"}}, {"real", {"x"}}});
    EXPECT_EQ(allocateFileDescriptorIndex(f), 0);
    EXPECT_EQ(allocateFileDescriptorIndex(g), 1);
    EXPECT_EQ(allocateFileDescriptorIndex(f), 2);
    EXPECT_FALSE(f->usesRandom());
    EXPECT_EQ(allocateRandomSeedIndex(f, true), 0);
    EXPECT_EQ(allocateRandomSeedIndex(g, false), 1);
    EXPECT_TRUE(f->usesRandom());
    EXPECT_TRUE(g->usesRandom());
    // The map goes from seed index to the flag given at allocation, so both the numbering and the
    // flags of the two calls are checked at once.
    EXPECT_EQ(fx.module.randomSeeds(), (std::map<int, bool> {{0, true}, {1, false}}));
    EXPECT_FALSE(fx.module.usesScanf());
    // The mark made through a function ends up on the module, which is also returned. The
    // function's scope is thus just the way to find the module.
    EXPECT_EQ(markModuleUsesScanf(g), &fx.module);
    EXPECT_TRUE(fx.module.usesScanf());
    // A function scope without a module has nowhere to count.
    AnalogFunctionSpec orphan(fx.session.context(), "o", nullptr, SourceLocation());
    EXPECT_EQ(errorOf([&] { allocateFileDescriptorIndex(&orphan); }),
        "Error: Internal error: the analog function 'o' has no module.\n");
}

TEST(FunctionsInModules, FunctionOwnsItsStatesExpansionAndContainer)
{
    Functions fx;
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    // A state made fresh, one copied and one seeded from a state keep their own tables.
    Symbol x("x", "x", 10);
    VarDepState::Anchor anchor {fx.session.context(), "x"};
    VarDepState* fresh = f->newVarDepState(nullptr, nullptr);
    // This assignment comes before the copy and the seeding, so both start with the dependency on
    // a at level 1.
    fresh->assign(anchor, &x, DependencyLevelMap {{"a", 1}});
    VarDepState* copy = f->cloneVarDepState(fresh);
    VarDepState* seeded = f->newVarDepState(nullptr, fresh);
    // Changes the source after the other two states were taken from it. If they shared its table,
    // b would show up in them as well; instead they keep {a: 1} and only fresh grows to two
    // entries.
    fresh->addAssignment(anchor, &x, DependencyLevelMap {{"b", 1}});
    EXPECT_EQ(copy->dependenciesOf(&x), (DependencyLevelMap {{"a", 1}}));
    EXPECT_EQ(seeded->dependenciesOf(&x), (DependencyLevelMap {{"a", 1}}));
    EXPECT_EQ(fresh->dependenciesOf(&x).size(), 2u);
    EXPECT_TRUE(copy->hasNoNoiseSources(&x));
    // The fresh, the copied and the seeded state are all owned by the function. The test holds
    // plain pointers to them and must not delete them.
    EXPECT_EQ(f->ownedStateCount(), 3u);
    // The function declares its temporaries in its own registry, not in the module's.
    ASSERT_NE(f->scopeNameSets(), nullptr);
    EXPECT_NE(f->scopeNameSets(), fx.module.scopeNameSets());
    // The expansion, the container and a replaced body are deleted with the function (the
    // sanitized build checks the release).
    f->setInlineExpansion(new BodyStatement(fx.session.context(), f, at(4)));
    f->setTopContainer(new BodyStatement(fx.session.context(), f, at(4)));
    f->replaceBody(new BodyStatement(fx.session.context(), f, at(4)));
    f->replaceBody(new BodyStatement(fx.session.context(), f, at(8)));
    EXPECT_EQ(f->location().beginLine, 8);
    EXPECT_FALSE(f->bodyFinished());
    f->markBodyFinished();
    // An argument is recorded under its name and its position together, and the two queries below
    // read it back each by one of them.
    f->addBiasDependentArgument("x", 0);
    EXPECT_TRUE(f->bodyFinished());
    EXPECT_TRUE(f->isBiasDependentArgument("x"));
    EXPECT_EQ(f->biasDependentPositions(), (std::set<int> {0}));
}

// A limiter function must return real and take real inputs, at least two of them. $limit supplies
// the first two itself, so the extra arguments must number the formals minus two: lim3 needs 3 - 2
// = 1 extra, lim2 needs none.
TEST(UserDefinedLimiter, ChecksAgainstTheFunction)
{
    struct Case {
        const char* what;
        const char* limiter;
        int extras;
        std::string message;
    };
    // Shared ending of the two messages about argument counts. It begins with a space because it
    // is joined directly to the sentence before it; the messages about types do not carry it.
    const std::string implicit = " $limit implicitly provides the current and previous values of "
                                 "the limit variable as the first and second arguments to the "
                                 "limiter.";
    const std::vector<Case> cases = {
        {"three formals, one extra", "lim3", 1, ""},
        {"two formals, no extra", "lim2", 0, ""},
        {"three formals, no extra", "lim3", 0,
            "In $limit: The user defined analog function limiter 'lim3' requires 1 argument(s) "
            "to be passed via $limit, 0 argument(s) provided." +
                implicit},
        {"one formal", "lim1", 0,
            "In $limit: User defined analog function limiters must have at least two real "
            "arguments. " +
                implicit},
        {"integer function", "ilim", 0,
            "In $limit: The user defined analog function limiter 'ilim' must return a real "
            "type."},
        {"integer formal", "mixed", 0,
            "In $limit: All arguments to the user defined analog function limiter 'mixed' must "
            "be real input arguments. 'b' is not a real input argument."},
        {"no such function", "none", 0,
            "In $limit: 'none' is not an analog function of this module."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Functions fx;
        Build b(fx.session.context(), 5);
        fx.add("lim3", {{"input", {"n", "o", "c"}}, {"real", {"n", "o", "c"}}});
        fx.add("lim2", {{"input", {"n", "o"}}, {"real", {"n", "o"}}});
        fx.add("lim1", {{"input", {"n"}}, {"real", {"n"}}});
        fx.add("ilim", {{"input", {"n", "o"}}, {"real", {"n", "o"}}}, 1);
        fx.add("mixed", {{"input", {"a", "b"}}, {"real", {"a"}}, {"integer", {"b"}}});
        // No extras means a null list and not an empty one, so the cases without extras also check
        // that a missing list counts as zero.
        ExprList* extras = test.extras ? new ExprList {b.real("0.7")} : nullptr;
        // The third argument tells how the limiter is given. These tests use 2 for a function name
        // without quotes, 1 for a quoted string and 0 for no limiter at all.
        LimitFunc limit(fx.session.context(), b.branch("a", "c"), 2, test.limiter, extras, at(5));
        std::string error = errorOf([&] { limit.bindInModule(nullptr, &fx.module); });
        EXPECT_EQ(error, test.message.empty() ? "" : errorText(test.message, 5));
        // Null for the limiter "none", which no function of the fixture matches. Hence the guard
        // on the last branch below.
        AnalogFunctionSpec* function = fx.module.findAnalogFunction(test.limiter);
        if (test.message.empty()) {
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(limit.limiterFunction(), function);
            // The function is flagged as a limiter only once the checks have passed. A refused
            // $limit leaves the flag at 0, so the failed binding has no effect on the function.
            EXPECT_EQ(function->limiterFlag(), 1);
        } else if (function) {
            EXPECT_EQ(function->limiterFlag(), 0);
        }
    }
}

TEST(UserDefinedLimiter, OtherKindsAndPlaces)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    // Serves two purposes: its name equals the text of the named limiter below, and it is the
    // function in which a $limit call is then refused.
    AnalogFunctionSpec* lim = fx.add("lim2", {{"input", {"n", "o"}}, {"real", {"n", "o"}}});
    // A named limiter is a text, not a function of the module, even when one has that name.
    LimitFunc named(fx.session.context(), b.branch("a", "c"), 1, "\"lim2\"", nullptr, at(5));
    EXPECT_EQ(errorOf([&] { named.bindInModule(nullptr, &fx.module); }), "");
    EXPECT_EQ(named.limiterFunction(), nullptr);
    EXPECT_EQ(lim->limiterFlag(), 0);
    LimitFunc inFunction(fx.session.context(), b.branch("a"), 0, nullptr, nullptr, at(5));
    EXPECT_EQ(errorOf([&] { inFunction.bindInAnalogFunction(nullptr, lim); }),
        errorText("The $limit call may not appear inside analog functions.", 5));
    EXPECT_EQ(errorOf([&] { inFunction.bindInParamset(nullptr, nullptr); }),
        errorText("The $limit call may not appear inside paramsets.", 5));
    // A list with one null element, which stands for an empty position. It differs from a null
    // list, which means no extra arguments and is accepted.
    LimitFunc emptyExtra(
        fx.session.context(), b.branch("a"), 1, "\"pnjlim\"", new ExprList {nullptr}, at(5));
    EXPECT_EQ(errorOf([&] { emptyExtra.bindInModule(nullptr, &fx.module); }),
        errorText("Null arguments are not allowed for '$limit'.", 5));
}

// The slice bounds are expressions owned by the table argument. Binding has to reach them, and a
// clone has to copy them, otherwise two noise calls would hold the same nodes.
TEST(NoiseTableSlice, BoundsAreKeptBoundAndCopied)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    // This module, and not the one in the fixture, has the array and the variable the slice refers
    // to, so the call is bound here. The fixture supplies the context and the interned name.
    ModuleStandIn module({{"tab", 24}, {"lo", 20}}, fx.session.context());
    auto* table = new NoiseTableArgument;
    table->arrayName = fx.intern("tab");
    // One bound is a reference and the other a constant, so binding is checked on a name that must
    // be looked up as well as on a literal.
    table->low.reset(b.id("lo"));
    table->high.reset(b.integer(3));
    NoiseTable noise(fx.session.context(), table, nullptr, at(5), 0, nullptr);
    ASSERT_EQ(errorOf([&] { noise.bindInModule(nullptr, &module); }), "");
    // A parent set to the module shows that binding went down into both bounds and did not stop at
    // the noise call.
    EXPECT_EQ(noise.table()->low->parent(), &module);
    EXPECT_EQ(noise.table()->high->parent(), &module);
    std::unique_ptr<GenericExpr> copy(noise.clone({}));
    auto* copied = dynamic_cast<NoiseTable*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->table()->low, nullptr);
    ASSERT_NE(copied->table()->high, nullptr);
    // Different addresses show a deep copy. The constant bound is then evaluated to check that the
    // copied node also kept its value.
    EXPECT_NE(copied->table()->low.get(), noise.table()->low.get());
    EXPECT_EQ(copied->table()->high->evaluateConstant(), 3.0);
}

namespace {

// An argument that emits like a branch access: a text and one derivative text per unknown.
class Probe : public GenericExpr {
public:
    // The text and the derivative map fully determine the behaviour. An empty map makes the probe
    // a constant as far as its users can tell; a filled one makes it bias-dependent.
    Probe(ParseContext* context, std::string text, DerivativeMap derivatives)
        : GenericExpr(context, nullptr, at(5)), text_(std::move(text)),
          derivatives_(std::move(derivatives))
    {
    }
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    bool isBiasDependent() const override { return !derivatives_.empty(); }
    // Nothing to look up, so a probe can be placed in any call and bound with it without names in
    // the module.
    void bindInModule(StatementRep*, TopItem*) override { }
    void typeCheck() override { }
    // Each unknown is reported at level 0. A function call around the probe raises this to 1, as
    // the chaining test for function calls expects.
    DependencyLevelMap dependencyLevels() const override
    {
        DependencyLevelMap levels;
        for (const auto& entry : derivatives_) levels[entry.first] = 0;
        return levels;
    }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override
    {
        collectNode(found, predicate);
    }
    std::string toCText() const override { return text_; }
    // Needs no statement and no temporary, so the code text is left alone and the number in next
    // is passed on unchanged. Any temporary in the result of a surrounding call therefore belongs
    // to that call.
    CodeValue* generateCode(std::string&, unsigned next) override
    {
        auto* value = new CodeValue(text_, static_cast<int>(next));
        for (const auto& entry : derivatives_) value->setDerivative(entry.first, entry.second);
        return value;
    }
    // The derivative is the text with a "d" in front, so "va" gives "dva", and null stands for a
    // zero derivative. The node is new and belongs to the caller.
    GenericExpr* derivative(const GenericExpr*) const override
    {
        return derivatives_.empty() ? nullptr
                                    : new TextualSymbol(context(), "d" + text_, at(5), nullptr);
    }

private:
    std::string text_;
    DerivativeMap derivatives_;
};

// Generates code with 3 as the next free temporary and packs the result into one line: the text,
// the next free number and a name:derivative pair per unknown, as in "_t3 next 4 a:_t3_da
// c:_t3_dc". Statements the node needs are appended to code, so they are compared separately.
std::string codeOf(GenericExpr& node, std::string& code)
{
    std::unique_ptr<CodeValue> value(node.generateCode(code, 3));
    std::string text = value->text() + " next " + std::to_string(value->nextTemp());
    // The map may be missing for a value without derivatives; the line then ends after the number.
    if (value->derivatives())
        for (const auto& entry : *value->derivatives())
            text += " " + entry.first + ":" + entry.second;
    return text;
}

} // namespace

TEST(FunctionCallRoad, PlainCallTexts)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    // The C name of the module becomes part of the function names in the emitted text, so it is
    // set before any text is produced.
    fx.module.setCName("_module2");
    fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    fx.add("k", {{"input", {"n"}}, {"integer", {"n"}}});
    auto call = fx.call("f", {b.real("1.5")});
    // The formal of k is an integer. A real argument must be wrapped in a conversion, while the
    // integer argument of the next call is passed as it is.
    auto intCall = fx.call("k", {b.real("2.5")});
    auto intActual = fx.call("k", {b.integer(2)});
    for (auto* node : {call.get(), intCall.get(), intActual.get()})
        ASSERT_EQ(errorOf([&] { node->bindInModule(nullptr, &fx.module); }), "");
    EXPECT_EQ(call->toCText(), "_fnRHS__module2_f(1.5, ldr, pInst, 0)");
    EXPECT_EQ(intCall->toCText(), "_fnRHS__module2_k(VLX_doubleToInt(2.5), ldr, pInst, 0)");
    EXPECT_EQ(intActual->toCText(), "_fnRHS__module2_k(2, ldr, pInst, 0)");
    // Appended to a text, a call writes the text of the call it resolved to.
    std::string appended = "y = ";
    call->appendCText(appended);
    EXPECT_EQ(appended, "y = _fnRHS__module2_f(1.5, ldr, pInst, 0)");
    std::string code;
    // Code generation uses another function than toCText() does: the derivative slot comes right
    // after the arguments and is 0 here. With a constant argument no block is opened, so the code
    // stays empty and the next temporary remains 3.
    EXPECT_EQ(codeOf(*call, code), "_fn__module2_f((1.5), 0, ldr, pInst) next 3");
    EXPECT_EQ(
        codeOf(*intCall, code), "_fn__module2_k(VLX_doubleToInt((2.5)), 0, ldr, pInst) next 3");
    EXPECT_EQ(code, "");
    // Every call, a copy included, has a prefix of its own.
    UserFunctionCall* first = resolvedCall(*call);
    UserFunctionCall* second = resolvedCall(*intCall);
    std::unique_ptr<GenericExpr> copy(call->clone({}));
    auto* copied = dynamic_cast<UserFunctionCall*>(copy.get());
    ASSERT_NE(copied, nullptr);
    const std::regex prefix("_ufnid[0-9]+_");
    EXPECT_TRUE(std::regex_match(first->temporaryPrefix(), prefix));
    EXPECT_NE(first->temporaryPrefix(), second->temporaryPrefix());
    EXPECT_NE(first->temporaryPrefix(), copied->temporaryPrefix());
    // Serial numbers rise in the order in which the calls come into being. The copy was made last,
    // so its number is higher than that of the second call.
    EXPECT_GT(copied->serialNumber(), second->serialNumber());
}

TEST(FunctionCallRoad, BiasDependentCallChainsTheArgumentDerivatives)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    fx.module.setCName("_module2");
    fx.add("f", {{"input", {"x", "n"}}, {"real", {"x"}}, {"integer", {"n"}}});
    fx.add("g", {{"input", {"x"}}, {"real", {"x"}}}, 1);
    ParseContext* c = fx.session.context();
    // The first argument depends on two unknowns and the second is a constant for an integer
    // formal. This shows in one call which arguments get a derivative term and that the conversion
    // is still applied.
    auto call = fx.call("f", {new Probe(c, "va", {{"a", "1.0"}, {"c", "-1.0"}}), b.real("2.0")});
    auto integerCall = fx.call("g", {new Probe(c, "vb", {{"a", "1.0"}})});
    ASSERT_EQ(errorOf([&] { call->bindInModule(nullptr, &fx.module); }), "");
    ASSERT_EQ(errorOf([&] { integerCall->bindInModule(nullptr, &fx.module); }), "");
    EXPECT_TRUE(call->isBiasDependent());
    std::string code;
    // The value and its derivatives now live in temporaries named after number 3, so the next free
    // number is 4. The statements that fill them are compared below.
    EXPECT_EQ(codeOf(*call, code), "_t3 next 4 a:_t3_da c:_t3_dc");
    // The array has one slot per argument, hence 2. Derivatives are cleared first and then summed:
    // for a, _drv[0] times 1.0, for c, _drv[0] times -1.0. Slot 1 adds nothing, because the
    // constant argument has no derivatives.
    EXPECT_EQ(code,
        "{\n    double _drv[2];\n"
        "    _t3 = _fn__module2_f(va, VLX_doubleToInt((2.0)), _drv, ldr, pInst);\n"
        "    _t3_da = 0.0;\n    _t3_dc = 0.0;\n"
        "    _t3_da += _drv[0]*(1.0);\n    _t3_dc += _drv[0]*(-1.0);\n}\n");
    EXPECT_EQ(call->dependencyLevels(), (DependencyLevelMap {{"a", 1}, {"c", 1}}));
    // An integer-valued function is never bias-dependent and never opens a block.
    EXPECT_FALSE(integerCall->isBiasDependent());
    std::string none;
    // The argument is bias-dependent, but an integer result has no derivatives. The call therefore
    // takes the form without a derivative array and needs no temporary.
    EXPECT_EQ(codeOf(*integerCall, none), "_fnRHS__module2_g(vb, ldr, pInst, 0) next 3");
    EXPECT_EQ(none, "");
    // The derivative tree calls the scalar derivative with one pair per argument.
    std::unique_ptr<GenericExpr> d(call->derivative(nullptr));
    // Each argument is followed by its own derivative: va with dva, then the converted constant
    // with 0.
    EXPECT_EQ(
        d->toCText(), "_fnScalarDeriv__module2_f(va, dva, VLX_doubleToInt(2.0), 0, ldr, pInst)");
    // The derivative of a call with respect to itself is 1. The node to compare with is the
    // resolved call, not the one built by the grammar.
    std::unique_ptr<GenericExpr> self(call->derivative(resolvedCall(*call)));
    EXPECT_EQ(self->toCText(), "1.0");
}

// Binds one limit call of each kind in the same module and compares the set-up line, the call text
// and the derivative handling. The descriptor numbers 0, 1 and 2 follow the binding order, so
// reordering the loop would change the expected texts.
TEST(FunctionCallRoad, LimitCallTextsAndSetUp)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    fx.module.setCName("_module2");
    fx.add("lim3", {{"input", {"n", "o", "c"}}, {"real", {"n", "o", "c"}}});
    ParseContext* c = fx.session.context();
    LimitFunc pnj(c, b.branch("a", "c"), 1, "\"pnjlim\"",
        new ExprList {b.real("0.026"), b.real("0.6")}, at(5));
    LimitFunc plain(c, b.branch("a", "c"), 0, nullptr, nullptr, at(5));
    LimitFunc user(c, b.branch("a", "c"), 2, "lim3", new ExprList {b.real("0.7")}, at(5));
    for (LimitFunc* limit : {&pnj, &plain, &user})
        ASSERT_EQ(errorOf([&] { limit->bindInModule(nullptr, &fx.module); }), "");
    EXPECT_EQ(fx.module.limitCalls(), (std::vector<GenericExpr*> {&pnj, &plain, &user}));
    // The final number is the count of extra arguments, 2 for this call, and the limiter is passed
    // by name.
    EXPECT_EQ(pnj.emitSetupCode(),
        "pPrivateInfo->_limit_function_0 = VLX_createLimitCallDesc(pInst, \"pnjlim\", 2);\n");
    EXPECT_EQ(plain.emitSetupCode(),
        "pPrivateInfo->_limit_function_1 = VLX_createLimitCallDesc(pInst, \"default\", 0);\n");
    // A user-defined limiter has no name to look up at run time, so a null pointer is passed and
    // the count is 0. Its extra argument appears in the wrapper call instead.
    EXPECT_EQ(user.emitSetupCode(),
        "pPrivateInfo->_limit_function_2 = VLX_createLimitCallDesc(pInst, (char *)0, 0);\n");
    // The text of the branch access is taken from the node, so the expectations below do not
    // depend on how an access is written. The user-defined call has the same branch and thus the
    // same text.
    std::string access = pnj.arguments()[0]->toCText();
    EXPECT_EQ(pnj.toCText(),
        "VLX_callLimitFunction(ldr, pPrivateInfo->_limit_function_0, " + access +
            ", (double)0.026, (double)0.6)");
    EXPECT_EQ(user.toCText(),
        " _limitWrapper_fnRHS__module2_lim3(" + access +
            ", pPrivateInfo->_limit_function_2, (double)0.7, ldr, pInst)");
    std::string code;
    // The limit call counts as an unknown of its own, named after its descriptor number, with
    // derivative 1.0. Dependence on the branch voltage is not listed at this point.
    EXPECT_EQ(codeOf(pnj, code), pnj.toCText() + " next 3 _lim_0:1.0");
    std::unique_ptr<GenericExpr> self(pnj.derivative(&pnj));
    EXPECT_EQ(self->toCText(), "1.0");
    // Null means no contribution. Only a request for the limit call itself gives a derivative
    // here.
    EXPECT_EQ(pnj.derivative(nullptr), nullptr);
    std::string reason;
    // Of the three kinds, the limiter named by a string is the one that supports the evaluation
    // option; the default and the user-defined one do not.
    EXPECT_EQ(pnj.checkEvalOptSupport(reason), EvalOptSupported);
    EXPECT_EQ(plain.checkEvalOptSupport(reason), EvalOptNotSupported);
    EXPECT_EQ(user.checkEvalOptSupport(reason), EvalOptNotSupported);
    std::unique_ptr<GenericExpr> zero(b.real("0.0"));
    // Cloned with a substitution map that is not empty. The map holds a plain pointer to a node
    // owned by the test, and the result must still be a limit call.
    std::unique_ptr<GenericExpr> copy(pnj.clone({{" _Q", zero.get()}}));
    EXPECT_NE(dynamic_cast<LimitFunc*>(copy.get()), nullptr);
}

namespace {

// $table_model over the records the grammar builds; empty entries stand for empty positions.
std::unique_ptr<TableModelFunc> tableModel(ParseContext* c, std::vector<GenericExpr*> arguments)
{
    // The records are local and create() gets their address, so they have to stay in place until
    // it returns. A null argument becomes a default record, which binding later refuses as an
    // empty position.
    TableModelArgList records;
    for (GenericExpr* argument : arguments) {
        if (argument)
            appendTableModelArg(records, argument);
        else
            records.emplace_back();
    }
    return std::unique_ptr<TableModelFunc>(TableModelFunc::create(c, &records, at(5)));
}

} // namespace

TEST(TableModelCall, SortsItsArgumentsAndEmitsTheTable)
{
    ExprSession session;
    ModuleStandIn module({{"x", 10}, {"y", 10}, {"xa", 16}, {"ya", 16}}, session.context());
    ParseContext* c = session.context();
    Build b(c, 5);
    // The order is input, data arrays, control string. Binding sorts them by what the names stand
    // for: x becomes the input, xa and ya the data sources.
    auto arrays = tableModel(c, {b.id("x"), b.id("xa"), b.id("ya"), b.str("\"1L\"")});
    ASSERT_EQ(errorOf([&] { arrays->bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(arrays->tableIndex(), 0);
    ASSERT_EQ(arrays->dataSources().size(), 2u);
    const std::string xa = arrays->dataSources()[0];
    const std::string ya = arrays->dataSources()[1];
    // The test around the assignment makes the set-up create the table once, even if it runs again
    // for the same instance data.
    EXPECT_EQ(arrays->emitSetupCode(),
        "if(!pPrivateInfo->_table_model_0)\n    pPrivateInfo->_table_model_0 = "
        "VLX_createTableModelArraySource(pInst, 1, 1, \"1L\", &" +
            xa + ", &" + ya + ");\n");
    const std::string x = arrays->inputs().at(0)->toCText();
    EXPECT_EQ(arrays->toCText(),
        "VLX_callTableModel(pPrivateInfo->_table_model_0, 0, 0, 1, (double)" + x + ")");
    // A file table: the first string names the file, the second is the control string.
    auto file = tableModel(c, {b.id("x"), b.str("\"t.tbl\""), b.str("\"3E\""), b.str("\"1L\"")});
    ASSERT_EQ(errorOf([&] { file->bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(file->tableIndex(), 1);
    // The file name is not part of the set-up line. It is passed with each evaluation, in the
    // place where an array table passes 0.
    EXPECT_EQ(file->emitSetupCode(),
        "if(!pPrivateInfo->_table_model_1)\n    pPrivateInfo->_table_model_1 = "
        "VLX_createTableModelFileSource(pInst, 1, \"3E\");\n");
    EXPECT_EQ(file->toCText(),
        "VLX_callTableModel(pPrivateInfo->_table_model_1, \"t.tbl\", 0, 1, (double)" + x + ")");
    EXPECT_EQ(module.tableModels(), (std::vector<GenericExpr*> {arrays.get(), file.get()}));
    // Not bias-dependent: no block; derivatives with no dependent input are the zero text.
    std::string code;
    // This text has a space before the comma that toCText() does not write. The two are produced
    // separately, so they are compared separately.
    EXPECT_EQ(codeOf(*file, code),
        "VLX_callTableModel(pPrivateInfo->_table_model_1, \"t.tbl\", 0, 1 , (double)" + x +
            ") next 3");
    EXPECT_EQ(code, "");
    std::unique_ptr<GenericExpr> d(file->derivative(nullptr));
    EXPECT_EQ(d->toCText(), "(0.0)");
}

// Two inputs, of which only the second is bias-dependent. The derivative slots follow the input
// positions, so the chained term has to use slot 1, and the constant input in slot 0 adds no term.
TEST(TableModelCall, BiasDependentInputsChainTheirDerivatives)
{
    ExprSession session;
    ModuleStandIn module({{"xa", 16}, {"ya", 16}, {"za", 16}}, session.context());
    ParseContext* c = session.context();
    Build b(c, 5);
    auto table = tableModel(
        c, {b.real("1.0"), new Probe(c, "vb", {{"b", "2.0"}}), b.id("xa"), b.id("ya"), b.id("za")});
    ASSERT_EQ(errorOf([&] { table->bindInModule(nullptr, &module); }), "");
    std::string code;
    EXPECT_EQ(codeOf(*table, code), "_t3 next 4 b:_t3_db");
    // The array has two slots for two inputs. The derivative for b starts at 0.0 and gains _drv[1]
    // times 2.0, the derivative text of the probe.
    EXPECT_EQ(code,
        "{\n    double _drv[2];\n"
        "    _t3 = VLX_callTableModel(pPrivateInfo->_table_model_0, 0, _drv, 2, (double)(1.0), "
        "(double)vb);\n"
        "    _t3_db = 0.0;\n    _t3_db += _drv[1]*(2.0);\n}\n");
    std::unique_ptr<GenericExpr> d(table->derivative(nullptr));
    // Four values follow the 4: first both inputs, then both derivatives, with 0.0 for the
    // constant one. This differs from the derivative of a function call, which puts each
    // derivative directly after its argument.
    EXPECT_EQ(d->toCText(),
        "VLX_scalarDerivTableModel(pPrivateInfo->_table_model_0, 4, (double)1.0, (double)vb, "
        "0.0, (double)dvb)");
}

TEST(TableModelCall, Refusals)
{
    struct Case {
        const char* what;
        std::function<std::vector<GenericExpr*>(Build&)> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"plain variables only",
            [](Build& b) {
                // Both names are of the variable kind that is taken as input, so after sorting
                // there are no data left.
                return std::vector<GenericExpr*> {b.id("x"), b.id("y")};
            },
            "In '$table_model()', the no data source is specified."},
        {"string first",
            [](Build& b) {
                return std::vector<GenericExpr*> {b.str("\"t\""), b.id("xa")};
            },
            "In '$table_model()', the first argument can not be string type."},
        {"empty position",
            [](Build& b) {
                return std::vector<GenericExpr*> {b.id("x"), nullptr, b.id("xa")};
            },
            "Null arguments are not allowed for '$table_model'."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ExprSession session;
        ModuleStandIn module({{"x", 10}, {"y", 10}, {"xa", 16}}, session.context());
        Build b(session.context(), 5);
        // Built outside errorOf(), because creating the node is not expected to refuse anything.
        // The checks belong to the binding below.
        auto table = tableModel(session.context(), test.arguments(b));
        EXPECT_EQ(
            errorOf([&] { table->bindInModule(nullptr, &module); }), errorText(test.message, 5));
    }
    ExprSession session;
    Build b(session.context(), 5);
    // An input and a file name, so the data source check would have no objection. The refusals
    // below depend on the place alone, which is why null pointers suffice for it.
    auto table = tableModel(session.context(), {b.id("x"), b.str("\"t\"")});
    EXPECT_EQ(errorOf([&] { table->bindInParamset(nullptr, nullptr); }),
        errorText("The $table_model() function is not allowed inside paramsets.", 5));
    EXPECT_EQ(errorOf([&] { table->bindInAnalogFunction(nullptr, nullptr); }),
        errorText("The $table_model() function is not currently supported inside analog "
                  "functions.",
            5));
}

} // namespace user_function_call_test
