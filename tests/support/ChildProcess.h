// Starts an outside program of the tests (gcc, nm, the vocabulary checker) and waits for it: the
// program is found on PATH and gets an argument vector, never a shell string.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// The redirections of one start; released when the start is over.
class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    // The descriptor writes to the file, created or emptied.
    void writeTo(int fd, const std::string& path)
    {
        posix_spawn_file_actions_addopen(
            &actions_, fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // The descriptor `to` writes where `from` writes.
    void share(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Runs args[0], found on PATH, with the argument vector args and waits for it. Its standard output
// goes to outputPath and its standard error to errorPath where they are given; the same path for
// both puts both into the one file. Answers the exit status, or -1 when the program could not be
// started or did not exit normally.
inline int runProgram(const std::vector<std::string>& args, const std::string& outputPath = "",
    const std::string& errorPath = "")
{
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    SpawnFileActions actions;
    if (!outputPath.empty()) actions.writeTo(1, outputPath);
    if (!errorPath.empty()) {
        if (errorPath == outputPath)
            actions.share(1, 2);
        else
            actions.writeTo(2, errorPath);
    }
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace testsupport
