// Run-time messages of the model-library build, written to the console each is given.
#include "driver/ground/MessageCatalogue.h"
#include "modellib/RuntimeMessages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace VLX {

MessageLog* const messageLogHook = nullptr;

namespace {

void reportOutOfMemory(const Console& console)
{
    console.reportError(VLX_MSG(FatalSystemErrorOut));
}

} // namespace

void reportInstanceError(const InstanceContext* /*instance*/, const std::string& message,
    bool /*fatal*/, const Console& console)
{
    console.reportError(message);
}

void printMessage(const Console& console, const std::string& text)
{
    console.toOutput(text, false);
}

void reportStructureFormatError(const Console& console, const std::string& message)
{
    std::string text = message;
    text += "\n Fatal error, the simulation must exit.\n";
    console.reportError(text);
}

void* checkedCalloc(int count, std::size_t size, const Console& console)
{
    if (count == 0) return nullptr;
    // The count is widened with its sign: a negative count asks for more than any heap holds.
    auto widened = static_cast<std::size_t>(static_cast<std::int64_t>(count));
    void* block = std::calloc(widened, size);
    if (!block) reportOutOfMemory(console);
    return block;
}

char* checkedStrdup(const char* text, const Console& console)
{
    std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (!copy) {
        reportOutOfMemory(console);
        return nullptr;
    }
    std::memcpy(copy, text, length);
    return copy;
}

} // namespace VLX
