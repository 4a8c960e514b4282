// The libFuzzer entry: every input is the text of one source file, run through the front end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FrontEndRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FrontEndRun frontEnd;
    frontEnd.run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
