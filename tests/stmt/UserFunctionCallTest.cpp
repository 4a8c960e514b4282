// Analog functions as the module files them and as calls and $limit use them: the declaration
// item's hand-over, the call's resolution and binding checks, call sites, calling functions,
// the user-defined limiter checks, and the services a function body uses.
#include "../expr/BindingStandIns.h"
#include "../expr/ExprTestSupport.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "functions/LimitFunc.h"
#include "functions/UserFunctionCall.h"
#include "parser/GramFuncDecl.h"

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
    const char* keyword;
    std::vector<const char*> names;
};

class Functions {
public:
    Functions() : module({{"a", 8}, {"c", 8}}, session.context()) { }

    // Makes the function in the module the way a declaration item does.
    AnalogFunctionSpec* add(const char* name, std::vector<Line> lines, int returnType = 0)
    {
        auto* items = new FunctionItemList;
        for (const Line& line : lines) {
            FunctionItem item;
            item.keyword = line.keyword;
            for (std::string text : line.names) {
                VarDeclEntry entry;
                bool array = text.size() > 2 && text.compare(text.size() - 2, 2, "[]") == 0;
                if (array) text.resize(text.size() - 2);
                entry.name = intern(text.c_str());
                if (array) {
                    entry.ranges = new RangeList;
                    allocations.addRangeList(entry.ranges);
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

    ExprSession session;
    ParseAllocations allocations;
    ModuleStandIn module;
};

UserFunctionCall* resolvedCall(AccessOrUserFuncCall& node)
{
    return dynamic_cast<UserFunctionCall*>(node.target());
}

} // namespace

TEST(FunctionsInModules, DeclarationItemHandsTheFunctionToTheModule)
{
    Functions fx;
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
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
        fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    }),
        errorText("Symbol 'f' being redefined.", 3));
}

TEST(FunctionsInModules, DeclarationItemRefusals)
{
    Functions fx;
    GramFuncDecl inBlock(fx.session.context(), fx.intern("f"), nullptr, nullptr, 0, at(9), at(2));
    auto* block = reinterpret_cast<NamedBlock*>(&fx.module); // only tested against null
    EXPECT_EQ(errorOf([&] { inBlock.declareInModule(&fx.module, block); }),
        errorText("Functions may not be declared inside named blocks.", 9));
    EXPECT_EQ(inBlock.body(), nullptr);
    GramFuncDecl inParamset(
        fx.session.context(), fx.intern("f"), nullptr, nullptr, 0, at(9), at(2));
    EXPECT_EQ(errorOf([&] { inParamset.declareInParamset(nullptr); }),
        errorText("Functions may not be declared inside paramsets.", 9));
}

TEST(FunctionsInModules, CallResolvesAndBindsInTheModule)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f =
        fx.add("f", {{"input", {"x", "n"}}, {"real", {"x"}}, {"integer", {"n"}}});
    AnalogFunctionSpec* g = fx.add("g", {{"input", {"x"}}, {"real", {"x"}}}, 1);
    auto call = fx.call("f", {b.real("1.5"), b.integer(2)});
    ASSERT_EQ(errorOf([&] { call->bindInModule(nullptr, &fx.module); }), "");
    UserFunctionCall* resolved = resolvedCall(*call);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->callee(), f);
    EXPECT_EQ(resolved->name(), "f");
    EXPECT_EQ(resolved->expansionState(), 2);
    EXPECT_EQ(resolved->valueType(), ValueReal);
    EXPECT_EQ(f->callSites(), (std::vector<UserFunctionCall*> {resolved}));
    EXPECT_TRUE(f->callingFunctions().empty()); // called from the module, not a function
    auto integerCall = fx.call("g", {b.integer(1)});
    integerCall->bindInModule(nullptr, &fx.module);
    EXPECT_EQ(integerCall->valueType(), ValueInteger);
    EXPECT_EQ(g->callSites().size(), 1u);
    // An unbound call has no callee name yet; a copy of a bound call is a fresh call.
    std::unique_ptr<GenericExpr> copy(call->clone({}));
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
        std::function<std::unique_ptr<AccessOrUserFuncCall>(Functions&, Build&)> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"too few", [](Functions& fx, Build& b) { return fx.call("f", {b.real("1.0")}); },
            errorText("Function 'f' expected 2 arguments; received 1.", 5)},
        {"too many",
            [](Functions& fx, Build& b) {
                return fx.call("f", {b.real("1.0"), b.integer(1), b.integer(2)});
            },
            errorText("Function 'f' expected 2 arguments; received 3.", 5)},
        {"output argument",
            [](Functions& fx, Build& b) {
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
                return fx.call("f", {b.str("\"s\""), b.integer(1)});
            },
            errorText("Expected numeric expression for argument 1 in call to 'f'.", 5)},
        {"number to a string formal",
            [](Functions& fx, Build& b) { return fx.call("s", {b.real("1.0")}); },
            errorText("Expected string-valued expression for argument 1 in call to 's'.", 5)},
        {"empty position",
            [](Functions& fx, Build& b) {
                return fx.call("f", {b.real("1.0"), nullptr});
            },
            errorText("Null arguments are not allowed for 'f'.", 5)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Functions fx;
        Build b(fx.session.context(), 5);
        fx.add("f", {{"input", {"x", "n"}}, {"real", {"x"}}, {"integer", {"n"}}});
        fx.add("o", {{"input", {"x"}}, {"output", {"y"}}, {"real", {"x", "y"}}});
        fx.add("arr", {{"input", {"v"}}, {"real", {"v[]"}}});
        fx.add("s", {{"input", {"t"}}, {"string", {"t"}}});
        std::unique_ptr<AccessOrUserFuncCall> call;
        EXPECT_EQ(errorOf([&] {
            call = test.call(fx, b);
            call->bindInModule(nullptr, &fx.module);
        }),
            test.message);
    }
}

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
        BodyStatement body(fx.session.context(), caller, at(6));
        auto call = fx.call(test.callee, {b.real("1.0")});
        call->bindInAnalogFunction(&body, caller);
        std::string message;
        try {
            fx.module.checkAnalogFunctionOrder();
        } catch (const CompilerError& error) {
            message = error.what();
            message = message.substr(0, message.find("\n", message.find("\t")));
        }
        EXPECT_EQ(message, test.message);
    }
}

