// The per-source-file front-end state: which scanner delivers tokens, the language mode and
// keyword set, interning of token texts with their origins, the function names that the scanner
// treats specially, the three passes over a file (hash pass, parse, preprocess-only output) and
// the reporters through which every front-end message leaves.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ParseAllocations.h"
#include "driver/ground/NameOrigin.h"
#include "driver/ground/SourceLocation.h"
#include "driver/ground/TreeHost.h"
#include "lexer/ScannerHost.h"
#include "module/PortNode.h"
#include "parser/GramModuleItem.h"

class CompilationUnit;
class Design;
class Session;
class SourceFile;
class TextBufferNode;

namespace VLX {
class Scanner;
class Parser;
class ModuleRep;
union SemanticValue;
class GenericExpr;
class SmoothingMap;
class TopItem;
class GramAttribute;
struct NetRef;
} // namespace VLX

// Version codes of the begin_keywords directive; 0 when none is in force.
enum KeywordsVersion : int {
    KeywordsVersionNone = 0,
    KeywordsVersion1364_1995 = 1,
    KeywordsVersion1364_2001 = 2,
    KeywordsVersion1364_2005 = 3,
    KeywordsVersionVAMS23 = 4,
    KeywordsVersion1800_2005 = 5,
    KeywordsVersionVA10 = 6
};

// What a parse context is doing; each pass saves the previous value and restores it.
enum ParseMode : int { ParseModeIdle = 0, ParseModeEcho = 1, ParseModeParse = 4 };

// The host of the file's scanners and of the syntax tree built from the file: the scanners reach
// this context through ScannerHost alone, the tree's nodes through TreeHost alone.
class ParseContext final : public ScannerHost, public TreeHost {
public:
    explicit ParseContext(SourceFile* sourceFile);
    ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    // --- Passes -----------------------------------------------------------------------------
    // Creates the root scanner once (with the echo buffer, or none), applies the compatibility
    // options, makes the root scanner current; opens the marker file under -XdisableFM.
    bool openSource(TextBufferNode* echoBuffer);
    // The parse: 0 success, 1 aborted, -1 when the root scanner could not be opened.
    int parse();
    // The hash pass: feeds the delivered text into the unit's MD5 (and the echo buffers).
    int hashPass(bool collectNames);
    // Preprocess-only output of the delivered text to the stream.
    bool writePreprocessed(std::ostream& out);
    void clearNameTables();
    void releaseScanner();

    // --- Token delivery ---------------------------------------------------------------------
    int nextToken(VLX::SemanticValue* value, SourceLocation* location);
    void setCurrentScanner(VLX::Scanner* scanner) override;
    VLX::Scanner* currentScanner() const { return m_currentScanner; }
    VLX::Scanner* rootScanner() const override { return m_rootScanner.get(); }

    // --- Language mode ----------------------------------------------------------------------
    bool isPreprocessOnly() const override { return m_mode == ParseModeEcho; }
    void flushEchoedText() override;
    bool echoReadsNames() const override { return m_echoReadsNames; }
    int keywordSet() const override;
    // Sets the version from the directive's text; true when the version is not supported.
    bool beginKeywords(const char* versionText);
    void endKeywords();
    int keywordsVersion() const { return m_keywordsVersion; }
    int fileKind() const override;
    bool isLibraryMapFile() const;
    void applyCompatibilityOptions();

    // --- Interning --------------------------------------------------------------------------
    const char* internIdentifier(const char* text) override;
    const char* internName(const char* text) override;
    const char* internRealNumber(const char* text) override;
    // scaleFactorText of the text.
    const char* internScaledNumber(const char* text) override;
    // parseBasedLiteral with this context.
    void* basedLiteral(const char* text, const SourceLocation& location) override;
    void storeTokenText(VLX::SemanticValue& value, const char* text) override;
    void storeTokenInteger(VLX::SemanticValue& value, int integer) override;
    void storeTokenPointer(VLX::SemanticValue& value, void* pointer) override;
    // An interned copy of the text without a recorded origin.
    const char* internText(std::string_view text) override;
    void recordNameOrigin(const char* interned);
    bool findNameOrigin(const void* name, NameOrigin& origin) const override;
    SourceLocation nameLocation(const char* name) const override;

    // --- Function names ---------------------------------------------------------------------
    bool isUserFunctionName(const VLX::Scanner& scanner, const char* name) const override;
    bool isDigitalFunctionName(const VLX::Scanner& scanner, const char* name) const override;
    void beginFunctionDeclaration(const char* name);
    // The run's set of analog-function names of the module being parsed.
    void addUserFunctionName(const std::string& name);
    void clearUserFunctionNames();

