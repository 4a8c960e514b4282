// The expected-file comparison of generated C (see GoldenText.h).
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sys/stat.h>

namespace codegentest {

namespace {

// Names as file names: parameterised test names hold '/', and parts may be labels.
std::string fileName(std::string name)
{
    // The cast keeps a char with a negative value from reaching std::isalnum, which is undefined
    // for it. Since '/' becomes '_', a name can't add a folder level to the path.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    return name;
}

// The text with the temporary directories the sources are compiled in written as @DIR@.
std::string withoutTemporaryDirectories(const std::string& text)
{
    // Trailing slashes are dropped because the pattern adds its own: "/tmp/" and "/tmp" both lead
    // to "/tmp/vlxc-scanner-".
    std::string temp = std::filesystem::temp_directory_path().string();
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    std::string escaped;
    for (char c : temp) {
        // The path must match literally, so a folder such as "/tmp/a.b" enters the pattern as
        // "/tmp/a\.b".
        if (std::strchr("\\^$.|?*+()[]{}", c)) escaped += '\\';
        escaped += c;
    }
    // Being static, the pattern is built on the first call only; a temporary directory changed
    // later in the process is not picked up. "/tmp/vlxc-scanner-Ab12Z9/a.va" becomes "@DIR@/a.va".
    static const std::regex folder(escaped + "/vlxc-scanner-[A-Za-z0-9]{6}");
    return std::regex_replace(text, folder, "@DIR@");
}

bool updating()
{
    // Only the exact value "1" switches to rewriting; unset, empty or "true" still compares.
    const char* update = std::getenv("VLXC_UPDATE_EXPECTED");
    return update && std::string(update) == "1";
}

} // namespace

std::string goldenPath(const std::string& part)
{
    // Null while no test is running; the path then has neither suite folder nor test name.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/codegen/expected/";
    if (!test) return folder + fileName(part) + ".c";
    return folder + fileName(test->test_suite_name()) + "/" + fileName(test->name()) +
        (part.empty() ? "" : "." + fileName(part)) + ".c";
}

std::string sectionEndingWith(
    const std::string& text, const std::string& head, const std::string& tail)
{
    // The tail is located first and the head searched backwards from it, so earlier sections
    // opening with the same head are left out.
    std::size_t end = text.find(tail);
    if (end == std::string::npos) return std::string();
    std::size_t begin = text.rfind(head, end);
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, end + tail.size() - begin);
}

std::string sectionFrom(const std::string& text, const std::string& head, const std::string& tail)
{
    std::size_t begin = text.find(head);
    if (begin == std::string::npos) return std::string();
    // The search starts past the head, so a tail that also occurs inside the head does not end the
    // section there.
    std::size_t end = text.find(tail, begin + head.size());
    if (end == std::string::npos) return std::string();
    return text.substr(begin, end + tail.size() - begin);
}

std::string functionAround(const std::string& text, const std::string& piece)
{
    std::size_t at = text.find(piece);
    if (at == std::string::npos) return std::string();
    // The newline limits the match to "static" at a line start. With no such line before the
    // piece, the result begins at the start of the text.
    std::size_t begin = text.rfind("\nstatic ", at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::size_t end = text.find("\nstatic ", at);
    // The newline before the next head is kept, so a blank line separating two functions stays
    // with the first.
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

std::string functionsAround(const std::string& text, const std::vector<std::string>& pieces)
{
    // Keyed by offset in the text, which both sorts the functions and drops repeats when several
    // pieces lie in one function.
    std::map<std::size_t, std::string> functions;
    for (const std::string& piece : pieces) {
        std::string function = functionAround(text, piece);
        if (!function.empty()) functions.emplace(text.find(function), function);
    }
    std::string joined;
    for (const auto& entry : functions) joined += entry.second;
    return joined;
}

std::string linesWith(const std::string& text, const std::string& piece)
{
    std::string lines;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        // A last line without a newline ends at the text's size, which also ends the loop.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(begin, end - begin);
        if (line.find(piece) != std::string::npos) lines += line;
        begin = end;
    }
    return lines;
}

std::string privateInfoOf(const std::string& text, const std::string& cName)
{
    // The tail carries the C name, so it picks the right structure among several that open with
    // "typedef struct".
    return sectionEndingWith(text, "typedef struct", "} _PrivateInfo_" + cName + ";\n");
}

void expectMatchesGolden(const std::string& generated, const std::string& part)
{
    const std::string text = withoutTemporaryDirectories(generated);
    const std::string path = goldenPath(part);
    // One expected file holds one text: a second, different text under the same name (a loop
    // without a part of its own per case) would leave the file to whichever came last.
    static std::map<std::string, std::string> compared;
    // emplace keeps an existing entry, so repeating the same text passes. A different one returns
    // here, before the update branch could overwrite the file.
    auto earlier = compared.emplace(path, text);
    ASSERT_TRUE(earlier.second || earlier.first->second == text)
        << "two different texts compared with " << path << "; give each its own part";
    std::ifstream in(path, std::ios::binary);
    const bool found = static_cast<bool>(in);
    const std::string expected = found
        ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
        : std::string();
    if (updating()) {
        if (found && expected == text) return;
        // Creates just the last folder of the path; the result is ignored because the folder may
        // already exist, and a file that can't be opened fails the check below.
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0777);
        std::ofstream out(path, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        std::cout << "golden: rewrote " << path << std::endl;
        return;
    }
    // Fatal, so a missing file is not also reported as a difference from an empty text.
    ASSERT_TRUE(found) << "no expected file " << path
                       << " (VLXC_UPDATE_EXPECTED=1 writes it); the text is:\n"
                       << text;
    // Non-fatal, so a test with several parts goes on to compare the rest.
    EXPECT_EQ(expected, text) << "the generated C differs from " << path
                              << " (VLXC_UPDATE_EXPECTED=1 rewrites it after an intended change)";
}

} // namespace codegentest
