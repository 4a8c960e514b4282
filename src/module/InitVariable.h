// A statically initialised variable of a module, as the memory-state analysis records it.
#pragma once

// The analysis level that entered the variable and whether the analog block reads it (then it
// must keep its value between evaluations).
struct InitVariable {
    int level = 0;
    bool readInAnalog = false;
};
