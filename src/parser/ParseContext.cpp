// The per-source-file front-end state: passes over the file, token delivery across included
// files, the keyword set in force, interning, function-name tables and the front-end reporters.
#include "parser/ParseContext.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "ast/expr/AccessExpr.h"
#include "ast/expr/LogicBits.h"
#include "ast/expr/SmoothingMap.h"
#include "config/AmsConfig.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/IncludePath.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "functions/SmoothedComparison.h"
#include "lexer/Scanner.h"
#include "lexer/TextBufferNode.h"
#include "lexer/TokenText.h"
#include "lexer/Tokens.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"
#include "parser/Grammar.hpp"
#include "parser/SemanticValue.h"

namespace {

// Restores the process's working directory when a pass ends, also when it ends by an error.
class WorkingDirectoryGuard {
public:
    WorkingDirectoryGuard()
    {
        std::error_code ec;
        // The error_code form does not throw when the directory cannot be read; m_valid then stays
        // false and the destructor changes nothing.
        m_saved = std::filesystem::current_path(ec);
        m_valid = !ec;
    }
    ~WorkingDirectoryGuard()
    {
        if (!m_valid) return;
        std::error_code ec;
        std::filesystem::current_path(m_saved, ec);
    }
    // A copy would change the directory a second time, at the end of its own scope.
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

private:
    std::filesystem::path m_saved;
    bool m_valid = false;
};

// Restores a value when a scope ends.
template <typename T>
class RestoreOnExit {
public:
    // The value is saved here, so the guard must be created before the value is changed. The guard
    // keeps a reference, so the target must outlive it.
    explicit RestoreOnExit(T& target) : m_target(target), m_saved(target) { }
    ~RestoreOnExit() { m_target = m_saved; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& m_target;
    T m_saved;
};

} // namespace

// Records, per module, the analog and digital functions declared in it, from the token stream
// of the hash pass. Of the one-character tokens it reads only ";", "(", "[" and "]", of the
// plain names only the one it awaits after a module or function keyword, and no number: the
// scanner of an echo pass echoes the others in place instead of handing them on (Scanner.l).
class ParseContext::FunctionNameCollector {
public:
    explicit FunctionNameCollector(ParseContext& context) : m_context(context) { }

    void token(int code, const char* text, const VLX::SemanticValue& value)
    {
        read(code, text, value);
        // Only a name that comes while a module's or function's name is awaited counts; the
        // scanner echoes any other in place.
        m_context.m_echoReadsNames = m_expect != ExpectNone;
    }

private:
    void read(int code, const char* text, const VLX::SemanticValue& value)
    {
        // A semicolon resets the bracket depth, so an unmatched "[" cannot hide the rest of the
        // module.
        if (text != nullptr && text[0] == ';') m_depth = 0;
        // Inside brackets, and for one-character tokens, just the punctuation counts. In `function
        // [7:0] f;` the "[" raises the depth to 1, so everything up to "]" is passed over; f then
        // becomes the pending name and ";" files it.
        if (m_depth != 0 || code == VLX::TOKEN_ECHO || (code > 0 && code < 256)) {
            char c = text != nullptr ? text[0] : '\0';
            // For a one-character token the code is the character itself; for TOKEN_ECHO the first
            // character of the text decides.
            if (code > 0 && code < 256 && code != VLX::TOKEN_ECHO) c = static_cast<char>(code);
            if (c == '[') m_depth += 1;
            if (c == ']') m_depth -= 1;
            // The name is filed at the ";" or "(" behind it, not when it is read. If two
            // identifiers follow the keyword, as in `function mytype f;`, the second replaces the
            // first as the pending name.
            if (m_depth == 0 && m_expect == ExpectFunctionName && (c == ';' || c == '(')) {
                (m_analog ? m_analogNames : m_digitalNames).insert(m_pendingFunction);
                m_expect = ExpectNone;
            }
            return;
        }
        switch (code) {
        case VLX::LXKW_ANALOG:
            m_analog = true;
            break;
        case VLX::LXKW_BEGIN:
        case VLX::LXKW_END:
        case VLX::LXKW_ENDFUNCTION:
            // Dropping the mark here keeps the `analog` of an `analog begin` block from turning a
            // later function into an analog one.
            m_analog = false;
            m_expect = ExpectNone;
            break;
        case VLX::LXKW_MODULE:
        case VLX::LXKW_MACROMODULE:
        case VLX::LXKW_CONNECTMODULE:
            m_expect = ExpectModuleName;
            break;
        case VLX::LXKW_FUNCTION:
            m_expect = ExpectFunctionName;
            break;
        case VLX::LXT_ID:
            if (m_expect == ExpectModuleName) {
                m_module = value.text != nullptr ? value.text : "";
                m_expect = ExpectNone;
            } else if (m_expect == ExpectFunctionName) {
                m_pendingFunction = value.text != nullptr ? value.text : "";
            }
            break;
        case VLX::LXKW_ENDMODULE:
            // The names are filed under the module's name when there are any, so a module without
            // functions has no entry in the table and a lookup must allow for that.
            if (!m_analogNames.empty())
                m_context.m_analogFunctions[m_module] = std::move(m_analogNames);
            if (!m_digitalNames.empty())
                m_context.m_digitalFunctions[m_module] = std::move(m_digitalNames);
            // A moved-from set has unspecified contents, so both sets are cleared before the next
            // module.
            m_analogNames.clear();
            m_digitalNames.clear();
            m_analog = false;
            m_expect = ExpectNone;
            break;
        default:
            break;
        }
    }

