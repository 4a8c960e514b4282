// The tool runner: child process, combined output pipe read on a worker thread, and the log.
#include "modellib/ToolRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/process.hpp>
#include <boost/process/extend.hpp>
#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace bp = boost::process;

namespace VLX {

const std::string ToolRunner::separator(77, '=');

// Reads the child's output block by block until the pipe ends, handing each block to the
// runner.
class ToolOutputReader {
public:
    ToolOutputReader(ToolRunner& runner, bp::async_pipe& pipe) : runner_(runner), pipe_(pipe) { }

    void startRead()
    {
        pipe_.async_read_some(boost::asio::buffer(buffer_),
            [this](
                const boost::system::error_code& error, std::size_t size) { onRead(error, size); });
    }

private:
    void onRead(const boost::system::error_code& error, std::size_t size)
    {
        if (error) return; // the end of the output included
        runner_.receiveOutput(buffer_.data(), size);
        startRead();
    }

    ToolRunner& runner_;
    bp::async_pipe& pipe_;
    std::array<char, 4096> buffer_ {};
};

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A fresh copy of this program's environment, in its own order.
Environment currentEnvironment()
{
    Environment variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string line = *entry;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            variables.emplace_back(line, std::string());
        else
            variables.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return variables;
}

Environment::iterator findVariable(Environment& environment, const std::string& name)
{
    return std::find_if(environment.begin(), environment.end(),
        [&name](const auto& variable) { return variable.first == name; });
}

// Applies the edits to the child's environment copy; answers the report text (empty without
// edits).
std::string applyEnvironment(const std::map<std::string, std::string>& envSet,
    const std::set<std::string>& envRemove, Environment& child)
{
    if (envSet.empty() && envRemove.empty()) return std::string();
    std::string report = "Modifying environment:\n";
    for (const auto& [name, value] : envSet) {
        auto existing = findVariable(child, name);
        const char* label = "    added: ";
        if (existing != child.end()) {
            child.erase(existing);
            label = "    modified: ";
        }
        child.emplace_back(name, value);
        report += label + name + "=" + value + "\n";
    }
    for (const std::string& name : envRemove) {
        auto existing = findVariable(child, name);
        if (existing == child.end()) continue;
        child.erase(existing);
        report += "    removed: " + name + "\n";
    }
    return report;
}

// Hands the child exactly the given environment.
class ChildEnvironment : public bp::extend::handler {
public:
    explicit ChildEnvironment(const Environment& environment)
    {
        for (const auto& [name, value] : environment) entries_.push_back(name + "=" + value);
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }

