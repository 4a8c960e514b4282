// The platform compile of the model library: each selected module's C file is written from its
// stored C text and compiled (or its cached object taken), and all objects are linked into the
// work area's shared library.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <sched.h>
#include <sys/stat.h>

#include "driver/ground/Diagnostics.h"
#include "driver/ground/FailureText.h"
#include "driver/ground/MessageCatalogue.h"
#include "modellib/CompilerCommand.h"
#include "modellib/LinkerCommand.h"
#include "modellib/ModuleDatabase.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/SharedObjectCheck.h"
#include "modellib/ToolServices.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

namespace fs = std::filesystem;

namespace VLX {

namespace {

const char* const kDatabaseFailure = VLX_MSG(FailedOpenDesignDatabase);

// How often the build says that a module's compile still runs.
constexpr std::chrono::seconds kStillCompilingInterval(30);

std::string progressName(const ModuleDescriptor& descriptor)
{
    std::string text = "    [" + std::to_string(descriptor.moduleId) + "] ";
    if (descriptor.label) text += *descriptor.label + ".";
    return text + descriptor.name;
}

// A module name that names a file directly inside the custom-C directory.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
        name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string directoryFailure(
    const char* what, const fs::path& directory, const std::error_code& failure)
{
    return std::string("During Verilog-AMS analog block compilation, failed to create ") + what +
        ": \n    " + quotedPath(directory.string()) + "\n    error: " + failure.message() + "\n";
}

bool isDirectory(const fs::path& path)
{
    std::error_code failure;
    return fs::is_directory(path, failure);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

bool platformPathExists(const fs::path& path)
{
    std::error_code failure;
    return fs::exists(fs::symlink_status(path, failure));
}

// Removes the scratch directory of a compile outside developer mode, also when the compile
// raised an exception.
class ScratchDirectory {
public:
    ScratchDirectory(fs::path path, bool keep) : path_(std::move(path)), keep_(keep) { }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        if (keep_) return;
        std::error_code failure;
        fs::remove_all(path_, failure);
    }

    // The directory stays; the caller has taken it over.
    void release() { keep_ = true; }

private:
    fs::path path_;
    bool keep_;
};

// Removes what killed runs of this host left in the platform directory: scratch directories
// and partial link outputs named by a run's unique name. A run that is still going keeps its
// own.
void removeLeftoversOfEndedRuns(const fs::path& platform)
{
    std::error_code failure;
    if (!isDirectory(platform)) return;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator entry(platform, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        struct stat info;
        if (::lstat(entry->path().c_str(), &info) != 0) continue;
        if (isLeftoverOfEndedRun(entry->path().filename().string(), info.st_mtime))
            leftovers.push_back(entry->path());
    }
    for (const fs::path& leftover : leftovers) fs::remove_all(leftover, failure);
}

// What one module's part of a build sends, kept in order until the modules before it have sent
// theirs: the texts for the build's callback and the console texts of the module's start (on
// the build's thread, redirected) and of its compile (handed to the compile).
class ModuleMessages : public ConsoleSink {
public:
    void toOutput(const std::string& text, bool flush) override
    {
        add(Kind::output, text, flush);
    }
    void toError(const std::string& text, bool flushOutputFirst) override
    {
        add(Kind::error, text, flushOutputFirst);
    }
    void toCallback(const std::string& text) { add(Kind::callback, text, false); }
    // Called after each text is added, on the thread that added it.
    void setNotice(std::function<void()> notice) { notice_ = std::move(notice); }
    MessageCallback callback()
    {
        return [this](const std::string& text) { toCallback(text); };
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.clear();
    }

    // Sends the texts where they would have gone at once.
    void send(const MessageCallback& callback, const Console& console)
    {
        std::vector<Text> texts;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            texts.swap(texts_);
        }
        for (const Text& text : texts) {
            switch (text.kind) {
            case Kind::callback: callback(text.text); break;
            case Kind::output: console.toOutput(text.text, text.flag); break;
            case Kind::error: console.toError(text.text, text.flag); break;
            }
        }
    }

private:
    enum class Kind { callback, output, error };
    struct Text {
        Kind kind;
        std::string text;
        bool flag;
    };

    void add(Kind kind, const std::string& text, bool flag)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(Text {kind, text, flag});
        }
        if (notice_) notice_();
    }

    std::function<void()> notice_;
    std::mutex mutex_;
    std::vector<Text> texts_;
};

} // namespace

