// Protection of source files and of texts stored in the work database with AES-256-GCM.
//
// A protected source file is the ciphertext of the whole source followed by the 16-byte GCM
// tag, stored under the source name with "x" appended. A protected stored text is the marker
// "__cipherblock__" followed by the Base64 text of ciphertext and tag.
//
// The key and IV are built in; the environment variables VLXC_PROTECT_KEY (64 hexadecimal
// digits) and VLXC_PROTECT_IV (32 hexadecimal digits) replace them. This protection makes
// sources and stored texts tamper-evident and unreadable at a glance; it is not secrecy, since
// every build carries the key.
#pragma once

#include <cstddef>
#include <string>

#include "driver/ground/Console.h"

// Environment variables that replace the built-in key and IV (hexadecimal text).
constexpr const char* kProtectKeyVariable = "VLXC_PROTECT_KEY";
constexpr const char* kProtectIvVariable = "VLXC_PROTECT_IV";

constexpr std::size_t kProtectKeySize = 32;
constexpr std::size_t kProtectIvSize = 16;
constexpr std::size_t kProtectTagSize = 16;

extern const char* const cipherBlockMarker; // "__cipherblock__"

// The functions that report write to the console given (by default the run's).
//
// Writes path + "x", the protected copy of the source file. Every failure is reported as one
// line on standard error; the answer is false then.
bool encryptSourceFile(const std::string& path, const Console& console = Console());

// Checks a source that is protected already, as reading it to compile would: it must exist and
// decrypt. Every failure is reported as one line on standard error and answers false; else one
// line on standard output says that the file stays as it is.
bool checkProtectedSourceFile(const std::string& path, const Console& console = Console());

// Reads a protected source file. Answers false when the file does not exist (nothing printed)
// or cannot be read or decrypted (one line on standard error naming the file and the reason).
bool readEncryptedSource(
    const std::string& path, std::string& text, const Console& console = Console());

// Reads and decrypts a whole file; throws the cipher library's exception on failure.
std::string decryptFile(const std::string& path);

// Ciphertext followed by the tag, as raw bytes; an empty text after a reported failure (a
// successful result is never empty: it holds at least the tag).
std::string encryptText(const std::string& text, const Console& console = Console());
// The plain text of ciphertext + tag bytes; empty after a reported failure.
std::string decryptText(const std::string& bytes, const Console& console = Console());
// Like decryptText, but tells a failure apart from an empty plain text.
bool decryptText(const std::string& bytes, std::string& text, const Console& console = Console());

// The cipher operations; they throw the cipher library's exception on failure.
void aesGcmEncrypt(const std::string& input, std::string& output);
void aesGcmDecrypt(const std::string& input, std::string& output);

// Build the key / IV into the caller's buffer (the setting's value when it is set).
void assembleKey(unsigned char (&key)[kProtectKeySize]);
void assembleIv(unsigned char (&iv)[kProtectIvSize]);

// Protected stored text.
bool isCipherBlock(const std::string& text);
// The marker followed by the Base64 of encryptText(text); false (after the report of
// encryptText) when the text could not be encrypted.
bool encodeCipherBlock(
    const std::string& text, std::string& block, const Console& console = Console());
