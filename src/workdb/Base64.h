// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for protected stored text.
#pragma once

#include <string>

extern const char* const base64Alphabet;

std::string base64Encode(const std::string& bytes);
// Decodes up to the end, the first "=" or the first character outside the alphabet.
std::string base64Decode(const std::string& text);