// A module's compile between its start on the build's thread and its tool run, which may run on
// another thread: everything the run needs, copied, so that it reads nothing of the library.
struct ModuleCompile {
    MessageCallback callback;
    ToolChainSettings settings;
    fs::path platform;
    std::string fileName;
    fs::path cFile;
    fs::path objectFile;
    bool keepObjectInPlace = false; // custom C code
    fs::path scratch; // removed with its content when the compile ends; empty: none

    ModuleCompile() = default;
    ModuleCompile(const ModuleCompile&) = delete;
    ModuleCompile& operator=(const ModuleCompile&) = delete;
    ~ModuleCompile() { removeScratch(); }

    void removeScratch()
    {
        if (scratch.empty()) return;
        std::error_code failure;
        fs::remove_all(scratch, failure);
        scratch.clear();
    }
};

namespace {

// The tool run of a started compile and the moves of its object and log into the platform
// directory; the scratch directory goes afterwards. File-system failures raise. The reports go
// to the console given: on a worker, the sink of its module's texts.
bool runModuleCompile(
    ModuleCompile& compile, std::string& object, std::string& error, const Console& console)
{
    CompilerCommand command(compile.callback, compile.settings);
    command.setConsole(console);
    command.setKeptLogPath((compile.platform / (compile.fileName + ".log")).string());
    std::string logPath;
    bool compiled = false;
    std::string startFailure;
    bool raised = false;
    try {
        compiled = command.compile(compile.cFile.string(), compile.objectFile.string(), logPath,
            compile.settings.messages);
    } catch (const std::exception& exception) {
        startFailure = failureText(exception);
        raised = true;
    }
    if (compiled) {
        if (compile.keepObjectInPlace) {
            object = compile.objectFile.string();
        } else {
            fs::path cached = compile.platform / (compile.fileName + ".o");
            // A compiled object replaces an older file of its name.
            fs::rename(compile.objectFile, cached);
            object = cached.string();
        }
    } else if (!compile.keepObjectInPlace) {
        std::error_code failure;
        fs::remove(compile.objectFile, failure); // what a failed compile left, if anything
    }
    if (!logPath.empty() && platformPathExists(logPath))
        fs::rename(logPath, compile.platform / (compile.fileName + ".log"));
    compile.removeScratch();
    if (raised) {
        error = startFailure;
        return false;
    }
    return compiled;
}

// The worker threads of one build's compiles, at most one per core the process may use. Each
// module has a slot in list order; a slot is done when its module's part of the build has ended,
// on a worker or on the build's thread. Once a module has failed, the compiles queued for
// modules after it are not run: the build reports nothing after the failure.
class CompilePool {
public:
    using Work = std::function<bool(std::size_t)>;

    CompilePool(std::size_t slots, Work work)
        : work_(std::move(work)), done_(slots, false), limit_(workerLimit())
    {
    }
    CompilePool(const CompilePool&) = delete;
    CompilePool& operator=(const CompilePool&) = delete;
    ~CompilePool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void queue(std::size_t slot)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back(slot);
            if (idle_ < queued_.size() && workers_.size() < limit_) startWorker();
        }
        changed_.notify_all();
    }

    // A slot that ended on the build's thread.
    void finish(std::size_t slot, bool ok)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            end(slot, ok);
        }
        changed_.notify_all();
    }

    bool done(std::size_t slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_[slot];
    }

    void wait(std::size_t slot)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return done_[slot]; });
    }

    // A module has a new text: the build's thread waiting in waitForNews wakes.
    void news()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++news_;
        }
        changed_.notify_all();
    }
    std::size_t newsCount()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return news_;
    }
    // Waits until the slot is done or a text has come since the count was seen, at most until
    // the deadline.
    void waitForNews(
        std::size_t slot, std::size_t seen, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return done_[slot] || news_ != seen; });
    }

    // True when a module before the slot, or the slot's own, has failed.
    bool failedUpTo(std::size_t slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return firstFailure_ <= slot;
    }

