// Builds one device model into a shared object and folds its parameter defaults.
#include "ModelLibrary.h"

#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/StoredModuleText.h"
#include "../support/TextLines.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ast/expr/ConstantFolding.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/ModuleCFile.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

namespace hosttest {

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

// A private folder under the system's temporary folder, removed with the library.
std::string makeTempFolder()
{
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
    // null-terminated buffer. An empty result tells the constructor that no folder could be made.
    std::string pattern = (fs::temp_directory_path() / "vlxc-host-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

// The stored C text of the named module in the work database of the folder.
std::string storedText(const fs::path& folder, const std::string& moduleName,
    std::string& structure, std::string& error)
{
    // Looks for a work.db in each folder under .ams_work. With the error code, a missing .ams_work
    // does not throw but gives an empty walk, which ends in the message below.
    fs::path database;
    std::error_code ec;
    for (const auto& version : fs::directory_iterator(folder / ".ams_work", ec))
        if (fs::exists(version.path() / "work.db")) database = version.path() / "work.db";
    if (database.empty()) {
        error = "no work database under " + (folder / ".ams_work").string();
        return std::string();
    }
    try {
        WorkDatabase db(database.string());
        if (!db.openCompiledDatabase()) {
            error = "the work database does not open";
            return std::string();
        }
        // Modules stored without C text are left out here, so they end in the same error as
        // unknown names. Rows come in rising id order and the loop does not stop at a match, so
        // the highest id of that name is taken.
        CppSQLite3Query query = db.connection().execQuery(
            "select id, name from modules where analog_code is not null order by id");
        int id = -1;
        for (; !query.eof(); query.nextRow())
            if (moduleName == query.getStringField(1, "")) id = query.getIntField(0);
        query.finalize();
        if (id < 0) {
            error = "module " + moduleName + " is not stored with C text";
            return std::string();
        }
        // The structure and the C text are read with the same id, as offsetDisagreement() later
        // compares one with the other.
        structure = db.selectStructure(id);
        return db.selectAnalogCode(id);
    } catch (const CppSQLite3Exception& e) {
        // A database exception becomes the error text. The caller has to look at `error`, not at
        // whether the returned text is empty.
        error = e.errorMessage();
    }
    return std::string();
}

} // namespace

// Text without a quote at both ends is returned unchanged. Otherwise the quotes go and escapes are
// resolved: \n and \t become newline and tab, and a backslash before another character gives that
// character, so "a\"b" becomes a"b.
std::string literalValue(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return literal;
    std::string value;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        // The escaped character must lie before the closing quote. A backslash directly in front
        // of that quote has nothing to escape and is kept as it is.
        if (c == '\\' && i + 2 < literal.size()) {
            char next = literal[++i];
            value += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            continue;
        }
        value += c;
    }
    return value;
}

namespace {

// Every parameter's default of the named module, folded; parsed in process from a copy of the
// folder with the installation home beside it.
ParameterDefaults foldDefaults(const fs::path& folder, const std::string& entry,
    const std::string& moduleName, std::string& error)
{
    ParameterDefaults defaults;
    scannertest::TempDir dir;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    std::error_code ec;
    fs::copy(folder, dir.path(), options, ec);
    // Skipped when the first copy failed, so `ec` still holds that first error for the message.
    if (!ec) fs::copy(VLXC_HOME_DIR, dir.path() / "home", options, ec);
    if (ec) {
        error = "copying the model for its defaults failed: " + ec.message();
        return defaults;
    }
    scannertest::ScanSession session(dir);
    try {
        // The parse can fail in two ways, by a nonzero result or by a CompilerError; both end as
        // an error text with no defaults.
        if (session.context(entry).parse() != 0) {
            error = "the in-process parse of " + entry + " failed";
            return defaults;
        }
    } catch (const VLX::CompilerError& e) {
        error = std::string("the in-process parse of ") + entry + " failed: " + e.what();
        return defaults;
    }
    const VLX::ModuleRep* module = nullptr;
    // plainName() can be null, so it is tested before the comparison. The loop runs on after a
    // match, so the last module of that name is used.
    for (const VLX::ModuleRep* candidate : session.unit().design()->modules())
        if (candidate->plainName() && moduleName == candidate->plainName()) module = candidate;
    if (!module) {
        error = "the in-process parse has no module " + moduleName;
        return defaults;
    }
    for (const auto& spec : module->declSpecs()) {
        // Specifications that do not declare a parameter give null here and are skipped.
        auto* param = dynamic_cast<const VLX::BaseParamDeclSpec*>(spec.get());
        if (!param) continue;
        ParameterDefault value;
        const VLX::GenericExpr* initialiser = param->initialiser();
        // Only string constants and numeric literals are folded. A parameter with another
        // initialiser, or with none, still gets its entry below, but without `folded` being set,
        // so a reader must test that flag before using the value.
        if (auto* text = dynamic_cast<const VLX::StringConst*>(initialiser)) {
            value.kind = ParameterDefault::String;
            value.text = literalValue(text->text() ? text->text() : "");
            value.folded = true;
        } else if (initialiser && initialiser->isNumericLiteral()) {
            value.kind =
                param->declaredType() == 1 ? ParameterDefault::Integer : ParameterDefault::Real;
            value.value = initialiser->evaluateConstant();
            // An integer parameter may be given a real literal, so its value goes through
            // foldRounded, while a real parameter keeps the literal's value.
            if (value.kind == ParameterDefault::Integer)
                value.value = VLX::foldRounded(value.value);
            value.folded = true;
        }
        defaults[param->name()] = value;
    }
    return defaults;
}

// Runs the work on a thread whose stack is as large as the compiler's own compile thread: the
// in-process parse walks a model as deep as the compiler does, past the main thread's stack for
// models at the compiler's limits. Without such a thread the work runs here. What the work
// throws is thrown here.
void onCompileSizedStack(const std::function<void()>& task)
{
    // 256 shifted by 20 bits is 268435456 bytes, or 256 MiB.
    constexpr size_t kStackBytes = size_t(256) << 20;
    // An exception that left the thread's function would end the process, so it is caught there,
    // carried over in this pointer and rethrown after the join.
    std::exception_ptr thrown;
    // Holds references to locals of this function, which is sound because the thread is joined
    // before the function returns.
    const std::function<void()> work = [&task, &thrown] {
        try {
            task();
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        // Started only if both the stack size is accepted and the thread is created; otherwise the
        // work runs on the calling thread further down. pthread_create takes a plain function
        // pointer, hence the lambda without captures, which receives the address of `work`.
        started = pthread_attr_setstacksize(&attributes, kStackBytes) == 0 &&
            pthread_create(&thread, &attributes,
                [](void* data) -> void* {
                    (*static_cast<const std::function<void()>*>(data))();
                    return nullptr;
                },
                const_cast<std::function<void()>*>(&work)) == 0;
        pthread_attr_destroy(&attributes);
    }
    // The join also makes everything the task wrote, and `thrown`, visible to this thread before
    // it is read.
    if (started)
        pthread_join(thread, nullptr);
    else
        work();
    if (thrown) std::rethrow_exception(thrown);
}

} // namespace

// Each step needs the results of the one before it: copy, compile the model, read the stored text,
// check it, compile and link the C, load it, fold the defaults. The first step that fails sets
// error_ and returns, so the members of later steps keep their initial state.
ModelLibrary::ModelLibrary(const std::string& sourceFolder, const std::string& entry,
    const std::string& moduleName, const std::string& configLines,
    const std::vector<std::string>& options)
{
    folder_ = makeTempFolder();
    if (folder_.empty()) {
        error_ = "no temporary folder";
        return;
    }
    const fs::path root(folder_);
    const fs::path work = root / "model";
    const fs::path home = root / "home";
    std::error_code ec;
    // The compiler runs in this copy, so its work database is written there and the source folder
    // stays as it was.
    fs::copy(sourceFolder, work, fs::copy_options::recursive, ec);
    if (!ec) fs::copy(VLXC_HOME_DIR, home, fs::copy_options::recursive, ec);
    if (ec) {
        error_ = "copying " + sourceFolder + " and the home failed: " + ec.message();
        return;
    }
    // Appends, creating the file where there is none. The leading newline keeps the first added
    // line from joining an unfinished last line of an existing file.
    if (!configLines.empty()) std::ofstream(work / "ams.cfg", std::ios::app) << "\n" << configLines;

    const char* path = ::getenv("PATH");
    const std::string log = (root / "vlxc.log").string();
    // env -i starts from an empty environment and -C changes into the model's folder, so the run
    // depends on the caller's environment only through PATH, and the entry can be named relative
    // to that folder.
    std::vector<std::string> command = {"env", "-i", "-C", work.string(),
        std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "HOME=" + root.string(),
        "SORVANE_HOME=" + home.string(), VLXC_BINARY, "-N", "-S"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(entry);
    // Output and errors go to one log, which is quoted in the message when the run fails.
    int status = testsupport::runProgram(command, log, log);
    if (status != 0) {
        error_ = "vlxc -N -S " + entry + " exited with " + std::to_string(status) + ":\n" +
            readFile(log);
        return;
    }
    std::string stored = storedText(work, moduleName, structure_, error_);
    if (!error_.empty()) return;
    std::size_t allocsLine = structure_.find("\nallocs ");
    if (allocsLine == std::string::npos) {
        error_ = "the structure of " + moduleName + " has no allocs line";
        return;
    }
    // Skips the 8 characters of the search text, newline and blank included, to reach the first
    // count. The text is cut at the end of that line, so a short line cannot borrow numbers from
    // the next one.
    const std::size_t countsAt = allocsLine + 8;
    std::istringstream counts(
        structure_.substr(countsAt, structure_.find('\n', countsAt) - countsAt));
    for (int& count : allocs_)
        if (!(counts >> count) || count < 0) {
            error_ = "the allocs line of " + moduleName + " does not hold six counts";
            return;
        }
    // cName_ and cText_ must both be set before offsetDisagreement() is called, since
    // enumeration() searches the C text for enums named after cName_.
    cName_ = testsupport::cNameOf(stored);
    // The name becomes part of the registration function's name looked up below, and of the file
    // names.
    if (!testsupport::isCIdentifier(moduleName)) {
        error_ = "module name " + moduleName + " is not a C identifier";
        return;
    }
    cText_ = VLX::moduleCFileText(stored, moduleName);
    // Checked before the C is compiled: a parameter offset that differs between the two texts
    // would still compile, but values would be stored at the wrong place.
    error_ = offsetDisagreement();
    if (!error_.empty()) return;
    const fs::path source = root / (moduleName + ".c");
    const fs::path object = root / (moduleName + ".o");
    const fs::path library = root / ("lib_" + moduleName + ".so");
    // The temporary stream closes at the end of the statement, so the file is complete before gcc
    // reads it.
    std::ofstream(source, std::ios::binary) << cText_;
    const std::string ccLog = (root / "cc.log").string();
    // These diagnostics are made errors so that, for instance, a call to an undeclared function
    // stops the build here whatever the compiler's default for it is.
    std::vector<std::string> compile = {"gcc", "-c", "-g", "-Werror=implicit-function-declaration",
        "-Werror=incompatible-pointer-types", "-Werror=int-conversion", "-Werror=return-type"};
    // Further options for the model's C, one word each (the load benchmark builds with -O3 as
    // the build step does).
    if (const char* extra = ::getenv("VLXC_HOST_CFLAGS")) {
        // Split at white space without regard to quotes, so one option cannot contain a blank.
        std::istringstream words(extra);
        for (std::string word; words >> word;) compile.push_back(word);
    }
    compile.insert(
        compile.end(), {"-I", (home / "include").string(), source.string(), "-o", object.string()});
    status = testsupport::runProgram(compile, ccLog, ccLog);
    if (status != 0) {
        error_ = "the C file of " + moduleName + " does not compile:\n" + readFile(ccLog);
        return;
    }
    std::vector<std::string> link = {"gcc", "-shared", "-o", library.string(), object.string()};
    // The archives follow the object because the linker takes from an archive what the inputs
    // before it still need; -lm comes after them for the same reason. An archive that the home
    // does not have is left out.
    for (const char* name : {"libvlx_dsl.a", "libvlx_utils.a"})
        if (fs::exists(home / "lib.mingw64" / name))
            link.push_back((home / "lib.mingw64" / name).string());
    link.push_back("-lm");
    // Further options for the link, one word each (--coverage with the same in the C options
    // gives the model's line counts).
    if (const char* extra = ::getenv("VLXC_HOST_LDFLAGS")) {
        std::istringstream words(extra);
        for (std::string word; words >> word;) link.push_back(word);
    }
    const std::string linkLog = (root / "link.log").string();
    if (testsupport::runProgram(link, linkLog, linkLog) != 0) {
        error_ = "the model library of " + moduleName + " does not link:\n" + readFile(linkLog);
        return;
    }
    // RTLD_NOW resolves every symbol at once, so a missing runtime function is reported here and
    // not in the middle of an evaluation. RTLD_LOCAL keeps this model's symbols from serving
    // libraries loaded later, which matters when one process loads several models.
    handle_ = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = std::string("dlopen: ") + ::dlerror();
        return;
    }
    const std::string entryName = "registerCallbacks_" + moduleName;
    register_ =
        reinterpret_cast<void (*)(VLX_ModuleDescriptor*)>(::dlsym(handle_, entryName.c_str()));
    if (!register_) {
        error_ = "the library has no " + entryName;
        return;
    }
    // Comes last and can still set error_, so a library that is loaded and has its registration
    // function may nevertheless carry an error.
    onCompileSizedStack([&] { defaults_ = foldDefaults(work, entry, moduleName, error_); });
}

ModelLibrary::~ModelLibrary()
{
    // The library stays mapped: instances of the runtime keep pointers into it until exit.
    std::error_code ec;
    // The variable counts by being set, even to an empty value. Removing the files does not
    // disturb the mapped library.
    if (!folder_.empty() && ::getenv("VLXC_HOST_KEEP") == nullptr) fs::remove_all(folder_, ec);
}

// Null both when the library was not loaded and when it has no such symbol.
void* ModelLibrary::symbol(const std::string& name) const
{
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

// Compares the parameter offsets of the structure text with the enumerators of the C text, in both
// directions, and returns the first disagreement as a message, or an empty string when there is
// none.
std::string ModelLibrary::offsetDisagreement() const
{
    const struct {
        const char* typeWord;
        const char* prefix;
    } kinds[] = {{"VLX_REAL_PARAM_TYPE", "_RealParam_"}, {"VLX_INT_PARAM_TYPE", "_IntParam_"},
        {"VLX_STRING_PARAM_TYPE", "_StringParam_"},
        {"VLX_ARRAY_OF_REAL_PARAM_TYPE", "_RealArrayParam_"},
        {"VLX_ARRAY_OF_INT_PARAM_TYPE", "_IntArrayParam_"}};
    // An enum that is absent or empty leaves no entry for its type word; the lookups below allow
    // for that.
    std::map<std::string, std::map<std::string, int>> enumerated; // by type word, then key
    for (const auto& kind : kinds)
        for (const EnumEntry& entry : enumeration(kind.prefix))
            enumerated[kind.typeWord][entry.key] = entry.value;
    const std::size_t at = structure_.find("\nparams ");
    if (at == std::string::npos) return "the structure text has no params section";
    std::istringstream lines(structure_.substr(at + 1));
    std::string line;
    std::getline(lines, line);
    // The line starts with "params " and its 7 characters are skipped to read the count.
    const int count = std::atoi(line.c_str() + 7);
    std::map<std::string, std::size_t> listed;
    for (int i = 0; i < count && std::getline(lines, line); ++i) {
        std::istringstream words(line);
        std::string seq, position, name, typeWord;
        int offset = -1;
        if (!(words >> seq >> position >> name >> typeWord >> offset))
            return "the structure text's params line '" + line + "' is not readable";
        // Counted per type, so that the loop at the end can find enumerators which no line
        // mentions.
        ++listed[typeWord];
        auto type = enumerated.find(typeWord);
        // For an unknown type word this iterator is only a placeholder; the test below looks at
        // `type` first and so does not compare it.
        auto found = type == enumerated.end() ? std::map<std::string, int>::const_iterator()
                                              : type->second.find(name);
        if (type == enumerated.end() || found == type->second.end())
            return "the structure text places parameter " + name + " at offset " +
                std::to_string(offset) + ", and the C text has no enumerator for it";
        if (found->second != offset)
            return "the structure text places parameter " + name + " at offset " +
                std::to_string(offset) + ", the C text at " + std::to_string(found->second);
    }
    // Every listed parameter has an enumerator by now, so a differing count means the C text has
    // one too many or a line is listed twice. A type with no lines at all counts as 0 here.
    for (const auto& [typeWord, keys] : enumerated)
        if (keys.size() != listed[typeWord])
            return "the C text enumerates " + std::to_string(keys.size()) + " parameters of " +
                typeWord + ", the structure text lists " + std::to_string(listed[typeWord]);
    return std::string();
}

std::vector<EnumEntry> ModelLibrary::enumeration(
    const std::string& prefix, const std::string& section) const
{
    std::vector<EnumEntry> entries;
    const std::string head = "enum " + prefix + cName_ + "_E {";
    std::size_t at = cText_.find(head);
    // A missing enum is not an error here; it gives an empty list.
    if (at == std::string::npos) return entries;
    std::size_t end = cText_.find("};", at);
    std::istringstream lines(cText_.substr(at + head.size(), end - at - head.size()));
    bool inSection = section.empty();
    // Starts at -1 so that a first entry without a value gets 0, as in C.
    int last = -1;
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t comment = line.find("/*");
        std::string code = line.substr(0, comment);
        // On a blank line no such character is found and the whole text is erased, which leaves it
        // empty for the test below.
        code.erase(0, code.find_first_not_of(" \t"));
        std::string words;
        if (comment != std::string::npos) {
            std::size_t close = line.find("*/", comment);
            words =
                line.substr(comment + 2, close == std::string::npos ? close : close - comment - 2);
        }
        if (code.empty()) {
            // A section comment ("/* Internal nodes */").
            if (!words.empty() && !section.empty()) inSection = words == " " + section + " ";
            continue;
        }
        // Skipped before the value is worked out, so a count entry neither appears in the list nor
        // changes the running value.
        if (code.compare(0, 5, "_CNT_") == 0) continue;
        // An entry without a value follows the one before it.
        std::size_t equals = code.find('=');
        // Worked out before the section test, so an entry without a value is numbered correctly
        // even when its predecessor lies in another section. atoi stops at the comma after the
        // number.
        last = equals == std::string::npos ? last + 1 : std::atoi(code.c_str() + equals + 1);
        if (!inSection) continue;
        std::istringstream split(words);
        std::string word, key;
        while (split >> word) key = word;
        entries.push_back({last, key});
    }
    return entries;
}

} // namespace hosttest