    enum Expectation { ExpectNone, ExpectModuleName, ExpectFunctionName };
    ParseContext& m_context;
    // Counts open square brackets; round ones do not change it.
    int m_depth = 0;
    bool m_analog = false;
    Expectation m_expect = ExpectNone;
    std::string m_module;
    // The last identifier after `function`, a candidate until ";" or "(" confirms it.
    std::string m_pendingFunction;
    std::set<std::string> m_analogNames;
    std::set<std::string> m_digitalNames;
};

// ---------------------------------------------------------------------------------------------
// Life cycle and passes
// ---------------------------------------------------------------------------------------------

ParseContext::ParseContext(SourceFile* sourceFile) : m_sourceFile(sourceFile)
{
    // The unit's setting is read once, here; fpChecksEnabled() also asks the session's option, at
    // each call made while this flag is false.
    m_floatingPointChecks = unit().floatingPointChecking();
}

bool ParseContext::fpChecksEnabled() const
{
    if (m_floatingPointChecks) return true;
    return session().options().settings().fpProtection();
}

ParseContext::~ParseContext()
{
    clearNameTables();
    // The parser works on this context and its scanners, so it goes first. The current-scanner
    // pointer is cleared before the root scanner is destroyed, so that it does not point at a dead
    // object.
    m_parser.reset();
    m_currentScanner = nullptr;
    m_rootScanner.reset();
    if (m_markerFile != nullptr) std::fclose(m_markerFile);
}

bool ParseContext::openSource(TextBufferNode* echoBuffer)
{
    // The scanner is built once and reused by later calls, so the echo buffer of the call that
    // builds it is the one in use, and the compatibility options are applied once per scanner.
    if (!m_rootScanner) {
        m_rootScanner = std::make_unique<VLX::Scanner>(this, sourceFileName(), nullptr, echoBuffer);
        applyCompatibilityOptions();
    }
    setCurrentScanner(m_rootScanner.get());
    if (session().options().settings().disableFileMarkers() && m_markerFile == nullptr) {
        // The marker file is created only where no file of that name exists: an existing file
        // is never truncated.
        std::string markerName = sourceFileName() + ".v";
        // Mode "x" makes fopen fail when the file exists. That failure is accepted and leaves
        // m_markerFile null, so the next call tries again; any other failure raises an error.
        m_markerFile = std::fopen(markerName.c_str(), "wx");
        if (m_markerFile == nullptr && errno != EEXIST)
            raiseError(VLX_MSG(UnableOpenFile), markerName.c_str());
    }
    return true;
}

int ParseContext::echoLoop(std::ostream* out, bool collectNames)
{
    std::unique_ptr<FunctionNameCollector> collector;
    if (collectNames) collector = std::make_unique<FunctionNameCollector>(*this);
    // This guard is made before flushGuard and so is destroyed after it: the last flush still sees
    // the stream of this loop, not the restored one.
    RestoreOnExit<std::ostream*> outGuard(m_echoOut);
    m_echoOut = out;
    // Preprocess-only output writes every piece to its stream: nothing gathers.
    if (out != nullptr) m_echoRoom = 0;
    RestoreOnExit<bool> namesGuard(m_echoReadsNames);
    m_echoReadsNames = false;
    // Whatever way the loop ends, the text gathered so far reaches the hash and the buffers.
    struct FlushOnExit {
        ParseContext& context;
        ~FlushOnExit()
        {
            context.flushEchoedText();
            // With no target and no room, the next non-empty piece has to pass through the slow
            // path, which picks its target afresh.
            context.m_echoGatheredTarget = nullptr;
            context.m_echoRoom = 0;
        }
    } flushGuard {*this};
    for (;;) {
        VLX::SemanticValue value;
        value.pointer = nullptr;
        int code = m_currentScanner->nextTokenForEcho(&value);
        if (code == VLX::TOKEN_END) {
            // TOKEN_END also comes when reading has moved to another scanner, as at the end of an
            // included file. The flag tells the two apart: when it is set, reading goes on with
            // the scanner now current; when it is clear, the pass ends.
            if (m_scannerChanged) {
                m_scannerChanged = false;
                continue;
            }
            break;
        }
        const char* text = m_currentScanner->deliveredText();
        echoInPlace(m_currentScanner->echoTarget(), text, std::strlen(text));
        if (collector) collector->token(code, text, value);
    }
    return 1;
}

void ParseContext::echoBeyondGathered(TextBufferNode* target, const char* text, size_t length)
{
    // Text for a stream is written at once and takes no part in the hash or the text buffers.
    if (m_echoOut != nullptr) {
        m_echoOut->write(text, static_cast<std::streamsize>(length));
        return;
    }
    // Another target, or a piece longer than the room left, empties the gathered text first, so
    // that the hash and the buffers get the text in source order. With 100 bytes of room, a piece
    // of 150 causes a flush, which gives the full room back, and is then copied to the start. A
    // piece beyond kEchoGatherBytes could never fit and goes straight out.
    if (target != m_echoGatheredTarget || length > m_echoRoom) {
        flushEchoedText();
        m_echoGatheredTarget = target;
        if (length > kEchoGatherBytes) {
            if (target != nullptr) target->append(text, length);
            unit().hashBytes(text, length);
            return;
        }
    }
    // On first use the flush above returned early, as there was no array to empty, so the room is
    // still 0 and has to be set here.
    if (!m_echoGathered) {
        m_echoGathered = std::make_unique<char[]>(kEchoGatherBytes);
        m_echoNext = m_echoGathered.get();
        m_echoRoom = kEchoGatherBytes;
    }
    // The piece fits now: it joins the gathered text as the inline part would have added it.
    if (length != 0) std::memcpy(m_echoNext, text, length);
    m_echoNext += length;
    m_echoRoom -= length;
}

void ParseContext::flushEchoedText()
{
    if (!m_echoGathered) return;
    size_t length = static_cast<size_t>(m_echoNext - m_echoGathered.get());
    if (length != 0) {
        // A null target means that no buffer wants the text; the hash takes it all the same.
        if (m_echoGatheredTarget != nullptr)
            m_echoGatheredTarget->append(m_echoGathered.get(), length);
        unit().hashBytes(m_echoGathered.get(), length);
    }
    m_echoNext = m_echoGathered.get();
    m_echoRoom = m_echoOut != nullptr ? 0 : kEchoGatherBytes;
}

int ParseContext::hashPass(bool collectNames)
{
    // openSource() must have run; otherwise 0 is returned, the same value as for a failed open().
    if (!m_rootScanner) return 0;
    // The guards put back the directory, mode, pass flag, file kind and echo flag on each way out,
    // a failed open() or an exception included. Each one saves its value when created, so they
    // stand before the assignments.
    WorkingDirectoryGuard directoryGuard;
    RestoreOnExit<int> modeGuard(m_mode);
    RestoreOnExit<bool> passGuard(m_inPass);
    RestoreOnExit<int> fileKindGuard(m_passFileKind);
    m_inPass = true;
    // Forgetting the cached kind makes passFileKind() work it out once for this pass rather than
    // reuse the one of an earlier pass.
    m_passFileKind = NoFileKindYet;
    RestoreOnExit<bool> echoGuard(m_rootScanner->m_echo);
    m_rootScanner->setEcho(true);
    if (!m_rootScanner->open()) return 0;
    m_mode = ParseModeEcho;
    int result = echoLoop(nullptr, collectNames);
    m_rootScanner->setEcho(false);
    m_rootScanner->close();
    return result;
}

bool ParseContext::writePreprocessed(std::ostream& out)
{
    if (!m_rootScanner) return false;
    WorkingDirectoryGuard directoryGuard;
    RestoreOnExit<int> modeGuard(m_mode);
    RestoreOnExit<bool> passGuard(m_inPass);
    RestoreOnExit<int> fileKindGuard(m_passFileKind);
    m_inPass = true;
    m_passFileKind = NoFileKindYet;
    RestoreOnExit<bool> echoGuard(m_rootScanner->m_echo);
    m_mode = ParseModeEcho;
    m_rootScanner->setEcho(true);
    if (!m_rootScanner->open()) return false;
    m_rootScanner->setEchoStream(&out);
    echoLoop(&out, false);
    // Set directly and not through setCurrentScanner(), so m_scannerChanged is not raised for a
    // switch that brings no further tokens.
    m_currentScanner = m_rootScanner.get();
    m_rootScanner->setEcho(false);
    m_rootScanner->close();
    return true;
}

int ParseContext::parse()
{
    // -1 stands for a missing scanner or a failed open(); other results come from the parser
    // itself.
    if (!m_rootScanner) return -1;
    WorkingDirectoryGuard directoryGuard;
    RestoreOnExit<int> modeGuard(m_mode);
    RestoreOnExit<bool> passGuard(m_inPass);
    RestoreOnExit<int> fileKindGuard(m_passFileKind);
    m_inPass = true;
    m_passFileKind = NoFileKindYet;
    m_mode = ParseModeParse;
    if (!m_rootScanner->open()) return -1;
    // Names of a module whose parse failed must not reach the next file.
    clearUserFunctionNames();
    // An instantiation that a failed parse left open must not change how the next file scans.
    m_specialParameterInstance = false;
    if (!m_parser) m_parser = std::make_unique<VLX::Parser>(this);
    m_rootScanner->set_debug(0);
    int result = m_parser->parse();
    // The function tables come from a hash pass that collects names and are consulted while
    // scanning, so they may be emptied after the parse but not before it. Another parse needs
    // another such pass to have them.
    clearNameTables();
    m_rootScanner->close();
    return result;
}

void ParseContext::clearNameTables()
{
    m_analogFunctions.clear();
    m_digitalFunctions.clear();
    if (m_smoothing) m_smoothing->clear();
}

// Once the scanner is gone, hashPass(), writePreprocessed() and parse() return their failure
// values until openSource() has built a new one.
void ParseContext::releaseScanner()
{
    if (m_currentScanner == m_rootScanner.get()) m_currentScanner = nullptr;
    m_rootScanner.reset();
    m_currentScanner = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Token delivery
// ---------------------------------------------------------------------------------------------

int ParseContext::nextToken(VLX::SemanticValue* value, SourceLocation* location)
{
    int code = m_currentScanner->nextToken(value, location);
    // Most tokens are handed on as read; the end of a file and a number take the longer way.
    if (code != VLX::TOKEN_END && code != VLX::LXN_UNSIGNED_INT && code != VLX::LXN_REALNUM)
        return code;
    return finishToken(code, value, location);
}

int ParseContext::finishToken(int code, VLX::SemanticValue* value, SourceLocation* location)
{
    // The next token is read from the scanner that has become current. This is a loop because that
    // file can be at its end too, with a further switch behind it.
    while (code == VLX::TOKEN_END && m_scannerChanged) {
        m_scannerChanged = false;
        code = m_currentScanner->nextToken(value, location);
    }
    // Net paths take a number component as written, so its text travels with the token.
    if ((code == VLX::LXN_UNSIGNED_INT || code == VLX::LXN_REALNUM) && location != nullptr) {
        // Four slots are used in turn: with the counter at 5, 5 % 4 gives slot 1 and overwrites
        // the number read four numbers earlier. The text of a number must therefore be fetched
        // before four more have been read.
        NumberText& slot = m_numberTexts[m_nextNumberText++ % 4];
        slot.location = *location;
        slot.text = m_currentScanner->deliveredText();
    }
    return code;
}

const char* ParseContext::numberText(const SourceLocation& location)
{
    // A slot matches by file, line and column of the number's beginning; an empty text marks an
    // unused slot. The result is null when the number has already been overwritten, so callers
    // must test it.
    for (const NumberText& slot : m_numberTexts)
        if (!slot.text.empty() && slot.location.beginFile == location.beginFile &&
            slot.location.beginLine == location.beginLine &&
            slot.location.beginColumn == location.beginColumn)
            return internText(slot.text);
    return nullptr;
}

void ParseContext::setCurrentScanner(VLX::Scanner* scanner)
{
    m_currentScanner = scanner;
    // echoLoop() and finishToken() rely on this flag to tell a change of file from the end of all
    // input, so a scanner that is to deliver further tokens must be made current through this
    // method.
    m_scannerChanged = true;
    if (scanner != nullptr) m_readFiles.insert(absoluteFileName(*scanner));
}

// An include is found from the directory of the file that includes it (the scanner works in
// that directory), so a relative name is resolved against the includer's absolute name.
std::string ParseContext::absoluteFileName(const VLX::Scanner& scanner) const
{
    // Each scanner keeps its name once worked out, so that a switch between the files of a
    // chain of includes costs the same at any depth.
    std::vector<const VLX::Scanner*> chain;
    // Walks outwards to the nearest scanner whose name is already known; the chain collects the
    // ones passed, innermost first.
    const VLX::Scanner* known = &scanner;
    for (; known != nullptr && known->m_absoluteName.empty(); known = known->parent())
        chain.push_back(known);
    std::string name;
    if (known != nullptr) {
        name = known->m_absoluteName;
    } else {
        // No name was known, so the outermost file is resolved on its own and becomes the base.
        // Removing it from the chain leaves the included files for the loop below.
        name = makeAbsolutePath(chain.back()->fileName());
        chain.back()->m_absoluteName = name;
        chain.pop_back();
    }
    // Going backwards means from the outer file to the inner one, since each name builds on its
    // includer's. If /p/top.va includes sub/a.va and that includes b.va, the names become
    // /p/sub/a.va and then /p/sub/b.va.
    for (auto s = chain.rbegin(); s != chain.rend(); ++s) {
        const std::string& included = (*s)->fileName();
        if (isAbsoluteFileName(included)) {
            name = makeAbsolutePath(included);
        } else {
            std::string directory;
            directoryOfPath(name, &directory, nullptr);
            std::string joined;
            joinPath(directory.c_str(), included.c_str(), joined);
            name = makeAbsolutePath(joined);
        }
        (*s)->m_absoluteName = name;
    }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Language mode
// ---------------------------------------------------------------------------------------------

int ParseContext::keywordSet() const
{
    bool amsEnabled = session().options().settings().amsEnabled();
    // A version set by beginKeywords() outranks the file kind and the compatibility flags. With
    // AMS switched off, the result is KeywordsVA10 with or without such a version.
    if (m_keywordsVersion != KeywordsVersionNone) {
        if (!amsEnabled) return KeywordsVA10;
        switch (m_keywordsVersion) {
        case KeywordsVersion1364_1995:
            return Keywords1364_1995;
        case KeywordsVersion1364_2001:
            return Keywords1364_2001;
        case KeywordsVersion1364_2005:
            return Keywords1364_2005;
        case KeywordsVersion1800_2005:
            return Keywords1800_2005;
        case KeywordsVersionVA10:
            return KeywordsVA10;
        default:
            return KeywordsVAMS23;
        }
    }
    if (!amsEnabled) return KeywordsVA10;
    int kind = passFileKind();
    if (kind == SourceVerilogA)
        return (session().config().compatFlags & AmsConfig::CompatVaOnly) ? KeywordsVA10
                                                                          : KeywordsVAMS23;
    // The compatibility flags below concern Verilog and SystemVerilog files; any other kind that
    // gets here takes the full AMS set.
    if (kind != SourceSystemVerilog && kind != SourceVerilog) return KeywordsVAMS23;
    // The first match wins, from the newest language to the oldest, and a SystemVerilog file needs
    // no flag.
    if (m_compatSystemVerilog || kind == SourceSystemVerilog) return Keywords1800_2005;
    if (m_compat2005) return Keywords1364_2005;
    if (m_compat2001) return Keywords1364_2001;
    if (m_compat1995) return Keywords1364_1995;
    return KeywordsVAMS23;
}

bool ParseContext::beginKeywords(const char* versionText)
{
    std::string version;
    // The version arrives with its quotes, which must go before the comparison with the table. A
    // null text gives an empty version, which matches no entry.
    for (const char* p = versionText; p != nullptr && *p; ++p)
        if (*p != '"') version += *p;
    static const std::pair<const char*, int> versions[] = {
        {"1364-1995", KeywordsVersion1364_1995},
        {"1364-2001", KeywordsVersion1364_2001},
        {"1364-2005", KeywordsVersion1364_2005},
        {"VAMS-2.3", KeywordsVersionVAMS23},
        {"1800-2005", KeywordsVersion1800_2005},
        {"VA-1.0", KeywordsVersionVA10},
    };
    for (const auto& entry : versions) {
        if (version == entry.first) {
            m_keywordsVersion = entry.second;
            return false;
        }
    }
    // An unknown version also cancels the one in force. The result true reports the unknown
    // version; a known one returned false above.
    m_keywordsVersion = KeywordsVersionNone;
    return true;
}

void ParseContext::endKeywords()
{
    m_keywordsVersion = KeywordsVersionNone;
}

int ParseContext::fileKind() const
{
    return session().config().fileKind(sourceFileName());
}

int ParseContext::passFileKind() const
{
    // The configuration and the file's name stay as they are while a pass runs.
    if (!m_inPass) return fileKind();
    if (m_passFileKind == NoFileKindYet) m_passFileKind = fileKind();
    return m_passFileKind;
}

bool ParseContext::isLibraryMapFile() const
{
    return fileKind() == SourceLibraryMap;
}

void ParseContext::applyCompatibilityOptions()
{
    uint32_t flags = session().config().compatFlags;
    // The chain sets one flag at most, that of the newest language asked for.
    if (flags & AmsConfig::CompatSystemVlog05)
        m_compatSystemVerilog = true;
    else if (flags & AmsConfig::CompatVlog05)
        m_compat2005 = true;
    else if (flags & AmsConfig::CompatVlog01)
        m_compat2001 = true;
    else if (flags & AmsConfig::CompatVlog95)
        m_compat1995 = true;
    int count = 0;
    for (uint32_t bit : {AmsConfig::CompatSystemVlog05, AmsConfig::CompatVlog05,
             AmsConfig::CompatVlog01, AmsConfig::CompatVlog95})
        if (flags & bit) ++count;
    // With both CompatVlog01 and CompatVlog95 set, the chain chose m_compat2001, but the count is
    // 2 and the error is raised.
    if (count >= 2) raiseError(VLX_MSG(OnlyNotVerilogCompatibility), count);
}

// ---------------------------------------------------------------------------------------------
// Interning
// ---------------------------------------------------------------------------------------------

const char* ParseContext::internText(std::string_view text)
{
    // The copies live in the unit's design's string list and go with the design; without a
    // design (a context used outside a pass) the context keeps them.
    if (Design* unitDesign = design()) return unitDesign->internString(text);
    // One byte more than the text, for the closing zero, which a string_view need not have.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    const char* result = copy.get();
    // Moving the unique_ptr leaves the characters where they are, so the returned pointer stays
    // good while the list grows.
    m_internedTexts.push_back(std::move(copy));
    return result;
}

const char* ParseContext::internWithOrigin(std::string_view text)
{
    const char* result = internText(text);
    // The origin is filed under the pointer, not the characters, so a later lookup must use this
    // interned pointer; an equal text elsewhere will not be found.
    recordNameOrigin(result);
    return result;
}

const char* ParseContext::internIdentifier(const char* text)
{
    return internWithOrigin(VLX::identifierTokenText(text));
}

const char* ParseContext::internName(const char* text)
{
    return internWithOrigin(VLX::nameTokenText(text));
}

namespace {

// The number text without "_" and with "0" before a "." that comes before any digit.
std::string plainNumberText(const char* text)
{
    std::string out;
    // Set by the first digit or by the "0" put in, so at most one "0" is added: "1_000.5" becomes
    // "1000.5" and ".5" becomes "0.5".
    bool digitSeen = false;
    for (const char* p = text; p != nullptr && *p; ++p) {
        if (*p == '_') continue;
        if (*p >= '0' && *p <= '9') digitSeen = true;
        if (*p == '.' && !digitSeen) {
            out += '0';
            digitSeen = true;
        }
        out += *p;
    }
    return out;
}

} // namespace

const char* ParseContext::internRealNumber(const char* text)
{
    std::string copy = plainNumberText(text);
    if (!copy.empty() && copy[0] == '\\') copy.erase(0, 1);
    return internWithOrigin(copy);
}

const char* ParseContext::internScaledNumber(const char* text)
{
    return scaleFactorText(*this, text);
}

void* ParseContext::basedLiteral(const char* text, const SourceLocation& location)
{
    return VLX::parseBasedLiteral(this, text, location);
}

void ParseContext::storeTokenText(VLX::SemanticValue& value, const char* text)
{
    value.text = text;
}

void ParseContext::storeTokenInteger(VLX::SemanticValue& value, int integer)
{
    value.integer = integer;
}

void ParseContext::storeTokenPointer(VLX::SemanticValue& value, void* pointer)
{
    value.pointer = pointer;
}

const char* scaleFactorText(ParseContext& context, const char* text)
{
    // The last character is taken as the scale letter and the rest as the number. "2.5k" gives
    // "((2.5)*(1e3))" and ".5u" gives "((0.5)*(1e-6))"; the outer parentheses keep the product
    // whole inside a larger expression. The closing parentheses come with the factor, so the text
    // must end in one of the letters below.
    std::string number = plainNumberText(text);
    char scale = number.empty() ? '\0' : number.back();
    if (!number.empty()) number.pop_back();
    const char* factor = "";
    switch (scale) {
    case 'T':
        factor = ")*(1e12))";
        break;
    case 'G':
        factor = ")*(1e9))";
        break;
    case 'M':
        factor = ")*(1e6))";
        break;
    case 'K':
    case 'k':
        factor = ")*(1e3))";
        break;
    case 'm':
        factor = ")*(1e-3))";
        break;
    case 'u':
        factor = ")*(1e-6))";
        break;
    case 'n':
        factor = ")*(1e-9))";
        break;
    case 'p':
        factor = ")*(1e-12))";
        break;
    case 'f':
        factor = ")*(1e-15))";
        break;
    case 'a':
        factor = ")*(1e-18))";
        break;
    default:
        break;
    }
    return context.internText("((" + number + factor);
}

void ParseContext::recordNameOrigin(const char* interned)
{
    // Line and file come from the current scanner; without one there is no origin to record.
    if (m_currentScanner == nullptr) return;
    unit().recordNameOrigin(interned, m_currentScanner->line(), m_currentScanner->sharedFileName());
}

bool ParseContext::findNameOrigin(const void* name, NameOrigin& origin) const
{
    return unit().findNameOrigin(name, origin);
}

SourceLocation ParseContext::nameLocation(const char* name) const
{
    SourceLocation location;
    NameOrigin origin;
    int line = findNameOrigin(name, origin) ? origin.line : 0;
    location.beginLine = line;
    location.endLine = line;
    location.beginColumn = 0;
    location.endColumn = 0;
    return location;
}

// ---------------------------------------------------------------------------------------------
// Function names
// ---------------------------------------------------------------------------------------------

bool ParseContext::isUserFunctionName(const VLX::Scanner& scanner, const char* name) const
{
    // With AMS on, the names come from the per-module table that the hash pass filled, so a
    // function is known before its declaration is reached. Otherwise the session's set decides,
    // which holds what addUserFunctionName() has put there so far.
    if (session().options().settings().amsEnabled()) {
        auto found = m_analogFunctions.find(scanner.moduleScope());
        if (found == m_analogFunctions.end() || found->second.count(name) == 0) return false;
        // The table already lists a function while its own declaration is being read. Its name
        // must count as a plain name there, so the pending one is left out.
        if (scanner.hasPendingFunctionName() && scanner.pendingFunctionName() == name) return false;
        return true;
    }
    return session().userFunctionNames().count(name) != 0;
}

bool ParseContext::isDigitalFunctionName(const VLX::Scanner& scanner, const char* name) const
{
    auto found = m_digitalFunctions.find(scanner.moduleScope());
    if (found == m_digitalFunctions.end() || found->second.count(name) == 0) return false;
    if (scanner.hasPendingFunctionName() && scanner.pendingFunctionName() == name) return false;
    return true;
}

void ParseContext::beginFunctionDeclaration(const char* name)
{
    if (m_currentScanner == nullptr) return;
    // From here on isUserFunctionName() and isDigitalFunctionName() answer false for this name on
    // this scanner, until the pending name changes.
    m_currentScanner->setPendingFunctionName(name != nullptr ? name : "");
    m_currentScanner->setHasPendingFunctionName(true);
}

void ParseContext::addUserFunctionName(const std::string& name)
{
    session().userFunctionNames().insert(name);
}

void ParseContext::clearUserFunctionNames()
{
    // The set belongs to the session, so this empties it for the other contexts of the session as
    // well.
    session().userFunctionNames().clear();
}

bool ParseContext::addIncludedFile(const std::string& name)
{
    // The result is true for a name added for the first time and false for one already in the set.
    return m_includedFiles.insert(name).second;
}

bool ParseContext::isSpecialParameterModule(const char* moduleName) const
{
    if (moduleName == nullptr) return false;
    for (const std::string& entry : session().config().nativeModules)
        if (entry == moduleName) return true;
    return false;
}

bool ParseContext::splitStringArgument()
{
    return m_currentScanner != nullptr && m_currentScanner->splitStringMacroArgument();
}

// ---------------------------------------------------------------------------------------------
// Module creation and parse allocations
// ---------------------------------------------------------------------------------------------

const char* ParseContext::overriddenModuleName(const char* name)
{
    std::string parameters;
    const auto& overrides = session().paramOverrides();
    auto moduleOverrides = overrides.find(name);
    // For module amp with the override gain = 2 and the suffix "_x" the result is "amp
    // _gain_2_x". A Verilog identifier contains no blanks, so a name built this way cannot equal
    // one written in the source.
    if (moduleOverrides != overrides.end())
        for (const auto& entry : moduleOverrides->second)
            parameters += "_" + entry.first + "_" + entry.second;
    std::string suffix;
    const auto& suffixes = session().moduleSuffixes();
    auto moduleSuffix = suffixes.find(name);
    if (moduleSuffix != suffixes.end()) suffix = moduleSuffix->second;
    // With neither overrides nor a suffix the caller gets its own pointer back, so an origin
    // recorded for it can still be found.
    if (parameters.empty() && suffix.empty()) return name;
    return internText(std::string(name) + "  " + parameters + suffix);
}

VLX::ModuleRep* ParseContext::createModule(const char* name, VLX::ItemList* paramPorts,
    PortList* ports, VLX::ItemList* items, const SourceLocation& endLocation,
    const SourceLocation& itemsLocation, const SourceLocation& headerLocation, int reserved,
    int headerForm)
{
    Design* design = unit().design();
    const char* designName = overriddenModuleName(name);
    if (design == nullptr || design->findModule(designName) != nullptr) {
        // On this path no module takes the lists over, so they are freed here before the error
        // leaves the function. Past this block ModuleRep receives them and they must not be
        // deleted here.
        VLX::deleteItemList(paramPorts);
        deletePortList(ports);
        VLX::deleteItemList(items);
        if (design == nullptr)
            raiseCompileError(headerLocation, VLX_MSG(InternalNoDesignHoldsModule), designName);
        raiseCompileError(headerLocation, VLX_MSG(ModuleNameConflictModule), designName);
    }
    auto* module = new VLX::ModuleRep(this, sourceFileId(), sourceFileName(), designName, name,
        paramPorts, ports, items, endLocation, itemsLocation, headerLocation, reserved, headerForm,
        takeAllocations());
    design->addModule(module);
    // The number is the count of modules after filing, so the order of these two calls matters:
    // the first module gets _module1 and the second _module2.
    assignModuleCName(module);
    return module;
}

void ParseContext::assignModuleCName(VLX::ModuleRep* module)
{
    Design* design = unit().design();
    module->setCName("_module" + std::to_string(design != nullptr ? design->modules().size() : 0));
}

ParseAllocations* ParseContext::allocations()
{
    // Created at the first request, so a caller gets a record without testing for null.
    if (!m_allocations) m_allocations = std::make_unique<ParseAllocations>();
    return m_allocations.get();
}

// ---------------------------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------------------------

Session& ParseContext::session() const
{
    return unit().session();
}

CompilationUnit& ParseContext::unit() const
{
    // The source file and its unit must both be set. session() and design() go through here, so
    // most services of the context depend on it.
    return *m_sourceFile->unit();
}

Design* ParseContext::design() const
{
    return unit().design();
}

const std::string& ParseContext::sourceFileName() const
{
    return m_sourceFile->path();
}

int ParseContext::sourceFileId() const
{
    return m_sourceFile->fileId();
}

std::string ParseContext::moduleScope() const
{
    return m_currentScanner != nullptr ? m_currentScanner->moduleScope() : std::string();
}

const std::map<std::string, std::string>* ParseContext::moduleParamOverrides() const
{
    const auto& overrides = session().paramOverrides();
    // Null covers both cases, no overrides in the session and none for the module being scanned.
    // Otherwise the pointer leads into the session's map and is good as long as that entry stays
    // there.
    if (overrides.empty()) return nullptr;
    auto module = overrides.find(moduleScope());
    return module != overrides.end() ? &module->second : nullptr;
}

const std::string& ParseContext::startDirectory() const
{
    // The function returns a reference, so without a root scanner it needs a string that outlives
    // the call; a temporary would be gone on return.
    static const std::string none;
    return m_rootScanner ? m_rootScanner->savedWorkingDirectory() : none;
}

// ---------------------------------------------------------------------------------------------
// Message locations and reporters
// ---------------------------------------------------------------------------------------------

SourceLocation ParseContext::currentTokenLocation() const
{
    return m_currentScanner != nullptr ? m_currentScanner->currentLocation() : SourceLocation();
}

const char* ParseContext::sourceLineText(int line) const
{
    const char* text = m_currentScanner != nullptr ? m_currentScanner->sourceLine(line) : nullptr;
    // Callers get printable text instead of null when there is no scanner or the line cannot be
    // had.
    return text != nullptr ? text : "\"\"";
}

std::string ParseContext::errorText(const char* message, bool located) const
{
    std::string text;
    if (located) {
        SourceLocation location = currentTokenLocation();
        std::string file = location.beginFileName();
        // A location without a file name falls back on the name of the scanner being read.
        if (file.empty() && m_currentScanner != nullptr) file = m_currentScanner->fileName();
        int line = location.beginLine;
        DiagnosticLocation where(file, static_cast<uint32_t>(line), sourceLineText(line),
            static_cast<uint32_t>(location.beginColumn), static_cast<uint32_t>(location.endColumn));
        // The message goes in as an argument of "%s", so a percent sign in it is printed and not
        // read as a format.
        formatErrorText(text, &where, "%s", message);
    } else {
        DiagnosticLocation where(sourceFileName(), 0);
        formatErrorText(text, &where, "%s", message);
    }
    return text;
}

void ParseContext::reportWarning(const MessageEntry* row, const char* message)
{
    DiagnosticLocation where(sourceFileName(), 0);
    SourceLocation location = currentTokenLocation();
    where.set(static_cast<uint32_t>(location.beginLine), sourceLineText(location.beginLine),
        static_cast<uint32_t>(location.beginColumn), static_cast<uint32_t>(location.endColumn));
    session().warningText(row, &where, message);
}

void ParseContext::recordLineDirective(
    int physicalLine, const std::string& fileName, int declaredLine)
{
    // A second directive on the same physical line replaces the first.
    m_lineDirectives[physicalLine] = {fileName, declaredLine};
}

void ParseContext::reportWarningOrStrictError(const SourceLocation& location, const char* text)
{
    warnOrStrictErrorAtLocation(this, location, "%s", text);
}

void ParseContext::reportWarningOrStrictErrorAtName(const char* name, const char* text)
{
    warnOrStrictErrorAtName(this, name, "%s", text);
}

// ---------------------------------------------------------------------------------------------
// Expression building: access expressions and comparisons (the builders live in src/ast/expr)
// ---------------------------------------------------------------------------------------------

VLX::GenericExpr* ParseContext::makeAccess(const char* accessName, VLX::NetRef* first,
    VLX::NetRef* second, VLX::TopItem* owner, const SourceLocation& location)
{
    // The name list is passed as a function, so it is created only if the builder calls for one.
    // The lambda holds this context and must not be kept beyond its life.
    return VLX::makeAccessExpr(
        this, accessName, first, second, owner, [this] { return newNameList(); }, location);
}

VLX::GenericExpr* ParseContext::makeComparison(VLX::GenericExpr* left, const char* operatorText,
    VLX::GenericExpr* right, const SourceLocation& location)
{
    const CompilerSettings& settings = session().options().settings();
    VLX::SmoothingOptions options;
    options.smartSmooth = settings.smartSmooth();
    options.smooth = settings.smooth();
    // smoothing() creates the map when the first comparison is built, whether or not the options
    // ask for smoothing.
    return VLX::makeComparisonExpr(this, options, smoothing(), left, operatorText, right, location);
}

VLX::GenericExpr* ParseContext::findSmoothedExpr(const VLX::GenericExpr* expression) const
{
    // Before the first comparison there is no map, and the answer is then null, without one being
    // created for the lookup.
    return m_smoothing ? m_smoothing->find(expression) : nullptr;
}

void ParseContext::appendAttribute(
    VLX::AttributeList& list, std::unique_ptr<VLX::GramAttribute> attribute)
{
    // The list holds shared pointers, so copying a list, as newInstanceEntry() does, shares the
    // attributes instead of duplicating them.
    list.push_back(std::shared_ptr<VLX::GramAttribute>(std::move(attribute)));
}

VLX::SmoothingMap& ParseContext::smoothing()
{
    if (!m_smoothing) m_smoothing = std::make_unique<VLX::SmoothingMap>();
    return *m_smoothing;
}