    bool addIncludedFile(const std::string& name) override;
    // The absolute names of every file a scanner of this context has read (the source file
    // and its includes, installation headers too).
    const std::set<std::string>& readFiles() const { return m_readFiles; }
    bool isSpecialParameterModule(const char* moduleName) const;
    bool splitStringArgument();
    void setQuotedValuesAllowed(bool allowed) { m_quotedValuesAllowed = allowed; }
    bool quotedValuesAllowed() const override { return m_quotedValuesAllowed; }
    bool specialParameterInstance() const { return m_specialParameterInstance; }
    void setSpecialParameterInstance(bool on) { m_specialParameterInstance = on; }
    // Set once an ac_stim node has been made in this file (built or copied).
    bool acStimSeen() const { return m_acStimSeen; }
    void noteAcStim() override { m_acStimSeen = true; }
    const SourceLocation& headerLocation() const { return m_headerLocation; }
    void setHeaderLocation(const SourceLocation& location) { m_headerLocation = location; }
    bool floatingPointChecks() const override { return m_floatingPointChecks; }
    void setFloatingPointChecks(bool on) override { m_floatingPointChecks = on; }
    // The floating-point check flag, or else the configuration's ENABLE_FP_PROTECTION.
    bool fpChecksEnabled() const override;

    // --- Module creation and parse allocations -----------------------------------------------
    // Creates the module of a completed declaration, files it in the design and names it; the
    // three lists (each may be none) are taken over, also when the module is rejected.
    VLX::ModuleRep* createModule(const char* name, VLX::ItemList* paramPorts, PortList* ports,
        VLX::ItemList* items, const SourceLocation& endLocation,
        const SourceLocation& itemsLocation, const SourceLocation& headerLocation, int reserved,
        int headerForm);
    // The design name of a module: the name, or with -Xparam:/-Xmodsfx: entries for it the
    // name, two blanks, "_param_value" per parameter (ascending names) and the suffix.
    const char* overriddenModuleName(const char* name);
    // Names the module "_module" followed by the number of modules in the design.
    void assignModuleCName(VLX::ModuleRep* module);
    // The allocation registry of the unit being parsed, created on demand.
    ParseAllocations* allocations();
    void setAllocations(std::unique_ptr<ParseAllocations> allocations)
    {
        m_allocations = std::move(allocations);
    }
    // Hands the registry (none when nothing was allocated) to the unit being declared.
    std::unique_ptr<ParseAllocations> takeAllocations() { return std::move(m_allocations); }
    NameList* newNameList() override { return allocations()->newNameList(); }

    // --- Services ---------------------------------------------------------------------------
    Session& session() const override;
    CompilationUnit& unit() const override;
    // The unit's design: from the unit's preparation for a pass until the pass ends; none
    // outside a pass.
    Design* design() const override;
    SourceFile& sourceFile() const { return *m_sourceFile; }
    const std::string& sourceFileName() const;
    int sourceFileId() const;
    std::string moduleScope() const;
    // The -Xparam overrides (name -> value text) of the module being parsed; none when it has
    // none. The module scope is looked up only when the run has overrides at all.
    const std::map<std::string, std::string>* moduleParamOverrides() const;
    const std::string& startDirectory() const override;

    // --- Expression building (access expressions and comparisons, src/ast/expr) -------------
    VLX::GenericExpr* makeAccess(const char* accessName, VLX::NetRef* first, VLX::NetRef* second,
        VLX::TopItem* owner, const SourceLocation& location);
    VLX::GenericExpr* makeComparison(VLX::GenericExpr* left, const char* operatorText,
        VLX::GenericExpr* right, const SourceLocation& location);
    VLX::GenericExpr* findSmoothedExpr(const VLX::GenericExpr* expression) const override;
    VLX::SmoothingMap& smoothing() override;
    // Appends the attribute to the list, which takes it over.
    void appendAttribute(VLX::AttributeList& list, std::unique_ptr<VLX::GramAttribute> attribute);
    // The source text of the unsigned decimal or real number delivered at the location (recent
    // tokens only), interned; null when none is known.
    const char* numberText(const SourceLocation& location);

