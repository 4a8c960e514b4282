// The message catalogue: one row per id at the id's position, unique names and texts, printf
// conversions a call site can check, and no converted source folder that still spells a
// catalogue text as a literal of its own (a copy that would drift from the catalogue).
#include "driver/ground/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/ground/Messages.h"

namespace message_catalogue_test {

namespace {

// Empty when the format is one printf can read and a call site can check; otherwise what is
// wrong with it. Accepts flags, a width, a precision, a length and a conversion, and "%%".
std::string conversionFault(const char* format)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        if (*p == '*')
            ++p;
        else
            while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*')
                ++p;
            else
                while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == 'h' || *p == 'l') {
            char length = *p++;
            if (*p == length) ++p;
        } else if (*p && std::strchr("Lzjt", *p)) {
            ++p;
        }
        if (!*p) return "a conversion is cut off at the end";
        if (*p == 'n') return "%n writes through its argument";
        if (!std::strchr("diouxXeEfFgGaAcsp", *p))
            return std::string("unknown conversion '") + *p + "'";
    }
    return "";
}

TEST(MessageCatalogue, RowsSitAtTheirIdsAndNamesAreUnique)
{
    ASSERT_GT(kMessageCount, 0u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        const MessageEntry& entry = kMessageCatalogue[i];
        EXPECT_EQ(static_cast<std::size_t>(entry.id), i) << entry.name;
        EXPECT_EQ(&messageEntry(entry.id), &entry) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
        ASSERT_NE(entry.format, nullptr) << entry.name;
        EXPECT_NE(entry.format[0], '\0') << entry.name;
    }
}

// A text is listed once per kind: a site that refuses a construct in one setting and only warns
// about it in another names two entries, so that every entry has the one kind it is raised as.
TEST(MessageCatalogue, EveryTextIsListedOncePerKind)
{
    std::map<std::pair<std::string, MessageKind>, std::string> owner;
    for (const MessageEntry& entry : kMessageCatalogue) {
        auto [it, fresh] = owner.emplace(std::make_pair(entry.format, entry.kind), entry.name);
        EXPECT_TRUE(fresh) << entry.name << " repeats the text and kind of " << it->second << ": "
                           << entry.format;
    }
    // A text listed twice is one error and one warning, and the warning's id says so.
    for (const MessageEntry& entry : kMessageCatalogue) {
        auto error = owner.find(std::make_pair(std::string(entry.format), MessageKind::Error));
        auto warning = owner.find(std::make_pair(std::string(entry.format), MessageKind::Warning));
        size_t kinds = 0;
        for (MessageKind kind :
            {MessageKind::Error, MessageKind::Warning, MessageKind::Status, MessageKind::Internal})
            kinds += owner.count(std::make_pair(std::string(entry.format), kind));
        if (kinds < 2) continue;
        EXPECT_EQ(kinds, 2u) << entry.name;
        ASSERT_NE(error, owner.end()) << entry.name << " has a second kind but no error";
        ASSERT_NE(warning, owner.end()) << entry.name << " has a second kind but no warning";
        EXPECT_EQ(warning->second, error->second + "Warning");
    }
}

TEST(MessageCatalogue, EveryFormatHasValidConversions)
{
    for (const MessageEntry& entry : kMessageCatalogue)
        EXPECT_EQ(conversionFault(entry.format), "") << entry.name << ": " << entry.format;
}

TEST(MessageCatalogue, InternalErrorsSayTheyAreInternal)
{
    for (const MessageEntry& entry : kMessageCatalogue) {
        bool internalText = std::strncmp(entry.format, "Internal error", 14) == 0;
        EXPECT_EQ(entry.kind == MessageKind::Internal, internalText)
            << entry.name << ": " << entry.format;
    }
}

// A warning's level is its row's: at least 1, so that -W 0 shows none; the other kinds have none.
TEST(MessageCatalogue, OnlyWarningsHaveALevel)
{
    for (const MessageEntry& entry : kMessageCatalogue) {
        if (entry.kind == MessageKind::Warning)
            EXPECT_GE(entry.level, 1) << entry.name;
        else
            EXPECT_EQ(entry.level, 0) << entry.name;
    }
}

