// Run-time messages of the model-library build written straight to the standard streams.
#include "driver/Diagnostics.h"
#include "driver/MessageCatalogue.h"
#include "modellib/RuntimeMessages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace VLX {

MessageLog* const messageLogHook = nullptr;

namespace {

void reportOutOfMemory()
{
    reportError(VLX_MSG(FatalSystemErrorOut), true);
}

} // namespace

void reportInstanceError(
    const InstanceContext* /*instance*/, const std::string& message, bool fatal)
{
    reportError(message, fatal);
}

void printMessage(const std::string& text)
{
    Diagnostics::toOutput(text, false);
}

void reportStructureFormatError(const std::string& message)
{
    std::string text = message;
    text += "\n Fatal error, the simulation must exit.\n";
    reportError(text, true);
}

void* checkedCalloc(int count, std::size_t size)
{
    if (count == 0) return nullptr;
    // The count is widened with its sign: a negative count asks for more than any heap holds.
    auto widened = static_cast<std::size_t>(static_cast<std::int64_t>(count));
    void* block = std::calloc(widened, size);
    if (!block) reportOutOfMemory();
    return block;
}

char* checkedStrdup(const char* text)
{
    std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (!copy) {
        reportOutOfMemory();
        return nullptr;
    }
    std::memcpy(copy, text, length);
    return copy;
}

} // namespace VLX
