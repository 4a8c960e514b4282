// AES-256-GCM protection of source files and of texts stored in the work database.
#include "workdb/SourceProtection.h"

#include "workdb/Base64.h"

#include <cryptopp/aes.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/secblock.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

// Encrypts and decrypts source files and stored texts with one AES-GCM pair, aesGcmEncrypt() and
// aesGcmDecrypt(), on which the file and text functions are built. Each call assembles the key and
// IV afresh, from environment settings when present and from the masked tables otherwise. The
// cipher functions and decryptFile() let the library's exceptions through; the callers that take a
// console catch them, print a reason and answer a failure. Both sides must therefore run with the
// same settings. A cipher block is this marker followed by the Base64 form of the encrypted bytes.
const char* const cipherBlockMarker = "__cipherblock__";

namespace {

// The built-in key and IV are kept as tables masked byte by byte and are assembled in a
// scrambled order each time they are needed.
const unsigned char kKeyTable[kProtectKeySize] = {0xb4, 0x12, 0x50, 0x3a, 0xb5, 0xe1, 0x02, 0x4a,
    0x32, 0x05, 0x36, 0x7d, 0xca, 0x87, 0xd9, 0xc4, 0xfd, 0xdd, 0x10, 0x33, 0x8a, 0xa0, 0x16, 0x88,
    0x4b, 0xf6, 0xee, 0x5f, 0x5d, 0x4e, 0x67, 0x21};
// Paired with the table above by index, so the two must change together.
const unsigned char kKeyMask[kProtectKeySize] = {0x9c, 0x66, 0x2e, 0x1a, 0xb3, 0x94, 0xcb, 0x38,
    0x99, 0x2e, 0x9d, 0x1f, 0x9a, 0xe1, 0x5b, 0x7d, 0xe9, 0x30, 0x38, 0x9a, 0xd1, 0x7c, 0xfa, 0xac,
    0xc7, 0x04, 0x21, 0xee, 0xe4, 0x0e, 0x5c, 0x56};
// Holds each position from 0 to 31 exactly once. A missing one would leave a key byte unset; the
// sequence itself does not affect the result.
const unsigned char kKeyOrder[kProtectKeySize] = {3, 20, 10, 9, 11, 25, 2, 14, 7, 23, 4, 22, 24, 6,
    12, 30, 28, 31, 19, 26, 5, 0, 21, 13, 16, 29, 8, 18, 27, 15, 1, 17};

const unsigned char kIvTable[kProtectIvSize] = {
    0x72, 0x46, 0x13, 0x4f, 0xb2, 0x16, 0x12, 0xb1, 0xfe, 0x3e, 0xce, 0x56, 0xf5, 0x43, 0x37, 0xe9};
const unsigned char kIvMask[kProtectIvSize] = {
    0x12, 0x72, 0xbd, 0x95, 0x89, 0x81, 0x86, 0xd9, 0x55, 0xbf, 0x6b, 0xc7, 0x08, 0x41, 0xe7, 0x28};
// Each position from 0 to 15 occurs once, for the same reason as in the key's order.
const unsigned char kIvOrder[kProtectIvSize] = {
    13, 5, 7, 11, 15, 14, 1, 6, 9, 2, 0, 4, 12, 3, 10, 8};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 cannot be a digit's value, so the caller can test for it by sign.
    return -1;
}

// A malformed key or IV setting; its text is ours and is shown as it is.
class ProtectSettingError : public CryptoPP::InvalidArgument {
public:
    using CryptoPP::InvalidArgument::InvalidArgument;
};

// Fills out from the hexadecimal text of the environment variable when it is set and not
// empty; answers false when the variable is unset or empty. A malformed value is an error.
bool valueFromSetting(const char* variable, unsigned char* out, std::size_t size)
{
    const char* text = std::getenv(variable);
    if (!text || !*text) return false;
    // Two digits make one byte, so a 32-byte key needs 64 characters. With the length settled
    // first, the loop cannot read past the text.
    bool valid = std::strlen(text) == 2 * size;
    for (std::size_t i = 0; valid && i < size; ++i) {
        // The high digit comes first: "4f" gives 4 * 16 + 15 = 79.
        int high = hexDigit(text[2 * i]);
        int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            valid = false;
        else
            out[i] = static_cast<unsigned char>(high * 16 + low);
    }
    // Bytes before the bad digit may already be in out; the exception keeps the caller from using
    // them.
    if (!valid)
        throw ProtectSettingError(std::string(variable) + " must hold " + std::to_string(2 * size) +
            " hexadecimal digits");
    return true;
}

