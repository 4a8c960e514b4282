// The run driver: session creation from the configuration, the command line, and the one run
// mode of the run, in the fixed order protect / preprocess / hash listing / compile.
#include "driver/run/RunDriver.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "config/AmsConfig.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/FailureText.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/Session.h"
#include "driver/ground/VersionInfo.h"
#include "describe/ModuleDescriptions.h"
#include "platform/RunStack.h"
#include "workdb/CppSQLite3Exception.h"

namespace {

std::string prescan(int argc, const char* const* argv, const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) return i + 1 < argc ? argv[i + 1] : std::string();
    }
    return std::string();
}

} // namespace

std::string prescanAmsWork(int argc, const char* const* argv)
{
    return prescan(argc, argv, "-amswork");
}

std::string prescanSession(int argc, const char* const* argv)
{
    return prescan(argc, argv, "-session");
}

std::unique_ptr<Session> createSession(int argc, const char* const* argv, const std::string& home,
    const std::string& searchPath, const HostCallbacks* callbacks, bool disableAms,
    bool openDatabase)
{
    std::string sessionName = prescanSession(argc, argv);
    std::string workDir = prescanAmsWork(argc, argv);
    auto record = std::make_unique<AmsConfig>();
    // A configuration that cannot be read at all (a file that cannot be opened, a reference
    // that refers back to itself) has been reported by the reader, on the run's console; the
    // run stops there.
    if (!readConfiguration(
            workDir, sessionName, searchPath.c_str(), {}, std::string(), *record, false, Console()))
        return nullptr;
    auto session =
        std::make_unique<Session>(std::move(record), home, callbacks, false, openDatabase);
    const AmsConfig& config = session->config();
    CompilerOptions& options = session->options();
    options.setNewPreprocessor(config.newPreprocessor);
    options.settings().fromConfiguration(config);
    if (options.settings().minimizeMemory()) options.settings().setInvarianceOptimization(false);
    if (config.disableAms != 0 || disableAms) options.settings().setAmsEnabled(false);
    session->setModuleDescriber(&VLX::moduleDescriptions());
    return session;
}

