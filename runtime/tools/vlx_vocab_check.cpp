// Vocabulary check of generated C against the runtime headers: every runtime name that a text
// uses (identifiers with the prefix VLX_, members after "->" or "." that the text's own
// structures do not declare, and the runtime's unprefixed names and calls) must be declared
// by the headers. Preprocessor conditionals are not evaluated, so "#if 0" blocks are checked
// too. Usage: vlx_vocab_check <header folder> <C file>...; lists each missing name with its
// file and exits with status 1 when a name is missing, 2 when a file cannot be read.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// begin and end are offsets into the stripped text, with end one past the last character.
// Stripping overwrites characters in place and keeps the length, so an offset means the same
// position in both texts.
struct Token {
    std::string text;
    size_t begin;
    size_t end;
};

// The cast matters: the character functions of the C library are undefined for negative values,
// which bytes above 127 have where char is signed.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool readFile(const std::string &path, std::string &text)
{
    // Binary mode keeps the bytes as they are. An empty file still counts as read and gives an
    // empty text; false means that the file did not open.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Blanks out comments, string and character literals and #include lines, keeping line breaks.
std::string stripNonCode(const std::string &in)
{
    // The copy is only overwritten in place, never shortened, so that scan position i is valid in
    // both strings.
    std::string out = in;
    size_t i = 0;
    const size_t n = in.size();
    bool lineStart = true;
    while (i < n) {
        char c = in[i];
        if (lineStart) {
            size_t j = i;
            while (j < n && (in[j] == ' ' || in[j] == '\t'))
                ++j;
            if (j < n && in[j] == '#') {
                size_t k = j + 1;
                while (k < n && (in[k] == ' ' || in[k] == '\t'))
                    ++k;
                // An #include line has to go, because the path in <stdio.h> would otherwise yield
                // the name h after a dot and be reported as a member. Other directives stay, since
                // declaredNames reads the #define lines.
                if (in.compare(k, 7, "include") == 0) {
                    while (i < n && in[i] != '\n')
                        out[i++] = ' ';
                    continue;
                }
            }
        }
        lineStart = false;
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            while (i < n && in[i] != '\n')
                out[i++] = ' ';
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            // Line breaks inside the comment are left alone, because the report counts them to
            // find a line number. A comment that never closes blanks the text to its end.
            while (i < n && !(in[i] == '*' && i + 1 < n && in[i + 1] == '/')) {
                if (in[i] != '\n')
                    out[i] = ' ';
                ++i;
            }
            if (i < n) {
                out[i] = out[i + 1] = ' ';
                i += 2;
            }
        } else if (c == '"' || c == '\'') {
            ++i;
            // A literal ends at its own quote character or at the line's end, so that a lone
            // apostrophe hides no more than the rest of its line. A backslash takes the next
            // character with it: in "a\"b" the middle quote is blanked and does not end the
            // literal.
            while (i < n && in[i] != c && in[i] != '\n') {
                if (in[i] == '\\' && i + 1 < n) {
                    out[i] = ' ';
                    ++i;
                }
                out[i] = ' ';
                ++i;
            }
            if (i < n && in[i] == c)
                ++i;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<Token> identifiers(const std::string &code)
{
    // Tokens are stored in text order, and declaredNames relies on this when it takes tokens[k -
    // 1] as the name before.
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < code.size()) {
        // Numbers are consumed whole so that their letters do not become names: 0x1F would
        // otherwise give x1F. In 1.5e-3f the sign is taken because an e stands before it, and the
        // f goes as a suffix; in 2+x the number stops at the plus.
        if (std::isdigit(static_cast<unsigned char>(code[i]))) {
            // A number, with its exponent and suffix letters.
            while (i < code.size() && (isIdentChar(code[i]) || code[i] == '.' ||
                                       ((code[i] == '+' || code[i] == '-') && i > 0 &&
                                        (code[i - 1] == 'e' || code[i - 1] == 'E'))))
                ++i;
        } else if (isIdentStart(code[i])) {
            size_t b = i;
            while (i < code.size() && isIdentChar(code[i]))
                ++i;
            tokens.push_back({code.substr(b, i - b), b, i});
        } else {
            ++i;
        }
    }
    return tokens;
}

size_t skipBlanksBack(const std::string &code, size_t pos)
{
    // Index of the last non-blank character before pos, or npos.
    while (pos > 0) {
        --pos;
        if (!std::isspace(static_cast<unsigned char>(code[pos])))
            return pos;
    }
    // Callers must test for npos before they index the text with the result; the first name of a
    // text gets it when nothing but blanks precedes it.
    return std::string::npos;
}

size_t skipBlanks(const std::string &code, size_t pos)
{
    // At the end of the text this returns code.size(), which is no valid character position for
    // the callers' tests, so they compare it with the size first.
    while (pos < code.size() && std::isspace(static_cast<unsigned char>(code[pos])))
        ++pos;
    return pos;
}

const std::set<std::string> &statementKeywords()
{
    // These words can stand directly before a name without declaring it. Without them "return
    // gain;" would pass for a type followed by a declared name.
    static const std::set<std::string> words = {
        "return", "else", "case", "goto", "sizeof", "do", "if", "while", "for", "switch", "break", "continue",
        "default", "typedef", "defined"};
    return words;
}

// Names of C, the C library and the compiler that a text may call without the runtime.
const std::set<std::string> &knownCallables()
{
    // The control keywords are in the list because "if (" has the same form as a call.
    static const std::set<std::string> words = {
        "if", "while", "for", "switch", "return", "sizeof", "defined", "__declspec", "__attribute__",
        "__typeof__", "__extension__", "assert", "exp", "sqrt", "log", "log10", "sin", "cos", "tan", "sinh", "cosh",
        "tanh", "asin", "acos", "atan", "atan2", "asinh", "acosh", "atanh", "pow", "hypot", "fabs", "floor", "ceil",
        "fmod", "abs", "labs", "fmin", "fmax", "printf", "fprintf", "sprintf", "snprintf", "puts", "strcmp", "strncmp",
        "strcpy", "strncpy", "strlen", "strcat", "strdup", "memset", "memcpy", "memmove", "malloc", "calloc",
        "realloc", "free", "exit", "abort", "atoi", "atof", "strtod", "strtol"};
    return words;
}

bool isUnprefixedRuntimeName(const std::string &name)
{
    static const std::set<std::string> exact = {
        "StateVarPairT", "LogicNumber", "OOMR", "analogArray", "convToReal", "convToInt", "convToStr",
        "LIN_DEP", "NONLIN_DEP", "DC_ENTRY", "DDT_ENTRY", "SWITCH_DISCONTINUITY", "M_LN10"};
    static const char *const prefixes[] = {"TOPOLOGY_", "MessageTypeE_", "BOUND_"};
    if (exact.count(name))
        return true;
    // A reverse search from position 0 can match only at the very start, so this tests for a
    // prefix without searching the rest of the name.
    for (const char *p : prefixes)
        if (name.rfind(p, 0) == 0)
            return true;
    return false;
}

// Names that the text itself declares: macros, declared variables, members, functions,
// function-pointer members and enumerators.
std::set<std::string> declaredNames(const std::string &code, const std::vector<Token> &tokens)
{
    // The search goes by the neighbours of each name, without parsing and without scopes: a name
    // declared anywhere counts as declared in the whole text, also before its declaration.
    std::set<std::string> declared;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        size_t prev = skipBlanksBack(code, t.begin);
        size_t next = skipBlanks(code, t.end);
        char nextChar = next < code.size() ? code[next] : '\0';
        // #define NAME
        if (k > 0 && tokens[k - 1].text == "define") {
            // The hash sign tells a directive from an ordinary identifier called define; blanks
            // between the two are allowed.
            size_t hash = skipBlanksBack(code, tokens[k - 1].begin);
            if (hash != std::string::npos && code[hash] == '#') {
                declared.insert(t.text);
                continue;
            }
        }
        // (*NAME)
        if (prev != std::string::npos && code[prev] == '*' && nextChar == ')') {
            size_t before = skipBlanksBack(code, prev);
            if (before != std::string::npos && code[before] == '(') {
                declared.insert(t.text);
                continue;
            }
        }
        // TYPE [*...] NAME followed by [ ; , = ) ( or : (a bit-field)
        if (std::string("[;,=)(:").find(nextChar) != std::string::npos && nextChar != '\0') {
            // Stars between type and name are stepped over. For "double **values;" p moves from
            // the second star to the first and then to the last letter of double, where the token
            // before ends, so values is declared.
            size_t p = prev;
            while (p != std::string::npos && code[p] == '*')
                p = skipBlanksBack(code, p);
            if (p != std::string::npos && isIdentChar(code[p]) && k > 0 && tokens[k - 1].end == p + 1 &&
                !statementKeywords().count(tokens[k - 1].text))
                declared.insert(t.text);
        }
    }
    // Enumerators: the items of every enum body.
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].text != "enum")
            continue;
        // An enum without a body, as in "enum Mode m;", meets its semicolon before any brace and
        // is skipped; otherwise the next brace of unrelated code would be read as its list.
        size_t open = code.find('{', tokens[k].end);
        size_t semi = code.find(';', tokens[k].end);
        if (open == std::string::npos || (semi != std::string::npos && semi < open))
            continue;
        size_t close = code.find('}', open);
        for (size_t j = k + 1; j < tokens.size() && tokens[j].begin < close; ++j) {
            if (tokens[j].begin < open)
                continue;
            // An enumerator directly follows the opening brace or a comma. In "{ A = B, C }" this
            // takes A and C, while B follows the equals sign and is left out.
            size_t prev = skipBlanksBack(code, tokens[j].begin);
            if (prev != std::string::npos && (code[prev] == '{' || code[prev] == ','))
                declared.insert(tokens[j].text);
        }
    }
    return declared;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: vlx_vocab_check <header folder> <C file>...\n";
        return 2;
    }
    std::set<std::string> headerNames;
    // The directory iterator throws when the folder does not exist or cannot be opened; the
    // handler turns that into status 2. Subfolders are not searched.
    try {
        std::vector<std::filesystem::path> headers;
        for (const auto &entry : std::filesystem::directory_iterator(argv[1]))
            if (entry.path().extension() == ".h")
                headers.push_back(entry.path());
        // Directory order is unspecified. Sorting does not change the collected set, but it makes
        // the header named in a read error the same from run to run.
        std::sort(headers.begin(), headers.end());
        // With an empty header set, each runtime name in the texts would be reported as missing,
        // so the run stops here instead.
        if (headers.empty()) {
            std::cerr << "vlx_vocab_check: no headers in '" << argv[1] << "'\n";
            return 2;
        }
        for (const auto &h : headers) {
            std::string text;
            if (!readFile(h.string(), text)) {
                std::cerr << "vlx_vocab_check: cannot read '" << h.string() << "'\n";
                return 2;
            }
            // Each identifier in a header counts as declared, whether it is a type, a member, a
            // macro or just a parameter name.
            for (const Token &t : identifiers(stripNonCode(text)))
                headerNames.insert(t.text);
        }
    } catch (const std::exception &e) {
        std::cerr << "vlx_vocab_check: " << e.what() << "\n";
        return 2;
    }

    // The status only rises: a missing name turns 0 into 1, an unreadable file sets 2, and a later
    // missing name leaves the 2 in place. The remaining files are still checked after a read
    // error.
    int status = 0;
    for (int a = 2; a < argc; ++a) {
        const std::string file = argv[a];
        std::string text;
        if (!readFile(file, text)) {
            std::cerr << "vlx_vocab_check: cannot read '" << file << "'\n";
            status = 2;
            continue;
        }
        const std::string code = stripNonCode(text);
        const std::vector<Token> tokens = identifiers(code);
        const std::set<std::string> declared = declaredNames(code, tokens);
        // This set starts empty for each file, so a name is listed once per file, at the first use
        // that fails a test.
        std::set<std::string> reported;
        auto report = [&](const Token &t, const char *what) {
            if (!reported.insert(t.text).second)
                return;
            size_t line = 1 + static_cast<size_t>(std::count(code.begin(), code.begin() + static_cast<long>(t.begin), '\n'));
            std::cout << file << ":" << line << ": " << what << " '" << t.text
                      << "' is not declared by the runtime headers\n";
            if (status == 0)
                status = 1;
        };
        // The order of the tests matters. A name from the headers passes at once. A VLX_ name is
        // then reported even if the text declares it itself, whereas members and functions are
        // excused by the text's own declarations.
        for (const Token &t : tokens) {
            if (headerNames.count(t.text))
                continue;
            if (t.text.rfind("VLX_", 0) == 0) {
                report(t, "runtime name");
                continue;
            }
            size_t prev = skipBlanksBack(code, t.begin);
            bool afterArrow = prev != std::string::npos && prev > 0 && code[prev] == '>' && code[prev - 1] == '-';
            // A dot also precedes the name in a designated initializer such as "{.gain = 1}", so
            // those names are checked as members too.
            bool afterDot = prev != std::string::npos && code[prev] == '.' &&
                            !(prev > 0 && std::isdigit(static_cast<unsigned char>(code[prev - 1])));
            if ((afterArrow || afterDot) && !declared.count(t.text)) {
                report(t, "member");
                continue;
            }
            // The text's own declarations are not consulted here, so a text that redefines one of
            // these names is still reported unless the headers have it.
            if (isUnprefixedRuntimeName(t.text)) {
                report(t, "runtime name");
                continue;
            }
            // What remains is a name followed by a parenthesis, blanks allowed between them.
            // Functions defined in the text are in declared, because their return type precedes
            // the name.
            size_t next = skipBlanks(code, t.end);
            if (next < code.size() && code[next] == '(' && !afterArrow && !afterDot && !declared.count(t.text) &&
                !knownCallables().count(t.text))
                report(t, "function");
        }
    }
    return status;
}
