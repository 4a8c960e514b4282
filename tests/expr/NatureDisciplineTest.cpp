// Natures and disciplines: the records the grammar builds, the checks and their messages, the
// text blocks byte for byte and their storage in the work database.
#include "ExprTestSupport.h"

#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "module/Design.h"
#include "parser/NatureDisciplineCreation.h"
#include "workdb/WorkDatabase.h"

namespace nature_discipline_test {

using namespace exprtest;

namespace {

// One attribute as written: "text" for a string literal, a name for an identifier, "#1e-6" for
// a real literal, "#1e6*2" for a product of literals, "@p" for the indexed name p[1].
struct Attr {
    const char* name;
    const char* value;
};

class Natures : public ::testing::Test {
protected:
    ExprSession session;
    ParseContext* context = session.context();
    Build b {context, 3};
    Design& design = *context->unit().design();

    // The first character picks the node; a value with no marker, including an empty one, becomes
    // an identifier. For "#1e6*2" the star is at index 4, so substr(1, 3) gives "1e6" and
    // substr(5) gives "2", and the result is a product node rather than a folded number. A quoted
    // value is passed on with its quotes.
    GenericExpr* valueOf(const std::string& value)
    {
        if (value[0] == '"') return b.str(value.c_str());
        if (value[0] == '@') return b.indexed(value.c_str() + 1, {b.integer(1)});
        if (value[0] == '#') {
            size_t star = value.find('*');
            if (star == std::string::npos) return b.real(value.c_str() + 1);
            return b.mult(
                b.real(value.substr(1, star - 1).c_str()), b.real(value.substr(star + 1).c_str()));
        }
        return b.id(value.c_str());
    }
    // Attributes go into the list in written order and duplicates are kept, so it is createNature
    // that has to detect or resolve them.
    std::unique_ptr<NatureAttributeList> attributes(const std::vector<Attr>& attrs)
    {
        auto list = std::make_unique<NatureAttributeList>();
        for (const Attr& attr : attrs)
            list->push_back(makeNatureAttribute(b.intern(attr.name), valueOf(attr.value)));
        return list;
    }
    // Defines the nature through the grammar's entry point; the error text or "".
    std::string define(const char* name, const std::vector<Attr>& attrs)
    {
        // The attribute list is built inside the lambda, so an error raised while making an
        // attribute would be returned as text as well, not just one from createNature.
        return errorOf(
            [&] { createNature(context, b.intern(name), at(2), at(2), attributes(attrs)); });
    }
    // The int of each item is its kind: 0 for potential, 1 for flow, 2 for domain. With withList
    // false a null list is passed and items is ignored, which differs from passing an empty list.
    std::string defineDiscipline(
        const char* name, std::vector<std::pair<int, const char*>> items, bool withList = true)
    {
        std::unique_ptr<DisciplineDescList> list;
        if (withList) {
            list = std::make_unique<DisciplineDescList>();
            for (auto& item : items) list->push_back({item.first, b.intern(item.second)});
        }
        return errorOf(
            [&] { createDiscipline(context, b.intern(name), at(5), at(5), std::move(list)); });
    }
    // The nature must already be defined, because the lookup result is dereferenced at once. The
    // lookup goes through the fixture's design, so this helper does not see natures defined after
    // a test has repointed context to another session.
    std::string natureText(const char* name)
    {
        std::ostringstream out;
        design.findNature(name)->writeText(context->unit(), out);
        return out.str();
    }
    std::string disciplineText(const char* name)
    {
        std::ostringstream out;
        design.findDiscipline(name)->writeText(context->unit(), out);
        return out.str();
    }
};

// The smallest complete nature: leaving out any one of these three attributes makes createNature
// fail, as CheckMessages shows.
const std::vector<Attr> kVoltage = {{"access", "V"}, {"abstol", "#1e-6"}, {"units", "\"V\""}};

// The form of an error that carries no source line. Messages tied to a line are compared through
// errorText instead, so choosing between the two also checks whether a location is reported.
std::string plainError(const std::string& message)
{
    return "Error: " + message + "\n";
}

// Strings and identifiers are both held as text; the quotes stay in it, which keeps "V" in quotes
// distinct from the name V. A real literal and an indexed name are held as expressions, even
// though p[1] also starts from a name.
TEST_F(Natures, AttributeRecordsKeepTextOrExpression)
{
    NatureAttribute quoted = makeNatureAttribute("units", b.str("\"V\""));
    EXPECT_FALSE(quoted.isExpression);
    EXPECT_EQ("\"V\"", quoted.text);
    NatureAttribute name = makeNatureAttribute("access", b.id("V"));
    EXPECT_FALSE(name.isExpression);
    EXPECT_EQ("V", name.text);
    NatureAttribute real = makeNatureAttribute("abstol", b.real("1e-6"));
    EXPECT_TRUE(real.isExpression);
    EXPECT_NE(nullptr, real.expression);
    NatureAttribute indexed = makeNatureAttribute("x", b.indexed("p", {b.integer(1)}));
    EXPECT_TRUE(indexed.isExpression);
}

TEST_F(Natures, VoltageBlockByteForByte)
{
    ASSERT_EQ("", define("Voltage", kVoltage));
    // The spaces after "loc 0", "idt_nature" and "ddt_nature" belong to the format: an absent
    // value leaves its separator behind. The units lose their quotes here, and the location is 0
    // because no origin was recorded for the name.
    EXPECT_EQ("\nstart_nature Voltage\nloc 0 \nabstol 1.0000000000000000e-06\naccess V\n"
              "units V\nidt_nature \nddt_nature \nstring_attrib 0\nreal_attrib 0\nend_nature\n",
        natureText("Voltage"));
}

TEST_F(Natures, ExtraAttributesOneLineEachInNameOrder)
{
    // The extras are added as zeta, huge, alpha, so the sorted output cannot come from insertion
    // order. A repeated idt_nature is accepted and the last value, Charge2, wins, while a repeated
    // access is an error.
    std::vector<Attr> attrs = kVoltage;
    attrs.push_back({"zeta", "\"hello\""});
    attrs.push_back({"huge", "#1e6*2"});
    attrs.push_back({"alpha", "other"});
    attrs.push_back({"ddt_nature", "Flux"});
    attrs.push_back({"idt_nature", "Charge"});
    attrs.push_back({"idt_nature", "Charge2"});
    ASSERT_EQ("", define("Voltage", attrs));
    // The two related natures have lines of their own and are not counted among the extras. The
    // identifier other counts as a string attribute next to "hello", which keeps its quotes,
    // unlike units. The product 1e6*2 is evaluated before writing and appears as 2e6.
    EXPECT_EQ("\nstart_nature Voltage\nloc 0 \nabstol 1.0000000000000000e-06\naccess V\n"
              "units V\nidt_nature Charge2\nddt_nature Flux\nstring_attrib 2\n0 alpha other\n"
              "0 zeta \"hello\"\nreal_attrib 1\n0 huge 2.0000000000000000e+06\nend_nature\n",
        natureText("Voltage"));
}

TEST_F(Natures, RealsKeepEveryDigitTheyNeed)
{
    // One digit before the point and sixteen after give 17 significant digits, enough to restore
    // any double exactly. 0.30000000000000004 would collapse to 0.3 with fewer digits, and
    // -2.5e300 covers a sign together with a three-digit exponent.
    std::vector<Attr> attrs = {{"access", "V"}, {"abstol", "#1e-12"}, {"units", "\"V\""},
        {"a", "#0.30000000000000004"}, {"b", "#-2.5e300"}, {"c", "#0"}};
    ASSERT_EQ("", define("N", attrs));
    std::string text = natureText("N");
    EXPECT_NE(std::string::npos, text.find("\nabstol 1.0000000000000000e-12\n"));
    EXPECT_NE(std::string::npos,
        text.find("\nreal_attrib 3\n0 a 3.0000000000000004e-01\n"
                  "0 b -2.5000000000000000e+300\n"
                  "0 c 0.0000000000000000e+00\n"));
}

// The expected text is the bare message; the test adds the "Error: " prefix and the final newline
// through plainError.
struct NatureCase {
    const char* title;
    std::vector<Attr> attrs;
    std::string expected; // the message
};

TEST_F(Natures, CheckMessages)
{
    // Messages are compared exactly, including their uneven endings: the ddt_nature one carries a
    // newline of its own, and the abstol one has no full stop. Several cases omit required
    // attributes yet expect a complaint about form or duplication, which fixes the order: those
    // checks come before the one for completeness. An abstol given as a name, or units given as a
    // number, is reported as not specified.
    const std::vector<NatureCase> cases = {
        {"access twice", {{"access", "V"}, {"access", "W"}, {"abstol", "#1"}, {"units", "\"V\""}},
            "Duplicate declaration of access attribute."},
        {"access quoted", {{"access", "\"V\""}}, "The access attribute cannot be a quoted string."},
        {"access expression", {{"access", "#1"}}, "The access attribute cannot be an expression."},
        {"idt expression", {{"idt_nature", "#1"}},
            "The idt_nature attribute cannot be an expression."},
        {"ddt expression", {{"ddt_nature", "#1"}},
            "The ddt_nature attribute cannot be an expression.\n"},
        {"attribute twice, both forms", {{"x", "#1"}, {"x", "\"a\""}},
            "Duplicate declaration for attribute 'x'."},
        {"abstol as identifier", {{"access", "V"}, {"abstol", "tol"}, {"units", "\"V\""}},
            "abstol not specified in nature 'N'"},
        {"abstol missing", {{"access", "V"}, {"units", "\"V\""}},
            "abstol not specified in nature 'N'"},
        {"access missing", {{"abstol", "#1"}, {"units", "\"V\""}},
            "access not specified in nature 'N'."},
        {"units missing", {{"access", "V"}, {"abstol", "#1"}},
            "units not specified in nature 'N'."},
        {"units expression", {{"access", "V"}, {"abstol", "#1"}, {"units", "#1"}},
            "units not specified in nature 'N'."},
    };
    // Each case defines N in its own session, so nothing left by an earlier case can affect it.
    // Both b and context must be repointed together, since define interns names through one and
    // creates the nature through the other. They refer to the local session, so code placed after
    // the loop must not use them without setting them again.
    for (const NatureCase& c : cases) {
        ExprSession fresh;
        ParseContext* ctx = fresh.context();
        b = Build(ctx, 3);
        context = ctx;
        SCOPED_TRACE(c.title);
        EXPECT_EQ(plainError(c.expected), define("N", c.attrs));
    }
}

TEST_F(Natures, NonConstantAttributeIsLocatedAtItsExpression)
{
    EXPECT_EQ(errorText("Attribute 'x' must be constant.", 3), define("N", {{"x", "@p"}}));
}

TEST_F(Natures, RedefinitionAtTheKeyword)
{
    ASSERT_EQ("", define("Voltage", kVoltage));
    // A second definition is refused even when its attributes are identical to the first; the
    // contents are not compared.
    EXPECT_EQ(errorText("Attempt to redefine nature 'Voltage'.", 2), define("Voltage", kVoltage));
    ASSERT_EQ("", defineDiscipline("d", {}, false));
    EXPECT_EQ(
        errorText("Attempt to redefine discipline 'd'.", 5), defineDiscipline("d", {}, false));
}

TEST_F(Natures, DomainBinding)
{
    EXPECT_EQ("", errorOf([&] { checkDomainBinding(context, "domain", "continuous"); }));
    EXPECT_EQ("", errorOf([&] { checkDomainBinding(context, "domain", "discrete"); }));
    EXPECT_EQ(plainError("Illegal construct 'foo continuous' inside discipline definition."),
        errorOf([&] { checkDomainBinding(context, "foo", "continuous"); }));
    // Both words are wrong here and the complaint is about foo, so the keyword is checked before
    // the domain type.
    EXPECT_EQ(plainError("Illegal construct 'foo analog' inside discipline definition."),
        errorOf([&] { checkDomainBinding(context, "foo", "analog"); }));
    EXPECT_EQ(plainError("Unrecognized domain type 'analog'."),
        errorOf([&] { checkDomainBinding(context, "domain", "analog"); }));
    // Domain types are matched with case, so a capital letter is enough to make the name unknown.
    EXPECT_EQ(plainError("Unrecognized domain type 'Continuous'."),
        errorOf([&] { checkDomainBinding(context, "domain", "Continuous"); }));
}

// The expected field has two uses, told apart by its beginning: text starting with "Error" is a
// complete error message, anything else is the part of the block between the location line and
// end_discipline.
struct DisciplineCase {
    const char* title;
    std::vector<std::pair<int, const char*>> items;
    bool withList;
    std::string expected; // the three middle lines, or the message
};

TEST_F(Natures, Disciplines)
{
    // The domain is derived when it is not written: naming a nature makes it continuous, and
    // having neither natures nor a domain leaves it unspecified. A discrete domain combined with a
    // nature is an error. Nature names must already be defined, which is why Nope is refused.
    const std::vector<DisciplineCase> cases = {
        {"no descriptions", {}, false, "domain UNSPECIFIED_DOMAIN\npoten_nature \nflow_nature \n"},
        {"discrete only", {{2, "discrete"}}, true,
            "domain DISCRETE_DOMAIN\npoten_nature \nflow_nature \n"},
        {"natures, no domain", {{0, "Voltage"}, {1, "Current"}}, true,
            "domain CONTINUOUS_DOMAIN\npoten_nature Voltage\nflow_nature Current\n"},
        {"potential only, continuous", {{0, "Voltage"}, {2, "continuous"}}, true,
            "domain CONTINUOUS_DOMAIN\npoten_nature Voltage\nflow_nature \n"},
        {"undefined nature", {{0, "Nope"}}, true,
            plainError("Reference to undefined nature 'Nope'.")},
        {"two potentials", {{0, "Voltage"}, {0, "Current"}}, true,
            plainError("Potential nature already specified for discipline d.")},
        {"two flows", {{1, "Voltage"}, {1, "Current"}}, true,
            plainError("Flow nature already specified for discipline d.")},
        {"natures in discrete", {{2, "discrete"}, {0, "Voltage"}}, true,
            plainError("Natures cannot be defined for discrete domain discipline d.")},
    };
    // Every case defines a discipline called d, so each needs its own session with Voltage and
    // Current defined again. The result is looked up through the local d, because the fixture's
    // design still belongs to the original session.
    for (const DisciplineCase& c : cases) {
        ExprSession fresh;
        context = fresh.context();
        b = Build(context, 3);
        Design& d = *context->unit().design();
        SCOPED_TRACE(c.title);
        ASSERT_EQ("", define("Voltage", kVoltage));
        ASSERT_EQ(
            "", define("Current", {{"access", "I"}, {"abstol", "#1e-12"}, {"units", "\"A\""}}));
        std::string error = defineDiscipline("d", c.items, c.withList);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. An error case ends here, as there is no discipline block to compare.
        if (c.expected.rfind("Error", 0) == 0) {
            EXPECT_EQ(c.expected, error);
            continue;
        }
        ASSERT_EQ("", error);
        std::ostringstream out;
        d.findDiscipline("d")->writeText(context->unit(), out);
        EXPECT_EQ("start_discipline d\nloc 0 \n" + c.expected + "end_discipline\n", out.str());
    }
}

TEST_F(Natures, AccessNamesOfTheDiscipline)
{
    ASSERT_EQ("", define("Voltage", kVoltage));
    ASSERT_EQ("", defineDiscipline("d", {{0, "Voltage"}}));
    // The access name comes from the nature the discipline refers to: potential nature Voltage has
    // access V. A side without a nature gives a null pointer, not an empty string.
    EXPECT_STREQ("V", design.findDiscipline("d")->potentialAccessName());
    EXPECT_EQ(nullptr, design.findDiscipline("d")->flowAccessName());
}

TEST_F(Natures, LocationLineDoublesBackslashes)
{
    ASSERT_EQ("", define("Voltage", kVoltage));
    // In memory the path has single backslashes, c:\models\a.va, and the written line has two for
    // each. The line number 7 comes from the recorded origin, not from the location passed to
    // createNature; without a record the line reads "loc 0".
    context->unit().recordNameOrigin(design.findNature("Voltage")->name(), 7, "c:\\models\\a.va");
    EXPECT_NE(std::string::npos, natureText("Voltage").find("\nloc 7 c:\\\\models\\\\a.va\n"));
}

TEST_F(Natures, StoredOnceNaturesThenDisciplines)
{
    {
        // Records the order of the inserts across both tables.
        WorkDatabase setup("nd.db");
        // Opening the database must already create the natures and disciplines tables, since the
        // triggers are attached to them. The triggers are stored in the file, so they also fire
        // for inserts made through the second connection below.
        ASSERT_TRUE(setup.openOrCreate());
        setup.connection().execDML("create table seen (id INTEGER PRIMARY KEY, what TEXT);"
                                   "create trigger n after insert on natures begin insert into "
                                   "seen (what) values(new.name); end;"
                                   "create trigger d after insert on disciplines begin insert into "
                                   "seen (what) values(new.name); end;");
    }
    WorkDatabase db("nd.db");
    ASSERT_TRUE(db.openOrCreate());
    // The discipline is defined first on purpose: the expected order Voltage, a shows that storing
    // goes by kind and not by order of definition.
    ASSERT_EQ("", defineDiscipline("a", {}, false));
    ASSERT_EQ("", define("Voltage", kVoltage));
    design.storeAll(db);
    // The second call must insert nothing. A repeated insert would fire a trigger and add a third
    // row to seen.
    design.storeAll(db);
    CppSQLite3Query rows = db.connection().execQuery("select what from seen order by id");
    std::vector<std::string> order;
    for (; !rows.eof(); rows.nextRow()) order.push_back(rows.getStringField(0, ""));
    EXPECT_EQ((std::vector<std::string> {"Voltage", "a"}), order);
    CppSQLite3Query body = db.connection().execQuery("select body from natures");
    ASSERT_FALSE(body.eof());
    // The stored body is the same text that writeText produces, so the block format checked above
    // is also the database format.
    EXPECT_EQ(natureText("Voltage"), body.getStringField(0, ""));
    EXPECT_TRUE(design.findNature("Voltage")->isStored());
}

TEST_F(Natures, FailedInsertIsAnErrorAndLeavesTheUnitUnstored)
{
    WorkDatabase db("nd.db");
    ASSERT_TRUE(db.openOrCreate());
    ASSERT_EQ("", define("Voltage", kVoltage));
    ASSERT_EQ("", defineDiscipline("d", {{0, "Voltage"}}));
    // Removing the table after the database is open makes the insert itself fail, while opening
    // and defining succeed.
    db.connection().execDML("drop table natures;");
    // Google Test allows one stderr capture at a time, so each capture is closed by its matching
    // Get call before the next begins. The captured text is discarded; just the raised error is
    // compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(plainError("Unable to store nature 'Voltage' in the work database."),
        errorOf([&] { design.storeAll(db); }));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(design.findNature("Voltage")->isStored());
    db.connection().execDML("drop table disciplines;");
    testing::internal::CaptureStderr();
    // The discipline is stored directly because storeAll would stop again at Voltage, which is
    // still unstored and has no table, and would never reach d.
    EXPECT_EQ(plainError("Unable to store discipline 'd' in the work database."),
        errorOf([&] { design.findDiscipline("d")->store(context->unit(), db); }));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(design.findDiscipline("d")->isStored());
}

} // namespace

} // namespace nature_discipline_test
