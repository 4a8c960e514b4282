// The table of host functions through which the compiler talks to the program that runs it.
// Entry 0 receives every message text; the other entries are kept for hosts that want them.
#pragma once

#include <string>

struct HostCallbacks {
    // Receives one complete message text; adds no line end of its own. May be empty.
    void (*message)(const std::string& text) = nullptr;
    int (*entry1)() = nullptr;
    int (*entry2)() = nullptr;
    void (*entry3)() = nullptr;
};
