// MD5 message digest as RFC 1321 defines it.
#include "driver/ground/Md5.h"

#include <cstdio>
#include <cstring>

namespace {

// Computes an MD5 digest over data fed in pieces of any size. md5Init must come first, then
// md5Update for each piece, and md5FinalHex once at the end. The context carries the running
// state, the bit count and the bytes of a block not yet full; transform mixes each full block of
// 64 bytes into the state. The bit count also tells how full the buffer is, so the two must change
// together.
inline uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Entry i belongs to step i of transform, so the order of the table is part of the digest.
const uint32_t kSine[64] = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
    0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453,
    0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
    0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9,
    0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5,
    0x1fa27cf8, 0xc4ac5665, 0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
    0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235,
    0x2ad7d2bb, 0xeb86d391};

// The rotations lie between 4 and 23, which keeps both shifts in rotateLeft within 1 to 31; a
// shift by 32 would be undefined.
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5,
    9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16,
    23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// One step: a becomes b + ((a + mix + word + sine) rotated left by shift).
inline void step(uint32_t& a, uint32_t b, uint32_t mix, uint32_t word, int i)
{
    a = b + rotateLeft(a + mix + word + kSine[i], kShift[i]);
}

void transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The words are little-endian, as the machine's own.
    std::memcpy(x, block, sizeof x);
#else
    // The lowest byte comes first on every machine: the bytes 01 02 03 04 give the word
    // 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
            (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
#endif
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Four rounds of sixteen steps; within a group of four the roles of a, b, c and d rotate.
    // Round one takes the words in order, the others from 1 by 5, from 5 by 3, from 0 by 7.
    // Each loop is unrolled whole, so that every sine constant, shift and word index is a
    // constant of its step.
#pragma GCC unroll 4
    for (int i = 0; i < 16; i += 4) {
        // The mix takes the bits of c where b is set and those of d where it is clear.
        step(a, b, (b & c) | (~b & d), x[i], i);
        step(d, a, (a & b) | (~a & c), x[i + 1], i + 1);
        step(c, d, (d & a) | (~d & b), x[i + 2], i + 2);
        step(b, c, (c & d) | (~c & a), x[i + 3], i + 3);
    }
#pragma GCC unroll 4
    for (int i = 16; i < 32; i += 4) {
        // The mask wraps the word index within the block: i = 16 gives the words 1, 6, 11 and 0.
        step(a, b, (d & b) | (~d & c), x[(5 * i + 1) & 15], i);
        step(d, a, (c & a) | (~c & b), x[(5 * i + 6) & 15], i + 1);
        step(c, d, (b & d) | (~b & a), x[(5 * i + 11) & 15], i + 2);
        step(b, c, (a & c) | (~a & d), x[(5 * i + 16) & 15], i + 3);
    }
#pragma GCC unroll 4
    for (int i = 32; i < 48; i += 4) {
        // For i = 32 the words are 5, 8, 11 and 14.
        step(a, b, b ^ c ^ d, x[(3 * i + 5) & 15], i);
        step(d, a, a ^ b ^ c, x[(3 * i + 8) & 15], i + 1);
        step(c, d, d ^ a ^ b, x[(3 * i + 11) & 15], i + 2);
        step(b, c, c ^ d ^ a, x[(3 * i + 14) & 15], i + 3);
    }
#pragma GCC unroll 4
    for (int i = 48; i < 64; i += 4) {
        // For i = 48 the words are 0, 7, 14 and 5.
        step(a, b, c ^ (b | ~d), x[(7 * i) & 15], i);
        step(d, a, b ^ (a | ~c), x[(7 * i + 7) & 15], i + 1);
        step(c, d, a ^ (d | ~b), x[(7 * i + 14) & 15], i + 2);
        step(b, c, d ^ (c | ~a), x[(7 * i + 21) & 15], i + 3);
    }
    // The block's result is added to the state it started from, which is why the steps work on
    // copies.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void md5Init(Md5Context* context)
{
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->count[0] = context->count[1] = 0;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void md5Update(Md5Context* context, const void* bytes, uint32_t length)
{
    const unsigned char* input = static_cast<const unsigned char*>(bytes);
    // The count is in bits, so the shift by 3 gives bytes and the mask the fill of the buffer, 0
    // to 63.
    uint32_t index = (context->count[0] >> 3) & 0x3f;
    uint32_t low = context->count[0] + (length << 3);
    // A sum smaller than the old count means that the low word wrapped, so one is carried.
    if (low < context->count[0]) ++context->count[1];
    context->count[0] = low;
    // These are the bits that length << 3 pushes out: 0x20000000 bytes are 2^32 bits, which adds 0
    // to the low word and 1 to the high word.
    context->count[1] += length >> 29;
    uint32_t room = 64 - index;
    uint32_t i = 0;
    if (length >= room) {
        std::memcpy(context->buffer + index, input, room);
        transform(context->state, context->buffer);
        // Whole blocks are read straight from the input. With an empty buffer and 150 bytes, the
        // first 64 go through the buffer, the next 64 from here, and 22 are left for the buffer.
        for (i = room; i + 63 < length; i += 64) transform(context->state, input + i);
        index = 0;
    }
    std::memcpy(context->buffer + index, input + i, length - i);
}

char* md5FinalHex(Md5Context* context, char* out)
{
    if (!out) return nullptr;
    unsigned char bits[8];
    // The length is saved before the padding, because md5Update counts the padding bytes as well.
    for (int i = 0; i < 4; ++i) {
        bits[i] = static_cast<unsigned char>(context->count[0] >> (8 * i));
        bits[i + 4] = static_cast<unsigned char>(context->count[1] >> (8 * i));
    }
    static const unsigned char padding[64] = {0x80};
    uint32_t index = (context->count[0] >> 3) & 0x3f;
    // Pads up to 8 bytes short of a block end, with at least one byte for the 0x80 mark. A fill of
    // 3 takes 53 bytes, and a fill of 60 takes 60, running into a second block; the most is 64,
    // the size of padding.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    md5Update(context, padding, padLength);
    // These 8 bytes complete the last block, so md5Update transforms it and the state is final.
    md5Update(context, bits, 8);
    for (int i = 0; i < 16; ++i) {
        unsigned byte = (context->state[i / 4] >> (8 * (i % 4))) & 0xff;
        // Each call also writes a zero byte, which the next pair of digits overwrites.
        std::snprintf(out + 2 * i, 3, "%02x", byte);
    }
    out[32] = '\0';
    std::memset(context, 0, sizeof *context);
    return out;
}