// Overwrites the buffer with bytes of the system's random source.
void scrub(unsigned char* buffer, std::size_t size)
{
    std::random_device source;
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(source() & 0xFF);
}

// Key and IV copied into the cipher's own storage; the caller's buffers are overwritten at
// once. The blocks are zeroed when they go out of scope.
struct KeyMaterial {
    // The blocks are declared before the constructor body runs, so both have their full size when
    // the bytes are copied in.
    CryptoPP::SecByteBlock key {kProtectKeySize};
    CryptoPP::SecByteBlock iv {kProtectIvSize};

    KeyMaterial()
    {
        // assembleKey() and assembleIv() take plain arrays of fixed size, hence these buffers
        // between them and the blocks.
        unsigned char keyBuffer[kProtectKeySize];
        unsigned char ivBuffer[kProtectIvSize];
        assembleKey(keyBuffer);
        assembleIv(ivBuffer);
        std::memcpy(key.data(), keyBuffer, kProtectKeySize);
        std::memcpy(iv.data(), ivBuffer, kProtectIvSize);
        // Must follow the copies above, as it destroys the buffers' contents.
        scrub(keyBuffer, kProtectKeySize);
        scrub(ivBuffer, kProtectIvSize);
    }
};

using GcmCipher = CryptoPP::GCM<CryptoPP::AES, CryptoPP::GCM_2K_Tables>;

void reportLine(const Console& console, const std::string& text)
{
    console.toError(text + "\n", true);
}

// What the system said about the file operation that failed last, as " (reason)"; the caller
// clears errno before the operation.
std::string systemReason(int error)
{
    // Zero means that no system error was recorded, and the message then ends without a reason.
    // Callers whose failure involves no file pass 0.
    return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string();
}

// A failure of the cipher library in the user's words: the library's own texts name its
// classes. `error` is errno as the failed operation left it.
std::string failureReason(const CryptoPP::Exception& failure, int error)
{
    // Tested first because this type is also a library exception and would otherwise end in the
    // general text at the bottom.
    if (dynamic_cast<const ProtectSettingError*>(&failure) != nullptr) return failure.what();
    if (dynamic_cast<const CryptoPP::FileStore::OpenErr*>(&failure) != nullptr)
        return "it cannot be opened for reading" + systemReason(error);
    if (dynamic_cast<const CryptoPP::FileStore::ReadErr*>(&failure) != nullptr)
        return "it cannot be read" + systemReason(error);
    if (dynamic_cast<const CryptoPP::FileSink::OpenErr*>(&failure) != nullptr)
        return "it cannot be opened for writing" + systemReason(error);
    if (dynamic_cast<const CryptoPP::FileSink::WriteErr*>(&failure) != nullptr)
        return "it cannot be written" + systemReason(error);
    // Tested by error type and not by class: this is the failed comparison of the tag.
    if (failure.GetErrorType() == CryptoPP::Exception::DATA_INTEGRITY_CHECK_FAILED)
        return "its check value does not match: it was altered or damaged, or protected with "
               "another key";
    // What is left has no more exact reason, for example input too short to hold a tag.
    return "the text is no protected text of this key, or it is damaged";
}

// A file that is neither a regular file nor a folder (a pipe, a socket, a device) would block
// the open or the reads, or never end.
bool isSpecialFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // The status follows links, so a link to a pipe counts as special. A missing file or a failed
    // query gives false, and the later open reports the trouble.
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
        !std::filesystem::is_regular_file(status);
}

constexpr const char* kNotRegularFile = "it is not a regular file";

} // namespace

void assembleKey(unsigned char (&key)[kProtectKeySize])
{
    // A setting replaces the whole built-in key; a malformed one throws and does not fall back to
    // the tables.
    if (valueFromSetting(kProtectKeyVariable, key, kProtectKeySize)) return;
    for (unsigned char position : kKeyOrder)
        key[position] = kKeyTable[position] ^ kKeyMask[position];
}

