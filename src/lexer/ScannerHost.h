// What the scanner and the macro processor ask of the front end that drives them: the services of
// the file being scanned (session, compilation unit, language mode and keyword set), interning of
// token texts, the function names the scanner treats specially, the switch of the current
// scanner, the values stored with tokens, and the reporters through which front-end messages
// leave. The parse context of a source file is the one host; the scanner knows it only through
// this interface.
#pragma once

#include <cstring>
#include <string>

#include "driver/ground/SourceLocation.h"

struct MessageEntry;

class CompilationUnit;
class Session;
class TextBufferNode;

namespace VLX {
class Scanner;
union SemanticValue;
} // namespace VLX

// Bits of the keyword set in force for a file; exactly one is active at a time.
enum KeywordSetBits : int {
    KeywordsVA10 = 1, // Verilog-A 1.0
    Keywords1364_1995 = 2, // Verilog 1364-1995
    Keywords1364_2001 = 4, // Verilog 1364-2001
    Keywords1364_2005 = 8, // Verilog 1364-2005
    KeywordsVAMS23 = 16, // Verilog-AMS 2.3
    Keywords1800_2005 = 32 // SystemVerilog 1800-2005
};

class ScannerHost {
public:
    // --- Services of the file being scanned -------------------------------------------------
    virtual Session& session() const = 0;
    virtual CompilationUnit& unit() const = 0;
    // What the host is doing: odd in the echo passes (hash pass, preprocess-only output). The
    // rules ask at nearly every match, so the host keeps the value here.
    int mode() const { return m_mode; }
    virtual bool isPreprocessOnly() const = 0;
    // In an echo pass: copies the text of a token that the parser never sees and that nothing
    // else of the pass reads (blanks) where the scan stands, as the echo loop copies a token
    // the scanner returns, without the round trip through the loop. The target is the echo
    // buffer of the scanner (none when it writes none). A piece for the echo buffer of the text
    // gathered so far joins that text here while it fits; the host takes any other.
    void echoInPlace(TextBufferNode* target, const char* text, size_t length)
    {
        if (target == m_echoGatheredTarget && length <= m_echoRoom) {
            // A piece of one byte (the most frequent) is stored without a call.
            if (length == 1)
                *m_echoNext = *text;
            else if (length != 0)
                std::memcpy(m_echoNext, text, length);
            m_echoNext += length;
            m_echoRoom -= length;
            return;
        }
        echoBeyondGathered(target, text, length);
    }
    // Passes on the text that echoInPlace has gathered and not yet passed on. A scanner calls it
    // before it writes its echo buffer itself, so that the buffer keeps the order of the scan.
    virtual void flushEchoedText() = 0;
    // In an echo pass: whether the echo loop reads the next name token (the collector of
    // function names waits for the name of a module or function). A name that nothing reads,
    // and a number, which nothing of an echo pass reads, are echoed in place.
    virtual bool echoReadsNames() const = 0;
    // The active KeywordSetBits value.
    virtual int keywordSet() const = 0;

    // --- Scanners ---------------------------------------------------------------------------
    virtual void setCurrentScanner(VLX::Scanner* scanner) = 0;
    virtual VLX::Scanner* rootScanner() const = 0;
    // True when the name was not in the set of included files yet.
    virtual bool addIncludedFile(const std::string& name) = 0;
    virtual void recordLineDirective(
        int physicalLine, const std::string& fileName, int declaredLine) = 0;
    // Whether a quoted value may be read as source text now.
    virtual bool quotedValuesAllowed() const = 0;

    // --- Token texts and values -------------------------------------------------------------
    virtual const char* internIdentifier(const char* text) = 0;
    virtual const char* internName(const char* text) = 0;
    virtual const char* internRealNumber(const char* text) = 0;
    // The interned text of a real number with one scale letter: ((2.5)*(1e3)).
    virtual const char* internScaledNumber(const char* text) = 0;
    // The bits of a based literal (from the apostrophe on), read for the grammar; the value
    // slot takes them over.
    virtual void* basedLiteral(const char* text, const SourceLocation& location) = 0;
    // Stores a token's value in the parser's semantic value.
    virtual void storeTokenText(VLX::SemanticValue& value, const char* text) = 0;
    virtual void storeTokenInteger(VLX::SemanticValue& value, int integer) = 0;
    virtual void storeTokenPointer(VLX::SemanticValue& value, void* pointer) = 0;

    // --- Function names ---------------------------------------------------------------------
    virtual bool isUserFunctionName(const VLX::Scanner& scanner, const char* name) const = 0;
    virtual bool isDigitalFunctionName(const VLX::Scanner& scanner, const char* name) const = 0;

    // --- Message locations and reporters ----------------------------------------------------
    virtual SourceLocation currentTokenLocation() const = 0;
    // The text of a compile error: located at the current token, or at the source file alone.
    virtual std::string errorText(const char* message, bool located) const = 0;
    // Throws VLX::CompilerError with the error text (and the catalogue row of a message handed
    // over as the catalogue writes it).
    [[noreturn]] void reportError(const char* message, bool located = true);
    // A warning at the current token's line and columns, named by the source file, shown from
    // the level of the catalogue row its text was formatted from (null: a text without a row).
    virtual void reportWarning(const MessageEntry* row, const char* message) = 0;
    // A warning, or a compile error under -strict: at the location, or at the place
    // where the scanner produced the interned name.
    virtual void reportWarningOrStrictError(const SourceLocation& location, const char* text) = 0;
    virtual void reportWarningOrStrictErrorAtName(const char* name, const char* text) = 0;

protected:
    ScannerHost() = default;
    ScannerHost(const ScannerHost&) = default;
    ScannerHost& operator=(const ScannerHost&) = default;
    ~ScannerHost() = default;

    // The piece of echoInPlace that does not join the gathered text as it stands: another
    // target, no room left, or no gathering at all (preprocess-only output writes its stream).
    virtual void echoBeyondGathered(TextBufferNode* target, const char* text, size_t length) = 0;

    // The value mode() answers; the host sets it for each pass.
    int m_mode = 0;
    // The text an echo pass gathers for its target: where the next piece goes and the room left
    // there (none while pieces must not gather), and the echo buffer the text belongs to.
    char* m_echoNext = nullptr;
    size_t m_echoRoom = 0;
    TextBufferNode* m_echoGatheredTarget = nullptr;
};
