// The stack room of the compile's thread and the nesting limits it holds.
#include "platform/RunStack.h"

#include <pthread.h>

namespace VLX {

thread_local size_t RunStack::room_ = RunStack::kFullBytes;

void RunStack::setRoom(size_t bytes)
{
    room_ = bytes;
}

size_t RunStack::roomBelowHere()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    // The stack grows down from low + size; this frame lies inside it.
    const char* here = reinterpret_cast<const char*>(__builtin_frame_address(0));
    const char* bottom = static_cast<const char*>(low);
    if (!known || here <= bottom || here > bottom + size) return 0;
    return static_cast<size_t>(here - bottom);
}

unsigned RunStack::scaledLimit(unsigned limit)
{
    if (room_ >= kFullBytes) return limit;
    return static_cast<unsigned>(
        static_cast<double>(limit) * static_cast<double>(room_) / static_cast<double>(kFullBytes));
}

} // namespace VLX
