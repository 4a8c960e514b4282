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
#include "../../support/StoredModuleText.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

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
            std::string suffix =
                testsupport::isCIdentifier(name) ? name : "module_" + std::to_string(n);
            std::string base = std::string(argv[2]) + "/" + std::to_string(n);
            std::ofstream(base + ".stored", std::ios::binary) << stored;
            std::ofstream(base + ".c", std::ios::binary) << VLX::moduleCFileText(stored, suffix);
            std::string cName = testsupport::cNameOf(stored);
            list << n << " " << suffix << " " << (cName.empty() ? "?" : cName) << "\n";
        }
    } catch (const CppSQLite3Exception& error) {
        std::fprintf(stderr, "%s\n", error.errorMessage());
        return 1;
    }
    return 0;
}
