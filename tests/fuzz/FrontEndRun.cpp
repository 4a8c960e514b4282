// One run of the compiler's front end over a source text, in process (see FrontEndRun.h).
#include "FrontEndRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/run/RunDriver.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"

namespace {

namespace fs = std::filesystem;

// The host callbacks are plain function pointers: the messages of the current run go here.
std::string& runMessages()
{
    static std::string messages;
    return messages;
}

void collectMessage(const std::string& text)
{
    runMessages() += text;
}

const char kInputName[] = "input.va";

// A session over the one input file, with the given options before it, as the command line
// would build it. Null when the configuration could not be read.
std::unique_ptr<Session> openSession(const std::string& home, std::vector<std::string> words,
    const HostCallbacks* callbacks, bool openDatabase)
{
    words.insert(words.begin(), "vlxc");
    words.push_back(kInputName);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    int argc = static_cast<int>(argv.size());
    std::unique_ptr<Session> session =
        createSession(argc, argv.data(), home, home + "/config;.", callbacks, false, openDatabase);
    if (!session) return nullptr;
    if (!session->options().parse(argc, argv.data())) return nullptr;
    if (!session->prepare()) return nullptr;
    return session;
}

} // namespace

FrontEndRun::FrontEndRun()
{
    std::string pattern = (fs::temp_directory_path() / "vlxc-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        std::perror("vlxc-fuzz: mkdtemp");
        std::abort();
    }
    directory_ = buffer.data();
    home_ = directory_ + "/home";
    fs::create_directories(home_ + "/config");
    // The standard headers of the installation home, so that inputs including them (as nearly
    // every model does) get past the include to the parser.
    const fs::path headers = home_ + "/verilogams/include";
    fs::create_directories(headers);
    std::error_code failure;
    fs::copy(VLXC_STANDARD_HEADERS_DIR, headers,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    if (failure || !fs::exists(headers / "disciplines.vams")) {
        std::fprintf(stderr, "vlxc-fuzz: cannot copy the standard headers of %s: %s\n",
            VLXC_STANDARD_HEADERS_DIR, failure.message().c_str());
        std::abort();
    }
    fs::current_path(directory_);
}

FrontEndRun::~FrontEndRun()
{
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

std::string FrontEndRun::run(const std::string& text)
{
    runMessages().clear();
    // The scanner changes into the directory of the file it reads; start each run from ours.
    fs::current_path(directory_);
    const std::string source = directory_ + "/" + kInputName;
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    preprocessPass(source);
    compilePasses(source);
    return runMessages();
}

void FrontEndRun::preprocessPass(const std::string& /*source*/)
{
    HostCallbacks callbacks;
    callbacks.message = &collectMessage;
    std::unique_ptr<Session> session = openSession(home_, {"-N", "-E"}, &callbacks, false);
    if (!session) return;
    std::ostringstream out;
    try {
        for (auto& unit : session->createUnits()) {
            if (!unit->preprocess(out)) break;
        }
    } catch (const VLX::CompilerError& error) {
        collectMessage(error.what());
    } catch (const RunEnded&) {
        // A compile error already reported through the session.
    }
}

void FrontEndRun::compilePasses(const std::string& /*source*/)
{
    HostCallbacks callbacks;
    callbacks.message = &collectMessage;
    std::unique_ptr<Session> session = openSession(home_, {"-N", "-S"}, &callbacks, true);
    if (!session) return;
    // The compile of -S as the run driver makes it: hash, parse, check, write the C, and store
    // the modules in the work database of the private directory (each run replaces the file's
    // rows). Compile errors are reported through the messages.
    std::vector<std::unique_ptr<CompilationUnit>> units = session->createUnits();
    session->compileAll(units);
}