private:
    // The cores this process may run on (its affinity mask, as taskset and container limits
    // set it), not all the cores of the machine.
    static std::size_t workerLimit()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            int cores = CPU_COUNT(&allowed);
            if (cores > 0) return static_cast<std::size_t>(cores);
        }
        unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? cores : 1;
    }

    void end(std::size_t slot, bool ok)
    {
        done_[slot] = true;
        if (!ok) firstFailure_ = std::min(firstFailure_, slot);
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            changed_.wait(lock, [this] { return closed_ || !queued_.empty(); });
            --idle_;
            if (queued_.empty()) return;
            std::size_t slot = queued_.front();
            queued_.pop_front();
            bool ok = false;
            if (firstFailure_ > slot) {
                lock.unlock();
                ok = work_(slot);
                lock.lock();
            }
            end(slot, ok);
            changed_.notify_all();
        }
    }

    Work work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::size_t> queued_;
    std::vector<bool> done_;
    std::size_t firstFailure_ = static_cast<std::size_t>(-1);
    std::size_t limit_;
    std::size_t idle_ = 0;
    std::size_t news_ = 0;
    bool closed_ = false;
    // Under the mutex. A thread the system refuses leaves the queue to the workers there are;
    // without any, the build cannot go on and says why in the system's words.
    void startWorker()
    {
        try {
            workers_.emplace_back([this] { serve(); });
        } catch (const std::system_error& failure) {
            if (!workers_.empty()) return;
            throw std::runtime_error("The build could not start a thread for its compiles (" +
                failure.code().message() + ").");
        }
    }

    std::vector<std::thread> workers_;
};

} // namespace

bool ModuleDatabase::platformCompile(
    const std::vector<ModuleDescriptor*>& selected, MessageCallback callback, std::string& error)
{
    // A failed build leaves the library of the last build that succeeded where it is, whatever
    // objects it has replaced or lost on the way: the library is linked whole and loads without
    // them, and the next build compiles what it lacks and links again.
    try {
        removeLeftoversOfEndedRuns(platformDirectory());
        if (!selected.empty()) callback(VLX_MSG(AnalogModulePlatformCompile));
        std::vector<std::string> objects;
        if (!compileModules(selected, callback, objects, error)) return false;
        if (objects.empty()) {
            // Without modules to build, a library of an earlier design must not stay to be
            // loaded in its place.
            if (!hashedNames_) {
                std::string library = libraryFileName();
                if (platformPathExists(library)) {
                    std::error_code failure;
                    fs::remove(library, failure);
                    if (failure) {
                        error = "Failed to remove the analog module design library of an "
                                "earlier build: " +
                            quotedPath(library) + "\n    error: " + failure.message();
                        return false;
                    }
                    callback(VLX_MSG(AnalogModuleDesignLibrary));
                }
            }
            return true;
        }

        std::vector<std::string> entries;
        if (!checkObjects(selected, objects, entries)) return false;

        if (hashedNames_) {
            std::sort(objects.begin(), objects.end());
            std::string joinedPaths;
            for (const std::string& object : objects) joinedPaths += object;
            libraryTag_ = md5Hex(joinedPaths);
        }
        std::string library = libraryFileName();
        // A forced link replaces the library only once it has succeeded.
        bool exists = platformPathExists(library);
        if (exists) {
            callback(std::string("    Analog module design library exists, no link required.") +
                (forceBuild_ ? " ( -- forced link -- )\n" : "\n"));
        } else {
            callback(VLX_MSG(LinkingAnalogModuleDesign));
        }
        if (!exists || forceBuild_) {
            LinkerCommand command(callback, toolSettings_);
            command.setConsole(console_);
            command.requireExports(std::move(entries));
            bool linked = command.link(library, objects, toolSettings_.messages);
            callback("\n");
            if (!linked) return false;
        }
        return true;
    } catch (const CppSQLite3Exception& exception) {
        error = databaseFailure(exception);
    } catch (const std::exception& exception) {
        error = failureText(exception);
    }
    return false;
}

