// Where the scanner produced an interned name.
#pragma once

// The file name lives as long as the compilation unit that recorded the origin.
struct NameOrigin {
    const char* fileName = nullptr;
    int line = 0;
};
