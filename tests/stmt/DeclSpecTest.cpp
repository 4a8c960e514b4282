// Declaration specifications: kinds, declaration errors and warnings, referenced parameters and
// instance parameters.
#include "../expr/BindingStandIns.h"
#include "../expr/ExprTestSupport.h"
#include "ast/stmt/InitDeclSpec.h"
#include "module/Symbol.h"
#include "parser/GramAttribute.h"

namespace decl_spec_test {

using namespace exprtest;

namespace {

class PortModule : public ModuleStandIn {
public:
    PortModule(std::map<std::string, int> kinds, ParseContext* context, std::set<std::string> ports)
        : ModuleStandIn(std::move(kinds), context), ports_(std::move(ports))
    {
    }
    // The port set is separate from the kind table given to the base class. A name that should be
    // both a known symbol and a port must be passed in both, as "q" and "qv" are in
    // RegsArraysAndScalars.
    bool isInPortList(const char* name) const override { return ports_.count(name) != 0; }
    // Keeps the key alone and ignores the dimensions, so a check on arrays says that the call was
    // made and in which order, not with which bounds.
    void addArrayVariable(const std::string& key, RangeList*) override { arrays.push_back(key); }
    std::vector<std::string> arrays;

private:
    std::set<std::string> ports_;
};

std::string messageOf(const std::function<void()>& call)
{
    std::string text = errorOf(call);
    return text;
}

// The entries are raw pointers handed over to the new list, and the helper keeps no reference to
// either. Its callers pass the result straight to a ParamDeclSpec constructor.
ValueRangeList* ranges(std::vector<ValueRange*> entries)
{
    auto* list = new ValueRangeList;
    for (ValueRange* entry : entries) list->emplace_back(entry);
    return list;
}

} // namespace

// A type of 0 lets the initialiser decide the kind: a string gives 22, a real 20, an integer 21. A
// type of 1 or 2 overrides it, so 2.5 under type 1 still becomes 21 and the integer 1 under type 2
// becomes 20.
TEST(DeclSpecs, ParameterKindsFollowTypeAndDefault)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    struct Case {
        const char* name;
        GenericExpr* initialiser;
        int type;
        int kind;
    };
    std::vector<Case> cases = {
        {"s", b.str("\"x\""), 0, 22},
        {"r", b.real("1.5"), 0, 20},
        {"i", b.integer(2), 0, 21},
        {"ir", b.real("2.5"), 1, 21},
        {"rr", b.integer(1), 2, 20},
    };
    PortModule module({}, c, {});
    // The symbol hands back the declaring spec by pointer, so the specs are kept in a vector that
    // outlives the loop instead of being dropped after each round.
    std::vector<std::unique_ptr<ParamDeclSpec>> specs;
    for (const Case& test : cases) {
        specs.emplace_back(new ParamDeclSpec(
            b.intern(test.name), test.initialiser, test.type, {}, &module, nullptr));
        specs.back()->declare(&module, nullptr);
        // The module starts with an empty kind table here, so the kind found must stem from the
        // declare call just above.
        EXPECT_EQ(module.getSymbolKind(test.name), test.kind) << test.name;
        EXPECT_EQ(module.findSymbol(test.name)->declaration(), specs.back().get());
        EXPECT_TRUE(specs.back()->isParameter());
    }
    // The mismatch of "ir" is a warning: its declare call ran without errorOf and still produced a
    // parameter of kind 21. The text is therefore sought among the collected messages.
    EXPECT_NE(collectedMessages().find(
                  "Attempt to initialize integer parameter 'ir' with real expression."),
        std::string::npos);
}