    // --- Message locations and reporters ----------------------------------------------------
    SourceLocation currentTokenLocation() const override;
    const char* sourceLineText(int line) const;
    // Throws VLX::CompilerError: located at the current token, or at the source file alone.
    using ScannerHost::reportError;
    std::string errorText(const char* message, bool located) const override;
    // A warning at the current token's line and columns, named by the source file.
    void reportWarning(const MessageEntry* row, const char* message) override;
    // warnOrStrictErrorAtLocation and warnOrStrictErrorAtName with this context.
    void reportWarningOrStrictError(const SourceLocation& location, const char* text) override;
    void reportWarningOrStrictErrorAtName(const char* name, const char* text) override;
    // Records a line marker of this file: physical line -> declared file and line. Nothing
    // reads the record yet; messages still name the physical file and line.
    void recordLineDirective(
        int physicalLine, const std::string& fileName, int declaredLine) override;

    // Tables filled by the hash pass: module name -> function names declared in it.
    using FunctionNameTable = std::map<std::string, std::set<std::string>>;
    const FunctionNameTable& analogFunctionNames() const { return m_analogFunctions; }
    const FunctionNameTable& digitalFunctionNames() const { return m_digitalFunctions; }

    // Off by default. When on, a module is stored at `endmodule` with its items as the parser
    // built them, undeclared (the grammar's own tests read the items this way).
    void setKeepParsedItems(bool keep) { m_keepParsedItems = keep; }
    bool keepParsedItems() const { return m_keepParsedItems; }

private:
    bool m_keepParsedItems = false;
    class FunctionNameCollector;
    int echoLoop(std::ostream* out, bool collectNames);
    void echoBeyondGathered(TextBufferNode* target, const char* text, size_t length) override;
    std::string absoluteFileName(const VLX::Scanner& scanner) const;
    const char* internWithOrigin(std::string_view text);
    // The part of nextToken for the end of a file (the scan may go on in another) and for a
    // number (its text is kept), apart from the path that every other token takes.
    [[gnu::noinline]] int finishToken(int code, VLX::SemanticValue* value, SourceLocation* location);
    // The source file's kind, asked of the configuration once per pass: the keyword rules ask
    // for it at every keyword.
    int passFileKind() const;

    SourceFile* m_sourceFile;
    // The stream the running echo loop writes to (preprocess-only output), or none (hash pass).
    std::ostream* m_echoOut = nullptr;
    // The hash pass echoes a few bytes at a time (a token, a blank): the pieces gather here and
    // reach the file hash and the echo buffer they belong to (m_echoGatheredTarget, none when
    // the scanner writes none) a block at a time.
    static constexpr size_t kEchoGatherBytes = 16384;
    std::unique_ptr<char[]> m_echoGathered;
    // The function-name collector of the running echo loop waits for a name.
    bool m_echoReadsNames = false;
    bool m_floatingPointChecks = false;
    bool m_compatSystemVerilog = false;
    bool m_compat2001 = false;
    bool m_compat1995 = false;
    bool m_compat2005 = false;
    int m_keywordsVersion = KeywordsVersionNone;
    // While a pass runs: the file kind once known (passFileKind), else NoFileKindYet.
    static constexpr int NoFileKindYet = -1;
    bool m_inPass = false;
    mutable int m_passFileKind = NoFileKindYet;
    bool m_specialParameterInstance = false;
    bool m_quotedValuesAllowed = false;
    bool m_acStimSeen = false;
    SourceLocation m_headerLocation;
    // The parser of this file, created at the first parse and kept.
    std::unique_ptr<VLX::Parser> m_parser;
    std::unique_ptr<ParseAllocations> m_allocations;
    std::FILE* m_markerFile = nullptr;
    VLX::Scanner* m_currentScanner = nullptr;
    std::unique_ptr<VLX::Scanner> m_rootScanner;
    bool m_scannerChanged = false;
    FunctionNameTable m_analogFunctions;
    FunctionNameTable m_digitalFunctions;
    std::set<std::string> m_includedFiles;
    std::set<std::string> m_readFiles;
    std::map<int, std::pair<std::string, int>> m_lineDirectives;
    // Interned token texts when no design is current: every call gives a fresh copy whose
    // address is its identity.
    std::vector<std::unique_ptr<char[]>> m_internedTexts;
    // Expression building: smoothed replacement -> the comparison it stands for.
    std::unique_ptr<VLX::SmoothingMap> m_smoothing;
    // The texts of the last unsigned decimal and real numbers delivered, with their locations.
    struct NumberText {
        SourceLocation location;
        std::string text;
    };
    NumberText m_numberTexts[4];
    unsigned m_nextNumberText = 0;
};

// The scale-suffix text of a real number with one scale letter, interned: ((2.5)*(1e3)).
const char* scaleFactorText(ParseContext& context, const char* text);
