// Option splitting, environment lookup and unique scratch names for the tool runs.
#include "modellib/ToolServices.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <boost/tokenizer.hpp>
#include <cstdlib>
#include <ctime>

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

} // namespace

bool isLeftoverOfEndedRun(const std::string& fileName)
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
    if (processId == static_cast<long long>(::getpid())) return false;
    // A process that exists, also one of another user, keeps its files.
    return ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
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
