// What a module's emitters tell the code generator about the text they write: the storage texts
// it reads. The generator keeps them while it marks the slices of the analog block; the module
// and the expressions know it only through this.
#pragma once

#include <string>

namespace VLX {

class ReadNameRecorder {
public:
    // A storage text the text being written reads.
    virtual void noteRead(const std::string& storageText) = 0;
    // True when the marking passes have already taken the storage text in.
    virtual bool isDone(const std::string& storageText) const = 0;

protected:
    ~ReadNameRecorder() = default;
};

} // namespace VLX
