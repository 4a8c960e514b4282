// The reserved names against the headers that generated C includes: every identifier that the
// runtime headers, and the C library headers they include, declare at file scope is reserved,
// so that no symbol's C identifier meets one of them. gcc decides what the headers declare:
// each identifier of the preprocessed headers that is not reserved becomes an enumerator of its
// own after the headers, and gcc must accept every one. (Identifiers that begin with "__" or
// with "_" and a capital letter are the C implementation's own and are not probed.)
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/TextLines.h"
#include "driver/ground/CIdentifierSet.h"

namespace reserved_c_names_test {

namespace {

using scannertest::TempDir;
using VLX::CIdentifierSet;

const char* const kHeaderLines = "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n"
                                 "#include \"VLX_SupportLib.h\"\n";

using testsupport::readFile;

// The identifiers of a C text outside its string and character literals.
std::set<std::string> identifiersOf(const std::string& text)
{
    std::set<std::string> found;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < text.size() &&
                (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            found.insert(text.substr(i, end - i));
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < text.size() &&
                (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                    text[i] == '.'))
                ++i;
        } else {
            ++i;
        }
    }
    return found;
}

bool implementationName(const std::string& name)
{
    return name.size() > 1 && name[0] == '_' &&
        (name[1] == '_' || std::isupper(static_cast<unsigned char>(name[1])));
}

// The names whose enumerator line gcc refused: each error or macro expansion that gcc reports
// at a line of the probe file.
std::set<std::string> refusedNames(const std::string& log, const std::string& probeName,
    const std::map<int, std::string>& lineNames)
{
    std::set<std::string> refused;
    std::istringstream lines(log);
    std::string line;
    const std::string head = probeName + ":";
    while (std::getline(lines, line)) {
        size_t at = line.find(head);
        if (at == std::string::npos) continue;
        if (line.find(": error") == std::string::npos &&
            line.find(": note: in expansion of macro") == std::string::npos)
            continue;
        int number = std::atoi(line.c_str() + at + head.size());
        auto found = lineNames.find(number);
        if (found != lineNames.end()) refused.insert(found->second);
    }
    return refused;
}

TEST(ReservedCNamesTest, EveryFileScopeNameOfTheIncludedHeadersIsReserved)
{
    TempDir dir;
    dir.write("headers.c", kHeaderLines);
    int status = testsupport::runProgram({"gcc", "-E", "-dD", "-I", VLXC_RUNTIME_INCLUDE_DIR,
                                             dir.file("headers.c"), "-o", dir.file("headers.i")},
        dir.file("cpp.log"), dir.file("cpp.log"));
    ASSERT_EQ(status, 0) << readFile(dir.file("cpp.log"));

    // Two names the headers declare head the probe: gcc must refuse them, which shows that
    // the probe sees a clash at all.
    const std::vector<std::string> controls = {"EOF", "LIN_DEP"};
    std::vector<std::string> probed = controls;
    for (const std::string& name : identifiersOf(readFile(dir.file("headers.i"))))
        if (!implementationName(name) && !CIdentifierSet::isReserved(name)) probed.push_back(name);
    ASSERT_GT(probed.size(), controls.size());

    std::string probe = kHeaderLines;
    int line = 3;
    std::map<int, std::string> lineNames;
    for (const std::string& name : probed) {
        probe += "enum { " + name + " };\n";
        lineNames[++line] = name;
    }
    dir.write("probe.c", probe);
    testsupport::runProgram({"gcc", "-c", "-fmax-errors=0", "-I", VLXC_RUNTIME_INCLUDE_DIR,
                                dir.file("probe.c"), "-o", dir.file("probe.o")},
        dir.file("cc.log"), dir.file("cc.log"));
    std::set<std::string> refused =
        refusedNames(readFile(dir.file("cc.log")), "probe.c", lineNames);
    for (const std::string& control : controls) {
        EXPECT_TRUE(CIdentifierSet::isReserved(control)) << control;
        EXPECT_EQ(refused.count(control), 1u) << control << "\n" << readFile(dir.file("cc.log"));
        refused.erase(control);
    }
    std::string names;
    for (const std::string& name : refused) names += " " + name;
    EXPECT_TRUE(refused.empty()) << "declared by the headers but not reserved:" << names;
}

} // namespace

} // namespace reserved_c_names_test