    template <class Executor>
    void on_setup(Executor& executor) const
    {
        executor.env = const_cast<char**>(pointers_.data());
    }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// The stack a tool's main thread may grow to: a C compiler walks the expressions of the
// generated C recursively, and its optimizer puts the statements of a long chain of
// temporaries back together into one expression, so the sums, products and else-if chains the
// compiler takes (100000 terms) need several hundred bytes a term, far past the usual 8 MB.
// The child raises its soft limit to this (or to the hard limit, when that is lower) before it
// execs; the pages are only reserved, and a tool that needs little touches little of them.
constexpr rlim_t kToolStackBytes = rlim_t(1) << 30;

class ToolStack : public bp::extend::handler {
public:
    template <class Executor>
    void on_exec_setup(Executor&) const
    {
        struct rlimit limit;
        if (::getrlimit(RLIMIT_STACK, &limit) != 0) return;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kToolStackBytes) return;
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kToolStackBytes
            ? kToolStackBytes
            : limit.rlim_max;
        ::setrlimit(RLIMIT_STACK, &limit);
    }
};

// Runs of several threads start their children one at a time: a child inherits every
// descriptor that is open without close-on-exec when it is forked, and a tool that held the
// output pipe of another run would keep that run reading until the tool ended.
std::mutex& childStartMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The pipe's own descriptors close when a child execs; the child's standard output and
// standard error are copies made in the child, which stay open.
void closeOnExec(int descriptor)
{
    if (descriptor <= 2) return; // a standard stream's number is the child's own stream
    int flags = ::fcntl(descriptor, F_GETFD);
    if (flags != -1) ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

} // namespace

ToolRunner::ToolRunner(const Tool& tool) : tool_(tool)
{
}

ToolRunner::~ToolRunner() = default;

void ToolRunner::setEnv(const std::string& name, const std::string& value)
{
    envSet_.emplace(name, value);
}

void ToolRunner::removeEnv(const std::string& name)
{
    envRemove_.insert(name);
}

void ToolRunner::write(const std::string& text)
{
    if (!logFileName.empty()) {
        if (!log_.is_open()) {
            log_.clear();
            log_.open(logFileName, std::ios::out | std::ios::trunc);
        }
        if (log_.is_open()) {
            log_ << text;
            log_.flush();
        }
    }
    if (outputCallback) outputCallback(text);
}

void ToolRunner::reportTool()
{
    std::string text = separator + "\n" + tool_.name;
    if (!tool_.description.empty()) text += ": " + tool_.description;
    text += "\n";
    if (tool_.found())
        text += "Full path: " + tool_.fullPath + "\n";
    else
        text += "'" + tool_.name + "' not found in system path.\n";
    write(text);
}

void ToolRunner::dumpEnvironment()
{
    Environment variables = currentEnvironment();
    std::stable_sort(variables.begin(), variables.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    write("\n +++ +++ +++ environment +++ +++ +++ \n\n");
    for (const auto& variable : variables) write(variable.first + "=" + variable.second + "\n");
    write("\n +++ +++ end environment +++ +++ +++ \n\n");
}

void ToolRunner::filterOutput(const std::string& in, std::string& out)
{
    if (tool_.outputPrefix.empty()) {
        out = in;
        return;
    }
    std::size_t start = 0;
    while (start < in.size()) {
        std::size_t end = in.find('\n', start);
        if (end == std::string::npos) end = in.size();
        if (end > start) out += tool_.outputPrefix + in.substr(start, end - start) + "\n";
        start = end + 1;
    }
}

void ToolRunner::writeOutput(const std::string& text)
{
    if (tool_.outputPrefix.empty()) {
        write(text);
        return;
    }
    std::string filtered;
    filterOutput(text, filtered);
    write(filtered);
}

void ToolRunner::receiveOutput(const char* data, std::size_t size)
{
    // Only the new block is searched for the last line end: the carried text holds none, so
    // output without line ends costs time in proportion to its length.
    const char* lastNewline = nullptr;
    for (std::size_t at = size; at > 0; --at)
        if (data[at - 1] == '\n') {
            lastNewline = data + at - 1;
            break;
        }
    std::string complete;
    if (lastNewline) {
        complete = std::move(pendingLine_);
        complete.append(data, lastNewline + 1);
        pendingLine_.assign(lastNewline + 1, data + size);
    } else {
        pendingLine_.append(data, size);
    }
    writeOutput(complete);
}

bool ToolRunner::run(const std::vector<std::string>& arguments)
{
    if (!tool_.found()) return false;
    std::string command = " >" + tool_.name;
    for (const std::string& argument : arguments) command += " " + argument;
    command += "\n";
    write(command);

    Environment environment = currentEnvironment();
    std::string report = applyEnvironment(envSet_, envRemove_, environment);
    if (!report.empty()) write(report);

    boost::asio::io_context service;
    ChildEnvironment childEnvironment(environment);
    std::unique_lock<std::mutex> starting(childStartMutex());
    std::unique_ptr<bp::async_pipe> output;
    std::unique_ptr<bp::child> started;
    try {
        output = std::make_unique<bp::async_pipe>(service);
        closeOnExec(output->native_source());
        closeOnExec(output->native_sink());
        // The child sees the full path as its first argument, then the caller's arguments;
        // its standard output and standard error share the pipe.
        started = std::make_unique<bp::child>(bp::exe = tool_.fullPath, bp::args = arguments,
            childEnvironment, ToolStack(),
            bp::std_in<bp::null, (bp::std_out & bp::std_err)> * output);
    } catch (const std::system_error& failure) {
        // The process library's texts name its system calls: the reason is the system's.
        throw std::runtime_error("'" + tool_.name + "' could not be started (" +
            (output ? "" : "no pipe for its output: ") + failure.code().message() + ").");
    }
    bp::async_pipe& pipe = *output;
    bp::child& child = *started;
    starting.unlock();
    ToolOutputReader reader(*this, pipe);
    reader.startRead();
    std::thread worker([&service] { service.run(); });
    worker.join();
    // The text after the last line end is written when the output ends.
    if (!pendingLine_.empty()) {
        std::string rest = pendingLine_ + "\n";
        pendingLine_.clear();
        writeOutput(rest);
    }

    bool ok = false;
    try {
        child.wait();
        int status = child.native_exit_code();
        if (WIFEXITED(status)) {
            int code = WEXITSTATUS(status);
            ok = code == 0;
            if (!ok)
                write("'" + tool_.name + "' failed with exit with status " + std::to_string(code) +
                    ".\n");
        } else {
            int signal = WIFSIGNALED(status) ? WTERMSIG(status) : status;
            write("'" + tool_.name + "' was ended by signal " + std::to_string(signal) + ".\n");
        }
    } catch (const std::exception& exception) {
        write(std::string("Exception: ") + exception.what() + "\n");
        ok = false;
    }
    boost::system::error_code ignored;
    pipe.close(ignored);
    return ok;
}

void ToolRunner::finish()
{
    write(separator + "\n");
}

void ToolRunner::closeLog()
{
    if (log_.is_open()) log_.close();
}

} // namespace VLX
