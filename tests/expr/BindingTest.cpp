// Binding in modules, analog functions and paramsets: identifier kinds and indices,
// hierarchical names, concatenation types, branch, port and out-of-module accesses, stimuli,
// noise sources, ddx, inline assignments, bitwise operands and the smoothing policy.
#include "codegen/expr/CodeValue.h"
#include "ast/expr/SmoothingMap.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/ZeroReplacement.h"
#include "BindingStandIns.h"

namespace binding_test {

namespace {

using namespace exprtest;

// The values index IdentifierCase::errors, so their order (0 module, 1 analog function, 2
// paramset) must match the order of the texts in each row of that table.
enum Context { InModule, InFunction, InParamset };

// Gives the text for SCOPED_TRACE, so a failure inside a loop over contexts says which one failed.
// A value other than the first two is named "paramset".
const char* contextName(Context c)
{
    return c == InModule ? "module" : c == InFunction ? "analog function" : "paramset";
}

// Binds in the context over owners that all know the same kinds; the error text or "".
std::string bindIn(Context where, GenericExpr& node, const std::map<std::string, int>& kinds,
    StatementRep* scope = nullptr)
{
    // The three owners are built anew on each call, so marks or registrations left by one binding
    // never reach the next. They are gone at return, so a test that inspects the owner afterwards
    // has to build its own ModuleStandIn and call bindInModule itself.
    ModuleStandIn module(kinds);
    FunctionStandIn function(&module, kinds);
    ParamsetStandIn paramset(kinds);
    // Exactly one of the three conditions holds, so the node is bound once. errorOf turns the
    // outcome into a string, which lets callers compare success ("") and failure with the same
    // EXPECT_EQ.
    return errorOf([&] {
        if (where == InModule) node.bindInModule(scope, &module);
        if (where == InFunction) node.bindInAnalogFunction(scope, &function);
        if (where == InParamset) node.bindInParamset(scope, &paramset);
    });
}

// One row of the identifier table: how "x" is declared, how it is written, and what binding it
// should report in the three contexts.
struct IdentifierCase {
    const char* title;
    // The symbol kind number that the owners report for "x". The titles of the rows tell which
    // declaration a number belongs to, for example 10 for a real variable and 16 for a real array;
    // 0 stands for an unknown name.
    int kind;
    // When true the node is x[1], otherwise plain x.
    bool indexed;
    // Errors by context (module, function, paramset); "" binds.
    std::string errors[3];
};

// Binds 16 declarations in three contexts, 48 bindings in all, without a statement scope. The rows
// pair kinds that accept an index with kinds that reject one, and kinds that demand an index with
// kinds that work without.
TEST(Binding, IdentifierKindsAndIndices)
{
    // The table keeps bare sentences. nameErrorText puts them into the full form of the error at
    // the comparison, so a change of that form needs no change here.
    const std::string notArray = "Attempt to index non-array quantity 'x'.";
    const std::string missing = "Missing array index in using 'x'.";
    const std::string neither = "Symbol 'x' is neither a function parameter nor a variable.";
    const std::string stringParam = "The string parameter 'x' is not allowed in this context.";
    // Some rows fix which check comes first. A string parameter with an index fails as a non-array
    // in a module, but as a string parameter in a function or paramset, so there the kind is
    // judged before the index. Likewise a register array without index (18) misses its index in a
    // module and is "neither" elsewhere, while kinds 16 and 23 miss the index everywhere.
    const std::vector<IdentifierCase> cases = {
        {"integer variable, bit select", 11, true, {"", "", ""}},
        {"register, bit select", 13, true, {"", "", ""}},
        {"genvar, bit select", 15, true, {"", "", ""}},
        {"integer parameter, bit select", 21, true, {"", "", ""}},
        {"real variable with index", 10, true, {notArray, notArray, notArray}},
        {"real parameter with index", 20, true, {notArray, notArray, notArray}},
        {"string variable with index", 12, true,
            {notArray, notArray, "Symbol 'x' is neither a function parameter nor a variable."}},
        {"string parameter with index", 22, true, {notArray, stringParam, stringParam}},
        {"string parameter", 22, false, {"", stringParam, stringParam}},
        {"real array without index", 16, false, {missing, missing, missing}},
        {"integer array parameter without index", 23, false, {missing, missing, missing}},
        {"register array without index", 18, false, {missing, neither, neither}},
        {"real array element", 16, true, {"", "", ""}},
        {"unknown name", 0, false,
            {"Symbol 'x' not defined.", "Symbol 'x' not defined.", "Symbol 'x' not defined."}},
        {"real argument", 27, false, {"", "", ""}},
        {"branch name", 6, false, {"", neither, neither}},
    };
    // One session serves the whole table. It is declared before the nodes, so it outlives every
    // node that was built from its context.
    ExprSession session;
    for (const IdentifierCase& c : cases) {
        for (Context where : {InModule, InFunction, InParamset}) {
            SCOPED_TRACE(std::string(c.title) + " in a " + contextName(where));
            Build b(session.context());
            // Binding stores its result in the node, so each context gets a new one; a node
            // already bound for a module would not be a fair test for a function.
            std::unique_ptr<GenericExpr> x(c.indexed ? b.indexed("x", {b.integer(1)}) : b.id("x"));
            const std::string& message = c.errors[where];
            // An empty entry is compared as the empty string and not sent through nameErrorText,
            // because a successful binding yields no text at all.
            EXPECT_EQ(
                bindIn(where, *x, {{"x", c.kind}}), message.empty() ? "" : nameErrorText(message));
        }
    }
}

// Covers what the table cannot show: the type of the index, the stricter lookup when a statement
// is passed as scope, aliases, discrete domains, and the marks that a read leaves in the
// declaration and in the statement.
TEST(Binding, IdentifierRulesOfTheModule)
{
    ExprSession session;
    Build b(session.context(), 9);
    // The same statement is the scope of several bindings here, so its record of names read grows
    // through the test. "x" is read with it only in the last block, which keeps the check there
    // meaningful.
    StatementStandIn statement;
    // A non-integer index.
    std::unique_ptr<GenericExpr> realIndex(b.indexed("a", {b.real("1.5")}));
    // Kind 16 is a real array and does accept an index, so the only thing wrong with a[1.5] is the
    // type of the index.
    EXPECT_EQ(bindIn(InModule, *realIndex, {{"a", 16}}),
        nameErrorText("Non-integer type in array access argument."));
    // A name unknown from the statement.
    std::unique_ptr<GenericExpr> unknown(b.id("q"));
    // With a statement as scope an unknown name gets a different message, and one with a line,
    // than the "not defined" text the table expects without a scope.
    EXPECT_EQ(
        bindIn(InModule, *unknown, {}, &statement), errorText("Symbol name 'q' is undefined.", 9));
    // An analog function name read inside a statement.
    std::unique_ptr<GenericExpr> function(b.id("f"));
    // The number in parentheses is the kind of the symbol, here 25 as given in the map.
    EXPECT_EQ(bindIn(InModule, *function, {{"f", 25}}, &statement),
        nameErrorText("Symbol 'f' (25) is neither a parameter nor a variable."));
    // Without a scope every known kind passes (unindexed).
    std::unique_ptr<GenericExpr> declaration(b.id("f"));
    EXPECT_EQ(bindIn(InModule, *declaration, {{"f", 25}}), "");
    // The aliasparam message names the aliased parameter, at the identifier.
    {
        ModuleStandIn module({{"al", 30}, {"p", 20}});
        // The alias needs both entries: kind 30 makes "al" an alias, and this map supplies the
        // name "p" that the message must offer instead.
        module.aliases["al"] = "p";
        std::unique_ptr<GenericExpr> alias(b.id("al"));
        EXPECT_EQ(errorOf([&] { alias->bindInModule(&statement, &module); }),
            errorText("aliasparam 'al' may not be used in the analog block, use the aliased "
                      "parameter 'p'",
                9));
    }
    // A name of a discrete domain binds whatever its kind.
    {
        ModuleStandIn module({{"d", 3}});
        // The same name has kind 3 in the map; it is its place in this set that should let the
        // read pass inside a statement.
        module.discrete.insert("d");
        std::unique_ptr<GenericExpr> discrete(b.id("d"));
        EXPECT_EQ(errorOf([&] { discrete->bindInModule(&statement, &module); }), "");
    }
    // A port without discipline read in a statement is marked initialised in its declaration.
    {
        ModuleStandIn module({{"p", 1}, {"x", 10}});
        module.withoutDiscipline.insert("p");
        std::unique_ptr<GenericExpr> port(b.id("p"));
        port->bindInModule(&statement, &module);
        // State 2 is the initialised mark. It sits on the symbol in the module, not on the
        // identifier node, so later reads of the port can see it.
        EXPECT_EQ(module.findSymbol("p")->assignState(), 2);
        // A variable read in a statement is recorded by it, marked used and not event-only.
        std::unique_ptr<GenericExpr> x(b.id("x"));
        x->bindInModule(&statement, &module);
        // The read leaves traces on two sides: the statement keeps the name, while the two flags
        // checked next belong to the declaration in the module.
        EXPECT_EQ(statement.namesRead().count("x"), 1u);
        EXPECT_TRUE(module.findSymbol("x")->isUsed());
        EXPECT_FALSE(module.findSymbol("x")->isEventOnly());
    }
}

// Checks names given as a path. Functions accept a path of one part, paramsets reject even that,
// and modules turn a longer path into an out-of-module parameter reference with kind 34.
TEST(Binding, HierarchicalNames)
{
    ExprSession session;
    Build b(session.context());
    // Builds a path from its parts. The list is obtained from the context and is not freed by the
    // test.
    auto pathOf = [&](std::vector<const char*> names) {
        NameList* path = session.context()->newNameList();
        for (const char* name : names) path->push_back(b.intern(name));
        return path;
    };
    // Uses the constructor that takes a path, so even a single name such as {"x"} is in path form
    // and differs from what b.id("x") would build.
    auto identifier = [&](std::vector<const char*> names) {
        return std::unique_ptr<GenericExpr>(
            new SymbolicIdentifier(session.context(), pathOf(names), nullptr, at(1), nullptr));
    };
    auto one = identifier({"x"});
    EXPECT_EQ(bindIn(InFunction, *one, {{"x", 10}}), "");
    auto two = identifier({"top", "x"});
    // The parts are joined with dots in the message, so {"top", "x"} is shown as 'top.x'.
    EXPECT_EQ(bindIn(InFunction, *two, {{"x", 10}}),
        nameErrorText("Hierarchical paths ('top.x') are not supported inside analog functions."));
    auto inParamset = identifier({"x"});
    // A path of one part bound in the function above, but here it is refused: a paramset looks at
    // the form of the name and not at the number of parts.
    EXPECT_EQ(bindIn(InParamset, *inParamset, {{"x", 10}}),
        nameErrorText("Hierarchical paths ('x') are not supported inside paramsets."));
    // In a module a dotted parameter name is an out-of-module reference: registered, then read
    // again with its new kind.
    ModuleStandIn module({});
    module.oomrKindOnRegistration = true;
    module.oomrKey = "top p";
    auto oomr = identifier({"top", "p"});
    EXPECT_EQ(errorOf([&] { oomr->bindInModule(nullptr, &module); }), "");
    // The registration is logged with a dot ("top.p"), whereas the display name checked below has
    // a space ("top p"). The two spellings serve different lookups and must not be mixed.
    EXPECT_EQ(module.paramOomrs, std::vector<std::string> {"top.p"});
    // The kind must come from the second lookup, since the module knew no symbol at all before the
    // registration.
    EXPECT_EQ(static_cast<SymbolicIdentifier*>(oomr.get())->symbolKind(), 34);
    EXPECT_EQ(oomr->displayName(), "top p");
    // While the module binds its queued declaration expressions the path is declared instead.
    ModuleStandIn queued({});
    // Switches the module to the state in which it works through its queued declaration
    // expressions; everything else is as in the case before.
    queued.queued = true;
    auto declared = identifier({"top", "q"});
    EXPECT_EQ(errorOf([&] { declared->bindInModule(nullptr, &queued); }), "");
    // The path itself is now a symbol of the module, under the key with the space. The empty list
    // checked next shows that no reference was registered on this route.
    EXPECT_EQ(queued.getSymbolKind("top q"), 34);
    EXPECT_TRUE(queued.paramOomrs.empty());
}

// Covers the type rules of a concatenation: no mixing of strings with numbers, real as soon as an
// entry is real, and an integer replication count.
TEST(Binding, Concatenations)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn kinds({{"s", 12}, {"n", 10}, {"a", 11}});
    std::unique_ptr<ConcatExpr> mixed(new ConcatExpr(session.context(),
        exprList({b.id("s"), new IntegerConst(session.context(), 1, at(4), nullptr)}), at(3),
        nullptr));
    EXPECT_EQ(errorOf([&] { mixed->bindInModule(nullptr, &kinds); }),
        errorText(
            "Invalid combination of string and non-string data types\n\twithin a concatenation.",
            4));
    // One integer and one real entry: the real one decides, so the type of the whole is ValueReal.
    std::unique_ptr<ConcatExpr> numbers(
        new ConcatExpr(session.context(), exprList({b.integer(1), b.real("2.5")}), at(3), nullptr));
    numbers->bindInModule(nullptr, &kinds);
    EXPECT_EQ(numbers->valueType(), ValueReal);
    EXPECT_TRUE(numbers->isBound());
    std::unique_ptr<ConcatExpr> replicated(new ConcatExpr(session.context(),
        exprList(
            {new SymbolicIdentifier(session.context(), b.intern("n"), nullptr, at(5), nullptr)}),
        new ConcatExpr(session.context(), exprList({b.id("a")}), at(3), nullptr), at(3), nullptr));
    EXPECT_EQ(errorOf([&] { replicated->bindInModule(nullptr, &kinds); }),
        errorText("Encountered a non-integer type as a replication specifier.", 5));
    std::unique_ptr<ConcatExpr> empty(
        new ConcatExpr(session.context(), exprList({}), at(3), nullptr));
    // Without entries there is no name to look up, so a null paramset is enough here. The type of
    // an empty concatenation is integer.
    empty->bindInParamset(nullptr, nullptr);
    EXPECT_EQ(empty->valueType(), ValueInteger);
}

// Covers accesses such as V(a,b) and I(br): which names may stand in which position, when an index
// is required or refused, and the probe marks that a successful binding leaves on the branch.
TEST(Binding, BranchAccesses)
{
    ExprSession session;
    Build b(session.context(), 6);
    ParseContext* c = session.context();
    // Builds an access with one or two nodes. A null second name makes the form with one argument,
    // and it is kept away from b.intern.
    auto access = [&](const char* name, const char* first, GenericExpr* firstIndex,
                      const char* second, GenericExpr* secondIndex) {
        return std::unique_ptr<GenericExpr>(new BranchValue(c, b.intern(name), b.intern(first),
            firstIndex, second ? b.intern(second) : nullptr, secondIndex, at(6), nullptr));
    };
    // Literal equal indices name the same node twice; genvar indices are accepted.
    {
        // Kind 9 is a vector net, which needs an index; i and j are genvars, kind 15.
        ModuleStandIn module({{"a", 9}, {"i", 15}, {"j", 15}});
        // I(a[1], a[1]) is refused because both indices are literals with the value 1, so the two
        // nodes are known to be the same.
        auto same = access("I", "a", b.integer(1), "a", b.integer(1));
        EXPECT_EQ(errorOf([&] { same->bindInModule(nullptr, &module); }),
            nameErrorText("Flow access between identical nodes is prohibited;\nto access port "
                          "current, please use I(<portName>) syntax."));
        // The indices are names here, so binding does not treat the two nodes as identical and the
        // access passes.
        auto genvars = access("I", "a", b.id("i"), "a", b.id("j"));
        EXPECT_EQ(errorOf([&] { genvars->bindInModule(nullptr, &module); }), "");
        // The ban on identical nodes concerns flow only: V(a[1], a[1]) binds, and its branch is
        // marked as probed for potential.
        auto potential = access("V", "a", b.integer(1), "a", b.integer(1));
        EXPECT_EQ(errorOf([&] { potential->bindInModule(nullptr, &module); }), "");
        EXPECT_TRUE(static_cast<BranchValue*>(potential.get())->branch()->isPotentialProbed());
        auto missing = access("V", "a", nullptr, nullptr, nullptr);
        EXPECT_EQ(errorOf([&] { missing->bindInModule(nullptr, &module); }),
            nameErrorText("Missing vector index for 'a'."));
    }
    {
        // The other declarations: scalar nets a and b (kind 8), the branch br (kind 6) and the
        // variable x (kind 10).
        ModuleStandIn module({{"a", 8}, {"b", 8}, {"br", 6}, {"x", 10}});
        auto wrongAccess = access("Q", "a", nullptr, "b", nullptr);
        EXPECT_EQ(errorOf([&] { wrongAccess->bindInModule(nullptr, &module); }),
            errorText("Unrecognized access name 'Q'.", 6));
        // A branch already stands for a pair of nodes, so it cannot be combined with a second
        // argument.
        auto branchPair = access("I", "br", nullptr, "a", nullptr);
        EXPECT_EQ(errorOf([&] { branchPair->bindInModule(nullptr, &module); }),
            errorText("Illegal syntax in branch access.", 6));
        // The message depends on the position. The first argument may be a branch or a net, so the
        // text names both; the second one, tested next, may only be a net.
        auto notNet = access("V", "x", nullptr, nullptr, nullptr);
        EXPECT_EQ(errorOf([&] { notNet->bindInModule(nullptr, &module); }),
            nameErrorText("Identifier 'x' (10) is neither a branch nor a net name."));
        auto secondNotNet = access("V", "a", nullptr, "x", nullptr);
        EXPECT_EQ(errorOf([&] { secondNotNet->bindInModule(nullptr, &module); }),
            nameErrorText("Identifier 'x' must be a net name."));
        // The opposite of the missing index above: "a" is a scalar net here, so even a[0] is
        // refused.
        auto indexedScalar = access("V", "a", b.integer(0), nullptr, nullptr);
        EXPECT_EQ(errorOf([&] { indexedScalar->bindInModule(nullptr, &module); }),
            nameErrorText("Illegal access for 'a'."));
        auto flow = access("I", "br", nullptr, nullptr, nullptr);
        EXPECT_EQ(errorOf([&] { flow->bindInModule(nullptr, &module); }), "");
        // 2 is the kind of a flow access, the result of the access name "I". The mark checked next
        // is set on the branch held by the module, so it is visible outside this node.
        EXPECT_EQ(static_cast<BranchValue*>(flow.get())->accessKind(), 2);
        EXPECT_TRUE(module.branch("br")->isFlowProbed());
    }
    // Accesses are rejected in analog functions and paramsets.
    auto inFunction = access("V", "a", nullptr, nullptr, nullptr);
    // "a" is a proper net in both calls, so the refusal comes from the context and not from the
    // name.
    EXPECT_EQ(bindIn(InFunction, *inFunction, {{"a", 8}}),
        errorText("Branch value access is forbidden inside analog functions.", 6));
    auto inParamset = access("V", "a", nullptr, nullptr, nullptr);
    EXPECT_EQ(bindIn(InParamset, *inParamset, {{"a", 8}}),
        errorText("Branch value access is forbidden inside paramsets.", 6));
}

TEST(Binding, OutOfModuleAndPortAccesses)
{
    ExprSession session;
    Build b(session.context(), 8);
    ParseContext* c = session.context();
    // One path serves all the extern accesses below, so nothing may change it between the cases.
    NameList* path = c->newNameList();
    path->push_back(b.intern("top"));
    path->push_back(b.intern("n"));
    ModuleStandIn module({{"p", 1}, {"vp", 2}, {"x", 10}});
    // Access names are matched exactly: the lower case "v" here and the longer "VV" in the next
    // case are both unknown, although "V" is a valid name.
    std::unique_ptr<GenericExpr> lower(
        new ExternNetValue(c, b.intern("v"), path, nullptr, at(8), nullptr, false));
    EXPECT_EQ(errorOf([&] { lower->bindInModule(nullptr, &module); }),
        errorText("Unrecognized access name 'v'.", 8));
    std::unique_ptr<GenericExpr> longer(
        new ExternNetValue(c, b.intern("VV"), path, nullptr, at(8), nullptr, false));
    EXPECT_EQ(errorOf([&] { longer->bindInModule(nullptr, &module); }),
        errorText("Unrecognized access name 'VV'.", 8));
    std::unique_ptr<GenericExpr> flow(
        new ExternNetValue(c, b.intern("I"), path, nullptr, at(8), nullptr, true));
    flow->bindInModule(nullptr, &module);
    // The module holds exactly one entry, so the two rejected accesses above were not registered.
    // The entry records the path, the access kind 2 and the word flow.
    EXPECT_EQ(module.netOomrs, std::vector<std::string> {"top.n kind 2 flow"});
    std::unique_ptr<GenericExpr> inFunction(
        new ExternNetValue(c, b.intern("V"), path, nullptr, at(8), nullptr, false));
    EXPECT_EQ(bindIn(InFunction, *inFunction, {}),
        errorText("Branch value access is forbidden inside analog functions.", 8));

    // Builds the port form, in which the port is described by a NetRef and the index may be null.
    auto port = [&](const char* access, const char* name, GenericExpr* index) {
        NetRef net(b.intern(name), index, nullptr);
        return std::unique_ptr<GenericExpr>(
            new PortValue(c, b.intern(access), net, at(8), nullptr));
    };
    auto good = port("I", "p", nullptr);
    EXPECT_EQ(errorOf([&] { good->bindInModule(nullptr, &module); }), "");
    // The branch of a port is named from the prefix "_pb_" and the port. With an index the element
    // is part of the name, so vp[2] further down gives "_pb_vp[2]" and each element has a branch
    // of its own.
    EXPECT_EQ(static_cast<PortValue*>(good.get())->portBranchName(), "_pb_p");
    // A port access reads a current, so the potential name "V" is refused even though the port
    // itself is valid.
    auto potential = port("V", "p", nullptr);
    EXPECT_EQ(errorOf([&] { potential->bindInModule(nullptr, &module); }),
        errorText("Access specifier 'V' does not refer to flow.", 8));
    auto scalarIndex = port("I", "p", b.integer(0));
    EXPECT_EQ(errorOf([&] { scalarIndex->bindInModule(nullptr, &module); }),
        errorText("Illegal use of array index to access scalar port 'p'.", 8));
    auto vectorWithout = port("I", "vp", nullptr);
    EXPECT_EQ(errorOf([&] { vectorWithout->bindInModule(nullptr, &module); }),
        errorText("Missing vector index for 'vp'.", 8));
    // "x" is a real variable (kind 10). Its value can change, and the index has to be fixed
    // because it selects the branch.
    auto vectorVariable = port("I", "vp", b.id("x"));
    EXPECT_EQ(errorOf([&] { vectorVariable->bindInModule(nullptr, &module); }),
        errorText("Vector access index must be invariant for 'vp'.", 8));
    auto element = port("I", "vp", b.integer(2));
    EXPECT_EQ(errorOf([&] { element->bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(static_cast<PortValue*>(element.get())->portBranchName(), "_pb_vp[2]");
    auto notPort = port("I", "x", nullptr);
    EXPECT_EQ(errorOf([&] { notPort->bindInModule(nullptr, &module); }),
        errorText("Attempt to access flow of a non-port quantity ('x').", 8));
    auto inParamset = port("I", "p", nullptr);
    EXPECT_EQ(bindIn(InParamset, *inParamset, {{"p", 1}}),
        errorText("Port access is forbidden inside paramsets.", 8));
    auto portInFunction = port("I", "p", nullptr);
    EXPECT_EQ(bindIn(InFunction, *portInFunction, {{"p", 1}}),
        errorText("Port access not allowed inside analog functions.", 8));
}

// Checks the numbering of stimuli and noise sources in a module, their refusal along with ddx in
// functions and paramsets, and which targets an inline assignment accepts.
TEST(Binding, StimuliNoiseDdxAndInlineAssignments)
{
    ExprSession session;
    Build b(session.context(), 5);
    ParseContext* c = session.context();
    ModuleStandIn module({{"a", 8}, {"x", 10}, {"s", 12}});
    // Two equal stimuli in one module must get different names. They are built and bound in the
    // same order and expected as acStim0 and acStim1.
    std::unique_ptr<GenericExpr> first(new AC_Stim(c, exprList({b.integer(1)}), at(5), nullptr));
    std::unique_ptr<GenericExpr> second(new AC_Stim(c, exprList({b.integer(1)}), at(5), nullptr));
    first->bindInModule(nullptr, &module);
    second->bindInModule(nullptr, &module);
    EXPECT_STREQ(first->acStimName(), "acStim0");
    EXPECT_STREQ(second->acStimName(), "acStim1");
    for (Context where : {InFunction, InParamset}) {
        SCOPED_TRACE(contextName(where));
        // The nodes are made inside the loop because each is bound in one context only.
        std::unique_ptr<GenericExpr> stim(new AC_Stim(c, exprList({b.integer(1)}), at(5), nullptr));
        EXPECT_EQ(bindIn(where, *stim, {}),
            errorText(where == InFunction ? "ac_stim is not allowed inside analog functions."
                                          : "ac_stim is not allowed inside paramsets.",
                5));
        std::unique_ptr<GenericExpr> noise(
            new WhiteNoise(c, b.integer(1), nullptr, at(5), nullptr));
        EXPECT_EQ(bindIn(where, *noise, {}),
            errorText(where == InFunction
                    ? "Noise sources are not allowed inside analog functions."
                    : "Noise sources are not allowed inside paramsets.",
                5));
        std::unique_ptr<GenericExpr> ddx(new ddxOp(c, b.id("x"), nullptr, at(5), false, nullptr));
        // The owners know no symbol, yet the expected error is the ban on ddx and not the
        // undefined "x". The context must therefore be checked before the operand is bound.
        EXPECT_EQ(bindIn(where, *ddx, {}),
            errorText(where == InFunction ? "Analog operator ddx is forbidden inside functions."
                                          : "Analog operator ddx is forbidden inside paramsets.",
                5));
    }
    // Noise sources register with the module; a string exponent is reported at the exponent.
    std::unique_ptr<GenericExpr> white(new WhiteNoise(c, b.id("x"), nullptr, at(5), nullptr));
    white->bindInModule(nullptr, &module);
    // The first noise source of the module gets index 0.
    EXPECT_EQ(static_cast<NoiseContrib*>(white.get())->sourceIndex(), 0);
    std::unique_ptr<GenericExpr> flicker(new FlickerNoise(c, b.integer(1),
        new SymbolicIdentifier(c, b.intern("s"), nullptr, at(7), nullptr), nullptr, at(5),
        nullptr));
    EXPECT_EQ(errorOf([&] { flicker->bindInModule(nullptr, &module); }),
        errorText("The second argument ('exponent') to flicker_noise() must be real-valued.", 7));

    // Inline assignments.
    std::unique_ptr<GenericExpr> inParamset(
        new InlineAssn(c, b.id("x"), b.integer(1), at(5), nullptr));
    // The target would be valid elsewhere, as the last case of this test shows with the same
    // assignment in a function.
    EXPECT_EQ(bindIn(InParamset, *inParamset, {{"x", 10}}),
        errorText("Inline assignments are not supported within paramsets.", 5));
    // Writes 2 = 1: a constant cannot be assigned to, whatever the context.
    std::unique_ptr<GenericExpr> literalTarget(
        new InlineAssn(c, b.integer(2), b.integer(1), at(5), nullptr));
    EXPECT_EQ(bindIn(InFunction, *literalTarget, {}),
        errorText("Invalid lhs target in inline assignment operation.", 5));
    // Both sides are strings, so no mismatch between them can be the cause; the type of the target
    // alone is refused.
    std::unique_ptr<GenericExpr> stringTarget(
        new InlineAssn(c, b.id("s"), b.str("\"t\""), at(5), nullptr));
    EXPECT_EQ(bindIn(InModule, *stringTarget, {{"s", 12}}),
        errorText(
            "Inline assignments are only supported for scalar real and integer variables.", 5));
    std::unique_ptr<GenericExpr> realTarget(
        new InlineAssn(c, b.id("x"), b.integer(1), at(5), nullptr));
    // An integer value for a real target is accepted, so the two sides need not have the same
    // type.
    EXPECT_EQ(bindIn(InFunction, *realTarget, {{"x", 10}}), "");
}

// In functions and modules a boolean operand of ~ or of a reduction binds with a warning, while a
// real operand is an error. The operands carry lines of their own so that the place of the error
// can be checked.
TEST(Binding, WarningsAndRejectionsOfBitOperands)
{
    ExprSession session; // t.va is a Verilog-A file
    Build b(session.context(), 4);
    ParseContext* c = session.context();
    // Gives a new x < y on each call, since every operator built from it needs an operand of its
    // own.
    auto comparison = [&] {
        return new BooleanOperation(c, b.id("x"), "<", b.id("y"), at(4), nullptr);
    };
    const std::map<std::string, int> kinds = {{"x", 10}, {"y", 10}, {"n", 11}};
    for (Context where : {InFunction, InModule}) {
        SCOPED_TRACE(contextName(where));
        // The messages are gathered in one shared log. Without clearing it, a warning from the
        // previous pass of the loop would satisfy the search below.
        collectedMessages().clear();
        std::unique_ptr<GenericExpr> negation(
            new UnaryBitwiseNegation(c, comparison(), at(4), nullptr));
        // A warning is not an error: the binding returns "" and the text is found in the log only.
        EXPECT_EQ(bindIn(where, *negation, kinds), "");
        EXPECT_NE(
            collectedMessages().find("Bitwise negation of boolean expression."), std::string::npos)
            << collectedMessages();
        collectedMessages().clear();
        std::unique_ptr<GenericExpr> reduction(
            new UnaryReduction(c, comparison(), "&", at(4), nullptr));
        EXPECT_EQ(bindIn(where, *reduction, kinds), "");
        EXPECT_NE(collectedMessages().find("Reduction of boolean expression."), std::string::npos)
            << collectedMessages();
        std::unique_ptr<GenericExpr> realNegation(new UnaryBitwiseNegation(
            c, new SymbolicIdentifier(c, b.intern("x"), nullptr, at(3), nullptr), at(4), nullptr));
        EXPECT_EQ(bindIn(where, *realNegation, kinds),
            errorText("Bitwise negation of real expressions is forbidden.", 3));
        std::unique_ptr<GenericExpr> realReduction(
            new UnaryReduction(c, new SymbolicIdentifier(c, b.intern("x"), nullptr, at(3), nullptr),
                "|", at(4), nullptr));
        EXPECT_EQ(bindIn(where, *realReduction, kinds),
            errorText("Reduction of real expressions is forbidden.", 3));
        std::unique_ptr<GenericExpr> realAnd(new BitwiseOperation(c,
            new SymbolicIdentifier(c, b.intern("n"), nullptr, at(2), nullptr), "&", b.id("x"),
            at(4), nullptr));
        EXPECT_EQ(bindIn(where, *realAnd, kinds),
            errorText("Bitwise operations are not allowed on real arguments.", 2));
        std::unique_ptr<GenericExpr> integerAnd(
            new BitwiseOperation(c, b.id("n"), "&", b.id("n"), at(4), nullptr));
        EXPECT_EQ(bindIn(where, *integerAnd, kinds), "");
    }
    // In a paramset neither warns nor rejects.
    collectedMessages().clear();
    // The same negation of a comparison that produced a warning in the two contexts before; here
    // the log must stay empty.
    std::unique_ptr<GenericExpr> negation(
        new UnaryBitwiseNegation(c, comparison(), at(4), nullptr));
    EXPECT_EQ(bindIn(InParamset, *negation, kinds), "");
    EXPECT_EQ(collectedMessages(), "");
}

// Repeats the operand checks for a file with another extension. Modules then accept boolean and
// real operands silently, while functions still refuse real ones.
TEST(Binding, BitOperandsOfAnAmsFileAreCheckedOnlyInFunctions)
{
    // The file name is what differs from the test before; the operators and kinds are of the same
    // sort.
    ExprSession session({}, "t.vams");
    Build b(session.context(), 4);
    ParseContext* c = session.context();
    const std::map<std::string, int> kinds = {{"x", 10}, {"n", 11}};
    collectedMessages().clear();
    // Reduces n < n, a boolean operand. The empty log is as important as the empty error, because
    // a .va file would get a warning here.
    std::unique_ptr<GenericExpr> boolean(new UnaryReduction(c,
        new BooleanOperation(c, b.id("n"), "<", b.id("n"), at(4), nullptr), "&", at(4), nullptr));
    EXPECT_EQ(bindIn(InModule, *boolean, kinds), "");
    EXPECT_EQ(collectedMessages(), "");
    std::unique_ptr<GenericExpr> realNegation(
        new UnaryBitwiseNegation(c, b.id("x"), at(4), nullptr));
    EXPECT_EQ(bindIn(InModule, *realNegation, kinds), "");
    std::unique_ptr<GenericExpr> realAnd(
        new BitwiseOperation(c, b.id("x"), "&", b.id("n"), at(4), nullptr));
    EXPECT_EQ(bindIn(InModule, *realAnd, kinds), "");
    // Has the same operands as realAnd, which just bound in a module. A new node is built so that
    // the result of that binding plays no part.
    std::unique_ptr<GenericExpr> inFunction(
        new BitwiseOperation(c, b.id("x"), "&", b.id("n"), at(4), nullptr));
    // Looks for the sentence only, so neither the line nor the form of the error is checked in
    // this case.
    EXPECT_NE(bindIn(InFunction, *inFunction, kinds)
                  .find("Bitwise operations are not allowed on real arguments."),
        std::string::npos);
}

// Shows three ways in which a smoothed comparison becomes plain again: exchanged for its original
// while a condition is bound, marked plain by the policy, or stripped of its smoothed form because
// its operands are strings.
TEST(Binding, SmoothingPolicyTakesOutSmoothedForms)
{
    {
        ExprSession session({"-Xsmooth"});
        ParseContext* c = session.context();
        Build b(c);
        // With this option makeComparison returns a replacement node, and the smoothing map of the
        // context links it to its counterpart. The assertion below makes sure smoothing took
        // place, since otherwise the rest would prove nothing.
        GenericExpr* replacement = c->makeComparison(b.id("x"), "<", b.id("y"), at(1));
        ASSERT_NE(c->findSmoothedExpr(replacement), nullptr);
        std::unique_ptr<GenericExpr> conditional(
            new QuestionColon(c, replacement, b.integer(1), b.integer(0), at(1), nullptr));
        EXPECT_EQ(bindIn(InModule, *conditional, {{"x", 10}, {"y", 10}}), "");
        // The condition has to be read from the parent again, because binding puts another node in
        // its place; the old pointer "replacement" is not used after that.
        auto* plain = dynamic_cast<BooleanOperation*>(
            static_cast<QuestionColon*>(conditional.get())->condition());
        ASSERT_NE(plain, nullptr);
        EXPECT_STREQ(plain->operatorText(), "<");
        // The entry must leave the map together with the replacement, so that no key remains for a
        // node no longer in the tree.
        EXPECT_TRUE(c->smoothing().empty());
        // Both values, 1 and 0, are integers, which makes the whole conditional an integer.
        EXPECT_EQ(conditional->valueType(), ValueInteger);
    }
    {
        ExprSession session({"-Xsmart-smooth"});
        ParseContext* c = session.context();
        Build b(c);
        GenericExpr* smooth = c->makeComparison(b.id("x"), "<", b.id("y"), at(1));
        // With this option the comparison is itself a SmoothBooleanOperation that carries its
        // forms, so nothing has to be exchanged in the tree later.
        ASSERT_NE(dynamic_cast<SmoothBooleanOperation*>(smooth), nullptr);
        std::unique_ptr<GenericExpr> negation(new UnaryBitwiseNegation(c, smooth, at(1), nullptr));
        // The policy marks every smoothed comparison of the operand's tree plain.
        GenericExpr* slot = negation.get();
        // The policy is called directly, without binding. It takes the pointer by name so that it
        // could exchange the root; the next check shows that the negation stays where it is.
        applySmoothingPolicy(c, slot);
        EXPECT_EQ(slot, negation.get());
        EXPECT_TRUE(static_cast<SmoothBooleanOperation*>(smooth)->isPlain());
        // Once marked plain the comparison counts as boolean again, which matters to the operators
        // above it that test for boolean operands.
        EXPECT_EQ(smooth->valueType(), ValueBoolean);
    }
    // A smoothed comparison of strings drops its smoothed form at binding.
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    // The typed pointer is kept next to the owner because the checks need members that GenericExpr
    // may not offer. It stays valid as long as "owned" does.
    auto* strings = new SmoothBooleanOperation(c, b.id("s"), "<", b.id("t"), at(1), nullptr);
    std::unique_ptr<GenericExpr> owned(strings);
    // The smoothed form exists from construction on, so its absence after binding is the work of
    // the binding.
    ASSERT_NE(strings->smoothedForm(), nullptr);
    EXPECT_EQ(bindIn(InModule, *strings, {{"s", 12}, {"t", 12}}), "");
    EXPECT_EQ(strings->smoothedForm(), nullptr);
}

// Makes every name unknown, so the one that is reported reveals which operand was bound first.
TEST(Binding, OrderStopsAtTheFirstError)
{
    ExprSession session;
    Build b(session.context());
    auto name = [&](const char* text, int line) {
        return new SymbolicIdentifier(
            session.context(), b.intern(text), nullptr, at(line), nullptr);
    };
    // The true value, the false value, then the condition.
    for (Context where : {InModule, InFunction, InParamset}) {
        SCOPED_TRACE(contextName(where));
        std::unique_ptr<GenericExpr> conditional(new QuestionColon(
            session.context(), name("c", 1), name("t", 2), name("f", 3), at(1), nullptr));
        // All three names are unknown and 't' is reported, so the true value comes before the
        // other two and an error there ends the binding.
        EXPECT_EQ(bindIn(where, *conditional, {}), nameErrorText("Symbol 't' not defined."));
        // With constants as values nothing can fail before the condition, and now 'c' is reported.
        std::unique_ptr<GenericExpr> onlyCondition(new QuestionColon(
            session.context(), name("c", 1), b.integer(1), b.integer(2), at(1), nullptr));
        EXPECT_EQ(bindIn(where, *onlyCondition, {}), nameErrorText("Symbol 'c' not defined."));
        // In a sum the left operand is bound first: 'l' is reported although 'r' is unknown too.
        std::unique_ptr<GenericExpr> sum(b.add(name("l", 1), name("r", 2)));
        EXPECT_EQ(bindIn(where, *sum, {}), nameErrorText("Symbol 'l' not defined."));
    }
}

// Checks the three sources of a noise table (array name, literal, file), how sources are numbered,
// and a port access written with the same port twice, from binding to generated code.
TEST(Binding, NoiseTablesAndDeprecatedPortForm)
{
    ExprSession session;
    Build b(session.context(), 6);
    ParseContext* c = session.context();
    ModuleStandIn module({{"tab", 16}, {"x", 10}, {"p", 1}});
    // Makes a table that takes its values from a named array. The argument 0 asks for the plain
    // form; 1 would make it logarithmic.
    auto named = [&](const char* array) {
        auto* argument = new NoiseTableArgument;
        argument->arrayName = b.intern(array);
        return std::unique_ptr<NoiseTable>(new NoiseTable(c, argument, nullptr, at(6), 0, nullptr));
    };
    auto good = named("tab");
    EXPECT_EQ(errorOf([&] { good->bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(good->tableText(), "tab");
    EXPECT_EQ(good->sourceIndex(), 0);
    // "x" is a real scalar (kind 10); the values must come from a real array such as "tab" (kind
    // 16).
    auto scalar = named("x");
    EXPECT_EQ(errorOf([&] { scalar->bindInModule(nullptr, &module); }),
        nameErrorText("First argument ('x') to noise_table must be a real-valued array."));
    // The argument has neither an array name nor a literal, and this is reported when binding, not
    // when the node is built.
    std::unique_ptr<NoiseTable> literal(
        new NoiseTable(c, new NoiseTableArgument, nullptr, at(6), 1, nullptr));
    EXPECT_EQ(errorOf([&] { literal->bindInModule(nullptr, &module); }),
        errorText("Null array is an invalid argument for noise_table.", 6));
    std::unique_ptr<NoiseTable> file(
        new NoiseTable(c, b.intern("\"n.tbl\""), nullptr, at(6), 0, nullptr));
    file->bindInModule(nullptr, &module);
    EXPECT_EQ(file->tableIndex(), 0);
    // The source index is 1, straight after the 0 of "good", so the two tables that failed in
    // between used up no number. Files have a separate count, which starts at 0.
    EXPECT_EQ(file->sourceIndex(), 1);

    // V(p, p) on a port whose discipline reads V by potential: a warning, and binding ends.
    collectedMessages().clear();
    // Two references to the same port without index, as in V(p, p).
    NetRef first(b.intern("p"), nullptr, nullptr), second(b.intern("p"), nullptr, nullptr);
    std::unique_ptr<GenericExpr> deprecated(
        c->makeAccess(b.intern("V"), &first, &second, nullptr, at(6)));
    EXPECT_EQ(errorOf([&] { deprecated->bindInModule(nullptr, &module); }), "");
    EXPECT_NE(collectedMessages().find("Voltage access 'V(p, p') will always return 0."),
        std::string::npos)
        << collectedMessages();
    // The access has the fixed value zero, so it does not depend on any voltage.
    EXPECT_FALSE(deprecated->isBiasDependent());
    // Its value is the constant zero, without derivatives or temporaries.
    std::string preCode;
    // The 4 is the number of the next free temporary. Since no temporary is used it must come back
    // as 4, and no code may be put before the expression.
    std::unique_ptr<CodeValue> zero(deprecated->generateCode(preCode, 4));
    EXPECT_EQ(zero->text(), "0");
    EXPECT_FALSE(zero->hasDerivatives());
    EXPECT_EQ(zero->nextTemp(), 4);
    EXPECT_EQ(preCode, "");
}

// Checks which trees count as an integer zero. A replaced tree gives a new constant; otherwise the
// same pointer comes back, so callers must go on with the returned pointer.
TEST(Binding, ZeroReplacement)
{
    ExprSession session;
    Build b(session.context(), 3);
    GenericExpr* real = b.real("0.0");
    // The real constant 0.0 is left alone: the same node is returned and the test still has to
    // delete it.
    EXPECT_EQ(replaceZeroByIntegerConst(real), real);
    delete real;
    GenericExpr* replaced = replaceZeroByIntegerConst(b.sub(b.integer(1), b.integer(1)));
    auto* zero = dynamic_cast<IntegerConst*>(replaced);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->value(), 0);
    EXPECT_EQ(zero->location().beginLine, 3);
    delete replaced;
    // A product is zero when one factor is, even though "x" has no known value. The old pointer is
    // not used again after the call.
    GenericExpr* product = b.mult(b.id("x"), b.integer(0));
    GenericExpr* productReplaced = replaceZeroByIntegerConst(product);
    EXPECT_NE(dynamic_cast<IntegerConst*>(productReplaced), nullptr);
    delete productReplaced;
    // x + 0 has a zero operand but is not itself zero, so it must come back unchanged.
    GenericExpr* sum = b.add(b.id("x"), b.integer(0));
    EXPECT_EQ(replaceZeroByIntegerConst(sum), sum);
    delete sum;
    EXPECT_EQ(replaceZeroByIntegerConst(nullptr), nullptr);
}

} // namespace

} // namespace binding_test
