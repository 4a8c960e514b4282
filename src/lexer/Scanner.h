// The scanner of one file that a scan reads (a source file or an included file). It is the class
// named by the flex rules (Scanner.l), so the generated scanning function yylex is its
// member; besides flex's buffers it carries the per-file state that the rules, the macro
// processor and the parse context share: line and column, the current token's location, the
// saved source lines for messages, the conditional stack, the include chain (one child scanner
// per include), the switch of the working directory into the file's directory, the module scope
// and pending function name, and the link to the echo-buffer tree.
//
// Division of work inside this class: the include handling (include, the recursion check, the
// creation and opening of the child, endOfInclude) and macro-use expansion (expandMacroUse,
// beginMacroCall, rewriteSourceLines) live in Scanner.cpp; the actions of the directive rules
// (define, conditionals, undef, resetall, the include line, pragma, unsupported directives) live
// in ScannerDirectives.cpp and are declared in the block marked "Directive rule actions" below.
#pragma once

#if !defined(yyFlexLexerOnce)
#undef yyFlexLexer
#define yyFlexLexer vlx_vcFlexLexer
#include <FlexLexer.h>
#endif

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/ground/SourceLocation.h"
#include "lexer/ScannerHost.h"

class Preprocessor;
class TextBufferNode;

namespace VLX {

union SemanticValue;

// Whether the else directive of each open conditional block has been seen.
using ConditionalStack = std::deque<bool>;

class Scanner : public vlx_vcFlexLexer {
public:
    Scanner(ScannerHost* context, const std::string& fileName, Scanner* parent,
        TextBufferNode* echoBuffer);
    ~Scanner() override;
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    void reset(ScannerHost* context, Scanner* parent);

    // The generated scanning function (Scanner.l).
    int yylex() override;
    // The longest line the scanner reads (its capture is the longest match); a longer one is a
    // located error.
    static constexpr size_t kMaxLineBytes = size_t(16) << 20;
    // What a match may hold besides a line of that length: its end ("\r\n") and the byte the
    // engine reads past the match.
    static constexpr size_t kMatchBeyondLine = 3;

    // --- Input ------------------------------------------------------------------------------
    // Prepares the input (echo buffer, rewind, file or protected file) and changes into the
    // file's directory; failures raise compile errors.
    bool open();
    // Back to the directory saved at open; forgets the input, lines, child and position.
    bool close();
    void setEchoStream(std::ostream* out);

    // --- Tokens -----------------------------------------------------------------------------
    // The parse asks for every token here: the scanning function is called directly.
    int nextToken(SemanticValue* value, SourceLocation* location)
    {
        m_value = value;
        int token = Scanner::yylex();
        m_lastToken = token;
        if (location != nullptr) *location = m_tokenLocation;
        return token;
    }
    int nextTokenForEcho(SemanticValue* value);
    // In an echo pass with an echo buffer: blanks, the text, blanks appended to the buffer.
    void echoText(const char* text, int leadingBlanks = 0, int trailingBlanks = 0);
    void echoText(const std::string& text) { echoText(text.c_str()); }
    // The text an echo pass delivers after a token: the current match, the whole literal after a
    // string literal, and nothing for a scanner that has not matched anything since it opened.
    const char* deliveredText() const
    {
        return m_useDeliveredText ? m_deliveredText.c_str() : YYText();
    }

