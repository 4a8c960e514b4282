// The standard disciplines.vams of the installation home passes the nature and discipline
// checks: every nature is complete, every discipline names natures defined before it.
#include "ExprTestSupport.h"

#include <regex>

#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "module/Design.h"
#include "parser/NatureDisciplineCreation.h"

namespace standard_headers_test {

using namespace exprtest;

namespace {

// The header's words with comments dropped, conditional lines skipped (nothing is predefined,
// so every default applies) and `NAME references replaced by their definitions.
std::vector<std::string> headerWords(const std::string& path)
{
    // A file that cannot be opened yields no lines and so an empty result, which the caller
    // reports together with the path.
    std::ifstream in(path);
    std::map<std::string, std::string> macros;
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        // Without a comment find returns npos, and substr then keeps the whole line.
        line = line.substr(0, line.find("//"));
        std::istringstream tokens(line);
        std::string word;
        tokens >> word;
        // Just the directive line is dropped; the lines between the directives are read whichever
        // branch they belong to. A blank line leaves word empty and adds nothing below.
        if (word == "`ifdef" || word == "`else" || word == "`endif") continue;
        if (word == "`define") {
            std::string name, value;
            tokens >> name >> value;
            // The value is a single word, and a later definition of the same name replaces the
            // earlier one.
            macros[name] = value;
            continue;
        }
        // Semicolons are spaced out so that they become words: "abstol = 1e-6;" turns into abstol,
        // =, 1e-6 and ;. The equals sign is not treated this way and must already stand between
        // spaces.
        line = std::regex_replace(line, std::regex(";"), " ; ");
        std::istringstream all(line);
        while (all >> word) {
            // The replacement is one word and is not expanded again. A name with no definition
            // read so far makes at() throw std::out_of_range instead of passing silently.
            if (word[0] == '`') word = macros.at(word.substr(1));
            words.push_back(word);
        }
    }
    return words;
}

TEST(StandardHeaders, DisciplinesPassTheChecks)
{
    std::string path =
        std::string(VLXC_TEST_SOURCE_DIR) + "/../home/verilogams/include/disciplines.vams";
    std::vector<std::string> words = headerWords(path);
    ASSERT_FALSE(words.empty()) << path;
    ExprSession session;
    ParseContext* context = session.context();
    Build b(context, 1);
    Design& design = *context->unit().design();
    // The index is moved inside the body: two words for the keyword and name, then whole entries,
    // then one for the closing word. Each pass must therefore start on a keyword, and the
    // assertion stops the test as soon as the steps no longer fit the header.
    for (size_t i = 0; i < words.size();) {
        const std::string unit = words[i];
        ASSERT_TRUE(unit == "nature" || unit == "discipline") << unit;
        const char* name = b.intern(words[i + 1].c_str());
        i += 2;
        if (unit == "nature") {
            auto attributes = std::make_unique<NatureAttributeList>();
            // An attribute is exactly four words: name, equals sign, value and semicolon.
            for (; words[i] != "endnature"; i += 4) {
                ASSERT_EQ("=", words[i + 1]);
                ASSERT_EQ(";", words[i + 3]);
                const std::string& value = words[i + 2];
                // The first character decides: a quote gives a string, a digit a real literal, and
                // anything else an identifier. The cast is needed because isdigit is undefined for
                // negative char values.
                GenericExpr* expr = value[0] == '"'                      ? b.str(value.c_str())
                    : std::isdigit(static_cast<unsigned char>(value[0])) ? b.real(value.c_str())
                                                                         : b.id(value.c_str());
                attributes->push_back(makeNatureAttribute(b.intern(words[i].c_str()), expr));
            }
            EXPECT_EQ("", errorOf([&] {
                createNature(context, name, at(1), at(1), std::move(attributes));
            })) << name;
        } else {
            auto descriptions = std::make_unique<DisciplineDescList>();
            // A description is three words: the kind, its argument and a semicolon.
            for (; words[i] != "enddiscipline"; i += 3) {
                ASSERT_EQ(";", words[i + 2]);
                const std::string& kind = words[i];
                const char* second = b.intern(words[i + 1].c_str());
                if (kind == "potential") {
                    descriptions->push_back({DisciplineDescItem::Potential, second});
                } else if (kind == "flow") {
                    descriptions->push_back({DisciplineDescItem::Flow, second});
                } else {
                    // Any kind other than potential or flow is checked as a domain binding. The
                    // call stands outside errorOf, so an error here ends the test as an exception
                    // instead of being compared as text.
                    checkDomainBinding(context, b.intern(kind.c_str()), second);
                    descriptions->push_back({DisciplineDescItem::Domain, second});
                }
            }
            EXPECT_EQ("", errorOf([&] {
                createDiscipline(context, name, at(1), at(1), std::move(descriptions));
            })) << name;
        }
        ++i;
    }
    // These totals are tied to the header; adding or removing a nature or discipline there means
    // changing them here.
    EXPECT_EQ(16u, design.natures().size());
    EXPECT_EQ(11u, design.disciplines().size());
    std::ostringstream out;
    design.findNature("Voltage")->writeText(context->unit(), out);
    design.findDiscipline("electrical")->writeText(context->unit(), out);
    design.findDiscipline("logic")->writeText(context->unit(), out);
    // The three blocks are written to one stream, so their order follows the calls above. Voltage
    // shows a related nature taken from the header, and logic a discrete discipline whose nature
    // lines stay empty.
    EXPECT_EQ("\nstart_nature Voltage\nloc 0 \nabstol 1.0000000000000000e-06\naccess V\nunits V\n"
              "idt_nature Flux\nddt_nature \nstring_attrib 0\nreal_attrib 0\nend_nature\n"
              "start_discipline electrical\nloc 0 \ndomain CONTINUOUS_DOMAIN\n"
              "poten_nature Voltage\nflow_nature Current\nend_discipline\n"
              "start_discipline logic\nloc 0 \ndomain DISCRETE_DOMAIN\npoten_nature \n"
              "flow_nature \nend_discipline\n",
        out.str());
    // Every nature named as an integral or derivative is one of the header's own.
    for (const auto& entry : design.natures()) {
        // A related nature that was not given is null and is skipped. The check waits until
        // everything is defined because createNature accepts a related name that is not yet known.
        for (const char* related : {entry.second->idtNature(), entry.second->ddtNature()}) {
            if (related) {
                EXPECT_NE(nullptr, design.findNature(related)) << entry.first;
            }
        }
    }
}

} // namespace

} // namespace standard_headers_test
