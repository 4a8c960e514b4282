// The file that receives the preprocessed text of -P. The text goes to a temporary file in
// the target's folder, which replaces the target only once the preprocessing has succeeded,
// so a failed run, or a target that the run itself reads, leaves the target as it was. A run
// that is killed leaves its temporary file, which the next run that writes the target removes.
#pragma once

#include <fstream>
#include <string>

#include <sys/types.h>

class PreprocessOutput {
public:
    // target: the absolute path given with -P.
    explicit PreprocessOutput(std::string target);
    ~PreprocessOutput();
    PreprocessOutput(const PreprocessOutput&) = delete;
    PreprocessOutput& operator=(const PreprocessOutput&) = delete;

    const std::string& target() const { return target_; }
    // Whether the path names the target (the same file, whatever the path's spelling).
    bool isTarget(const std::string& path) const;
    // Opens the stream; raises "Unable to open %s for write." when that is not possible.
    std::ostream& open();
    // Puts the written text in place of the target; raises "Unable to open %s for write."
    // when it cannot be written.
    void commit();
    // Leaves the target as it was.
    void discard();

private:
    std::string target_;
    std::string writePath_; // where the file is written: the target resolved through links
    std::string temporary_; // empty when the target is written in place (a device, a pipe)
    bool exists_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    mode_t mode_ = 0;
    std::ofstream stream_;
};
