// MD5 digest (RFC 1321) used for the file hashes of the work database.
#pragma once

#include <cstdint>

struct Md5Context {
    uint32_t state[4];
    uint32_t count[2]; // bits fed so far, low word first
    unsigned char buffer[64];
};

void md5Init(Md5Context* context);
void md5Update(Md5Context* context, const void* bytes, uint32_t length);
// Writes 32 lower-case hex digits and a zero byte into out (at least 33 bytes) and clears the
// context; with no out buffer, answers none and leaves the context unchanged.
char* md5FinalHex(Md5Context* context, char* out);