void assembleIv(unsigned char (&iv)[kProtectIvSize])
{
    // Key and IV are looked up separately, so one can come from a setting and the other from the
    // tables.
    if (valueFromSetting(kProtectIvVariable, iv, kProtectIvSize)) return;
    for (unsigned char position : kIvOrder) iv[position] = kIvTable[position] ^ kIvMask[position];
}

void aesGcmEncrypt(const std::string& input, std::string& output)
{
    // This would also empty the input if both parameters were the same string, so callers pass two
    // different ones.
    output.clear();
    KeyMaterial material;
    GcmCipher::Encryption cipher;
    cipher.SetKeyWithIV(material.key, material.key.size(), material.iv, material.iv.size());
    // The source pumps all its input while it is constructed, so output is complete after this
    // statement. The filter and sink belong to the chain, which deletes them. The tag goes behind
    // the encrypted bytes, which makes output longer than input by kProtectTagSize; an empty input
    // gives the tag alone.
    CryptoPP::StringSource source(input, true,
        new CryptoPP::AuthenticatedEncryptionFilter(
            cipher, new CryptoPP::StringSink(output), false, static_cast<int>(kProtectTagSize)));
}

void aesGcmDecrypt(const std::string& input, std::string& output)
{
    output.clear();
    KeyMaterial material;
    GcmCipher::Decryption cipher;
    cipher.SetKeyWithIV(material.key, material.key.size(), material.iv, material.iv.size());
    // Decrypted bytes are collected here first, because the tag is checked only after they have
    // been produced. On a mismatch the filter throws, and output stays empty.
    std::string plain;
    CryptoPP::StringSource source(input, true,
        new CryptoPP::AuthenticatedDecryptionFilter(cipher, new CryptoPP::StringSink(plain),
            CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS,
            static_cast<int>(kProtectTagSize)));
    // Reached only when the tag matched.
    output.swap(plain);
}

bool encryptSourceFile(const std::string& path, const Console& console)
{
    std::error_code ec;
    // With an error code, exists() answers false on a failed query too, so that case is reported
    // as not found.
    if (!std::filesystem::exists(path, ec)) {
        reportLine(console,
            "Error occured during verilog file encryption, Input file \"" + path + "\" not found.");
        return false;
    }

    if (isSpecialFile(path)) {
        reportLine(console, "Error occurred during file open " + path + " : " + kNotRegularFile);
        return false;
    }

    std::string contents;
    // The stream operations may fail without setting errno; a value left from earlier would then
    // be printed as the reason.
    errno = 0;
    try {
        // Reads the whole file in binary mode, so line ends reach the cipher unchanged.
        CryptoPP::FileSource source(path.c_str(), true, new CryptoPP::StringSink(contents), true);
    } catch (const CryptoPP::FileStore::OpenErr& e) {
        reportLine(
            console, "Error occurred during file open " + path + " : " + failureReason(e, errno));
        return false;
    } catch (const CryptoPP::Exception& e) {
        reportLine(
            console, "Error occurred during file read " + path + " : " + failureReason(e, errno));
        return false;
    }

    std::string protectedBytes;
    try {
        // The encryption is finished in memory before the output file is opened, so a failure here
        // leaves an existing output file as it was.
        aesGcmEncrypt(contents, protectedBytes);
    } catch (const CryptoPP::Exception& e) {
        reportLine(
            console, "Error occurred during file encryption " + path + " : " + failureReason(e, 0));
        return false;
    }

    // The name only gains a letter: "amp.va" gives "amp.vax".
    const std::string outputName = path + "x";
    // The output may be missing, which passes this test; an existing regular file is overwritten.
    if (isSpecialFile(outputName)) {
        reportLine(
            console, "Error occurred during file open " + outputName + " : " + kNotRegularFile);
        return false;
    }
    // Cleared again, since the reading above may have left a value.
    errno = 0;
    try {
        CryptoPP::StringSource sink(
            protectedBytes, true, new CryptoPP::FileSink(outputName.c_str(), true));
    } catch (const CryptoPP::FileSink::OpenErr& e) {
        reportLine(console,
            "Error occurred during file open " + outputName + " : " + failureReason(e, errno));
        return false;
    } catch (const CryptoPP::Exception& e) {
        reportLine(console,
            "Error occurred during file write " + outputName + " : " + failureReason(e, errno));
        return false;
    }

    console.toOutput("Created verilog encrypted file \"" + outputName + "\".\n", true);
    return true;
}