// Checks that declare refuses bad specifications with one exact message. The variable x of kind 10
// serves as the non-static operand wherever a case needs one.
TEST(DeclSpecs, ParameterErrors)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    PortModule module({{"x", 10}, {"p", 20}}, c, {});
    // The array ranges belong to the allocation registry of the unit being parsed.
    ParseAllocations allocations;
    // Registering each range means that no case has to delete what it builds. RegsArraysAndScalars
    // has no such registry and frees its ranges by hand.
    auto pair = [&](GenericExpr* left, GenericExpr* right) {
        auto* range = new RangePair {left, right};
        allocations.addRange(range);
        return range;
    };
    auto rangeList = [&](RangePair* only) {
        auto* list = new RangeList {only};
        allocations.addRangeList(list);
        return list;
    };
    // The spec is made by a function rather than stored, so it is built when its turn comes and
    // can be destroyed before the next case, which may reuse the same name in the same module.
    struct Case {
        std::function<InitDeclSpec*()> make;
        const char* message;
    };
    std::vector<Case> cases = {
        {[&] { return new ParamDeclSpec(b.intern("a"), b.id("x"), 2, {}, &module, nullptr); },
            "Invalid (non-static) initialization for parameter 'a'."},
        {[&] {
             // One non-static bound is enough to refuse the range: the lower bound 0 is constant,
             // and x as the upper bound causes the error.
             return new ParamDeclSpec(b.intern("a"), b.integer(1), 2, {}, &module,
                 ranges({new ValueRange('[', b.integer(0), b.id("x"), ']', true)}));
         },
            "Invalid range spec for parameter 'a'."},
        {[&] { return new ParamDeclSpec(b.intern("a"), b.str("\"s\""), 1, {}, &module, nullptr); },
            "Attempt to initialize integer parameter 'a' with a string-valued expression."},
        {[&] { return new ParamDeclSpec(b.intern("a"), b.str("\"s\""), 2, {}, &module, nullptr); },
            "Attempt to initialize real parameter 'a' with a string-valued expression."},
        {[&] { return new StringParamDeclSpec(b.intern("a"), b.integer(1), {}, &module, nullptr); },
            "Attempt to initialize string parameter 'a' with non-string type."},
        {[&] {
             // This case and the next separate the two checks of an array parameter. Here the
             // element 1 is static and the bound x is not; there the bounds 0 and 1 are static and
             // the element x is not.
             return new ArrayParamDeclSpec(b.intern("ap"),
                 new ConcatExpr(c, exprList({b.integer(1)}), at(1), nullptr), 2, {}, &module,
                 nullptr, pair(b.integer(0), b.id("x")));
         },
            "Invalid (non-static) array bounds for 'ap'."},
        {[&] {
             return new ArrayParamDeclSpec(b.intern("ap"),
                 new ConcatExpr(c, exprList({b.id("x")}), at(1), nullptr), 2, {}, &module, nullptr,
                 pair(b.integer(0), b.integer(1)));
         },
            "Initializer for array 'ap' contains at least one non-static entry."},
        {[&] {
             // A bad bound of a variable array is reported as a bad initialization, without a word
             // for the variable's kind, although no initial value is given. The array parameter
             // above names its bounds instead.
             return new VarArrayDeclSpec(
                 b.intern("arr"), rangeList(pair(b.integer(0), b.id("x"))), nullptr, 16, &module);
         },
            "Invalid (non-static) initialization for 'arr'."},
        // The non-static initial value message names the variable's own kind.
        {[&] { return new ScalarVarDeclSpec(&module, b.intern("r"), b.id("x"), 10); },
            "Invalid (non-static) initialization for real variable 'r'."},
        {[&] { return new ScalarVarDeclSpec(&module, b.intern("n"), b.id("x"), 11); },
            "Invalid (non-static) initialization for integer variable 'n'."},
        {[&] { return new ScalarVarDeclSpec(&module, b.intern("t"), b.id("x"), 12); },
            "Invalid (non-static) initialization for string variable 't'."},
        {[&] {
             // The array types 16 and 17 must yield the same words, "real variable" and "integer
             // variable", as the scalar types 10 and 11. The bounds are static, so x as the
             // initial value is what fails.
             return new VarArrayDeclSpec(b.intern("ra"),
                 rangeList(pair(b.integer(0), b.integer(1))), b.id("x"), 16, &module);
         },
            "Invalid (non-static) initialization for real variable 'ra'."},
        {[&] {
             return new VarArrayDeclSpec(b.intern("ia"),
                 rangeList(pair(b.integer(0), b.integer(1))), b.id("x"), 17, &module);
         },
            "Invalid (non-static) initialization for integer variable 'ia'."},
        {[&] { return new ScalarVarDeclSpec(&module, b.intern("t"), b.integer(1), 12); },
            "Attempt to initialize string variable 't' with non-string type."},
        {[&] { return new ScalarVarDeclSpec(&module, b.intern("r"), b.str("\"s\""), 10); },
            "Attempt to initialize 'r' with a string type."},
    };
    for (const Case& test : cases) {
        // Construction stays outside messageOf, so the expected error has to come from declare and
        // not from the constructor.
        std::unique_ptr<InitDeclSpec> spec(test.make());
        // The whole text is compared, so an additional or differently worded error fails the case
        // too.
        EXPECT_EQ(messageOf([&] { spec->declare(&module, nullptr); }), nameErrorText(test.message));
    }
}

