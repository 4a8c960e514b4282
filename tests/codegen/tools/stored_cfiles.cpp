// Test tool: writes, for every module of a work database that was stored with C text, the stored
// text ("<n>.stored") and its C file ("<n>.c"), and lists "<n> <suffix> <C name>" lines in
// "modules". The entry suffix is the module name when that is a C identifier, else "module_<n>".
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "codegen/ModuleCFile.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

namespace {

bool isCIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// The C name the text's child-name table is written for.
std::string cNameOf(const std::string& text)
{
    static const std::string marker = "static const char *ChildModuleDefNames_";
    std::size_t start = text.find(marker);
    if (start == std::string::npos) return "?";
    start += marker.size();
    std::size_t end = text.find('[', start);
    return end == std::string::npos ? "?" : text.substr(start, end - start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <work database> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        WorkDatabase db(argv[1]);
        if (!db.openCompiledDatabase()) return 1;
        std::vector<std::pair<int, std::string>> rows;
        CppSQLite3Query query = db.connection().execQuery(
            "select id, name from modules where analog_code is not null order by id");
        for (; !query.eof(); query.nextRow())
            rows.emplace_back(query.getIntField(0), query.getStringField(1, ""));
        query.finalize();
        std::ofstream list(std::string(argv[2]) + "/modules");
        int n = 0;
        for (const auto& [id, name] : rows) {
            ++n;
            std::string stored = db.selectAnalogCode(id);
            std::string suffix = isCIdentifier(name) ? name : "module_" + std::to_string(n);
            std::string base = std::string(argv[2]) + "/" + std::to_string(n);
            std::ofstream(base + ".stored", std::ios::binary) << stored;
            std::ofstream(base + ".c", std::ios::binary) << VLX::moduleCFileText(stored, suffix);
            list << n << " " << suffix << " " << cNameOf(stored) << "\n";
        }
    } catch (const CppSQLite3Exception& error) {
        std::fprintf(stderr, "%s\n", error.errorMessage());
        return 1;
    }
    return 0;
}