// The checker above is what stands between a mistyped catalogue line and a crash at the call
// site, so it has to refuse what printf cannot read.
TEST(MessageCatalogue, ConversionCheckerRefusesBrokenFormats)
{
    struct Case {
        const char* format;
        bool valid;
    };
    const Case cases[] = {
        {"Plain text.", true},
        {"'%s' at %d of %u, %ld, %lld, %zu, %5.2f, %-8s, %.*s, %g%%, %c, %x.", true},
        {"100%", false},
        {"Cut %l", false},
        {"Writes %n here.", false},
        {"Odd %y conversion.", false},
        {"Odd %5 conversion.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(conversionFault(c.format).empty(), c.valid) << c.format;
}

// A catalogue text reaches the user through the same formatting as a literal did.
TEST(MessageCatalogue, FormattedTextIsTheCatalogueText)
{
    std::string out;
    DiagnosticLocation location("a.va", 3);
    formatErrorText(out, &location, VLX_MSG(MacroNotDefined), "WIDTH");
    EXPECT_NE(out.find("Macro not defined 'WIDTH'."), std::string::npos) << out;
}

// The folders whose messages all come from the catalogue.
const char* const kConvertedFolders[] = {
    "lexer",
    "parser",
    "workdb",
    "modellib",
    "config",
    "describe",
    "functions",
    "platform",
    "driver",
    "module",
    "ast",
    "codegen",
    "deriv",
};

// The sources of the folder and of the folders below it.
std::vector<std::string> sourceFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() &&
            (extension == ".cpp" || extension == ".h" || extension == ".l" || extension == ".y"))
            files.push_back(entry.path().string());
    }
    return files;
}

// The string literals of a source text as spelled (escapes kept), comments skipped.
std::vector<std::string> spelledLiterals(const std::string& text)
{
    std::vector<std::string> literals;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (text[i] == '\'') {
            for (++i; i < text.size() && text[i] != '\''; ++i)
                if (text[i] == '\\') ++i;
        } else if (text[i] == '"') {
            size_t start = ++i;
            for (; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            literals.push_back(text.substr(start, i - start));
        }
    }
    return literals;
}

TEST(MessageCatalogue, ConvertedFoldersSpellNoCatalogueText)
{
    // The catalogue texts as spelled in MessageCatalogue.def.
    std::ifstream def(
        std::string(VLXC_TEST_SOURCE_DIR) + "/../src/driver/ground/MessageCatalogue.def");
    ASSERT_TRUE(def.good());
    std::stringstream defText;
    defText << def.rdbuf();
    std::vector<std::string> spelled = spelledLiterals(defText.str());
    std::set<std::string> texts(spelled.begin(), spelled.end());
    std::set<std::string> formats;
    for (const MessageEntry& entry : kMessageCatalogue) formats.insert(entry.format);
    ASSERT_EQ(texts.size(), formats.size());

    for (const char* folder : kConvertedFolders) {
        const std::vector<std::string> files =
            sourceFiles(std::string(VLXC_TEST_SOURCE_DIR) + "/../src/" + folder);
        EXPECT_FALSE(files.empty()) << folder;
        for (const std::string& file : files) {
            std::ifstream in(file);
            std::stringstream source;
            source << in.rdbuf();
            for (const std::string& literal : spelledLiterals(source.str()))
                EXPECT_EQ(texts.count(literal), 0u) << file << " spells \"" << literal << "\"";
        }
    }
}

// A warning is shown from the level of its catalogue row: no call site names a level of its own.
TEST(MessageCatalogue, NoCallSiteNamesAWarningLevel)
{
    const std::regex levelled(R"(\b(warn|warnAtName|warnAtLocation|warning|vwarning)\(\s*[0-9])");
    const std::vector<std::string> files =
        sourceFiles(std::string(VLXC_TEST_SOURCE_DIR) + "/../src");
    EXPECT_FALSE(files.empty());
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream source;
        source << in.rdbuf();
        const std::string text = source.str();
        for (std::sregex_iterator at(text.begin(), text.end(), levelled), none; at != none; ++at)
            ADD_FAILURE() << file << " names a warning level: " << at->str();
    }
}

} // namespace

} // namespace message_catalogue_test