// The counterpart of the failing cases: p has kind 20, a parameter, and may therefore stand in a
// default value and in a range bound, where x of kind 10 is refused.
TEST(DeclSpecs, RangesAcceptStaticAndInfiniteBounds)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    PortModule module({{"p", 20}}, c, {});
    GenericExpr* five = b.integer(5);
    // The ranges are [p, infinity) and the single point [5, 5]. They cover an unbounded upper end
    // and equal bounds, neither of which may be reported as an error.
    ParamDeclSpec spec(b.intern("q"), b.add(b.id("p"), b.integer(1)), 2, {}, &module,
        ranges({new ValueRange('[', b.id("p"), new RealInfinity(c, at(1), nullptr), ')', true),
            new ValueRange('[', five, five, ']', false)}));
    EXPECT_EQ(errorOf([&] { spec.declare(&module, nullptr); }), "");
    spec.collectDependencies();
    // The parameter p occurs in the default p + 1 and again as a range bound, yet the list must
    // hold it once.
    ASSERT_EQ(spec.referencedParameters().size(), 1u);
    EXPECT_EQ(spec.referencedParameters().front(), module.findSymbol("p"));
    ASSERT_NE(spec.rangeList(), nullptr);
    EXPECT_EQ(spec.rangeList()->size(), 2u);
}

TEST(DeclSpecs, RegsArraysAndScalars)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    // Both names are listed as ports as well as symbols, which lets the type 2 declarations below
    // turn them into port kinds.
    PortModule module({{"q", 1}, {"qv", 1}}, c, {"q", "qv"});
    RangePair vector {b.integer(3), b.integer(0)};
    // The upper bound is the real 3.0 on purpose. It is a whole number already, but being
    // real-valued is enough to draw the rounding warning checked at the end.
    RangeList dims {new RangePair {b.integer(0), b.real("3.0")}};
    // The cast chooses the constructor. A bare nullptr followed by another nullptr would fit both
    // the form taking a vector range and the form taking a list of dimensions, and the call would
    // be ambiguous.
    VarArrayDeclSpec port(b.intern("q"), static_cast<RangePair*>(nullptr), nullptr, 2, &module);
    VarArrayDeclSpec vectorPort(b.intern("qv"), &vector, nullptr, 2, &module);
    VarArrayDeclSpec regArray(b.intern("ra"), nullptr, &dims, 2, &module);
    VarArrayDeclSpec noDims(b.intern("nd"), static_cast<RangeList*>(nullptr), nullptr, 16, &module);
    ScalarVarDeclSpec scalar(&module, b.intern("sv"), b.real("1.5"), 10);
    // The name is still empty before declare and is "ra" afterwards, so this check has to precede
    // the loop.
    EXPECT_STREQ(regArray.name(), "");
    for (InitDeclSpec* spec :
        std::vector<InitDeclSpec*> {&port, &vectorPort, &regArray, &noDims, &scalar})
        spec->declare(&module, nullptr);
    EXPECT_EQ(module.getSymbolKind("q"), 1); // the stand-in's kind table is its own
    // Three declarations of the same type 2 end in three kinds: a port without a range gives 4, a
    // port with the range 3 to 0 gives 5, and a name with array dimensions gives 18.
    EXPECT_EQ(module.findSymbol("q")->kind(), 4);
    EXPECT_EQ(module.findSymbol("qv")->kind(), 5);
    EXPECT_EQ(module.findSymbol("ra")->kind(), 18);
    EXPECT_EQ(module.findSymbol("ra")->assignState(), 2);
    EXPECT_EQ(module.findSymbol("ra")->domain(), 2);
    EXPECT_STREQ(regArray.name(), "ra");
    // Just the register array is announced to the module. The ports, the scalar and the array
    // without dimensions must not appear here.
    EXPECT_EQ(module.arrays, std::vector<std::string> {"ra"});
    // An array declaration without dimensions adds no symbol and raises no error, but it still
    // counts as declared. Code that looks up the symbol after declare must allow for null.
    EXPECT_EQ(module.findSymbol("nd"), nullptr);
    EXPECT_TRUE(noDims.isDeclared());
    EXPECT_EQ(scalar.symbolKey(), "sv");
    EXPECT_NE(module.findSymbol("sv")->initialExpression(), nullptr);
    EXPECT_NE(collectedMessages().find(
                  "Real-valued array bounds for 'ra' will be rounded to the nearest integer."),
        std::string::npos);
    // The list and the vector live on the stack, while their bounds and the pair inside dims come
    // from the heap. They are freed last because the specs were given pointers to them.
    for (RangePair* pair : dims) {
        delete pair->left;
        delete pair->right;
        delete pair;
    }
    delete vector.left;
    delete vector.right;
}

