// The build's check of a stored module's parameter offsets against the parameter enumerations
// of its stored C text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionTestSupport.h"
#include "modellib/ParamOffsetCheck.h"

namespace param_offset_check_test {

namespace {

using namespace VLX;
using namespace sectiontest;

// A structure text's params section of one line per parameter ("name TYPE offset").
std::string paramsSection(const std::vector<std::string>& lines)
{
    // Line number and position are both i, so the first entry becomes "0 p0 r VLX_REAL_PARAM_TYPE
    // 1 S (_default r{1.0})". The two empty sections at the end are there for the readers that
    // mismatch() runs next.
    std::string text = "params " + std::to_string(lines.size()) + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += std::to_string(i) + " p" + std::to_string(i) + " " + lines[i] +
            " S (_default r{1.0})\n";
    return text + "\nparam_dependency 0\n\naliasparams 0\n";
}

// The five parameter enumerations of a module C text as the compiler writes them, with the
// lines given for the real, integer and string enumerations.
std::string cEnumerations(
    const std::string& reals, const std::string& integers = "", const std::string& strings = "")
{
    // The last enumerator of each block is its counter. The two array enumerations hold nothing
    // else, which stands for a module without array parameters.
    return "typedef struct _PrivateInfo__m _PrivateInfo__m;\n\n"
           "enum _RealParam__m_E {\n" +
        reals + "    _CNT_rp__m\n};\n\nenum _IntParam__m_E {\n" + integers +
        "    _CNT_ip__m\n};\n\nenum _RealArrayParam__m_E {\n    _CNT_arp__m\n};\n\n"
        "enum _IntArrayParam__m_E {\n    _CNT_aip__m\n};\n\nenum _StringParam__m_E {\n" +
        strings + "    _CNT_sp__m\n};\n\n";
}

// The name to compare is the one in the comment, "$mfactor", since the enumerator is spelled
// "_mfactor". This line also ends in a blank, which the check must accept.
const std::string kMfactor = "    _mfactor=0, /* $mfactor */ \n";
// Uses kMfactor, so it has to stay below it: objects in one source file are initialized in the
// order of their definitions.
const std::string kReals = kMfactor + "    r=1, /* r */\n";
// The word instance_param in the comment is a marker before the name; the parameter is looked up
// as "$hflip".
const std::string kIntegers = "    _hflip=0, /* instance_param $hflip */\n    k=1, /* k */\n";
const std::string kStrings = "    s=0, /* s */\n";
const std::string kHead = "Internal error: the stored module 'm' of \"/lib/m.va\" ";

// Reads the params text into a structure and returns the check's message, empty when both sides
// agree. The readers run in the order of the sections, and their output must be empty so that a
// broken test text isn't taken for a mismatch.
std::string mismatch(const std::vector<std::string>& params, const std::string& cText)
{
    SectionRun run = runSections(paramsSection(params), {3, 0, 0, 0, 0, 0}, readParamsSection,
        readParamDependencySection, readAliasParamsSection, placeParamsByPosition);
    EXPECT_EQ(run.output, "");
    // Set after the read because the message quotes the path; it must match the one in kHead.
    run.structure->sourcePath = "/lib/m.va";
    return paramOffsetMismatch(*run.structure, cText);
}

struct OffsetCase {
    const char* label;
    std::vector<std::string> params;
    std::string cText;
    std::string expected; // after kHead; empty: they agree
};

// Starts from a structure and a C text that agree and changes one thing per row, so the expected
// message names that change.
TEST(ParamOffsetCheck, StructureOffsetsAndCountsAreTheCEnumerations)
{
    // The order differs on purpose from the offsets: r with 1 comes before $mfactor with 0, so the
    // check has to match by name and not by place in the list.
    const std::vector<std::string> agreeing = {"r VLX_REAL_PARAM_TYPE 1",
        "$mfactor VLX_REAL_PARAM_TYPE 0", "k VLX_INT_PARAM_TYPE 1", "$hflip VLX_INT_PARAM_TYPE 0",
        "s VLX_STRING_PARAM_TYPE 0"};
    const std::string full = cEnumerations(kReals, kIntegers, kStrings);
    // Copies the agreeing list with one line replaced; the lambda below drops a line instead.
    // Neither touches the shared list, so the rows don't depend on each other.
    auto with = [&](std::size_t at, const std::string& line) {
        std::vector<std::string> params = agreeing;
        params[at] = line;
        return params;
    };
    auto without = [&](std::size_t at) {
        std::vector<std::string> params = agreeing;
        params.erase(params.begin() + static_cast<long>(at));
        return params;
    };
    // Dropping r leaves one real parameter against two in the C text. The doubled key is the
    // commented name r, not the enumerator r2, and is reported although that C text also lacks k,
    // $hflip and s. In the last row the C text enumerates only $mfactor as real, so the real
    // counts agree and the unknown type of r is what gets reported.
    const OffsetCase cases[] = {
        {"every offset is its enumerator", agreeing, full, ""},
        {"$mfactor at the slot of another enumeration", with(1, "$mfactor VLX_REAL_PARAM_TYPE 4"),
            full, "gives real parameter '$mfactor' offset 4; its C text enumerates it at 0."},
        {"a string parameter at another slot", with(4, "s VLX_STRING_PARAM_TYPE 2"), full,
            "gives string parameter 's' offset 2; its C text enumerates it at 0."},
        {"an instance parameter of another enumeration's slot",
            with(3, "$hflip VLX_INT_PARAM_TYPE 1"), full,
            "gives integer parameter '$hflip' offset 1; its C text enumerates it at 0."},
        {"a parameter of another type", with(0, "r VLX_INT_PARAM_TYPE 1"), full,
            "gives integer parameter 'r' offset 1; its C text enumerates no such parameter."},
        {"a parameter the C lacks", with(2, "kk VLX_INT_PARAM_TYPE 1"), full,
            "gives integer parameter 'kk' offset 1; its C text enumerates no such parameter."},
        {"a parameter the structure lacks", without(0), full,
            "lists 1 real parameter(s); its C text enumerates 2."},
        {"an enumeration the C lacks", agreeing,
            cEnumerations(kReals, kIntegers, kStrings)
                .replace(full.find("enum _StringParam_"), 6, "struct "),
            "has no string parameter enumeration in its C text."},
        {"an enumerator line of another form", agreeing,
            cEnumerations(kReals + "    x, /* x */\n", kIntegers, kStrings),
            "has the line '    x, /* x */' in the real parameter enumeration of its C text."},
        {"an enumeration without its counter", agreeing,
            full.substr(0, full.find("    _CNT_sp__m")),
            "has no counter at its end in the string parameter enumeration of its C text."},
        {"a key enumerated twice", agreeing, cEnumerations(kReals + "    r2=2, /* r */\n"),
            "has parameter 'r' twice in the real parameter enumeration of its C text."},
        {"a type no enumeration numbers", with(0, "r VLX_OTHER_TYPE 1"),
            cEnumerations(kMfactor, kIntegers, kStrings),
            "gives parameter 'r' a type that no C parameter enumeration numbers."},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty expectation stands for no message at all, so the head is added only to the
        // others.
        EXPECT_EQ(mismatch(c.params, c.cText), c.expected.empty() ? "" : kHead + c.expected);
    }
}

} // namespace

} // namespace param_offset_check_test
