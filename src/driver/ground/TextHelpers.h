// Small text and number helpers used across the compiler (C text building, quoting, rounding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

std::string concatCString(const std::string& text, const char* tail);
std::string intToString(int32_t value);
std::string uintToString(uint32_t value);
std::string sizeToString(uint64_t value);
// A copy in which every backslash is doubled.
std::string doubleBackslashes(const char* text);
// The characters from first through last (both included); empty when last lies before first.
std::string stringFromRange(const char* first, const char* last);
// Rewrites the text so that it can stand between double quotes in C source.
void escapeCStringInPlace(std::string& text);
// A double quote, the escaped text and a double quote.
std::string quoteCString(const std::string& text);
// Rounds half away from zero and saturates to the int32 range.
int32_t roundToInt(double value);
// Removes leading and trailing characters that belong to the set.
std::string trimString(const std::string& text, const std::string& set);
// Inserts a piece into a long growing text at the position, and appends pieces to one. A text
// that must move for them is given room beyond them, so that the short appends that follow do
// not move it again.
void insertLongText(std::string& text, std::size_t at, std::string_view piece);
void appendLongTexts(std::string& text, std::initializer_list<std::string_view> pieces);
// Decimal value of a text as C atoi reads it (blanks, sign, digits), saturated to int32.
int32_t parseDecimalInt(const char* text);