    // --- Accessors --------------------------------------------------------------------------
    const std::string& fileName() const;
    FileNameRef sharedFileName() const { return m_fileName; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    void addColumn(int n) { m_column += n; }
    void addLine(int n) { m_line += n; }
    int conditionalDepth() const { return m_conditionalDepth; }
    void addConditionalDepth(int n) { m_conditionalDepth += n; }
    ConditionalStack& elseSeenStack() { return m_elseSeen; }
    int includeDepth() const { return m_includeDepth; }
    ScannerHost* parseContext() const { return m_context; }
    Preprocessor* preprocessor() const { return m_preprocessor; }
    Scanner* parent() const { return m_parent; }
    Scanner* child() const { return m_child.get(); }
    TextBufferNode* echoBuffer() const { return m_echoBuffer; }
    bool isEcho() const { return m_echo; }
    void setEcho(bool on) { m_echo = on; }
    // Echo text is written only in an echo pass of a scanner that has an echo buffer.
    bool echoEnabled() const { return m_echo && m_echoBuffer != nullptr; }
    // The echo buffer that text echoed in place goes to: none when echo text is not written.
    TextBufferNode* echoTarget() const { return echoEnabled() ? m_echoBuffer : nullptr; }
    int fileKind() const { return m_fileKind; }
    int lastToken() const { return m_lastToken; }
    const SourceLocation& currentLocation() const { return m_tokenLocation; }
    const char* sourceLine(int n) const;
    size_t savedLineCount() const { return m_sourceLines.size(); }
    std::string moduleScope() const;
    void setModuleScope(const std::string& name) { m_moduleScope = name; }
    const std::string& pendingFunctionName() const { return m_pendingFunctionName; }
    void setPendingFunctionName(const std::string& name) { m_pendingFunctionName = name; }
    bool hasPendingFunctionName() const { return m_hasPendingFunction; }
    void setHasPendingFunctionName(bool on) { m_hasPendingFunction = on; }
    bool inModule() const { return m_inModule; }
    bool inConnectRules() const { return m_inConnectRules; }
    const std::string& savedWorkingDirectory() const { return m_savedDirectory; }

    // --- Operations of the rules ------------------------------------------------------------
    // Places the current match (every rule action starts here): file, line, columns and
    // conditional depth.
    void advanceTokenLocation()
    {
        m_useDeliveredText = false;
        m_tokenLocation.beginFile = m_fileName;
        m_tokenLocation.endFile = m_fileName;
        m_tokenLocation.beginLine = m_line;
        m_tokenLocation.endLine = m_line;
        m_tokenLocation.beginColumn = m_column;
        m_column += YYLeng();
        m_tokenLocation.endColumn = m_column - 1;
        m_tokenLocation.conditionalDepth = m_conditionalDepth;
    }
    void include(const std::string& name);
    void endOfInclude();
    void expandMacroUse();
    void beginMacroCall();
    // Records a macro use whose arguments may follow, unless it stands inside another's.
    void noteMacroCall(const std::string& use);
    void rewriteSourceLines(const std::string& name, const std::string& text);
    // Saved lines are not rewritten beyond this length (see rewriteSourceLines).
    static constexpr size_t MaxRewrittenLineLength = 65536;
    void lineMarker(const char* text);
    bool isUserFunctionName(const char* text) const;
    bool isDigitalFunctionName(const char* text) const;
    [[noreturn]] void errorAmsKeyword(const char* text);
    [[noreturn]] void errorAms20Operator(const char* text);
    void warnHdlKeyword(const char* text);

    // Start conditions and input (used by the rules and by the macro expansion).
    void enterInitial();
    void enterIncludeArg();
    void enterMacroArgs();
    void startLineCapture();
    void resumeLineCapture();
    // As resumeLineCapture, for an action that has just consumed a line end and changes the
    // start condition no further: a line that the buffer holds up to its line end is saved at
    // once instead of by the capture rule.
    void captureNextLine();
    void pushBackChar(char c);
    // In a keyword rule whose match ends with "(": leaves the "(" in the input.
    void giveBackParenthesis();
    // Pushes the text back so that it is read next, in order.
    void pushBackText(const std::string& text);
    static int decimalValue(const char* text);
    bool isEchoMode() const { return m_context != nullptr && (m_context->mode() & 1) != 0; }
    SourceLocation& tokenLocation(SourceLocation& out, int tokenCode);
    bool splitStringMacroArgument();
    bool isRecursiveInclude(const std::string& name, std::string& chain) const;
    std::string inheritedFileName() const;

    // --- Directive rule actions (defined in ScannerDirectives.cpp) ---------------------------
    // The directive rules of Scanner.l call member functions declared in this block; the block
    // belongs to the directive rules and their author adds its declarations here.
    // BEGIN directive-actions
    void directiveDefine(); // "`define"
    void defineName(bool withFormals); // the macro name, with or without "("
    [[noreturn]] void defineNameInvalid(); // a byte that cannot start the name
    void defineFormal(); // a formal argument name
    void defineFormalComma(); // "," in the formal list
    void defineFormalsClose(); // ")" closing the formal list
    [[noreturn]] void defineFormalsIllegal(); // any other byte in the formal list
    void defineBodyText(); // numbers, directive words, other bytes
    void defineBodyIdentifier(); // a name in the body (formal or text)
    void defineBodyMacroUse(bool withParenthesis); // a macro use inside the body
    void directiveIfdef(bool negated); // "`ifdef" / "`ifndef"
    void conditionalName(bool negated); // the name after ifdef or elsif / ifndef
    [[noreturn]] void invalidIdentifier(); // no name after ifdef, ifndef, elsif, undef
    void nestedConditional(); // ifdef/ifndef inside skipped text
    void directiveElse();
    void directiveElsif();
    void directiveEndif();
    void skippedCode(); // a control or non-ASCII byte in skipped text
    void directiveUndef();
    void undefName();
    void directiveResetall();
    void directiveInclude(); // "`include" in INITIAL
    int includeOnIncludeLine(); // a further "`include" on an include line
    [[noreturn]] void defaultFunctionTypeAnalog();
    void unsupportedDirective(); // Verilog 2001 directives outside the AMS mode
    void macroArgumentComma(); // "," between actual arguments
    void macroArgumentClose(); // ")" closing a use
    void macroArgumentBackquote(); // a nested use inside the arguments
    void macroArgumentText(); // other argument text
    void macroArgumentRun(); // plain argument text of several bytes, as that many single bytes
    // Hands a finished top-level expansion (" " + expansion + " ") of the named macro back to
    // the input: rewrites the saved source line, pushes the text back and returns to INITIAL
    // (INCLUDE_ARG when the use stood on an include line).
    void pushExpansion(const std::string& macroName, const std::string& text);
    // END directive-actions

    // Start conditions of the generated scanner, in the order Scanner.l declares them (checked
    // there), so that code outside Scanner.l can test and change them.
    enum StartCondition : int {
        SC_INITIAL = 0,
        SC_INCLUDE_ARG,
        SC_DEFINE_NAME,
        SC_DEFINE_FORMALS,
        SC_DEFINE_BODY,
        SC_MACRO_ARGS,
        SC_MACRO_ARGS_PAREN,
        SC_IFDEF_NAME,
        SC_IFNDEF_NAME,
        SC_ELSIF_NAME,
        SC_SKIP_BRANCH,
        SC_SKIP_REST,
        SC_UNDEF_NAME,
        SC_BLOCK_COMMENT,
        SC_STRING_LITERAL,
        SC_SOURCE_LINE,
        SC_LIBRARY_STATEMENT,
        SC_PATH_LIST,
        SC_UDP_TABLE,
        SC_SKIP_TO_EOL,
        SC_PRAGMA,
        SC_REST_OF_LINE
    };

    // Start conditions of the generated scanner, usable outside Scanner.l.
    int startCondition() const { return (yy_start - 1) / 2; }
    void setStartCondition(int condition);
    void pushStartCondition(int condition);
    void popStartCondition();

protected:
    // The engine's input: refuses a match that has grown past a line of kMaxLineBytes.
    int LexerInput(char* buffer, int size) override;
    // Starts the engine on the input through a buffer sized to the text's length (0: not
    // known), at most the engine's usual buffer: a short file keeps no more than it needs
    // while the files it includes are read. A longer line or expansion grows the buffer.
    void startInput(std::istream* input, size_t textBytes);
    // Grows the buffer so that the given number of bytes can be pushed back in front of the
    // position.
    void makePushBackRoom(size_t length);
    // The engine's own failures are located errors of the file.
    [[noreturn]] void LexerError(const char* message) override;

private:
    // Places the current token at the start of the line being read, and saves the beginning of
    // the line (the first `length` bytes read of it, when given) if it has not been saved.
    void noteUnreadLine(const char* text, size_t length);
    // A line (without its end) longer than kMaxLineBytes is a located error; `text` holds its
    // beginning at least.
    void refuseLongLine(const char* text, size_t length);
    int handleNewline();
    int handleEndOfFile();
    int stringLiteralEnd();
    void createIncludeScanner(const std::string& resolvedName);
    void setValueText(const char* text);
    void setValueInt(int value);
    void setValuePointer(void* pointer);
    int keywordToken(int token, int mask); // kind A
    int hdlKeywordToken(int token, int mask); // kind B
    int amsKeywordToken(int token); // kind C
    int connectKeywordToken(int token); // kind D
    int edgeKeywordToken(int token); // kind E
    int ams20OperatorToken(int token); // kind F
    int mathFunctionToken(int token, int mask); // kind G
    int initialToken(); // kind H
    int systemNameToken(int token); // kind I
    int digitalCallToken(const char* text); // kind K
    int directiveKeywordToken(int token); // "`begin_keywords", "`end_keywords"
    int defaultTransitionToken(); // "`default_transition"
    const char* interned(const char* text);
    // The value of a name (as ParseContext::internName) and of a keyword's word (as interned,
    // which it sets); in an echo pass a text that lasts until the next token.
    const char* nameValue(const char* text);
    const char* keywordValue(const char* text);
    void captureLine(bool withTerminator);
    void captureLineBeforeNul();
    // Room for a saved line of the given length and its NUL byte, in the line blocks.
    char* newLineText(size_t length);
    void saveLine(const char* text, size_t length);
    void freeSourceLines();
    void leaveRestOfLine();
    void includePending();
    void clearLineState();
    void changeIntoFileDirectory();
    void restoreWorkingDirectory();

public:
    // --- State (shared with the directive actions) --------------------------------------------
    bool m_inputBorrowed = false;
    bool m_echo = false;
    TextBufferNode* m_echoBuffer = nullptr;
    ScannerHost* m_context = nullptr;
    FileNameRef m_fileName;
    Scanner* m_parent = nullptr;
    int m_fileKind = 0;
    std::istream* m_input = nullptr;
    Preprocessor* m_preprocessor = nullptr;
    std::unique_ptr<Scanner> m_child;
    int m_includeDepth = 0;
    // The absolute name of the file, once the parse context has worked it out from the
    // including file's.
    mutable std::string m_absoluteName;
    // The names of the files of the scanners alive in this scanner's chain of includes, each
    // with the number of those scanners that read it: the scanners from the outermost file to
    // the one that includes next (a finished include is dropped before the next one starts).
    std::shared_ptr<std::unordered_map<std::string, int>> m_chainNames;
    // The saved source lines (line n at n - 1), as C strings for messages. A line read from the
    // input stays in the line blocks until the scanner closes; a line that a macro expansion
    // rewrote owns its text, which the next rewrite replaces.
    struct SavedLine {
        char* text;
        bool owned;
    };
    std::vector<SavedLine> m_sourceLines;
    static constexpr size_t kLineBlockBytes = 65536;
    // The first line block is this small, each next one twice the one before, up to
    // kLineBlockBytes.
    static constexpr size_t kFirstLineBlockBytes = 4096;
    std::vector<std::unique_ptr<char[]>> m_lineBlocks;
    size_t m_lineBlockBytes = 0;
    char* m_lineFree = nullptr;
    size_t m_lineRoom = 0;
    ConditionalStack m_elseSeen;
    int m_column = 1;
    int m_line = 1;
    int m_conditionalDepth = 0;
    std::string m_savedDirectory;
    std::string m_moduleScope;
    std::string m_pendingFunctionName;
    bool m_hasPendingFunction = false;
    bool m_inConnectRules = false;
    bool m_inModule = false;
    std::string m_literalText;
    int m_savedStartCondition = -1;
    std::string m_includeName;
    int m_includeStringCount = -1;
    bool m_inBlockComment = false;
    bool m_undefNameCount = false;
    SourceLocation m_tokenLocation;
    SemanticValue* m_value = nullptr;
    int m_lastToken = 0;
    bool m_endifJustSeen = false;
    bool m_macroUseInInclude = false;
    // A line comment stands on the current include line: in an echo pass the line ends (its
    // newline delivered) before the included text starts.
    bool m_includeLineComment = false;
    // The include of the current line waits for the next token request of an echo pass, so
    // that the newline is delivered first.
    bool m_includePending = false;
    // The line last captured held a NUL byte, and no line end has been met since.
    bool m_nulLineOpen = false;
    // The outermost macro call whose arguments are being read: its name (with the backquote)
    // and its location, for the error when its ")" never comes.
    std::string m_openCallName;
    SourceLocation m_openCallLocation;
    // Includes made on one line: the line of the last include and how many were made on it,
    // so that each gets an echo buffer of its own.
    int m_lastIncludeLine = 0;
    int m_includesOnLine = 0;
    // The included file of the current line was opened before the line's end.
    bool m_includedMidLine = false;
    // The decrypted text of a protected source, when the input reads it.
    std::string m_decryptedText;
    // The token text an action wants delivered instead of the match (string literals).
    std::string m_deliveredText;
    // The value text of the last keyword of an echo pass.
    std::string m_echoValueText;
    bool m_useDeliveredText = false;
    // The stream the default rule copies unmatched bytes to (preprocess-only output), or none.
    std::ostream* m_echoStream = nullptr;
};

} // namespace VLX
