// Option splitting, environment lookup and unique scratch names for the tool runs.
#include "modellib/ToolServices.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <boost/tokenizer.hpp>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace VLX {

bool splitFlags(const std::string& options, std::vector<std::string>& words)
{
    std::string text;
    text.reserve(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == '\\' && i + 1 < options.size() && options[i + 1] == '\n') {
            ++i;
            continue;
        }
        text += options[i];
    }
    boost::escaped_list_separator<char> separator('`', ' ', '"');
    boost::tokenizer<boost::escaped_list_separator<char>> tokens(text, separator);
    for (const std::string& word : tokens)
        if (!word.empty()) words.push_back(word);
    return true;
}

std::string currentEnvValue(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::string quotedPath(const std::string& path)
{
    std::string text = "\"";
    for (char c : path) {
        if (c == '"' || c == '&') text += '&';
        text += c;
    }
    return text + "\"";
}

namespace {

std::string uniqueNameHost()
{
    std::string host;
    char buffer[256];
    if (::gethostname(buffer, sizeof buffer) == 0) {
        buffer[sizeof buffer - 1] = '\0';
        host = buffer;
    }
    return host;
}

// The length of the run of digits at the position.
std::size_t digitsAt(const std::string& text, std::size_t position)
{
    std::size_t end = position;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - position;
}

// How much later than an entry's last change the process that has the entry's id must have
// started to count as another process that reuses the id: the boot time is known to the whole
// second, file times may be coarse, and the clock may have been corrected a little meanwhile.
constexpr double kLeftoverStartSlack = 60.0;

// The boot time of the machine in seconds since the epoch; 0 when unknown.
long long leftoverBootTime()
{
    std::ifstream file("/proc/stat");
    std::string line;
    while (std::getline(file, line))
        if (line.compare(0, 6, "btime ") == 0) return std::atoll(line.c_str() + 6);
    return 0;
}

// When the process started, in seconds since the epoch; false when that cannot be read (no
// such process, or no /proc).
bool processStartTime(long long processId, double& started)
{
    std::ifstream file("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return false;
    // The command name in parentheses may hold blanks and parentheses; the fields after it
    // begin with the state (field 3), and the start time in clock ticks after boot is field 22.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return false;
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    static const long long boot = leftoverBootTime();
    if (ticksPerSecond <= 0 || boot <= 0) return false;
    started = static_cast<double>(boot) +
        static_cast<double>(std::strtoull(field.c_str(), nullptr, 10)) /
            static_cast<double>(ticksPerSecond);
    return true;
}

} // namespace

bool isLeftoverOfEndedRun(const std::string& fileName, std::time_t lastChanged)
{
    const std::string prefix = uniqueNameHost() + ".";
    if (prefix.size() < 2 || fileName.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t position = prefix.size();
    std::size_t pidDigits = digitsAt(fileName, position);
    if (pidDigits == 0 || pidDigits > 9) return false;
    long long processId = std::stoll(fileName.substr(position, pidDigits));
    position += pidDigits;
    if (position >= fileName.size() || fileName[position] != '.') return false;
    std::size_t millisecondDigits = digitsAt(fileName, ++position);
    if (millisecondDigits == 0) return false;
    position += millisecondDigits;
    if (position < fileName.size() && fileName[position] != '.') return false;
    if (processId <= 0 || processId > 0x7fffffffLL) return false;
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH) return true;
    // A process that exists, this run and those of other users included, keeps its files, unless
    // it started after the entry was last changed: the run that made the entry has ended, and its
    // id went to a later process (in a fresh container often this run). When the start is
    // unknown, the entry stays.
    double started = 0;
    if (!processStartTime(processId, started)) return false;
    return started > static_cast<double>(lastChanged) + kLeftoverStartSlack;
}

std::string uniqueName()
{
    static const unsigned long processId = static_cast<unsigned long>(::getpid());
    std::string host = uniqueNameHost();
    struct timeval now { };
    ::gettimeofday(&now, nullptr);
    std::time_t seconds = now.tv_sec;
    struct tm local { };
    ::localtime_r(&seconds, &local);
    long long milliseconds =
        (static_cast<long long>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
        now.tv_usec / 1000;
    return host + "." + std::to_string(processId) + "." + std::to_string(milliseconds);
}

} // namespace VLX