// The parameter declarations, and no other, answer that they are parameters: a declaration
// that does is taken for a BaseParamDeclSpec.
TEST(DeclSpecs, ExactlyTheParameterClassesAreParameters)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    PortModule module({}, c, {});
    ParamDeclSpec real(b.intern("p"), b.real("1.5"), 2, {}, &module, nullptr);
    ArrayParamDeclSpec array(b.intern("ap"),
        new ConcatExpr(c, exprList({b.integer(1), b.integer(2)}), at(1), nullptr), 2, {}, &module,
        nullptr, nullptr);
    StringParamDeclSpec text(b.intern("s"), b.str("\"x\""), {}, &module, nullptr);
    ScalarVarDeclSpec scalar(&module, b.intern("sv"), b.real("1.5"), 10);
    VarArrayDeclSpec variables(
        b.intern("va"), static_cast<RangeList*>(nullptr), nullptr, 16, &module);
    // Comparing the answer with the dynamic_cast catches both mistakes: a parameter class that
    // says no, and another class that says yes and would be cast wrongly.
    for (const InitDeclSpec* spec :
        std::vector<const InitDeclSpec*> {&real, &array, &text, &scalar, &variables})
        EXPECT_EQ(spec->isParameter(), dynamic_cast<const BaseParamDeclSpec*>(spec) != nullptr)
            << spec->name();
    // The comparison above would also hold if both sides were wrong together, so one known
    // parameter and one known variable are pinned to fixed answers.
    EXPECT_TRUE(array.isParameter());
    EXPECT_FALSE(variables.isParameter());
}

TEST(DeclSpecs, InstanceParameters)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    PortModule module({}, c, {});
    // A leading dollar sign alone does not make an instance parameter: "$foo" is refused while
    // "$xposition" is accepted by its name.
    ParamDeclSpec dollar(b.intern("$foo"), b.integer(1), 0, {}, &module, nullptr);
    ParamDeclSpec position(b.intern("$xposition"), b.integer(1), 0, {}, &module, nullptr);
    // The attribute is held by shared_ptr, so the same list can mark one parameter at construction
    // and another one later.
    AttributeList marked = {std::make_shared<GramAttribute>("vlx_instance_param", b.integer(1))};
    ParamDeclSpec attributed(b.intern("w"), b.integer(1), 0, marked, &module, nullptr);
    ParamDeclSpec plain(b.intern("l"), b.integer(1), 0, {}, &module, nullptr);
    EXPECT_FALSE(dollar.isInstanceParameter());
    EXPECT_TRUE(position.isInstanceParameter());
    EXPECT_TRUE(attributed.isInstanceParameter());
    EXPECT_FALSE(plain.isInstanceParameter());
    // Attributes added after construction count as well. The answer changes from false to true on
    // the same object, so it must not be fixed in the constructor.
    plain.addAttributes(marked);
    EXPECT_TRUE(plain.isInstanceParameter());
}

} // namespace decl_spec_test
