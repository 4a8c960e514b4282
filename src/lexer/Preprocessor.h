// The macro processor of one compilation unit: keeps the text macros (predefined, command-line
// and source definitions), collects definitions and uses token by token as the scanner reads
// them, and turns a complete use into the text that the scanner scans again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScannerHost;
class Session;

namespace VLX {
namespace Macro {
class Definition;
class InstanceItem;
class Item;
} // namespace Macro
} // namespace VLX

class Preprocessor {
public:
    // Macro table: name (byte-wise order) to a definition that this preprocessor owns.
    using MacroTable = std::map<std::string, VLX::Macro::Definition*>;

    // Collection states (bit values).
    enum State : int {
        Idle = 0,
        DefineSeen = 1,
        Named = 2,
        FormalRead = 4,
        FormalComma = 8,
        FormalsClosed = 16,
        BodyText = 32,
        BodyFormal = 64,
        UseOpened = 128,
        InArgument = 256,
        ArgumentComma = 512,
        ClosedNoFormals = 1024,
        DefinitionEnded = 2048,
    };
    static constexpr int BodyStates = Named | FormalsClosed | BodyText | BodyFormal | UseOpened |
        InArgument | ArgumentComma | ClosedNoFormals;
    static constexpr int ArgumentStates = UseOpened | InArgument | ArgumentComma;
    static constexpr int OpenUseStates = UseOpened | InArgument;

    // Nested expansions deeper than this that expand a macro already being expanded end with an
    // error (a macro that reaches itself).
    static constexpr int MaxExpansionDepth = 200;
    // Chains of distinct macros, each using the next, may nest this deep.
    static constexpr int MaxChainDepth = 2000;
    // Expansions scanned again produce no line end, so a macro whose text uses itself again
    // (for instance -D A=`A) would be expanded on one line forever: more uses than this on one
    // source line end with an error.
    static constexpr int MaxExpansionsPerLine = 10000;
    // A finished expansion goes back into the scanner's 1 MiB input buffer in one piece, so a
    // longer text could never be read again: an expansion stops with an error as soon as its
    // text grows past that size, before macros that each use the one before many times build
    // text without end.
    static constexpr size_t MaxExpansionLength = 1048576;

    Preprocessor();
    ~Preprocessor();
    Preprocessor(const Preprocessor&) = delete;
    Preprocessor& operator=(const Preprocessor&) = delete;

    // Tables and lifecycle.
    MacroTable& selectMacroTable(bool unit);
    void setHashPass(bool quiet);
    bool isQuiet() const { return m_quiet; }
    void clearMacroTables();
    void clearTable(bool all);
    void defineMacro(const std::string& name, const std::string& value);
    VLX::Macro::Definition* findMacro(const std::string& name) const;
    bool isDefining() const { return m_currentDefinition != nullptr; }
    VLX::Macro::InstanceItem* currentUse() const { return m_currentUse; }
    int state() const { return m_state; }

    // Predefined and command-line macros.
    void definePredefinedMacros();
    bool defineCommandLineMacro(
        Session& session, const std::string& name, const std::string& value);

    // Definition collection.
    void beginDefine();
    VLX::Macro::Definition* startDefinition(ScannerHost* context, const std::string& name);
    void addFormalArgument(
        ScannerHost* context, const std::string& matched, const std::string& name);
    void formalComma(ScannerHost* context);
    bool closeFormalList(ScannerHost* context);
    bool addBodyIdentifier(const std::string& text);
    bool addBodyText(const std::string& text);
    void endDefinition(ScannerHost* context);

    // Uses and their actual arguments.
    VLX::Macro::InstanceItem* useMacro(const std::string& name, ScannerHost* context,
        const std::string& matched, bool withParenthesis);
    VLX::Macro::InstanceItem* useInDefinition(const std::string& name, ScannerHost* context,
        const std::string& matched, bool withParenthesis);
    bool addArgumentText(ScannerHost* context, const std::string& text);
    bool addArgumentChar(ScannerHost* context, char c);
    bool addDefinitionArgumentText(const std::string& text);
    bool addDefinitionArgumentChar(char c);
    bool argumentComma(ScannerHost* context);
    bool closeUse(ScannerHost* context, VLX::Macro::InstanceItem** closed = nullptr);
    // Drops a use outside any definition and any other use once its expansion has been pushed
    // back: nothing refers to it or to its arguments any more.
    void dropExpandedUse(const VLX::Macro::InstanceItem* use);

    void undefine(const std::string& name, ScannerHost* context, const std::string& matched);

    // The definition being collected (null when none).
    VLX::Macro::Definition* currentDefinition() const { return m_currentDefinition; }

    // A string for the text of a top-level expansion, kept with its room between uses.
    std::string& expansionBuffer() { return m_expansionBuffer; }

    // Raises the too-long error, naming the outermost use being expanded, when an expansion text
    // has grown past MaxExpansionLength.
    void checkExpansionLength(ScannerHost* context, size_t length) const;

    // Expansion nesting guard, used by the expansion of uses.
    class ExpansionGuard {
    public:
        ExpansionGuard(Preprocessor& pp, ScannerHost* context, const std::string& name);
        ~ExpansionGuard();
        ExpansionGuard(const ExpansionGuard&) = delete;
        ExpansionGuard& operator=(const ExpansionGuard&) = delete;

    private:
        Preprocessor& m_pp;
    };

private:
    VLX::Macro::Definition* newDefinition(int kind, const std::string& name);
    VLX::Macro::InstanceItem* createUse(ScannerHost* context, const std::string& name,
        VLX::Macro::Definition* def, bool withParenthesis);
    bool checkBody(VLX::Macro::Definition* def, std::string* failedName);
    bool addArgument(const std::string& text, bool assemble);
    void resetCollection();
    void noteTopLevelUse(ScannerHost* context, const std::string& name);

    bool m_quiet = false;
    std::vector<std::unique_ptr<VLX::Macro::InstanceItem>> m_topLevelUses;
    int m_state = Idle;
    VLX::Macro::Definition* m_currentDefinition = nullptr;
    MacroTable* m_currentTable;
    MacroTable m_unitTable;
    MacroTable m_scratchTable;
    std::vector<std::pair<VLX::Macro::InstanceItem*, int>> m_useStack;
    VLX::Macro::InstanceItem* m_currentUse = nullptr;
    // Every definition this preprocessor created; the tables only refer to them. Owned here (not
    // run-wide) so that one unit's preprocessor going away never pulls definitions from another's.
    std::vector<std::unique_ptr<VLX::Macro::Definition>> m_definitions;
    // The id of the next definition this preprocessor creates.
    int m_nextDefinitionId = 0;
    // The names of the uses being expanded, the outermost first; each lives in its use, which
    // outlasts its expansion. Only an expansion nested deeper than MaxExpansionDepth looks for
    // its own name among them.
    std::vector<const std::string*> m_expanding;
    // The name of the outermost use being expanded (for the too-long error).
    std::string m_outermostUse;
    std::string m_expansionBuffer;
    // Top-level uses counted on the current source line (file name and line).
    std::string m_useFile;
    int m_useLine = 0;
    int m_usesOnLine = 0;
};

// Reserved compiler directive names and the reserved macro prefix "__VAMS_".
bool isReservedDirective(const std::string& name);
bool hasReservedMacroPrefix(const std::string& name);
void buildReservedDirectiveTable();
