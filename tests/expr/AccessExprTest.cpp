// Access expressions: which node an access-function call becomes, and the net references of
// identifiers and quoted hierarchical names used as access arguments.
#include "ExprTestSupport.h"

#include "../support/RaisedError.h"

#include "ast/expr/AccessExpr.h"

namespace access_expr_test {

using namespace exprtest;

namespace {

// One net as the grammar records it: "a", "a[1]" or a dotted path "top.b".
std::unique_ptr<NetRef> net(
    Build& b, std::vector<std::unique_ptr<NameList>>& lists, const std::string& text)
{
    // An empty text stands for the missing second net of a one-net access and becomes a null
    // record.
    if (text.empty()) return nullptr;
    auto ref = std::make_unique<NetRef>();
    std::string name = text;
    size_t bracket = name.find('[');
    // The index is cut off before the dots are looked at, so "top.a[2]" gives index 2 and the path
    // top, a. std::stoi stops at the closing bracket, so "2]" reads as 2.
    if (bracket != std::string::npos) {
        ref->index = b.integer(std::stoi(name.substr(bracket + 1)));
        name = name.substr(0, bracket);
    }
    // A record gets either a path or a plain name. The path is a bare pointer into lists, so the
    // caller has to keep lists alive as long as the record is in use.
    if (name.find('.') != std::string::npos) {
        lists.push_back(std::make_unique<NameList>());
        size_t start = 0;
        // Splits at the dots: for "top.b" the first dot is at 3, which gives "top", and the search
        // goes on from 4. There no dot is found, so the rest, "b", is added and the loop ends. The
        // count passed to substr is then far too large, but substr cuts it at the end of the text.
        for (;;) {
            size_t dot = name.find('.', start);
            lists.back()->push_back(b.intern(name.substr(start, dot - start).c_str()));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        ref->path = lists.back().get();
    } else {
        ref->name = b.intern(name.c_str());
    }
    return ref;
}

// One row of the table: the access function and nets of a call, the surroundings it is made in,
// and the node text or error it must give.
struct AccessCase {
    const char* title;
    const char* access;
    std::string first;
    std::string second; // "" for a one-net access
    bool withOwner; // an owner whose s is a string parameter
    std::vector<std::string> options;
    std::string expected; // the node, or the error
    const char* warning; // "" for none
};

TEST(AccessExpressions, Table)
{
    const char* deprecated = "Access expression 'V(p, p)' is deprecated.";
    // A net outside the module, or one named by a string parameter, gets a node of its own. A pair
    // with such a net is therefore split into a difference: "a" and "top.b" give (- V(a) ext
    // V(top.b)). Naming a node twice counts as the deprecated port access only without an index;
    // p[1] twice stays an ordinary pair.
    const std::vector<AccessCase> cases = {
        {"one node", "V", "a", "", false, {}, "V(a)", ""},
        {"two nodes", "V", "a", "b", false, {}, "V(a,b)", ""},
        {"branch", "I", "br", "", false, {}, "I(br)", ""},
        {"indexed nodes", "V", "a[1]", "b[2]", false, {}, "V(a[1],b[2])", ""},
        {"same node twice", "V", "p", "p", false, {}, "port V(<p>) deprecated", deprecated},
        {"same node twice, strict", "V", "p", "p", false, {"-strict"}, errorText(deprecated, 4),
            ""},
        {"same indexed node twice", "V", "p[1]", "p[1]", false, {}, "V(p[1],p[1])", ""},
        {"local and outside", "V", "a", "top.b", false, {}, "(- V(a) ext V(top.b))", ""},
        {"outside and local", "V", "top.a", "b[3]", false, {}, "(- ext V(top.a) V(b[3]))", ""},
        {"outside", "V", "top.a", "", false, {}, "ext V(top.a)", ""},
        {"outside indexed", "V", "top.a[2]", "", false, {}, "ext V(top.a[2])", ""},
        {"string parameter", "V", "s", "", true, {}, "ext V(s) by parameter", ""},
        {"string parameter, no owner", "V", "s", "", false, {}, "V(s)", ""},
        {"node and string parameter", "V", "a", "s", true, {}, "(- V(a) ext V(s) by parameter)",
            ""},
        {"string parameter and node", "V", "s", "a", true, {}, "(- ext V(s) by parameter V(a))",
            ""},
        {"other symbol kinds are local", "V", "k", "", true, {}, "V(k)", ""},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The options differ between rows, so each row has its own session.
        ExprSession session(c.options);
        Build b(session.context());
        // Kind 22 makes s a string parameter, while k has another kind and must be treated as a
        // local node. Rows without withOwner pass null instead, and then s is an ordinary node
        // too.
        OwnerStandIn owner({{"s", 22}, {"k", 10}});
        std::vector<std::unique_ptr<NameList>> lists;
        std::unique_ptr<NetRef> first = net(b, lists, c.first);
        std::unique_ptr<NetRef> second = net(b, lists, c.second);
        int made = 0;
        // The factory counts its calls and keeps the lists it hands out. They belong to the row,
        // not to the node, and outlive it because the node is destroyed inside the lambda below.
        NameListFactory factory = [&] {
            ++made;
            lists.push_back(std::make_unique<NameList>());
            return lists.back().get();
        };
        std::string result;
        // The node lives only inside the lambda, so its text has to be taken there. When an error
        // is raised, result stays empty and the error text is compared instead.
        std::string error = errorOf([&] {
            std::unique_ptr<GenericExpr> node(makeAccessExpr(session.context(), b.intern(c.access),
                first.get(), second.get(), c.withOwner ? &owner : nullptr, factory, at(4)));
            result = describe(node.get());
        });
        EXPECT_EQ(error.empty() ? result : error, c.expected);
        // The first character tells an expected warning from "". Rows without one must leave no
        // message at all, which also holds for the -strict row, where the text is raised and not
        // collected.
        if (*c.warning) {
            EXPECT_NE(collectedMessages().find(c.warning), std::string::npos)
                << collectedMessages();
        } else {
            EXPECT_EQ(collectedMessages(), "");
        }
        // The indices moved into the nodes; the records stay with the caller.
        if (error.empty()) {
            EXPECT_EQ(first->index, nullptr);
            if (second) {
                EXPECT_EQ(second->index, nullptr);
            }
        }
        // Only an access through a string parameter asks for a new name list, and it asks once. In
        // the -strict row result is empty, so the expected count is 0.
        EXPECT_EQ(made, result.find("by parameter") != std::string::npos ? 1 : 0);
    }
}

TEST(AccessExpressions, ThroughTheParseContext)
{
    ExprSession session;
    Build b(session.context());
    NetRef first(b.intern("a"), nullptr, nullptr);
    NetRef second(b.intern("s"), nullptr, nullptr);
    OwnerStandIn owner({{"s", 22}});
    // The same split as in the table, but through the context, which takes no factory from the
    // caller. The outer difference node carries the line of the call.
    std::unique_ptr<GenericExpr> node(
        session.context()->makeAccess(b.intern("V"), &first, &second, &owner, at(2)));
    EXPECT_EQ(describe(node.get()), "(- V(a) ext V(s) by parameter)");
    EXPECT_EQ(node->location().beginLine, 2);
}

TEST(NetReferences, Identifiers)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<SymbolicIdentifier> plain(static_cast<SymbolicIdentifier*>(b.id("n")));
    std::unique_ptr<NetRef> ref(plain->toNetReference(nullptr));
    EXPECT_STREQ(ref->name, "n");
    EXPECT_EQ(ref->index, nullptr);
    EXPECT_EQ(ref->path, nullptr);

    std::unique_ptr<SymbolicIdentifier> indexed(
        static_cast<SymbolicIdentifier*>(b.indexed("n", {b.integer(4)})));
    ref.reset(indexed->toNetReference(nullptr));
    EXPECT_EQ(describe(ref->index), "4");
    EXPECT_NE(ref->index, indexed->indexList()->indices()->front()); // a copy

    // The identifier and the net reference both point to this list and do not copy it, so it has
    // to stay alive through the checks below.
    NameList path = {b.intern("top"), b.intern("x")};
    std::unique_ptr<SymbolicIdentifier> dotted(
        new SymbolicIdentifier(session.context(), &path, nullptr, at(1), nullptr));
    // A dotted identifier answers with the last component of its path as its name.
    EXPECT_STREQ(dotted->name(), "x");
    ref.reset(dotted->toNetReference(nullptr));
    EXPECT_EQ(ref->name, nullptr);
    EXPECT_EQ(ref->path, &path); // shared

    // The name's origin locates the message.
    const char* name = session.context()->internName("a");
    // Two indices in one select list: a net reference has room for a single index, so the
    // conversion must raise an error.
    std::unique_ptr<SymbolicIdentifier> twoDimensions(new SymbolicIdentifier(session.context(),
        name, new SelectList(new ExprList {b.integer(1), b.integer(2)}, 0), at(7), nullptr));
    // The delete matters only if no error is raised; it then frees the reference that was
    // returned.
    EXPECT_EQ(testsupport::errorIdOf([&] { delete twoDimensions->toNetReference(nullptr); }),
        MessageId::MultiDimensionalNetAccess);
}

TEST(NetReferences, QuotedHierarchicalNames)
{
    ExprSession session;
    Build b(session.context());
    struct QuotedCase {
        const char* text;
        std::string components;
    };
    // The first component tells where the path starts: "." or ".." for leading dots, and an empty
    // text otherwise. Even the single name n therefore becomes a path of two components, "" and
    // "n", and not a plain name.
    const QuotedCase cases[] = {
        {"\"top.x1.n\"", "|top|x1|n"},
        {"\".n\"", ".|n"},
        {"\"..n\"", "..|n"},
        {"\"n\"", "|n"},
    };
    for (const QuotedCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::unique_ptr<NameList>> lists;
        std::unique_ptr<StringConst> text(static_cast<StringConst*>(b.str(c.text)));
        std::unique_ptr<NetRef> ref(text->toNetReference([&] {
            lists.push_back(std::make_unique<NameList>());
            return lists.back().get();
        }));
        EXPECT_EQ(ref->name, nullptr);
        EXPECT_EQ(ref->index, nullptr);
        ASSERT_NE(ref->path, nullptr);
        // The bar is put before each component except the first, so an empty first component shows
        // as a leading bar, as in "|n".
        std::string joined;
        for (size_t i = 0; i < ref->path->size(); ++i)
            joined += (i ? "|" : "") + std::string((*ref->path)[i]);
        EXPECT_EQ(joined, c.components);
    }
}

} // namespace

} // namespace access_expr_test