namespace {

// One module's part of a build: its texts, how it ended and its object.
struct ModuleJob {
    ModuleMessages messages;
    ModuleCompile compile;
    bool ok = false;
    std::string error;
    std::string object;
    // When its compile was queued.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace

bool ModuleDatabase::compileModules(const std::vector<ModuleDescriptor*>& selected,
    const MessageCallback& callback, std::vector<std::string>& objects, std::string& error)
{
    // Each module is checked and its C file written on this thread, in list order, as the
    // work database is used here only; its compile goes to a worker. Its texts wait in its job
    // until every module before it has sent its own, and are then sent by this thread as they
    // come, so the callback and the console get what one compile after the other would send
    // them. A module that fails ends the build with its texts and its error text; nothing of
    // the modules after it is sent.
    std::vector<ModuleJob> jobs(selected.size());
    for (ModuleJob& job : jobs) job.error = error;
    CompilePool pool(jobs.size(), [&jobs](std::size_t slot) {
        ModuleJob& job = jobs[slot];
        try {
            job.ok = runModuleCompile(job.compile, job.object, job.error, Console(job.messages));
        } catch (const std::exception& exception) {
            job.error = failureText(exception);
            job.ok = false;
        }
        return job.ok;
    });
    for (ModuleJob& job : jobs) job.messages.setNotice([&pool] { pool.news(); });
    // The module files and custom C files of the modules started so far, with their slots.
    std::map<std::string, std::size_t> files;
    // Sends the texts of the first module not yet done and of the done ones before it; with
    // wait, until every module is done or one has failed. While a module's compile runs on, a
    // line every kStillCompilingInterval says so, so that a long build shows it is alive.
    std::size_t sent = 0;
    auto sendDone = [&](bool wait) {
        for (; sent < jobs.size(); ++sent) {
            ModuleJob& job = jobs[sent];
            auto deadline = job.started + kStillCompilingInterval;
            for (;;) {
                std::size_t seen = pool.newsCount();
                // Done is read first: every text of a done module is there to be sent.
                bool done = pool.done(sent);
                job.messages.send(callback, console_);
                if (done) break;
                if (!wait) return true;
                // The compile's texts may come more often than the deadline: the clock, not the
                // wait's answer, says when it has passed.
                pool.waitForNews(sent, seen, deadline);
                const auto now = std::chrono::steady_clock::now();
                if (now >= deadline && !pool.done(sent)) {
                    const auto waited =
                        std::chrono::duration_cast<std::chrono::seconds>(now - job.started);
                    callback(progressName(*selected[sent]) + ": compiling, " +
                        std::to_string(waited.count()) + " s so far\n");
                    while (deadline <= now) deadline += kStillCompilingInterval;
                }
            }
            if (!job.ok) {
                error = job.error;
                return false;
            }
            objects.push_back(job.object);
        }
        return true;
    };

    std::string scratchBase = uniqueName();
    for (std::size_t slot = 0; slot < selected.size(); ++slot) {
        if (pool.failedUpTo(slot)) break;
        const ModuleDescriptor& descriptor = *selected[slot];
        ModuleJob& job = jobs[slot];
        std::size_t busyWith = slot;
        // The files of a module are written by one compile at a time: a module whose files an
        // earlier module of this build still compiles is handled once that compile has ended.
        auto filesFree = [&](const std::string& fileName, const std::string& customC) {
            std::vector<std::string> keys {"module " + fileName};
            if (!customC.empty()) keys.push_back("custom " + customC);
            for (const std::string& key : keys) {
                auto found = files.find(key);
                if (found != files.end() && !pool.done(found->second)) {
                    busyWith = found->second;
                    return false;
                }
            }
            for (const std::string& key : keys) files[key] = slot;
            return true;
        };
        CompileStart start = CompileStart::failed;
        for (;;) {
            job.messages.clear();
            ConsoleRedirect redirect(job.messages);
            try {
                start = startModule(descriptor, scratchBase + "." + std::to_string(slot),
                    job.messages.callback(), filesFree, job.compile, job.object, job.error);
            } catch (const CppSQLite3Exception& exception) {
                job.error = databaseFailure(exception);
                start = CompileStart::failed;
            } catch (const std::exception& exception) {
                job.error = failureText(exception);
                start = CompileStart::failed;
            }
            if (start != CompileStart::busy) break;
            pool.wait(busyWith);
            if (pool.failedUpTo(slot)) break;
        }
        if (start == CompileStart::busy) break;
        if (start == CompileStart::ready) {
            job.started = std::chrono::steady_clock::now();
            pool.queue(slot);
        } else {
            job.ok = start == CompileStart::taken;
            pool.finish(slot, job.ok);
        }
        if (!sendDone(false)) return false;
    }
    return sendDone(true);
}

bool ModuleDatabase::checkObjects(const std::vector<ModuleDescriptor*>& selected,
    const std::vector<std::string>& objects, std::vector<std::string>& entries)
{
    // One object for each module, in the order of the modules.
    if (objects.size() != selected.size())
        throw std::logic_error("Internal error: the build has " + std::to_string(objects.size()) +
            " objects for " + std::to_string(selected.size()) + " modules.");
    WorkDatabase database(databasePath() + "/" + databaseFile_, console_);
    if (!database.openCompiledDatabase()) {
        console_.reportError(kDatabaseFailure);
        return false;
    }
    fs::path platform = platformDirectory();
    for (std::size_t at = 0; at < selected.size(); ++at) {
        std::string fileName = moduleFileName(database, *selected[at]);
        entries.push_back("registerCallbacks_" + fileName);
        // The objects of the other chain are not read here.
        if (toolSettings_.toolChain == ToolChainMsvc) continue;
        std::string problem = checkRelocatableObject(objects[at], entries.back());
        if (problem.empty()) continue;
        console_.reportError("The object file : " + objects[at] + "\nof the module '" +
            selected[at]->name + "' cannot go into the library (" + problem +
            "); the library is not replaced.\nCheck the compiler (CML_TOOLS_DIR, PATH) and " +
            "its log : " + (platform / (fileName + ".log")).string());
        // An object of the platform directory is no cache to take again.
        if (fs::path(objects[at]).parent_path() == platform) {
            std::error_code failure;
            fs::remove(objects[at], failure);
        }
        return false;
    }
    return true;
}

bool ModuleDatabase::removeUnnamedObjects(
    const std::vector<const ModuleDescriptor*>& stored, std::string& error)
{
    try {
        fs::path platform = platformDirectory();
        if (!isDirectory(platform)) return true;
        WorkDatabase database(databasePath() + "/" + databaseFile_, console_);
        if (!database.openCompiledDatabase()) {
            error = kDatabaseFailure;
            return false;
        }
        std::set<std::string> named;
        for (const ModuleDescriptor* descriptor : stored)
            if (descriptor) named.insert(moduleFileName(database, *descriptor));
        std::vector<fs::path> unnamed;
        for (const fs::directory_entry& entry : fs::directory_iterator(platform)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".o" || !isRegularFile(path)) continue;
            if (!named.count(path.stem().string())) unnamed.push_back(path);
        }
        for (const fs::path& object : unnamed) {
            std::error_code ignored;
            fs::remove(object, ignored);
            fs::remove(fs::path(object).replace_extension(".log"), ignored);
        }
        return true;
    } catch (const CppSQLite3Exception& exception) {
        error = databaseFailure(exception);
    } catch (const std::exception& exception) {
        error = failureText(exception);
    }
    return false;
}

bool ModuleDatabase::objectCacheValid(
    const ModuleDescriptor& descriptor, std::string& object, std::string& error)
{
    fs::path platform = platformDirectory();
    if (!isDirectory(platform)) return false;
    WorkDatabase database(databasePath() + "/" + databaseFile_, console_);
    if (!database.openCompiledDatabase()) {
        error = kDatabaseFailure;
        return false;
    }
    fs::path candidate = platform / (moduleFileName(database, descriptor) + ".o");
    if (!isRegularFile(candidate)) return false;
    object = candidate.string();
    return true;
}

ModuleDatabase::CompileStart ModuleDatabase::startModule(const ModuleDescriptor& descriptor,
    const std::string& scratchName, MessageCallback callback,
    const std::function<bool(const std::string&, const std::string&)>& filesFree,
    ModuleCompile& compile, std::string& object, std::string& error)
{
    std::string line = progressName(descriptor);
    bool cached = objectCacheValid(descriptor, object, error);
    if (!error.empty()) return CompileStart::failed;
    if (cached) {
        line += " (valid object cache, no platform compile required";
        if (forceBuild_) {
            // The cached object stays until a new one replaces it.
            line += " -- forced compile -- )\n";
            cached = false;
        } else {
            line += ")\n";
        }
    } else {
        line += "\n";
    }
    callback(line);
    if (cached) return CompileStart::taken;
    return startCompile(descriptor, scratchName, callback, filesFree, compile, object, error);
}

bool ModuleDatabase::compileModule(const ModuleDescriptor& descriptor, MessageCallback callback,
    std::string& object, std::string& error)
{
    ModuleCompile compile;
    auto filesFree = [](const std::string&, const std::string&) { return true; };
    switch (startCompile(descriptor, uniqueName(), callback, filesFree, compile, object, error)) {
    case CompileStart::failed: return false;
    case CompileStart::taken: return true;
    case CompileStart::ready: return runModuleCompile(compile, object, error, console_);
    case CompileStart::busy: break;
    }
    throw std::logic_error("Internal error: a single compile found its files busy.");
}

ModuleDatabase::CompileStart ModuleDatabase::startCompile(const ModuleDescriptor& descriptor,
    const std::string& scratchName, MessageCallback callback,
    const std::function<bool(const std::string&, const std::string&)>& filesFree,
    ModuleCompile& compile, std::string& object, std::string& error)
{
    fs::path analogFiles = analogFilesPath();
    std::error_code failure;
    if (!platformPathExists(analogFiles)) {
        fs::create_directories(analogFiles, failure);
        if (failure) {
            error = directoryFailure("the analog object pool directory", analogFiles, failure);
            return CompileStart::failed;
        }
    }
    fs::path platform = platformDirectory();
    fs::path cDirectory = developerMode_ ? platform : platform / scratchName;
    if (!isDirectory(cDirectory)) {
        fs::create_directories(cDirectory, failure);
        if (failure) {
            error = directoryFailure("a compilation scratch directory", cDirectory, failure);
            return CompileStart::failed;
        }
    }
    ScratchDirectory scratch(cDirectory, developerMode_);

    WorkDatabase database(databasePath() + "/" + databaseFile_, console_);
    if (!database.openCompiledDatabase()) {
        error = kDatabaseFailure;
        return CompileStart::failed;
    }
    std::string fileName = moduleFileName(database, descriptor);
    fs::path cFile = cDirectory / (fileName + ".c");
    // In developer mode the compile writes beside the kept files under a name of this run, and
    // its object and log replace the kept ones by rename: a link planted in the work area under
    // a kept name is replaced, never written through.
    fs::path objectFile = developerMode_ ? cDirectory / (scratchName + "." + fileName + ".o")
                                         : cDirectory / (fileName + ".o");

    fs::path customC;
    if (developerMode_ && isPlainFileName(descriptor.name)) {
        fs::path customDirectory(customCDir_);
        fs::path candidate = customDirectory.is_absolute()
            ? customDirectory / (descriptor.name + ".c")
            : fs::path(databasePath()) / customDirectory / (descriptor.name + ".c");
        if (platformPathExists(candidate)) customC = candidate;
    }
    if (!filesFree(fileName, customC.string())) return CompileStart::busy;
    bool custom = !customC.empty();
    if (custom) {
        printMessage(console_,
            progressName(descriptor) +
                " *** Custom C code found ***\n      C  : " + quotedPath(customC.string()) + "\n");
        cFile = customC;
        objectFile = fs::path(customC).replace_extension(".o");
        if (platformPathExists(objectFile) &&
            fs::last_write_time(objectFile) > fs::last_write_time(cFile)) {
            printMessage(console_,
                "      obj: " + quotedPath(objectFile.string()) +
                    "\n           object file is up to date.\n");
            object = objectFile.string();
            return CompileStart::taken;
        }
    }
    if (!custom && !writeModuleSource(database, descriptor, cFile.string())) {
        error = "Failed to write the file : " + cFile.string();
        return CompileStart::failed;
    }

    compile.callback = std::move(callback);
    compile.settings = toolSettings_;
    compile.platform = platform;
    compile.fileName = fileName;
    compile.cFile = cFile;
    compile.objectFile = objectFile;
    compile.keepObjectInPlace = custom;
    if (!developerMode_) compile.scratch = cDirectory;
    scratch.release();
    return CompileStart::ready;
}

bool ModuleDatabase::writeModuleSource(
    WorkDatabase& database, const ModuleDescriptor& descriptor, const std::string& cFile)
{
    // The text goes to a file of this run beside the C file, which it then replaces by rename:
    // a link planted under the C file's name is replaced, never written through.
    fs::path target(cFile);
    fs::path partial = target.parent_path() / (uniqueName() + "." + target.filename().string());
    std::ofstream out(partial, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    std::string fileName = moduleFileName(database, descriptor);
    std::string text = "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n"
                       "#include \"VLX_SupportLib.h\"\n";
    auto stored = analogCodes_.find(descriptor.moduleId);
    text += stored != analogCodes_.end() ? stored->second
                                         : database.selectAnalogCode(descriptor.moduleId);
    text += "\n#if defined __cplusplus\nextern \"C\" {\n#endif\n\n";
    text += "#ifndef _WIN32\nvoid registerCallbacks_" + fileName +
        "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n";
    text += "#else\n__declspec(dllexport) void registerCallbacks_" + fileName +
        "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n#endif\n\n";
    text += "#if defined __cplusplus\n}\n#endif\n";
    out << text;
    out.close();
    std::error_code failure;
    if (out) fs::rename(partial, target, failure);
    if (!out || failure) {
        fs::remove(partial, failure);
        return false;
    }
    return true;
}

} // namespace VLX