bool checkProtectedSourceFile(const std::string& path, const Console& console)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        reportLine(console,
            "Error occured during verilog file encryption, Input file \"" + path + "\" not found.");
        return false;
    }
    std::string text;
    // The test is a full decryption whose text is then discarded. A failure has been reported by
    // readEncryptedSource() already, so nothing is added here.
    if (!readEncryptedSource(path, text, console)) return false;
    console.toOutput(
        "Verilog file \"" + path + "\" is encrypted already; it is left as it is.\n", true);
    return true;
}

std::string decryptFile(const std::string& path)
{
    std::string contents;
    // Does not catch the library's exceptions, so a read failure and a failed decryption both
    // reach the caller, which tells them apart by type.
    CryptoPP::FileSource source(path.c_str(), true, new CryptoPP::StringSink(contents), true);
    std::string plain;
    aesGcmDecrypt(contents, plain);
    return plain;
}

bool readEncryptedSource(const std::string& path, std::string& text, const Console& console)
{
    text.clear();
    std::error_code ec;
    // A missing file is the one failure answered without a message, so a caller that wants one
    // tests for the file itself, as checkProtectedSourceFile() does.
    if (!std::filesystem::exists(path, ec)) return false;
    if (isSpecialFile(path)) {
        reportLine(
            console, "Error occurred during file decryption " + path + " : " + kNotRegularFile);
        return false;
    }
    // Must come before decryptFile(), whose file errors are explained from errno in the handler.
    errno = 0;
    try {
        text = decryptFile(path);
        return true;
    } catch (const CryptoPP::Exception& e) {
        reportLine(console,
            "Error occurred during file decryption " + path + " : " + failureReason(e, errno));
        text.clear();
        return false;
    }
}

std::string encryptText(const std::string& text, const Console& console)
{
    std::string bytes;
    try {
        aesGcmEncrypt(text, bytes);
    } catch (const CryptoPP::Exception& e) {
        reportLine(
            console, std::string("Error occurred during text encryption : ") + failureReason(e, 0));
        // Drops anything written before the failure, so that an empty result means failure. A
        // success is never empty, even for an empty text.
        bytes.clear();
    }
    return bytes;
}

bool decryptText(const std::string& bytes, std::string& text, const Console& console)
{
    try {
        // An empty text is a valid result here, so only the return value tells success from
        // failure.
        aesGcmDecrypt(bytes, text);
        return true;
    } catch (const CryptoPP::Exception& e) {
        reportLine(
            console, std::string("Error occurred during text decryption : ") + failureReason(e, 0));
        text.clear();
        return false;
    }
}

std::string decryptText(const std::string& bytes, const Console& console)
{
    std::string text;
    // The answer is dropped: a failure gives an empty string, the same as a protected empty text.
    // Callers that must tell them apart use the other overload.
    decryptText(bytes, text, console);
    return text;
}

bool isCipherBlock(const std::string& text)
{
    const std::size_t markerLength = std::strlen(cipherBlockMarker);
    // The size must exceed the marker's 15 characters, so the marker alone is no cipher block; 16
    // characters starting with it are enough.
    return text.size() > markerLength && text.compare(0, markerLength, cipherBlockMarker) == 0;
}

bool encodeCipherBlock(const std::string& text, std::string& block, const Console& console)
{
    std::string bytes = encryptText(text, console);
    // Leaves block untouched; encryptText() has printed the reason.
    if (bytes.empty()) // a successful encryption holds at least the tag
        return false;
    block = cipherBlockMarker;
    // The marker's underscores are outside the Base64 alphabet, so a decoder must be given only
    // the text behind the marker; with the marker in front it would stop at once and answer
    // nothing.
    block += base64Encode(bytes);
    return true;
}