namespace {

int runOnThisThread(int argc, const char* const* argv, const HostCallbacks* callbacks,
    const std::string& programPath, const std::string& home, const std::string& searchPath,
    bool disableAms, bool endsProcess)
{
    // The run's console texts go to the standard streams, from this thread only; the failures
    // of a run that has no session yet are reported there.
    ConsoleRedirect redirect(StandardStreams::instance());
    const Console console;
    int status = 1;
    std::unique_ptr<Session> session;
    try {
        session = createSession(argc, argv, home, searchPath, callbacks, disableAms, true);
        if (!session) return 1;
        session->setEndsProcess(endsProcess);
        CompilerOptions& options = session->options();
        const std::string& banner = versionInfo().banner;

        if (!options.parse(argc, argv) || (options.inputFiles().empty() && !options.distribute())) {
            session->sendMessage(banner);
            session->sendMessage(usageText(programPath));
            return status;
        }

        session->workDatabase().setSecured(options.encryptWorkDatabase() && options.distribute());
        session->prepare();
        std::vector<std::unique_ptr<CompilationUnit>> units = session->createUnits();
        bool bannerShown = false;
        // Set only when the protect-sources mode really ran: without input files no mode runs,
        // and -distribute still strips the database.
        bool sourcesProtected = false;
        if (!units.empty()) {
            if (!options.noBanner() && !options.simulatorMode()) {
                session->sendMessage(banner);
                bannerShown = true;
            }
            status = 0;
            if (options.encryptSources()) {
                status = session->protectAll(units);
                sourcesProtected = true;
            } else if (options.preprocessOnly()) {
                status = session->preprocessAll(units, options.tFlag());
            } else if (options.hashListing()) {
                std::vector<std::string> hashes;
                status = session->hashAll(units, hashes);
                std::string listing;
                for (const std::string& hash : hashes) listing += "Hash Code : " + hash + "\n";
                session->console().toOutput(listing, true);
            } else {
                status = session->compileAll(units);
            }
            units.clear();
        }

        if (options.distribute() && !sourcesProtected) {
            if (!bannerShown && !options.noBanner() && !options.simulatorMode())
                session->sendMessage(banner);
            session->sendMessage(VLX_MSG(MakingDatabaseReadyDistribution));
            session->workDatabase().stripForDistribution();
        }
        // The work database could not be opened (its error is on standard error): whatever
        // the mode did without it, the run did not succeed.
        if (session->workDatabase().openFailed()) status = 1;
    } catch (const WorkDatabaseFatalError& error) {
        // The work database can no longer record the run: the run ends here.
        if (session)
            session->workDatabase().reportFailure(error.errorCode(), error.errorMessage().c_str());
        else
            console.toError(std::string(error.what()) + "\n", true);
        status = 1;
    } catch (const CppSQLite3Exception& error) {
        if (session)
            session->workDatabase().reportFailure(error);
        else
            console.databaseError(error.errorCode(), error.errorMessage(), false);
        status = 1;
    } catch (const std::exception& error) {
        // Library failures outside the modes (database, file system) end the run here.
        std::string text = "Error: " + failureText(error) + "\n";
        if (session)
            session->sendMessage(text);
        else
            console.toOutput(text, false);
        status = 1;
    } catch (const RunEnded& ended) {
        status = ended.status;
    }
    return status;
}

// The passes walk expressions and statements recursively, as deep as they nest and chain; the
// nesting and chain limits (kMaxNestingDepth and kMaxChainLength of GenericExpr and
// StatementRep) bound that depth, and the run gets a stack of its own that holds the deepest
// walk at those limits. The deepest walks measured in the optimised build: about 1.1 KB a level
// of nested statements, 1.8 KB a conditional of an else-if chain, 2.4 KB a level of nested
// operators and 0.3 KB a term of a flat sum or product; under 300 MB at the limits together.
// The pages are reserved, not used: a shallow model touches only the top of them.
constexpr size_t kRunStackBytes = VLX::RunStack::kFullBytes;
// Where the address space has no room for that stack (a low ulimit -v), the run's stack takes a
// quarter of the address space, so that the heap keeps the rest; smaller stacks are tried down
// to kLeastRunStackBytes, and the limits shrink with the stack the run gets.
constexpr size_t kAddressSpaceShare = 4;
constexpr size_t kLeastRunStackBytes = size_t(1) << 20;
// What a run takes of its stack besides the nesting walks (the parser, the database, the build
// step's process handling), kept out of the room the walks get.
constexpr size_t kRunBaseStackBytes = size_t(256) << 10;

// The stack to try after the one of the given bytes could not be had.
size_t nextRunStackBytes(size_t bytes)
{
    if (bytes < kRunStackBytes) return bytes / 2;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kRunStackBytes / 2;
    return std::min<size_t>(kRunStackBytes / 2, limit.rlim_cur / kAddressSpaceShare);
}

// The room the nesting walks get on a stack of the given bytes below the run's start.
size_t walkRoom(size_t stackBytes)
{
    if (stackBytes >= kRunStackBytes) return kRunStackBytes;
    return stackBytes > kRunBaseStackBytes ? stackBytes - kRunBaseStackBytes : 0;
}

struct ThreadedRun {
    int argc;
    const char* const* argv;
    const HostCallbacks* callbacks;
    const std::string& programPath;
    const std::string& home;
    const std::string& searchPath;
    bool disableAms;
    bool endsProcess;
    int status = 1;
    std::exception_ptr failure;
    size_t stackBytes = 0;
};

void* runThreaded(void* data)
{
    auto* run = static_cast<ThreadedRun*>(data);
    VLX::RunStack::setRoom(walkRoom(run->stackBytes));
    try {
        run->status = runOnThisThread(run->argc, run->argv, run->callbacks, run->programPath,
            run->home, run->searchPath, run->disableAms, run->endsProcess);
    } catch (...) {
        run->failure = std::current_exception();
    }
    return nullptr;
}

} // namespace

int runCompiler(int argc, const char* const* argv, const HostCallbacks* callbacks,
    const std::string& programPath, const std::string& home, const std::string& searchPath,
    bool disableAms, bool endsProcess)
{
    ThreadedRun run {
        argc, argv, callbacks, programPath, home, searchPath, disableAms, endsProcess, 1, nullptr};
    pthread_t thread;
    bool started = false;
    for (size_t bytes = kRunStackBytes; !started && bytes >= kLeastRunStackBytes;
         bytes = nextRunStackBytes(bytes)) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) break;
        run.stackBytes = bytes;
        started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
            pthread_create(&thread, &attributes, runThreaded, &run) == 0;
        pthread_attr_destroy(&attributes);
    }
    // Where the address space is too tight even for the smallest stack, the run stays on the
    // caller's stack, and its limits are those that the rest of that stack holds.
    if (!started) {
        VLX::RunStack::setRoom(walkRoom(VLX::RunStack::roomBelowHere()));
        return runOnThisThread(
            argc, argv, callbacks, programPath, home, searchPath, disableAms, endsProcess);
    }
    pthread_join(thread, nullptr);
    if (run.failure) std::rethrow_exception(run.failure);
    return run.status;
}
