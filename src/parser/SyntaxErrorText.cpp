// Readable token names in syntax-error messages.
#include "parser/SyntaxErrorText.h"

#include <cctype>
#include <cstring>

namespace VLX {

namespace {

// Rewrites a syntax-error message by running the whole text through one substitution pass per
// token prefix, each pass working on the result of the one before. A pass finds a prefix, takes
// the letters, digits and underscores after it as the name, and puts a quoted replacement in their
// place. Operator names are looked up in a fixed table, so "unexpected LXOP_GRTREQ" becomes
// "unexpected '>='".
struct OperatorText {
    const char* name;
    const char* text;
};

const OperatorText OperatorTexts[] = {
    {"CONTRIB", "<+"},
    {"EQ", "=="},
    {"NOTEQ", "!="},
    {"LESSEQ", "<="},
    {"GRTREQ", ">="},
    {"LOGICAL_AND", "&&"},
    {"LOGICAL_OR", "||"},
    {"SHIFT_LEFT", "<<"},
    {"SHIFT_RIGHT", ">>"},
    {"NOR", "~|"},
    {"NAND", "~&"},
    {"NXOR", "~^"},
    {"ATT_LEFT", "(*"},
    {"ATT_RIGHT", "*)"},
    {"EVENT_TRIG", "->"},
    {"EVENT_ALL", "(*)"},
    {"PLUS_COLON", "+:"},
    {"MINUS_COLON", "-:"},
    {"PARENT_SEARCH", ".."},
    {"ANY_HIER", "..."},
    {"LIT_EQ", "==="},
    {"LIT_NOTEQ", "!=="},
    {"ASHIFT_LEFT", "<<<"},
    {"ASHIFT_RIGHT", ">>>"},
    {"EQGRTR", "=>"},
    {"AST_GRTR", "*>"},
    {"TRIPLE_AND", "&&&"},
};

bool isTokenNameCharacter(char c)
{
    // The cast matters because isalnum is undefined for a negative char, which a non-ASCII byte
    // can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Replaces every occurrence of the prefix followed by a name with the rewritten name.
template <typename Rewrite>
std::string rewritePrefixed(const std::string& text, const char* prefix, Rewrite rewrite)
{
    std::string out;
    size_t prefixLength = std::strlen(prefix);
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(prefix, pos);
        if (found == std::string::npos) break;
        // In "unexpected LXOP_GRTREQ, expecting" the prefix is found at 11, so end starts at 16
        // and stops at the comma, 22; the name is the 6 characters from 16.
        size_t end = found + prefixLength;
        while (end < text.size() && isTokenNameCharacter(text[end])) ++end;
        out.append(text, pos, found - pos);
        out += rewrite(text.substr(found + prefixLength, end - found - prefixLength));
        // Resuming after the name in the source text means a replacement is not searched again
        // within the same pass.
        pos = end;
    }
    // Copies the tail after the last match, or the whole text when the prefix does not occur.
    out.append(text, pos, std::string::npos);
    return out;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

const char* operatorTokenText(const std::string& name)
{
    for (const OperatorText& entry : OperatorTexts)
        if (name == entry.name) return entry.text;
    return nullptr;
}

std::string readableSyntaxMessage(const std::string& message)
{
    // The generator calls an unknown token code "invalid token"; messages call it $undefined.
    std::string text = message;
    static const char invalidToken[] = "unexpected invalid token";
    size_t invalid = text.find(invalidToken);
    // Only the first occurrence is replaced; the - 1 leaves out the array's terminating null.
    if (invalid != std::string::npos)
        text.replace(invalid, sizeof invalidToken - 1, "unexpected $undefined");

    text = rewritePrefixed(
        text, "LXKW_", [](const std::string& name) { return quoted(lowerCase(name)); });
    text = rewritePrefixed(text, "LXOP_", [](const std::string& name) {
        const char* op = operatorTokenText(name);
        // An operator missing from the table still loses its prefix and shows its name in lower
        // case.
        return quoted(op != nullptr ? op : lowerCase(name));
    });
    text = rewritePrefixed(text, "LXT_",
        [](const std::string& name) { return quoted(name == "ID" ? "IDENTIFIER" : name); });
    text = rewritePrefixed(text, "LXN_", [](const std::string& name) { return quoted(name); });
    return text;
}

} // namespace VLX
