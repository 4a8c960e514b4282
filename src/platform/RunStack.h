// The stack a compile runs on. The nesting and chain limits of statements and expressions are
// set for the run's own thread stack (kFullBytes); a run that gets less (an address-space limit
// too tight for that reservation) holds proportionally shallower nests, and its limits shrink
// in the same proportion, so that a model nested too deep for the stack it has is refused where
// it is built instead of overflowing the stack in a later walk.
#pragma once

#include <cstddef>

namespace VLX {

class RunStack {
public:
    // The stack the nesting limits are set for.
    static constexpr size_t kFullBytes = size_t(512) << 20;

    // Records, for the calling thread, the bytes of stack the run has below this call.
    static void setRoom(size_t bytes);
    // The bytes of the calling thread's stack below the caller's frame, or 0 when the system
    // does not say.
    static size_t roomBelowHere();
    // The limit in the proportion of the recorded room to kFullBytes, the limit itself when
    // the run has the full stack (or on a thread that recorded no room).
    static unsigned scaledLimit(unsigned limit);

private:
    static thread_local size_t room_;
};

} // namespace VLX