TEST(FunctionsInModules, CallsInsideFunctionsGiveTheCallingFunctions)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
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
    EXPECT_EQ(resolvedCall(*fromG)->scope(), &inG);
    // Inside a function every name applied to arguments is a call.
    auto unknown = fx.call("nofn", {b.real("1.0")});
    EXPECT_EQ(errorOf([&] { unknown->bindInAnalogFunction(&inG, g); }),
        errorText("Reference to undefined analog function 'nofn'.", 5));
    auto inParamset = fx.call("f", {b.real("1.0")});
    EXPECT_EQ(errorOf([&] { inParamset->bindInParamset(nullptr, nullptr); }),
        errorText("Calls of analog functions are not allowed inside paramsets.", 5));
}

TEST(FunctionsInModules, CallInvarianceFollowsTheCallee)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    AnalogFunctionSpec* f = fx.add("f", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* r = fx.add("r", {{"input", {"x"}}, {"real", {"x"}}});
    AnalogFunctionSpec* p = fx.add("p", {{"input", {"x"}}, {"real", {"x"}}});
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
    EXPECT_EQ(fx.module.randomSeeds(), (std::map<int, bool> {{0, true}, {1, false}}));
    EXPECT_FALSE(fx.module.usesScanf());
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
    fresh->assign(anchor, &x, DependencyLevelMap {{"a", 1}});
    VarDepState* copy = f->cloneVarDepState(fresh);
    VarDepState* seeded = f->newVarDepState(nullptr, fresh);
    fresh->addAssignment(anchor, &x, DependencyLevelMap {{"b", 1}});
    EXPECT_EQ(copy->dependenciesOf(&x), (DependencyLevelMap {{"a", 1}}));
    EXPECT_EQ(seeded->dependenciesOf(&x), (DependencyLevelMap {{"a", 1}}));
    EXPECT_EQ(fresh->dependenciesOf(&x).size(), 2u);
    EXPECT_TRUE(copy->hasNoNoiseSources(&x));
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
    f->addBiasDependentArgument("x", 0);
    EXPECT_TRUE(f->bodyFinished());
    EXPECT_TRUE(f->isBiasDependentArgument("x"));
    EXPECT_EQ(f->biasDependentPositions(), (std::set<int> {0}));
}

TEST(UserDefinedLimiter, ChecksAgainstTheFunction)
{
    struct Case {
        const char* what;
        const char* limiter;
        int extras;
        std::string message;
    };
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
            "In $limit: The user defined analog function limiter 'none' is not an analog "
            "function of this module."},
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
        ExprList* extras = test.extras ? new ExprList {b.real("0.7")} : nullptr;
        LimitFunc limit(fx.session.context(), b.branch("a", "c"), 2, test.limiter, extras, at(5));
        std::string error = errorOf([&] { limit.bindInModule(nullptr, &fx.module); });
        EXPECT_EQ(error, test.message.empty() ? "" : errorText(test.message, 5));
        AnalogFunctionSpec* function = fx.module.findAnalogFunction(test.limiter);
        if (test.message.empty()) {
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(limit.limiterFunction(), function);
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
    LimitFunc emptyExtra(
        fx.session.context(), b.branch("a"), 1, "\"pnjlim\"", new ExprList {nullptr}, at(5));
    EXPECT_EQ(errorOf([&] { emptyExtra.bindInModule(nullptr, &fx.module); }),
        errorText("Null arguments are not allowed for '$limit'.", 5));
}

TEST(NoiseTableSlice, BoundsAreKeptBoundAndCopied)
{
    Functions fx;
    Build b(fx.session.context(), 5);
    ModuleStandIn module({{"tab", 24}, {"lo", 20}}, fx.session.context());
    auto* table = new NoiseTableArgument;
    table->arrayName = fx.intern("tab");
    table->low.reset(b.id("lo"));
    table->high.reset(b.integer(3));
    NoiseTable noise(fx.session.context(), table, nullptr, at(5), 0, nullptr);
    ASSERT_EQ(errorOf([&] { noise.bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(noise.table()->low->parent(), &module);
    EXPECT_EQ(noise.table()->high->parent(), &module);
    std::unique_ptr<GenericExpr> copy(noise.clone({}));
    auto* copied = dynamic_cast<NoiseTable*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->table()->low, nullptr);
    ASSERT_NE(copied->table()->high, nullptr);
    EXPECT_NE(copied->table()->low.get(), noise.table()->low.get());
    EXPECT_EQ(copied->table()->high->evaluateConstant(), 3.0);
}
