// The scanner object: input and working directory, token delivery, source-line capture, the
// include chain, macro-use expansion into the input, line markers, and the decisions of the
// keyword rules together with their messages.
#include "lexer/Scanner.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string_view>
#include <system_error>

#include "config/AmsConfig.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/IncludePath.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/PrintableText.h"
#include "driver/session/Session.h"
#include "lexer/FrontEndMessages.h"
#include "lexer/KeywordMasks.h"
#include "lexer/MacroDefinition.h"
#include "lexer/MacroItem.h"
#include "lexer/MacroMessages.h"
#include "lexer/Preprocessor.h"
#include "lexer/ScannerHost.h"
#include "lexer/TextBufferNode.h"
#include "lexer/TokenText.h"
#include "lexer/Tokens.h"
#include "workdb/SourceProtection.h"

namespace VLX {

namespace {

Preprocessor* unitPreprocessor(ScannerHost* context)
{
    if (context == nullptr) return nullptr;
    return context->unit().preprocessor();
}

const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, destruction, input
// ---------------------------------------------------------------------------------------------

Scanner::Scanner(
    ScannerHost* context, const std::string& fileName, Scanner* parent, TextBufferNode* echoBuffer)
    : vlx_vcFlexLexer(static_cast<std::istream*>(nullptr), static_cast<std::ostream*>(nullptr)),
      m_fileName(FileNameRef::make(fileName))
{
    m_tokenLocation = SourceLocation();
    m_fileKind = context->session().config().fileKind(fileName);
    reset(context, parent);
    m_chainNames = parent != nullptr ? parent->m_chainNames
                                     : std::make_shared<std::unordered_map<std::string, int>>();
    ++(*m_chainNames)[fileName];
    set_debug(0);
    m_echoBuffer = echoBuffer;
    m_useDeliveredText = true;
}

void Scanner::reset(ScannerHost* context, Scanner* parent)
{
    m_endifJustSeen = false;
    m_macroUseInInclude = false;
    clearLineState();
    m_inputBorrowed = false;
    m_echo = false;
    m_context = context;
    m_parent = parent;
    m_includeDepth = parent ? parent->m_includeDepth + 1 : 0;
    m_preprocessor = unitPreprocessor(context);
    m_column = 1;
    m_line = 1;
    m_conditionalDepth = 0;
    m_savedDirectory.clear();
    m_input = nullptr;
    m_child.reset();
    m_lastToken = 0;
    m_hasPendingFunction = false;
    m_inConnectRules = false;
    m_inModule = false;
    m_savedStartCondition = -1;
    m_includeStringCount = -1;
    m_inBlockComment = false;
}

Scanner::~Scanner()
{
    // The included file first: files close in the reverse order of their opening, which the C
    // library's list of open streams finds at its head, at any depth of includes.
    m_child.reset();
    auto named = m_chainNames->find(*m_fileName);
    if (named != m_chainNames->end() && --named->second == 0) m_chainNames->erase(named);
    freeSourceLines();
    if (!m_inputBorrowed) delete m_input;
    m_input = nullptr;
}

void Scanner::changeIntoFileDirectory()
{
    std::error_code ec;
    m_savedDirectory = std::filesystem::current_path(ec).string();
    std::string directory;
    directoryOfPath(*m_fileName, &directory, nullptr);
    if (!directory.empty()) std::filesystem::current_path(directory, ec);
}

void Scanner::restoreWorkingDirectory()
{
    if (m_savedDirectory.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(m_savedDirectory, ec);
}

namespace {

// A UTF-8 byte-order mark at the start of a source is no text of it.
void skipByteOrderMark(std::istream& input)
{
    static const char kMark[] = "\xEF\xBB\xBF";
    std::istream::pos_type start = input.tellg();
    char head[3] = {};
    if (input.read(head, 3) && std::equal(head, head + 3, kMark)) return;
    input.clear();
    input.seekg(start);
}

// The bytes from the stream's position to its end, 0 when the stream cannot tell.
size_t bytesToEnd(std::istream& input)
{
    const std::istream::pos_type start = input.tellg();
    if (start == std::istream::pos_type(-1)) return 0;
    input.seekg(0, std::ios::end);
    const std::istream::pos_type end = input.tellg();
    input.clear();
    input.seekg(start);
    if (end == std::istream::pos_type(-1) || end < start) return 0;
    return static_cast<size_t>(end - start);
}

} // namespace

bool Scanner::open()
{
    setStartCondition(SC_INITIAL);
    m_deliveredText.clear();
    m_useDeliveredText = true;
    if (!m_echo && m_echoBuffer != nullptr) {
        // The parse after a hash pass reads the preprocessed text kept for this file.
        changeIntoFileDirectory();
        if (!m_inputBorrowed) delete m_input;
        m_input = TextBufferNode::readStream(m_echoBuffer);
        m_inputBorrowed = true;
        startInput(m_input, m_echoBuffer->text().size());
    } else if (m_input != nullptr) {
        m_input->clear();
        m_input->seekg(0, std::ios::beg);
        skipByteOrderMark(*m_input);
        startInput(m_input, bytesToEnd(*m_input));
    } else {
        // The stored structure of a module is read line by line, beginning with the name of
        // its source file: a name with a line break would make every later read of the work
        // area fail.
        if (m_fileName->find('\n') != std::string::npos) {
            std::string shown;
            for (char c : printableText(*m_fileName))
                shown += c == '\n' ? std::string("\\n") : std::string(1, c);
            raiseError(VLX_MSG(FileNameLineBreak), shown.c_str());
        }
        std::error_code ec;
        std::string saved = std::filesystem::current_path(ec).string();
        // A pipe, socket or device would block the open or the reads, or never end: only
        // regular files are read.
        std::filesystem::file_status status = std::filesystem::status(*m_fileName, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
            !std::filesystem::is_regular_file(status))
            raiseError(VLX_MSG(UnableReadNotRegular), m_fileName->c_str());
        auto file = std::make_unique<std::ifstream>(*m_fileName, std::ios::in | std::ios::binary);
        // A directory opens as a stream here but cannot be read: it is no file to scan.
        if (!file->is_open() || std::filesystem::is_directory(*m_fileName, ec))
            raiseError(VLX_MSG(UnableOpenFile), m_fileName->c_str());
        std::unique_ptr<std::istream> input;
        if (isEncryptedSourceName(m_fileName->c_str())) {
            // Decrypted before the directory changes, so that a relative name still resolves.
            file.reset();
            std::string text;
            if (!readEncryptedSource(*m_fileName, text, m_context->session().console()))
                raiseError(VLX_MSG(UnableDecryptEncryptedFile), m_fileName->c_str());
            input = std::make_unique<std::istringstream>(
                std::move(text), std::ios::in | std::ios::binary);
        } else {
            input = std::move(file);
        }
        changeIntoFileDirectory();
        m_savedDirectory = saved;
        m_input = input.release();
        m_inputBorrowed = false;
        skipByteOrderMark(*m_input);
        startInput(m_input, bytesToEnd(*m_input));
    }
    startLineCapture();
    return true;
}

bool Scanner::close()
{
    restoreWorkingDirectory();
    m_savedDirectory.clear();
    m_child.reset();
    freeSourceLines();
    if (!m_inputBorrowed) delete m_input;
    m_input = nullptr;
    m_tokenLocation = SourceLocation();
    m_hasPendingFunction = false;
    m_inConnectRules = false;
    m_inModule = false;
    m_inBlockComment = false;
    m_lastToken = 0;
    m_column = 1;
    m_line = 1;
    m_conditionalDepth = 0;
    m_elseSeen.clear();
    m_savedStartCondition = -1;
    m_includeStringCount = -1;
    m_includeName.clear();
    m_endifJustSeen = false;
    m_macroUseInInclude = false;
    clearLineState();
    return true;
}

void Scanner::clearLineState()
{
    m_includeLineComment = false;
    m_includePending = false;
    m_nulLineOpen = false;
    m_openCallName.clear();
    m_openCallLocation = SourceLocation();
    m_lastIncludeLine = 0;
    m_includesOnLine = 0;
    m_includedMidLine = false;
}

void Scanner::setEchoStream(std::ostream* out)
{
    m_echoStream = out;
    if (out != nullptr) yyout.rdbuf(out->rdbuf());
}

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------

int Scanner::nextTokenForEcho(SemanticValue* value)
{
    m_value = value;
    if (m_includePending) {
        // The newline of the include line has been delivered: the included file starts now.
        includePending();
        m_lastToken = TOKEN_END;
        return TOKEN_END;
    }
    int token = yylex();
    m_lastToken = token;
    return token;
}

void Scanner::echoText(const char* text, int leadingBlanks, int trailingBlanks)
{
    if (!echoEnabled()) return;
    // The text echoed in place before this one goes first.
    if (m_context != nullptr) m_context->flushEchoedText();
    if (leadingBlanks <= 0 && trailingBlanks <= 0) {
        m_echoBuffer->append(text, std::strlen(text));
        return;
    }
    std::string piece(static_cast<size_t>(leadingBlanks > 0 ? leadingBlanks : 0), ' ');
    piece += text;
    piece.append(static_cast<size_t>(trailingBlanks > 0 ? trailingBlanks : 0), ' ');
    m_echoBuffer->append(piece.data(), piece.size());
}

void Scanner::setValueText(const char* text)
{
    if (m_value != nullptr) m_context->storeTokenText(*m_value, text);
}

void Scanner::setValueInt(int value)
{
    if (m_value != nullptr) m_context->storeTokenInteger(*m_value, value);
}

void Scanner::setValuePointer(void* pointer)
{
    if (m_value != nullptr) m_context->storeTokenPointer(*m_value, pointer);
}

// ---------------------------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------------------------

const std::string& Scanner::fileName() const
{
    return m_fileName ? *m_fileName : emptyText();
}

const char* Scanner::sourceLine(int n) const
{
    if (n < 1 || static_cast<size_t>(n) > m_sourceLines.size()) return nullptr;
    return m_sourceLines[static_cast<size_t>(n - 1)].text;
}

char* Scanner::newLineText(size_t length)
{
    size_t size = length + 1;
    if (size > m_lineRoom) {
        m_lineBlockBytes = m_lineBlocks.empty() ? kFirstLineBlockBytes
                                                : std::min(kLineBlockBytes, 2 * m_lineBlockBytes);
        size_t blockSize = std::max(size, m_lineBlockBytes);
        m_lineBlocks.push_back(std::unique_ptr<char[]>(new char[blockSize]));
        m_lineFree = m_lineBlocks.back().get();
        m_lineRoom = blockSize;
    }
    char* text = m_lineFree;
    m_lineFree += size;
    m_lineRoom -= size;
    return text;
}

void Scanner::saveLine(const char* text, size_t length)
{
    char* line = newLineText(length);
    if (length != 0) std::memcpy(line, text, length);
    line[length] = '\0';
    m_sourceLines.push_back(SavedLine {line, false});
}

void Scanner::freeSourceLines()
{
    for (const SavedLine& line : m_sourceLines)
        if (line.owned) std::free(line.text);
    m_sourceLines.clear();
    m_lineBlocks.clear();
    m_lineBlockBytes = 0;
    m_lineFree = nullptr;
    m_lineRoom = 0;
}

std::string Scanner::moduleScope() const
{
    for (const Scanner* s = this; s != nullptr; s = s->m_parent)
        if (!s->m_moduleScope.empty()) return s->m_moduleScope;
    return std::string();
}

std::string Scanner::inheritedFileName() const
{
    for (const Scanner* s = this; s != nullptr; s = s->m_parent)
        if (s->m_fileName && !s->m_fileName->empty()) return *s->m_fileName;
    return std::string();
}

// ---------------------------------------------------------------------------------------------
// Rule support
// ---------------------------------------------------------------------------------------------

void Scanner::captureLine(bool withTerminator)
{
    // The match holds no NUL byte: the saved line is its text, without the line end.
    const char* text = YYText();
    size_t length = static_cast<size_t>(YYLeng());
    if (withTerminator && length != 0 && text[0] != '\r' && text[0] != '\n') {
        length -= 1;
        if (length > 1 && text[length - 1] == '\r') length -= 1;
    }
    refuseLongLine(text, length);
    saveLine(text, length);
    m_column = 1;
    m_nulLineOpen = false;
    if (!withTerminator && m_includeDepth > 0) m_line += 1;
}

void Scanner::refuseLongLine(const char* text, size_t length)
{
    if (length <= kMaxLineBytes) return;
    noteUnreadLine(text, length);
    errLineTooLong(*m_context, kMaxLineBytes);
}

void Scanner::captureLineBeforeNul()
{
    // The line keeps its text up to the NUL byte. Whether it ends with a line end is known only
    // when its end is scanned (handleNewline, handleEndOfFile).
    refuseLongLine(YYText(), std::strlen(YYText()));
    saveLine(YYText(), std::strlen(YYText()));
    m_column = 1;
    m_nulLineOpen = true;
}

void Scanner::noteUnreadLine(const char* text, size_t length)
{
    constexpr size_t kShown = 80;
    if (m_line >= 1 && m_sourceLines.size() + 1 == static_cast<size_t>(m_line)) {
        size_t shown = 0;
        while (text != nullptr && shown < length && shown < kShown && text[shown] != '\n' &&
            text[shown] != '\0')
            ++shown;
        std::string beginning(text != nullptr ? text : "", shown);
        if (shown < length) beginning += " ...";
        saveLine(beginning.c_str(), beginning.size());
    }
    m_tokenLocation.beginFile = m_fileName;
    m_tokenLocation.endFile = m_fileName;
    m_tokenLocation.beginLine = m_line;
    m_tokenLocation.endLine = m_line;
    m_tokenLocation.beginColumn = 1;
    m_tokenLocation.endColumn = 1;
}

void Scanner::leaveRestOfLine()
{
    // The rest of a line that a rule drops ends with the line.
    while (startCondition() == SC_REST_OF_LINE || startCondition() == SC_SKIP_TO_EOL)
        popStartCondition();
}

void Scanner::includePending()
{
    m_includePending = false;
    std::string name = m_includeName;
    include(name);
}

void Scanner::enterInitial()
{
    setStartCondition(SC_INITIAL);
}
void Scanner::enterIncludeArg()
{
    setStartCondition(SC_INCLUDE_ARG);
}
void Scanner::enterMacroArgs()
{
    setStartCondition(SC_MACRO_ARGS);
}

void Scanner::startLineCapture()
{
    setStartCondition(SC_INITIAL);
    pushStartCondition(SC_SOURCE_LINE);
}

void Scanner::resumeLineCapture()
{
    if (startCondition() != SC_SOURCE_LINE) pushStartCondition(SC_SOURCE_LINE);
}

void Scanner::captureNextLine()
{
    if (startCondition() == SC_SOURCE_LINE) return;
    // The input from the current position: its first byte is held aside (yy_hold_char) while
    // an action runs, the rest is in the buffer, which ends with a NUL byte after the bytes read
    // so far. When a line end comes before any NUL byte, the whole line is there and the capture
    // rule would match exactly that text: the line is saved here and not scanned twice.
    const char* rest = yy_c_buf_p;
    const char first = yy_hold_char;
    if (rest == nullptr || first == '\0') {
        resumeLineCapture();
        return;
    }
    size_t length = 1;
    if (first != '\n') {
        const char* end = std::strchr(rest + 1, '\n');
        if (end == nullptr) {
            resumeLineCapture();
            return;
        }
        length = static_cast<size_t>(end - rest) + 1;
    }
    // The text kept is that of captureLine(true) for the same match.
    if (first != '\r' && first != '\n') {
        length -= 1;
        if (length > 1 && rest[length - 1] == '\r') length -= 1;
    }
    if (length > kMaxLineBytes) {
        std::string beginning(1, first);
        beginning.append(rest + 1, std::min<size_t>(length, kMaxLineBytes) - 1);
        refuseLongLine(beginning.c_str(), length);
    }
    char* line = newLineText(length);
    if (length != 0) {
        line[0] = first;
        std::memcpy(line + 1, rest + 1, length - 1);
    }
    line[length] = '\0';
    m_sourceLines.push_back(SavedLine {line, false});
    m_column = 1;
    m_nulLineOpen = false;
}

int Scanner::decimalValue(const char* text)
{
    // A literal beyond 32 bits keeps its low 32 bits, as a literal fitted to 32 bits does; the
    // sum is taken modulo 2^32 so that no digit string can overflow.
    uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') continue;
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    }
    // The bits as a two's-complement int (values from 2^31 on are negative).
    return value <= static_cast<uint32_t>(INT32_MAX)
        ? static_cast<int>(value)
        : static_cast<int>(value - 2147483648u) + INT32_MIN;
}

SourceLocation& Scanner::tokenLocation(SourceLocation& out, int tokenCode)
{
    out = m_tokenLocation;
    int column = tokenCode == -2 ? m_column : m_column - YYLeng();
    if (column < 0) column = 0;
    out.beginLine = m_line;
    out.beginColumn = column;
    out.endFile = out.beginFile;
    out.endLine = out.beginLine;
    out.endColumn = out.beginColumn;
    out.conditionalDepth = m_conditionalDepth;
    m_lastToken = tokenCode;
    return out;
}

int Scanner::handleNewline()
{
    m_endifJustSeen = false;
    m_nulLineOpen = false;
    leaveRestOfLine();
    bool included = false;
    bool lineAdvanced = false;
    bool newlineFirst = false;
    switch (startCondition()) {
    case SC_INCLUDE_ARG:
        if (m_includeStringCount == 1) {
            m_line += 1;
            lineAdvanced = true;
            if (m_includeLineComment && isEchoMode()) {
                // The comment must not run into the included text: the newline is delivered
                // first, and the next token request includes the file.
                m_includePending = true;
                newlineFirst = true;
            } else {
                include(m_includeName);
                included = true;
            }
            setStartCondition(SC_INITIAL);
        } else {
            errIncludeStringCount(*m_context, m_includeStringCount);
        }
        break;
    case SC_DEFINE_NAME:
        Macro::errDefineSyntax(m_context, "No identifier found.");
    case SC_DEFINE_BODY:
        m_preprocessor->endDefinition(m_context);
        setStartCondition(SC_INITIAL);
        break;
    case SC_IFDEF_NAME:
        Macro::errIfdefNeedsIdentifier(m_context);
    case SC_IFNDEF_NAME:
        Macro::errIfndefNeedsIdentifier(m_context);
    case SC_ELSIF_NAME:
        Macro::errElsifNeedsIdentifier(m_context);
    case SC_UNDEF_NAME:
        popStartCondition();
        break;
    case SC_STRING_LITERAL:
        errUnterminatedString(*m_context, m_literalText);
    default:
        break;
    }
    m_includeLineComment = false;
    if (!lineAdvanced) m_line += 1;
    if (included) echoText(YYText());
    // After an include the next line of this file is captured when the scan comes back to it.
    if (included || newlineFirst)
        resumeLineCapture();
    else
        captureNextLine();
    if (newlineFirst) return TOKEN_ECHO;
    if (isEchoMode()) {
        if (included) return TOKEN_ECHO;
        // A plain line end is echoed where the scan stands, as blanks are.
        m_context->echoInPlace(echoTarget(), YYText(), static_cast<size_t>(YYLeng()));
        return -1;
    }
    if (included) return TOKEN_END;
    return -1;
}

int Scanner::handleEndOfFile()
{
    leaveRestOfLine();
    if (m_nulLineOpen) {
        // The last line held a NUL byte and has no line end.
        m_nulLineOpen = false;
        if (m_includeDepth > 0) m_line += 1;
    }
    switch (startCondition()) {
    case SC_BLOCK_COMMENT:
        errUnterminatedComment(*m_context);
    case SC_LIBRARY_STATEMENT:
    case SC_PATH_LIST:
        errUnterminatedMapStatement(*m_context);
    case SC_UDP_TABLE:
        errUnterminatedSpecify(*m_context);
    default:
        break;
    }
    if (m_endifJustSeen) {
        echoText("\n");
        m_endifJustSeen = false;
    }
    if (startCondition() == SC_MACRO_ARGS || startCondition() == SC_MACRO_ARGS_PAREN) {
        // The arguments of a macro call run to the end of the file: the error stands at the use.
        m_tokenLocation = m_openCallLocation;
        Macro::errUnterminatedMacroCall(m_context, m_openCallName);
    }
    if (startCondition() == SC_DEFINE_BODY) {
        m_preprocessor->endDefinition(m_context);
        setStartCondition(SC_INITIAL);
    }
    if (startCondition() != SC_MACRO_ARGS && m_conditionalDepth != 0)
        Macro::errUnmatchedIfdefAtEnd(m_context, fileName());
    if (startCondition() == SC_INCLUDE_ARG) {
        setStartCondition(SC_INITIAL);
        m_includeStringCount = 0;
        if (m_includeLineComment && isEchoMode()) {
            // As at a line end: a line end goes between the comment and the included text.
            m_includeLineComment = false;
            m_includePending = true;
            m_deliveredText = "\n";
            m_useDeliveredText = true;
            return TOKEN_ECHO;
        }
        std::string name = m_includeName;
        m_includeName.clear();
        include(name);
        return TOKEN_END;
    }
    if (m_includeDepth > 0) endOfInclude();
    return TOKEN_END;
}

int Scanner::stringLiteralEnd()
{
    switch (m_savedStartCondition) {
    case SC_INITIAL:
        if (isEchoMode()) {
            // Nothing reads the literal's text again before the next literal starts afresh.
            m_deliveredText.swap(m_literalText);
            m_useDeliveredText = true;
            return TOKEN_ECHO;
        }
        setValueText(m_context->internName(m_literalText.c_str()));
        return LXT_STRING;
    case SC_INCLUDE_ARG:
        m_includeName = m_literalText.substr(1, m_literalText.size() - 2);
        m_includeStringCount += 1;
        if (echoEnabled()) echoText(m_literalText.c_str(), 1, 1);
        return -1;
    case SC_DEFINE_BODY:
        m_preprocessor->addBodyText(m_literalText);
        return -1;
    case SC_MACRO_ARGS:
        if (m_preprocessor->isDefining())
            m_preprocessor->addDefinitionArgumentText(m_literalText);
        else
            m_preprocessor->addArgumentText(m_context, m_literalText);
        return -1;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Includes
// ---------------------------------------------------------------------------------------------

bool Scanner::isRecursiveInclude(const std::string& name, std::string& chain) const
{
    // The names of the chain answer at once; the chain itself is walked for the message only.
    if (fileName() != name && m_chainNames->count(name) == 0) return false;
    bool recursive = fileName() == name;
    std::vector<const Scanner*> members;
    const Scanner* root = m_context != nullptr && m_context->rootScanner() != nullptr
        ? m_context->rootScanner()
        : this;
    for (const Scanner* s = root; s != nullptr; s = s->m_child.get()) {
        members.push_back(s);
        if (s == this) break;
    }
    if (members.empty() || members.back() != this) {
        // This scanner is not below the context's root (a scanner used on its own): walk up.
        members.clear();
        for (const Scanner* s = this; s != nullptr; s = s->m_parent)
            members.insert(members.begin(), s);
    }
    for (const Scanner* s : members)
        if (s->fileName() == name) recursive = true;
    if (!recursive) return false;
    chain.clear();
    for (const Scanner* s : members) {
        chain += s->fileName();
        chain += "->";
    }
    chain += name;
    return true;
}

void Scanner::createIncludeScanner(const std::string& resolvedName)
{
    TextBufferNode* buffer = nullptr;
    if (m_echoBuffer != nullptr) {
        SourceLocation location = m_tokenLocation;
        if (location.beginFileName().empty())
            location.beginFile = FileNameRef::make(inheritedFileName());
        // A second include on the same line (even of the same file) gets a buffer of its own.
        if (location.beginLine == m_lastIncludeLine) {
            m_includesOnLine += 1;
        } else {
            m_lastIncludeLine = location.beginLine;
            m_includesOnLine = 1;
        }
        buffer = TextBufferNode::findOrCreateChild(
            m_echoBuffer, location, resolvedName, m_echo, m_includesOnLine);
    }
    m_child = std::make_unique<Scanner>(m_context, resolvedName, this, buffer);
    if (m_echoStream != nullptr) m_child->setEchoStream(m_echoStream);
    m_child->m_echo = m_echo;
}

namespace {

// The headers that the installation supplies: only where one of them is not found can the
// installation home be the cause.
std::string homeProblemFor(const IncludePath& path, const std::string& name)
{
    std::string file;
    directoryOfPath(name, nullptr, &file);
    if (file != "disciplines.vams" && file != "constants.vams") return std::string();
    return path.installationHomeProblem();
}

} // namespace

void Scanner::include(const std::string& name)
{
    std::string resolved;
    IncludePath& path = m_context->session().includePath();
    if (isAbsoluteFileName(name)) {
        resolved = name;
        m_context->addIncludedFile(resolved);
    } else if (path.findInUserDirs(name, resolved)) {
        m_context->addIncludedFile(resolved);
    } else if (path.findInSystemDirs(name, resolved)) {
        // Files of the installation are used but not recorded as included files.
    } else {
        std::string searchPath;
        path.toString(searchPath);
        errIncludeNotFound(*m_context, name, searchPath, homeProblemFor(path, name));
    }
    m_child.reset();
    std::string chain;
    if (isRecursiveInclude(resolved, chain)) errRecursiveInclude(*m_context, resolved, chain);
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(resolved, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
        !std::filesystem::is_regular_file(status))
        errIncludeNotRegularFile(*m_context, resolved);
    createIncludeScanner(resolved);
    if (!m_child->open()) {
        std::string searchPath;
        path.toString(searchPath);
        errIncludeNotFound(*m_context, resolved, searchPath, homeProblemFor(path, resolved));
    }
    m_context->setCurrentScanner(m_child.get());
}

void Scanner::endOfInclude()
{
    restoreWorkingDirectory();
    if (m_parent != nullptr) {
        m_context->setCurrentScanner(m_parent);
        // An include made in the middle of a line returns to the rest of that line, which is
        // no new line to capture.
        if (m_parent->m_includedMidLine)
            m_parent->m_includedMidLine = false;
        else
            m_parent->resumeLineCapture();
    }
}

// ---------------------------------------------------------------------------------------------
// Macro uses
// ---------------------------------------------------------------------------------------------

void Scanner::expandMacroUse()
{
    std::string match(YYText(), static_cast<size_t>(YYLeng()));
    std::string name = match.substr(1);
    noteMacroCall(match);
    if (!m_preprocessor->isDefining()) {
        Macro::InstanceItem* use = m_preprocessor->useMacro(name, m_context, match, false);
        if (use == nullptr) {
            if (isEchoMode()) echoText(match.c_str());
            return;
        }
        if (m_preprocessor->currentUse() != nullptr) {
            enterMacroArgs();
            return;
        }
        std::string expansion;
        Macro::expandWithoutBindings(use, m_context, expansion);
        std::string text = " " + expansion + " ";
        const std::string& definitionName =
            use->definition() != nullptr ? use->definition()->name() : name;
        pushExpansion(definitionName, text);
        m_preprocessor->dropExpandedUse(use);
    } else {
        Macro::InstanceItem* use = m_preprocessor->useInDefinition(name, m_context, match, false);
        if (use != nullptr && m_preprocessor->currentUse() != nullptr) enterMacroArgs();
    }
}

void Scanner::beginMacroCall()
{
    std::string match(YYText(), static_cast<size_t>(YYLeng()));
    std::string name = match.substr(1, match.size() >= 2 ? match.size() - 2 : 0);
    noteMacroCall("`" + name);
    if (!m_preprocessor->isDefining()) {
        if (m_preprocessor->useMacro(name, m_context, match, true) != nullptr) enterMacroArgs();
    } else {
        Macro::InstanceItem* use = m_preprocessor->useInDefinition(name, m_context, match, true);
        if (use != nullptr && m_preprocessor->currentUse() != nullptr) enterMacroArgs();
    }
}

void Scanner::noteMacroCall(const std::string& use)
{
    // Only the outermost call: a use inside the arguments of another leaves the record alone.
    if (m_preprocessor->currentUse() != nullptr) return;
    m_openCallName = use;
    m_openCallLocation = m_tokenLocation;
    m_openCallLocation.endColumn =
        m_openCallLocation.beginColumn + static_cast<int>(use.size()) - 1;
}

namespace {

// As line.rfind("`" + name, from), testing only the places that hold a backquote.
size_t lastUseBefore(std::string_view line, std::string_view name, size_t from)
{
    if (name.size() + 1 > line.size()) return std::string_view::npos;
    // The use may start anywhere before end.
    size_t end = std::min(line.size() - name.size() - 1, from) + 1;
    while (end > 0) {
        const void* hit = ::memrchr(line.data(), '`', end);
        if (hit == nullptr) return std::string_view::npos;
        size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
        if (line.compare(pos + 1, name.size(), name) == 0) return pos;
        end = pos;
    }
    return std::string_view::npos;
}

} // namespace

void Scanner::rewriteSourceLines(const std::string& name, const std::string& text)
{
    if (m_preprocessor != nullptr && m_preprocessor->isDefining()) return;
    if (m_sourceLines.empty()) return;
    int current = static_cast<int>(m_sourceLines.size());
    if (m_line >= 1 && m_line <= current) current = m_line;
    // Every expansion on a line makes its saved text longer, and each rewrite copies it: a
    // macro whose text uses itself again would make that cost grow with the square of the
    // line. Past this length the saved line stays as it is (messages then show it unexpanded).
    if (std::strlen(m_sourceLines[static_cast<size_t>(current - 1)].text) + text.size() >
        MaxRewrittenLineLength)
        return;
    int foundLine = 0;
    size_t foundPos = std::string::npos;
    for (int n = current; n >= 1 && foundLine == 0; --n) {
        std::string_view line = m_sourceLines[static_cast<size_t>(n - 1)].text;
        size_t from = std::string::npos;
        if (n == current) {
            if (m_column - 1 <= 0) continue;
            from = static_cast<size_t>(m_column - 1);
        }
        size_t pos = lastUseBefore(line, name, from);
        if (pos != std::string::npos) {
            foundLine = n;
            foundPos = pos;
        }
    }
    if (foundLine == 0) return;
    for (int n = foundLine; n <= current; ++n) {
        SavedLine& saved = m_sourceLines[static_cast<size_t>(n - 1)];
        std::string_view line = saved.text;
        size_t start = n == foundLine ? foundPos : 0;
        if (start > line.size()) start = line.size();
        // The line up to the use, then a blank (a line the use's arguments continue past) or
        // the expansion and the rest of the line; a line is a C string, so it ends at the
        // first NUL byte of the expansion, if any.
        std::string_view middle = " ";
        std::string_view rest;
        if (n == current) {
            size_t end = m_column - 1 > 0 ? static_cast<size_t>(m_column - 1) : 0;
            if (end > line.size()) end = line.size();
            if (end < start) end = start;
            middle = std::string_view(text.c_str());
            if (middle.size() == text.size()) rest = line.substr(end);
        }
        size_t length = start + middle.size() + rest.size();
        char* rewritten = static_cast<char*>(std::malloc(length + 1));
        if (rewritten == nullptr) throw std::bad_alloc();
        // An empty view may have no data at all, which memcpy must not be given.
        if (start != 0) std::memcpy(rewritten, line.data(), start);
        if (!middle.empty()) std::memcpy(rewritten + start, middle.data(), middle.size());
        if (!rest.empty()) std::memcpy(rewritten + start + middle.size(), rest.data(), rest.size());
        rewritten[length] = '\0';
        if (saved.owned) std::free(saved.text);
        saved = SavedLine {rewritten, true};
    }
    size_t start = foundLine == current ? foundPos : 0;
    m_column = static_cast<int>(start) + 1;
}

// ---------------------------------------------------------------------------------------------
// Line markers and quoted values
// ---------------------------------------------------------------------------------------------

void Scanner::lineMarker(const char* text)
{
    const char* p = text;
    if (*p == '#') ++p;
    char* end = nullptr;
    long number = std::strtol(p, &end, 10);
    if (end == p || number < 1) return;
    const char* open = std::strchr(end, '"');
    if (open == nullptr) return;
    const char* close = std::strchr(open + 1, '"');
    if (close == nullptr) return;
    // A scanner without a parse context belongs to no run that could keep the marker.
    if (m_context != nullptr)
        m_context->recordLineDirective(
            m_line, std::string(open + 1, close), static_cast<int>(number));
}

bool Scanner::splitStringMacroArgument()
{
    if (m_context == nullptr || !m_context->quotedValuesAllowed()) return false;
    if (m_lastToken == -2 || YYText() == nullptr || YYText()[0] != '"' || m_literalText.empty())
        return false;
    if ((m_context->session().config().parseFlags & AmsConfig::ParseQuotedParams) == 0)
        return false;
    size_t length = m_literalText.size();
    int closing = m_column - 2; // 0-based index of the closing quote on the current line
    int opening = closing - static_cast<int>(length) + 1;
    if (m_line >= 1 && static_cast<size_t>(m_line) <= m_sourceLines.size() && opening >= 0) {
        std::string line = m_sourceLines[static_cast<size_t>(m_line - 1)].text;
        if (static_cast<size_t>(closing) < line.size() &&
            line[static_cast<size_t>(opening)] == '"' &&
            line[static_cast<size_t>(closing)] == '"') {
            line[static_cast<size_t>(opening)] = ' ';
            line[static_cast<size_t>(closing)] = ' ';
            SavedLine& saved = m_sourceLines[static_cast<size_t>(m_line - 1)];
            char* copy = strdup(line.c_str());
            if (copy == nullptr) throw std::bad_alloc();
            if (saved.owned) std::free(saved.text);
            saved = SavedLine {copy, true};
        }
    }
    if (opening >= 0) m_column = opening + 1;
    std::string inner = length >= 2 ? m_literalText.substr(1, length - 2) : std::string();
    pushBackText(" " + inner + " ");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Function names and keyword decisions
// ---------------------------------------------------------------------------------------------

bool Scanner::isUserFunctionName(const char* text) const
{
    return m_context->isUserFunctionName(*this, text);
}

bool Scanner::isDigitalFunctionName(const char* text) const
{
    return m_context->isDigitalFunctionName(*this, text);
}

const char* Scanner::interned(const char* text)
{
    const char* value = m_context->internIdentifier(text);
    setValueText(value);
    return value;
}

// In an echo pass a token's value is read only by the function-name collector, which copies a
// name at once: the text is the interned one's, without the copy the design keeps and the
// origin the unit records. A name's text is the end of its match (an escaped name loses its
// backslash), which stays as it is until the next token is scanned.
const char* Scanner::nameValue(const char* text)
{
    if (!isEchoMode()) return m_context->internName(text);
    return text[0] == '\\' ? text + 1 : text;
}

const char* Scanner::keywordValue(const char* text)
{
    if (!isEchoMode()) return interned(text);
    // Only a word with blanks after it in its match needs a copy of its own.
    std::string_view word = identifierTokenText(text);
    const char* value = word.data();
    if (word.data()[word.size()] != '\0') {
        m_echoValueText.assign(word);
        value = m_echoValueText.c_str();
    }
    setValueText(value);
    return value;
}

int Scanner::keywordToken(int token, int mask)
{
    // An echo pass reads the value of a name token only (the function-name collector): a word
    // that stays a keyword needs none there.
    bool reserved = (m_context->keywordSet() & mask) != 0;
    if (!reserved || !isEchoMode()) keywordValue(YYText());
    return reserved ? token : LXT_ID;
}

int Scanner::hdlKeywordToken(int token, int mask)
{
    const char* text = interned(YYText());
    m_context->unit().markName(text);
    int set = m_context->keywordSet();
    if (set & mask) return token;
    if (set != KeywordsVA10) return LXT_ID;
    warnHdlKeyword(text);
    return LXT_ID;
}

int Scanner::amsKeywordToken(int token)
{
    const char* text = interned(YYText());
    if (m_context->keywordSet() == KeywordsVAMS23) return token;
    errorAmsKeyword(text);
}

int Scanner::connectKeywordToken(int token)
{
    const char* text = interned(YYText());
    if (!m_inConnectRules) return LXT_ID;
    if (m_context->keywordSet() == KeywordsVAMS23) return token;
    errorAmsKeyword(text);
}

int Scanner::edgeKeywordToken(int token)
{
    const char* text = interned(YYText());
    if (m_context->keywordSet() != KeywordsVA10) return token;
    errorAmsKeyword(text);
}

int Scanner::ams20OperatorToken(int token)
{
    const char* text = interned(YYText());
    if (m_context->keywordSet() != KeywordsVA10) return token;
    errorAms20Operator(text);
}

int Scanner::mathFunctionToken(int token, int mask)
{
    const char* text = keywordValue(YYText());
    if (isDigitalFunctionName(text)) return LXT_DIGFUNC;
    if (m_context->keywordSet() & mask) return isUserFunctionName(text) ? LXT_ID : token;
    return LXT_ID;
}

int Scanner::initialToken()
{
    keywordValue(YYText());
    return (m_context->keywordSet() & KeywordMask::Hdl) ? LXKW_INITIAL : LXKW_A_INITIAL;
}

int Scanner::systemNameToken(int token)
{
    keywordValue(YYText());
    return (m_context->keywordSet() & KeywordMask::Analog) ? token : LXT_SYSID;
}

int Scanner::digitalCallToken(const char* text)
{
    const char* name = keywordValue(text);
    if (!isUserFunctionName(name) && isDigitalFunctionName(name)) return LXT_DIGFUNC;
    return LXT_ID;
}

int Scanner::directiveKeywordToken(int token)
{
    const char* text = interned(YYText());
    m_context->unit().markName(text);
    return token;
}

int Scanner::defaultTransitionToken()
{
    if (m_inModule) {
        pushStartCondition(SC_SKIP_TO_EOL);
        m_context->reportWarningOrStrictError(
            m_tokenLocation, VLX_MSG(DefaultTransitionDirectivesProhibited));
        return -1;
    }
    interned(YYText());
    return (m_context->keywordSet() & KeywordMask::Analog) ? LXKW_DEFAULT_TRANSITION : LXT_ID;
}

// The keyword-class messages quote the token text whole, semicolons absorbed by an end word
// included.
void Scanner::errorAmsKeyword(const char* text)
{
    std::string message = "'";
    message += text;
    message += "' is a Verilog-AMS keyword. It is a reserved word in Verilog-A.";
    m_context->reportError(message.c_str(), true);
}

void Scanner::errorAms20Operator(const char* text)
{
    std::string message = "'";
    message += text;
    message += "' is a Verilog-AMS 2.0 operator. It is not supported in Verilog-A.";
    m_context->reportError(message.c_str(), true);
}

void Scanner::warnHdlKeyword(const char* text)
{
    std::string message = "'";
    message += text;
    message += "' is a Verilog HDL keyword. It is a reserved word in Verilog-A.";
    m_context->reportWarningOrStrictErrorAtName(text, message.c_str());
}

} // namespace VLX
