// The -P output file: written aside and renamed over the target after a successful run; the
// temporary files that killed runs left beside the target go when the next run writes it.
#include "driver/run/PreprocessOutput.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PathHelpers.h"
#include "modellib/ToolServices.h"

namespace {

// The longest name of a file in a folder that the usual file systems take.
constexpr std::size_t kLongestFileName = 255;

[[noreturn]] void raiseUnableToWrite(const std::string& target)
{
    raiseError(VLX_MSG(UnableOpenWrite), target.c_str());
}

// Removes the temporary files that killed runs of this host left beside the target: named as
// this run names its own (a dot, the target's name, a dot and a run's unique name) and of a
// run that has ended. Anything else in the folder stays.
void removeEndedRunTemporaries(const std::string& directory, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    std::error_code failure;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator entry(directory, failure), end;
         !failure && entry != end; entry.increment(failure)) {
        const std::string entryName = entry->path().filename().string();
        if (entryName.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat info;
        if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (VLX::isLeftoverOfEndedRun(entryName.substr(prefix.size()), info.st_mtime))
            leftovers.push_back(entry->path());
    }
    for (const std::filesystem::path& leftover : leftovers)
        std::filesystem::remove(leftover, failure);
}

} // namespace

PreprocessOutput::PreprocessOutput(std::string target)
    : target_(std::move(target)), writePath_(target_)
{
    struct stat info;
    if (::stat(target_.c_str(), &info) == 0) {
        exists_ = true;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        mode_ = info.st_mode;
        std::error_code ec;
        std::string resolved = std::filesystem::canonical(target_, ec).string();
        if (!ec) writePath_ = resolved;
    }
}

PreprocessOutput::~PreprocessOutput()
{
    discard();
}

bool PreprocessOutput::isTarget(const std::string& path) const
{
    if (makeAbsolutePath(path) == target_) return true;
    struct stat info;
    return exists_ && ::stat(path.c_str(), &info) == 0 && info.st_dev == device_ &&
        info.st_ino == inode_;
}

std::ostream& PreprocessOutput::open()
{
    if (exists_ && S_ISDIR(mode_)) raiseUnableToWrite(target_);
    if (exists_ && !S_ISREG(mode_)) {
        // A device or a pipe cannot be replaced: it is written in place.
        stream_.open(writePath_, std::ios::out | std::ios::trunc);
        if (!stream_.is_open()) raiseUnableToWrite(target_);
        return stream_;
    }
    if (exists_ && ::access(writePath_.c_str(), W_OK) != 0) raiseUnableToWrite(target_);

    std::string directory, name;
    directoryOfPath(writePath_, &directory, &name);
    if (directory.empty()) directory = ".";
    // The temporary file carries the run's unique name, by which a later run tells a file that
    // a killed run left from one that a run still going writes.
    removeEndedRunTemporaries(directory, name);
    // A name too long for that keeps the plain form, which no later run removes.
    std::string temporaryName = "." + name + "." + VLX::uniqueName() + ".XXXXXX";
    if (temporaryName.size() > kLongestFileName) temporaryName = "." + name + ".XXXXXX";
    std::string pattern = directory + "/" + temporaryName;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) raiseUnableToWrite(target_);
    temporary_ = buffer.data();
    // The new file gets the target's permissions, or those a newly created file would get.
    mode_t mode = mode_ & 07777;
    if (!exists_) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    stream_.open(temporary_, std::ios::out | std::ios::trunc);
    if (!stream_.is_open()) {
        discard();
        raiseUnableToWrite(target_);
    }
    return stream_;
}

void PreprocessOutput::commit()
{
    stream_.flush();
    bool written = stream_.good();
    stream_.close();
    written = written && !stream_.fail();
    if (temporary_.empty()) {
        if (!written) raiseUnableToWrite(target_);
        return;
    }
    if (!written || std::rename(temporary_.c_str(), writePath_.c_str()) != 0) {
        discard();
        raiseUnableToWrite(target_);
    }
    temporary_.clear();
}

void PreprocessOutput::discard()
{
    if (stream_.is_open()) stream_.close();
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}
