// The host simulator around one device instance.
#include "DeviceHost.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

namespace hosttest {

namespace {

// Gets back from a C callback to the C++ object. setUp stores the host in pContext before its
// first descriptor call that takes the instance, so the simulator callbacks below can reach member
// functions although they are plain function pointers. A null instance gives a null host.
DeviceHost* hostOf(VLX_DeviceInst* pInst)
{
    return pInst ? static_cast<DeviceHost*>(pInst->pContext) : nullptr;
}

// The loader's counterpart: the constructor puts the host into pData, so this lookup already works
// before setUp has run.
DeviceHost* hostOf(VLX_ContribLoader* ldr)
{
    return ldr ? static_cast<DeviceHost*>(ldr->pData) : nullptr;
}

// ---- Simulator interface ----

double temperature(VLX_DeviceInst*, VLX_SimInterface* sim, void*)
{
    return sim->temperature;
}

// Serves both the resistive and the reactive request for a pair. A pair slot doesn't record which
// one it was; the load member used later (loadPairs or loadPairsQ) decides whether the value goes
// into rhs or rhsQ.
void* rhsPair(VLX_StateVar* a, VLX_StateVar* b, int, VLX_DeviceInst* pInst, void*)
{
    return hostOf(pInst)->newSlot(a, b, nullptr, nullptr, false, DC_ENTRY);
}

// Unlike a pair, a quartet keeps its entry kind, because addQuartets compares it with the load
// member the value arrives through and reports a mismatch.
void* quartet(VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, int entryKind,
    int, VLX_DeviceInst* pInst, void*)
{
    return hostOf(pInst)->newSlot(a, b, c, d, true, entryKind);
}

// Feeds the name-to-nodes table that collapseNodes searches when the static check shorts a branch,
// so the topology report has to run before the collapse.
void reportTopology(
    VLX_StateVar* a, VLX_StateVar* b, int, const char* name, VLX_DeviceInst* pInst, void*)
{
    hostOf(pInst)->reportBranch(a, b, name);
}

void reportDerivForCross(VLX_SimEvent*, size_t, ...)
{
}

int systemRequest(const char*, int, VLX_DeviceInst*, VLX_ContribLoader*, VLX_SimInterface*)
{
    return 0;
}

// The host looks nothing up here: a query with a default gets that default back, and one without
// gets 0.0.
double simProbe(int, const char*, const char*, int hasDefault, double value, VLX_ContribLoader*,
    VLX_DeviceInst*)
{
    return hasDefault ? value : 0.0;
}

// ---- Loader ----

void loadPairs(int count, void** pairs, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addPairs(count, pairs, values, false);
}

void loadPairsQ(int count, void** pairs, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addPairs(count, pairs, values, true);
}

void loadQuartets(
    int count, void** quartets, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addQuartets(count, quartets, values, false);
}

void loadQuartetsQ(
    int count, void** quartets, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addQuartets(count, quartets, values, true);
}

// Asks the host afresh on each call instead of installing a fixed answer, so a change of the
// strobing state takes effect at the module's next query. A loader without a host counts as not
// strobing.
int strobeAnswer(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    DeviceHost* host = hostOf(ldr);
    return host && host->strobing() ? 1 : 0;
}

int answerYes(VLX_ContribLoader*, VLX_DeviceInst*)
{
    return 1;
}

// The display answer the constructor installs; printMessages exchanges it for answerYes and back.
int answerNo(VLX_ContribLoader*, VLX_DeviceInst*)
{
    return 0;
}

void requestBoundStep(double step, int, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    if (DeviceHost* host = hostOf(ldr)) host->boundStep(step);
}

void discontinuity(int, VLX_ContribLoader*, VLX_DeviceInst*, int, VLX_StateVar*)
{
}

// Reads the loader's own member, the one setAnalysis writes, so the module sees the time given
// before the load.
double loaderTime(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    return ldr->time;
}

double loaderFreq(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    return ldr->freq;
}

int noiseAnswer(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    DeviceHost* host = hostOf(ldr);
    return host && host->noiseAnalysis() ? 1 : 0;
}

// The load structure is read during the call and no pointer to it is kept: addNoise stores the
// slot's serial number and the unknown indices instead.
void loadNoise(const VLX_NoiseLoad* noise, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    if (DeviceHost* host = hostOf(ldr)) host->addNoise(*noise);
}

void loadAcStimulus(const VLX_AcLoad* stimulus, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    if (DeviceHost* host = hostOf(ldr)) host->addAcStimulus(*stimulus);
}

// ---- Declared parameters ----

// The parameters table of the structure text: by name, its id, whether it belongs to the
// instance, and its range expression ("(_range (_from s{4 "()"} r{0.0} r{inf}) ...)"), empty
// when it has none. A parameter belongs to the instance as the compiler decides it: a system
// parameter ("$" name) or one whose attributes have an item named vlx_instance_param (other
// attributes, such as type="instance", leave it a model parameter, which the generated C of a
// compact model reads from the model).
struct DeclaredParameter {
    // The name that other parameters' expressions and the static check use for this parameter.
    // checkRange turns it back into the declared name to find a value.
    std::string id;
    bool instance = false;
    std::string range;
    std::string defaultExpression; // "(_default ...)"
    std::string bounds; // an array's "(_bounds i{L} i{R})"
};

// The parenthesised clause of a parameter's line that starts at `at`, up to the parenthesis
// closing it; string atoms ("s{4 "()"}") hold parentheses.
std::string clauseAt(const std::string& line, std::size_t at)
{
    // Counts depth from the opening parenthesis at `at`. For (_range (_from s{4 "()"} r{0} r{1}))
    // it runs 1, 2, 1, 0 and stops at the last character, as the quoted pair isn't counted. With
    // no closing parenthesis `end` reaches the end of the line, and substr clamps the result to
    // what is left.
    int depth = 0;
    bool quoted = false;
    std::size_t end = at;
    for (; end < line.size(); ++end) {
        char c = line[end];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
    }
    return line.substr(at, end + 1 - at);
}

// Whether the attribute items of a parameter's line, as in
//   0 p1 w VLX_REAL_PARAM_TYPE 4 S attr={desc="width"} attr={vlx_instance_param} (_default ...)
// include one named vlx_instance_param, with or without a value.
bool hasInstanceAttribute(const std::string& line)
{
    // The items follow the line's leading words, which hold no parenthesis or quote.
    std::size_t at = line.find(" attr={");
    // A parenthesis or quote before the first " attr={" means that the match lies inside a
    // default, a range or a text, so the line has no attribute items of its own.
    if (at == std::string::npos || line.find_first_of("(\"") < at) return false;
    const std::string head = "attr={";
    for (;;) {
        while (at < line.size() && line[at] == ' ') ++at;
        // The items stand one after another, so the first thing that isn't another attr={ ends the
        // list, and the answer is no.
        if (line.compare(at, head.size(), head) != 0) return false;
        at += head.size();
        // The name ends at "=" when the item has a value and at "}" when it has none, which is how
        // both forms are recognised. The comparison below covers the full length up to that point,
        // so a longer name with the same beginning doesn't match.
        const std::size_t nameEnd = line.find_first_of("=}", at);
        if (nameEnd == std::string::npos) return false;
        if (line.compare(at, nameEnd - at, "vlx_instance_param") == 0) return true;
        // Past the closing brace; a quoted value may hold braces and escaped quotes.
        bool quoted = false;
        // Starts at the character that ended the name. A bare item stops at once on its "}"; for
        // desc="width" the scan passes the "=", opens and closes the quote and stops at the brace
        // after it.
        for (at = nameEnd; at < line.size(); ++at) {
            const char c = line[at];
            if (quoted && c == '\\') {
                ++at;
                continue;
            }
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '}') break;
        }
        if (at >= line.size()) return false;
        ++at;
    }
}

// Whether the structure text describes a compact model: the second value of its flags line
// is 2.
bool compactModel(const std::string& structure)
{
    // The leading newline ties the word to the start of a line, so the same word inside another
    // line isn't taken for the flags. The match is seven characters long, hence the offset of 7 to
    // the first number.
    const std::size_t at = structure.find("\nflags ");
    if (at == std::string::npos) return false;
    int kind = 0, compact = 0;
    return std::sscanf(structure.c_str() + at + 7, "%d %d", &kind, &compact) == 2 && compact == 2;
}

// Reads the table into a map keyed by name. The header's count limits how many lines are read, and
// a line with fewer than three words ends the reading early. Without a params line the map is
// empty, so later lookups treat each name as undeclared.
std::map<std::string, DeclaredParameter> declaredParameters(const std::string& structure)
{
    std::map<std::string, DeclaredParameter> declared;
    std::size_t at = structure.find("\nparams ");
    if (at == std::string::npos) return declared;
    std::istringstream lines(structure.substr(at + 1));
    std::string line;
    std::getline(lines, line);
    const int count = std::atoi(line.c_str() + 7);
    for (int i = 0; i < count && std::getline(lines, line); ++i) {
        std::istringstream words(line);
        std::string index, id, name;
        if (!(words >> index >> id >> name)) break;
        // A name that occurs twice shares one entry, in which the later line's id replaces the
        // earlier one. The clauses below are stored as text and parsed where they are needed,
        // since their values depend on other parameters.
        DeclaredParameter& parameter = declared[name];
        parameter.id = id;
        parameter.instance = name[0] == '$' || hasInstanceAttribute(line);
        const std::size_t defaultAt = line.find("(_default ");
        if (defaultAt != std::string::npos) parameter.defaultExpression = clauseAt(line, defaultAt);
        const std::size_t range = line.find("(_range ");
        if (range != std::string::npos) parameter.range = clauseAt(line, range);
        const std::size_t bounds = line.find("(_bounds ");
        if (bounds != std::string::npos) parameter.bounds = clauseAt(line, bounds);
    }
    return declared;
}

// The bounds of the vector the structure text writes with "vecid_<id> (_vec i{L} i{R})" (a port
// or node vector); false when it has no such entry or its bounds are no integer literals.
bool vectorBounds(const std::string& structure, int id, int& left, int& right)
{
    // The space in front and the text after the number make the match exact: id 1 doesn't find
    // vecid_12. For " vecid_7 (_vec i{3} i{0})" the result is left 3 and right 0, so a descending
    // vector keeps its direction.
    const std::string tag = " vecid_" + std::to_string(id) + " (_vec i{";
    const std::size_t at = structure.find(tag);
    if (at == std::string::npos) return false;
    const char* p = structure.c_str() + at + tag.size();
    char* end = nullptr;
    left = static_cast<int>(std::strtol(p, &end, 10));
    // strtol leaves `end` at `p` when it read no digits, which is how a bound that isn't an
    // integer literal is told from a real 0.
    if (end == p || std::strncmp(end, "} i{", 4) != 0) return false;
    p = end + 4;
    right = static_cast<int>(std::strtol(p, &end, 10));
    return end != p && *end == '}';
}

// A range expression as a tree: an atom, or a list of trees.
struct RangeNode {
    std::string atom;
    std::vector<RangeNode> items;
    // Tells an empty list from an atom; both would otherwise show no items.
    bool list = false;
};

// Recursive descent over the structure text's parenthesised form. On success `at` stands just
// behind the node, so a caller can parse several in a row, as collapseNodes does. On failure the
// node may be partly filled and must not be used. Defaults, bounds and the static check go through
// this parser too.
bool parseRangeNode(const std::string& text, std::size_t& at, RangeNode& node)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // A list takes its own closing parenthesis in the loop below, so one that turns up here has no
    // partner.
    if (at >= text.size() || text[at] == ')') return false;
    if (text[at] == '(') {
        node.list = true;
        ++at;
        for (;;) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
            if (at >= text.size()) return false;
            if (text[at] == ')') {
                ++at;
                return true;
            }
            // The child is created in place and filled through the reference. That holds because
            // the recursion adds to the child's own items and leaves this vector alone until it
            // returns.
            node.items.emplace_back();
            if (!parseRangeNode(text, at, node.items.back())) return false;
        }
    }
    // An atom: up to a space or parenthesis outside braces and quotes; inside quotes a
    // backslash escapes the character after it.
    int braces = 0;
    bool quoted = false;
    std::size_t start = at;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (quoted && c == '\\' && at + 1 < text.size()) {
            ++at;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '{') ++braces;
        if (c == '}') --braces;
        // Spaces and parentheses split atoms only at brace depth 0. In s{4 "()"} the depth stays 1
        // up to the last character, so the whole text is one atom.
        if (braces == 0 && (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')'))
            break;
    }
    node.atom = text.substr(start, at - start);
    return !node.atom.empty();
}

// The value of a bound, with the instance's values of the parameters it names; false when the
// bound is not a form the host evaluates.
bool rangeBound(const RangeNode& node, const std::map<std::string, double>& values,
    const std::map<std::string, std::string>& nameOfId, double& result)
{
    if (!node.list) {
        const std::string& a = node.atom;
        // A length above 3 guarantees at least one character between the braces. For r{0.5}, six
        // characters long, the number is the three characters from position 2. strtod also reads
        // "inf", which makes an unlimited bound an ordinary value here, and the test for the
        // terminator refuses trailing text.
        if (a.size() > 3 && (a[0] == 'r' || a[0] == 'i') && a[1] == '{' && a.back() == '}') {
            std::string number = a.substr(2, a.size() - 3);
            char* end = nullptr;
            result = std::strtod(number.c_str(), &end);
            return end && *end == '\0';
        }
        // What isn't a number must be a parameter id, resolved in two steps: id to name, then name
        // to value. If either is missing the bound counts as unreadable, so no value is made up
        // for it.
        auto name = nameOfId.find(a);
        if (name == nameOfId.end()) return false;
        auto value = values.find(name->second);
        if (value == values.end()) return false;
        result = value->second;
        return true;
    }
    // A list must start with an operator atom and hold one or two operands. With one operand only
    // negation is accepted.
    if (node.items.size() < 2 || node.items[0].list) return false;
    const std::string& op = node.items[0].atom;
    double a = 0.0, b = 0.0;
    if (!rangeBound(node.items[1], values, nameOfId, a)) return false;
    if (node.items.size() == 2) {
        if (op != "-") return false;
        result = -a;
        return true;
    }
    if (node.items.size() != 3 || !rangeBound(node.items[2], values, nameOfId, b)) return false;
    // The operands are doubles here, whatever their literal form, so i{7} divided by i{2} gives
    // 3.5. The static check's evaluate keeps integers apart and gives 3.
    if (op == "+")
        result = a + b;
    else if (op == "-")
        result = a - b;
    else if (op == "*")
        result = a * b;
    else if (op == "/")
        result = a / b;
    else
        return false;
    return true;
}

std::string boundText(double value)
{
    // Six significant digits in the shortest form, so 1e-12 stays "1e-12" and infinity prints as
    // "inf". The result is meant for messages; comparisons use the doubles.
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Whether an atom is a string atom, "s{<length> <text>}", and its text.
bool stringAtom(const RangeNode& node, std::string& text)
{
    const std::string& a = node.atom;
    if (node.list || a.size() < 4 || a.compare(0, 2, "s{") != 0 || a.back() != '}') return false;
    char* end = nullptr;
    const unsigned long length = std::strtoul(a.c_str() + 2, &end, 10);
    const std::size_t at = static_cast<std::size_t>(end - a.c_str());
    // The stated length must fit the atom exactly. In s{4 "()"} the number ends at index 3, the
    // text starts at 4 and takes 4 characters, and 3 + 1 + 4 = 8 is the index of the closing
    // brace. The length counts the quotes, so they stay part of the returned text.
    if (end == a.c_str() + 2 || *end != ' ' || at + 1 + length != a.size() - 1) return false;
    text = a.substr(at + 1, length);
    return true;
}

// The members of a set of values, as "{a, b}", and whether one of them is `matches`.
struct SetEntry {
    std::string text;
    bool member = false;
};

// The members of a set, items[first] on, up to the first item that is no string atom; false when
// there are none or `matches` cannot read one.
bool readSet(const std::vector<RangeNode>& items, std::size_t& first,
    const std::function<bool(const std::string&, bool&)>& matches, SetEntry& set)
{
    // Collects the text for the message and the membership answer in one pass. `matches` has two
    // results: its return value says whether the member could be read, and `equal` whether it is
    // the value looked for.
    std::string members;
    std::string text;
    std::size_t i = first;
    for (; i < items.size() && stringAtom(items[i], text); ++i) {
        bool equal = false;
        if (!matches(text, equal)) return false;
        set.member = set.member || equal;
        members += (members.empty() ? "" : ", ") + text;
    }
    if (i == first) return false;
    set.text = "{" + members + "}";
    // Moves the caller's position behind the last member, and does so only on success. checkRange
    // resumes its clause loop from there, and checkStringRange uses it to see whether something
    // unread is left over.
    first = i;
    return true;
}

// Empty when `value` lies in the declared range of the parameter, else the refusal naming it.
std::string checkRange(const DeclaredParameter& parameter, double value,
    const std::map<std::string, double>& values,
    const std::map<std::string, DeclaredParameter>& declared)
{
    std::string name;
    std::map<std::string, std::string> nameOfId;
    for (const auto& entry : declared) {
        nameOfId[entry.second.id] = entry.first;
        // The name is found by comparing addresses, so `parameter` must be a reference to an entry
        // of `declared`. A copy would leave the name empty in the messages.
        if (&entry.second == &parameter) name = entry.first;
    }
    RangeNode range;
    std::size_t at = 0;
    const std::string unreadable = "the host cannot read the range of parameter " + name;
    if (!parseRangeNode(parameter.range, at, range) || !range.list || range.items.empty() ||
        range.items[0].atom != "_range")
        return unreadable;
    // Clauses combine as a union of the "from" parts minus the "exclude" parts. The flags
    // therefore only ever turn true, and the decision waits until the last clause has been read.
    bool hasFrom = false, inFrom = false, excluded = false;
    std::string declaredText;
    // A set of numbers: "from" or "exclude", then its members as string atoms of their text.
    auto equalNumber = [value](const std::string& text, bool& equal) {
        std::string number = text;
        // Takes off enclosing parentheses, so a member written as "(-1)" is read as -1. The length
        // test keeps a bare "()" from being cut down to an empty text.
        while (number.size() > 2 && number.front() == '(' && number.back() == ')')
            number = number.substr(1, number.size() - 2);
        char* end = nullptr;
        const double member = std::strtod(number.c_str(), &end);
        if (number.empty() || *end != '\0') return false;
        equal = member == value;
        return true;
    };
    for (std::size_t i = 1; i < range.items.size(); ++i) {
        const RangeNode& clause = range.items[i];
        if (!clause.list && (clause.atom == "from" || clause.atom == "exclude")) {
            SetEntry set;
            std::size_t next = i + 1;
            if (!readSet(range.items, next, equalNumber, set)) return unreadable;
            if (clause.atom == "from") {
                hasFrom = true;
                inFrom = inFrom || set.member;
            } else {
                excluded = excluded || set.member;
            }
            declaredText += (declaredText.empty() ? "" : " ") + clause.atom + " " + set.text;
            // `next` is the first item behind the set. The loop's own increment follows, so one is
            // subtracted here to avoid skipping a clause.
            i = next - 1;
            continue;
        }
        // An interval has exactly four items: its kind, its bracket pair, the low bound and the
        // high bound.
        if (!clause.list || clause.items.size() != 4) return unreadable;
        const std::string& kind = clause.items[0].atom;
        const std::string& brackets = clause.items[1].atom; // s{4 "()"}
        std::size_t quote = brackets.find('"');
        double low = 0.0, high = 0.0;
        // Both bracket characters are read behind the quote further down, so the atom must be long
        // enough to hold them. Bounds may name other parameters, whose values come from the table
        // the caller passes in.
        if ((kind != "_from" && kind != "_exclude") || quote == std::string::npos ||
            quote + 2 >= brackets.size() || !rangeBound(clause.items[2], values, nameOfId, low) ||
            !rangeBound(clause.items[3], values, nameOfId, high))
            return unreadable;
        const char open = brackets[quote + 1], close = brackets[quote + 2];
        // A square bracket includes its end and a round one leaves it out: for "[)" from 0 to 1,
        // the value 0 is inside and 1 is not. NaN fails each of these comparisons and so lies
        // inside no interval.
        const bool inside = (open == '[' ? value >= low : value > low) &&
            (close == ']' ? value <= high : value < high);
        if (kind == "_from") {
            hasFrom = true;
            inFrom = inFrom || inside;
        } else {
            excluded = excluded || inside;
        }
        declaredText += std::string(declaredText.empty() ? "" : " ") +
            (kind == "_from" ? "from " : "exclude ") + open + boundText(low) + ":" +
            boundText(high) + close;
    }
    // Without a "from" clause everything not excluded is accepted. With "from (0:inf) exclude {5}"
    // the value 3 passes, 5 is refused because it is excluded, and 0 because the open end doesn't
    // contain it.
    if ((hasFrom && !inFrom) || excluded)
        return "parameter " + name + " = " + boundText(value) + " lies outside its range " +
            declaredText;
    return std::string();
}

// Empty when the string `value` lies in the declared range of the string parameter `name`
// ("(_range (_strfrom s{3 "a"} s{3 "b"}))", or "_strexclude"), else the refusal naming it.
std::string checkStringRange(
    const std::string& name, const DeclaredParameter& parameter, const std::string& value)
{
    RangeNode range;
    std::size_t at = 0;
    const std::string unreadable = "the host cannot read the range of parameter " + name;
    // A string parameter's range is accepted only as a single clause, so the tree must hold
    // "_range" and one non-empty list.
    if (!parseRangeNode(parameter.range, at, range) || !range.list || range.items.size() != 2 ||
        range.items[0].atom != "_range" || !range.items[1].list || range.items[1].items.empty())
        return unreadable;
    const std::vector<RangeNode>& clause = range.items[1].items;
    const std::string& kind = clause[0].atom;
    if (kind != "_strfrom" && kind != "_strexclude") return unreadable;
    auto equalText = [&value](const std::string& text, bool& equal) {
        // The set member still carries the quotes of its literal, so it goes through literalValue
        // before it is compared with the plain value.
        equal = literalValue(text) == value;
        return true;
    };
    SetEntry set;
    std::size_t next = 1;
    if (!readSet(clause, next, equalText, set) || next != clause.size()) return unreadable;
    // One comparison covers both kinds: a "from" set accepts a member, an "exclude" set accepts a
    // non-member. The other two combinations fall through to the refusal.
    if (set.member == (kind == "_strfrom")) return std::string();
    return "parameter " + name + " = \"" + value + "\" lies outside its range " +
        (kind == "_strfrom" ? "from " : "exclude ") + set.text;
}

// ---- The static check ----

// A value of the static check: integers divide as integers.
struct CheckValue {
    double value = 0.0;
    // Travels with the value because the stored double can't show it: 7 / 2 is 3 when both
    // operands carry the flag and 3.5 when one of them doesn't.
    bool integer = false;
};

// Runs the static-check description of the structure: assignments to its temporaries and to the
// flags of the collapsible branches (1: the branch is shorted and its nodes are one), under
// conditions on the parameters, whose values are the instance's.
struct StaticCheckRun {
    // Filled by the assignments that execute performs. Once the whole description has run,
    // collapseNodes reads the branch flags from here, next to the temporaries of the check.
    std::map<std::string, CheckValue> variables;
    // Must be filled before the first evaluation, by collapseNodes or by the default evaluation in
    // setParameters. A parameter missing here makes an expression that reads it fail.
    std::map<std::string, CheckValue> parameterById;
    std::string error;

    // Evaluates one expression tree. On false, `error` holds the reason and `out` must not be
    // used. The special forms at the top are handled before the general case, which evaluates the
    // operands first and then picks the operator by their count and name.
    bool evaluate(const RangeNode& node, CheckValue& out)
    {
        if (!node.list) {
            const std::string& a = node.atom;
            if (a.size() > 3 && (a[0] == 'r' || a[0] == 'i') && a[1] == '{' && a.back() == '}') {
                std::string number = a.substr(2, a.size() - 3);
                char* end = nullptr;
                out.value = std::strtod(number.c_str(), &end);
                out.integer = a[0] == 'i';
                if (end && *end == '\0') return true;
            }
            // Names are looked up among the check's variables first and among the parameter ids
            // second, so an assigned variable hides a parameter of the same id.
            auto variable = variables.find(a);
            if (variable != variables.end()) {
                out = variable->second;
                return true;
            }
            auto parameter = parameterById.find(a);
            if (parameter != parameterById.end()) {
                out = parameter->second;
                return true;
            }
            error = "the static check reads " + a + ", which the host does not know";
            return false;
        }
        if (node.items.empty() || node.items[0].list) {
            error = "the static check holds an expression without an operator";
            return false;
        }
        const std::string& op = node.items[0].atom;
        // Answered without looking at the operand, so it succeeds even for a parameter the host
        // holds no value for.
        if (op == "$param_given") {
            // No parameter reads as given (the host's given flags are all clear).
            out = CheckValue {0.0, true};
            return true;
        }
        if (op == "$simparam" && node.items.size() == 3) {
            // The host knows no simulator parameter: the query answers its default.
            return evaluate(node.items[2], out);
        }
        // Evaluates the chosen alternative and leaves the other alone, so a division by zero or an
        // unknown name there does no harm. The logical operators further down work differently:
        // both of their sides have been evaluated by then.
        if (op == "?:" && node.items.size() == 4) {
            CheckValue condition;
            if (!evaluate(node.items[1], condition)) return false;
            return evaluate(node.items[condition.value != 0.0 ? 2 : 3], out);
        }
        std::vector<CheckValue> args(node.items.size() - 1);
        for (std::size_t i = 0; i < args.size(); ++i)
            if (!evaluate(node.items[i + 1], args[i])) return false;
        // The result counts as integer only when each operand does. This is the starting
        // assumption; the branches below override it where an operator fixes its own result type.
        const bool integers =
            std::all_of(args.begin(), args.end(), [](const CheckValue& v) { return v.integer; });
        auto truth = [](const CheckValue& v) { return v.value != 0.0; };
        out = CheckValue {0.0, integers};
        if (args.size() == 1 && op == "-") {
            out.value = -args[0].value;
        } else if (args.size() == 1 && op == "!") {
            out = CheckValue {truth(args[0]) ? 0.0 : 1.0, true};
        } else if (args.size() == 1 &&
            (op == "exp" || op == "ln" || op == "log" || op == "sqrt" || op == "abs")) {
            const double x = args[0].value;
            // exp, ln, log and sqrt give a real even for integer operands. abs keeps the type, so
            // a later division still divides as integers.
            out.integer = op == "abs" && integers;
            out.value = op == "exp" ? std::exp(x)
                : op == "ln"        ? std::log(x)
                : op == "log"       ? std::log10(x)
                : op == "sqrt"      ? std::sqrt(x)
                                    : std::fabs(x);
        } else if (args.size() == 2) {
            const double a = args[0].value, b = args[1].value;
            if (op == "+") {
                out.value = a + b;
            } else if (op == "-") {
                out.value = a - b;
            } else if (op == "*") {
                out.value = a * b;
            } else if (op == "/" || op == "%") {
                // Integer division and remainder by zero have no value and end the check. With a
                // real operand the calculation goes on and follows the floating-point rules.
                if (integers && b == 0.0) {
                    error = "the static check divides an integer by zero";
                    return false;
                }
                // Integer division cuts towards zero, so -7 / 2 becomes -3.5 and then -3. The
                // remainder takes the sign of the dividend, -7 % 2 being -1, and the two stay
                // consistent: -3 * 2 - 1 = -7.
                if (op == "/")
                    out.value = integers ? std::trunc(a / b) : a / b;
                else
                    out.value = std::fmod(a, b);
            } else if (op == "pow") {
                // The result is real whatever the operands, so pow(2, 3) / 16 gives 0.5 and not 0.
                out = CheckValue {std::pow(a, b), false};
            } else if (op == "max" || op == "min") {
                out.value = op == "max" ? std::max(a, b) : std::min(a, b);
            } else if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" ||
                op == ">=") {
                const bool result = op == "==" ? a == b
                    : op == "!="               ? a != b
                    : op == "<"                ? a < b
                    : op == "<="               ? a <= b
                    : op == ">"                ? a > b
                                               : a >= b;
                // Comparisons yield integer 0 or 1, so their results can take part in integer
                // arithmetic or be assigned to a branch flag.
                out = CheckValue {result ? 1.0 : 0.0, true};
            } else if (op == "&&" || op == "||") {
                const bool result = op == "&&" ? truth(args[0]) && truth(args[1])
                                               : truth(args[0]) || truth(args[1]);
                out = CheckValue {result ? 1.0 : 0.0, true};
            } else {
                error = "the static check applies " + op + ", which the host does not evaluate";
                return false;
            }
        } else {
            error = "the static check applies " + op + " to " + std::to_string(args.size()) +
                " operands, which the host does not evaluate";
            return false;
        }
        return true;
    }

    // Runs one statement and returns false with `error` set at the first thing it can't do.
    // Assignments made before that point stay in `variables`.
    bool execute(const RangeNode& node)
    {
        if (!node.list) {
            error = "the static check holds " + node.atom + " where a statement belongs";
            return false;
        }
        // A list that starts with another list has no keyword and is taken as a sequence. An empty
        // list is a valid sequence that does nothing.
        if (node.items.empty() || node.items[0].list) {
            // A block of statements.
            for (const RangeNode& statement : node.items)
                if (!execute(statement)) return false;
            return true;
        }
        const std::string& head = node.items[0].atom;
        if (head == "=" && node.items.size() == 3 && !node.items[1].list) {
            CheckValue value;
            if (!evaluate(node.items[2], value)) return false;
            variables[node.items[1].atom] = value;
            return true;
        }
        if (head == "if" && (node.items.size() == 3 || node.items.size() == 4)) {
            CheckValue condition;
            if (!evaluate(node.items[1], condition)) return false;
            if (condition.value != 0.0) return execute(node.items[2]);
            // A false condition without an alternative is a success: nothing is to be done.
            return node.items.size() == 4 ? execute(node.items[3]) : true;
        }
        error = "the static check holds a statement " + head + " the host does not execute";
        return false;
    }
};

} // namespace

DeviceHost::DeviceHost(const ModelLibrary& library, const std::map<std::string, double>& parameters)
    : DeviceHost(library, parameters, {})
{
    // The delegated constructor has stored the single table as the model's and left the instance's
    // empty. The flag tells setParameters to divide that table by where each parameter belongs,
    // which can't be done before the structure text is read.
    byKind_ = true;
}

// Wires the callbacks the module will call and keeps the two parameter tables; the module itself
// isn't called until setUp. The analysis mask functions are missing here because they come out of
// the library, which setUp checks first.
DeviceHost::DeviceHost(const ModelLibrary& library,
    const std::map<std::string, double>& modelParameters,
    const std::map<std::string, double>& instanceParameters)
    : library_(library), modelParameters_(modelParameters), instanceParameters_(instanceParameters)
{
    sim_.pGetTemperature = temperature;
    sim_.pGetRhsPair = rhsPair;
    sim_.pGetRhsPairQ = rhsPair;
    sim_.pGetDerivQuartet = quartet;
    sim_.pReportTopology = reportTopology;
    sim_.pReportDerivForCross = reportDerivForCross;
    sim_.pSystemRequest = systemRequest;
    sim_.pSimProbe = simProbe;
    sim_.temperature = 300.15;

    ldr_.pLoadRhsPair = loadPairs;
    ldr_.pLoadRhsPairQ = loadPairsQ;
    ldr_.pLoadDerivQuartet = loadQuartets;
    ldr_.pLoadDerivQuartetQ = loadQuartetsQ;
    ldr_.pEvalOutVarBlock = answerYes;
    ldr_.pDoNoise = noiseAnswer;
    ldr_.pLoadNoise = loadNoise;
    ldr_.pLoadAcStim = loadAcStimulus;
    ldr_.pDoStrobe = strobeAnswer;
    ldr_.pDoDisplay = answerNo;
    ldr_.pDoBoundStep = requestBoundStep;
    ldr_.pReportDiscontinuity = discontinuity;
    ldr_.pGetTime = loaderTime;
    ldr_.pGetFreq = loaderFreq;
    // From here on the loader points at this object, and setUp does the same for the instance. The
    // host must therefore stay at its address for as long as the module may call back.
    ldr_.pData = this;
}

// Must come before setUp, because setParameters copies the values into the arrays the module
// reads. A second call for the same name replaces the first. Name, length and range are checked
// during the set-up.
void DeviceHost::setArrayParameter(const std::string& name, const std::vector<double>& values)
{
    if (setUp_)
        fail("array parameter " + name + " is set after the set-up");
    else
        arrayParameters_[name] = values;
}

DeviceHost::~DeviceHost()
{
    // The flag is set once the topology finalisation has succeeded. A set-up that stopped before
    // that point has nothing to destroy, while one that failed later is still cleaned up.
    if (setUp_ && md_.pDestroyDevice) md_.pDestroyDevice(&inst_);
}

// Brings the instance to the point where it can be loaded, in an order that matters: registration,
// parameters, nodes, instance pointers, topology, collapse, stamp and numbering. Each stage uses
// what the one before it left behind, and the first failing stage ends the set-up with false and a
// recorded error.
bool DeviceHost::setUp()
{
    if (!library_.ok()) {
        fail(library_.error());
        return false;
    }
    // The analysis() queries answer from the loader's analysis members through the runtime's
    // own mask functions.
    using FormMask = unsigned long int (*)(VLX_SimInterface*, int, ...);
    using AnalysisMask = unsigned long int (*)(VLX_ContribLoader*, VLX_DeviceInst*);
    sim_.pFormAnalysisQueryMask =
        reinterpret_cast<FormMask>(library_.symbol("VLX_formAnalysisQueryMask"));
    ldr_.pGetAnalysisQueryMask =
        reinterpret_cast<AnalysisMask>(library_.symbol("VLX_analysisQueryMask"));
    if (!sim_.pFormAnalysisQueryMask || !ldr_.pGetAnalysisQueryMask) {
        fail("the library does not export the runtime's analysis mask functions");
        return false;
    }
    library_.registerEntry()(&md_);
    // These members are called without a further test, so they must be there. Those not listed,
    // such as the state saving or the output variable reader, are optional and tested where they
    // are used.
    if (!md_.pFinalizeTopology || !md_.pCreateSystemStateVars || !md_.pCreateBranches ||
        !md_.pReportTopology || !md_.pSetStamp || !md_.pGenLoad || !md_.pGenLoadRHS) {
        fail("the registration leaves a member of the module descriptor unset");
        return false;
    }

    if (!setParameters()) return false;

    // Ports and internal nodes.
    for (const EnumEntry& entry : library_.enumeration("_Port_")) {
        // The enumeration value is the slot the generated code uses, so the table grows to fit the
        // largest value seen and a slot without a port stays null.
        if (entry.value >= static_cast<int>(ports_.size())) ports_.resize(entry.value + 1);
        nodeNames_.push_back(entry.key);
        // The node's number is its place in nodes_, and its address goes into the port table. That
        // address is kept for the life of the host, so nodes_ must be a container that doesn't
        // move its elements when it grows.
        nodes_.push_back(VLX_StateVar {nullptr, static_cast<int>(nodes_.size()), 0.0, nullptr, 1});
        ports_[entry.value] = &nodes_.back();
    }
    // The elements of port vectors (after the scalar ports) and of node vectors (after the
    // internal nodes): a node each, named "x[i]", in the vector's slot from its left bound on.
    vectors_.resize(library_.enumeration("_Vector_").size() + 1);
    // Walks from the left bound to the right one in either direction: for bounds 3 and 0 the nodes
    // are x[3], x[2], x[1], x[0]. The loop leaves after handling the right bound, so equal bounds
    // still make one node. A vector without literal bounds is reported and skipped, and the set-up
    // stops at the error check further down.
    auto addVectorElements = [this](const char* section) {
        for (const EnumEntry& entry : library_.enumeration("_Vector_", section)) {
            int left = 0, right = 0;
            if (!vectorBounds(library_.structureText(), entry.value, left, right)) {
                fail("the structure text gives vector " + entry.key + " no literal bounds");
                continue;
            }
            std::vector<VLX_StateVar*>& elements = vectorElements_.emplace_back();
            const int step = left <= right ? 1 : -1;
            for (int index = left;; index += step) {
                nodeNames_.push_back(entry.key + "[" + std::to_string(index) + "]");
                nodes_.push_back(
                    VLX_StateVar {nullptr, static_cast<int>(nodes_.size()), 0.0, nullptr, 1});
                elements.push_back(&nodes_.back());
                if (index == right) break;
            }
            // The pointer to the elements is taken after the last one has been added, because
            // adding may move the vector's storage.
            vectors_[entry.value] = VLX_Vector {elements.data(), left, right};
        }
    };
    addVectorElements("Port vectors");
    std::vector<EnumEntry> locals = library_.enumeration("_LocalStateVar_");
    // The table is sized over the whole enumeration, though the loop below fills in just the
    // internal nodes. The remaining slots are null when the topology calls receive the table.
    for (const EnumEntry& entry : locals)
        if (entry.value >= static_cast<int>(stateVars_.size())) stateVars_.resize(entry.value + 1);
    for (const EnumEntry& entry : library_.enumeration("_LocalStateVar_", "Internal nodes")) {
        nodeNames_.push_back(entry.key);
        nodes_.push_back(VLX_StateVar {nullptr, static_cast<int>(nodes_.size()), 0.0, nullptr, 1});
        stateVars_[entry.value] = &nodes_.back();
    }
    addVectorElements("Internal node vectors");
    // The names are attached in a pass of their own, after the last one has been stored, because a
    // growing nodeNames_ could move its strings and leave earlier pointers dangling. The two
    // containers run in parallel: entry i of one belongs to entry i of the other.
    for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i].name = nodeNames_[i].c_str();
    // The arrays the allocs line sizes: limexp calls, noise sources, ac stimuli and events. The
    // topology set-up fills the pointer arrays; every slot the C text addresses must lie inside.
    const std::array<int, 6>& allocs = library_.allocs();
    const struct {
        const char* slot;
        int count;
        const char* what;
    } sized[] = {{"pInst->pLimexps[", allocs[0], "limexp"},
        {"pInst->pNoiseSrcs[", allocs[1], "noise source"},
        {"pInst->pAC_Sources[", allocs[2], "ac stimulus"}, {"pInst->pEvents[", allocs[3], "event"}};
    for (const auto& array : sized) {
        const std::string& text = library_.cText();
        const std::string slot = array.slot;
        for (std::size_t at = text.find(slot); at != std::string::npos;
             at = text.find(slot, at + 1)) {
            const char* digits = text.c_str() + at + slot.size();
            // An index that isn't a literal number can't be judged from the text, so that
            // occurrence is passed over.
            if (!std::isdigit(static_cast<unsigned char>(*digits))) continue;
            const unsigned long index = std::strtoul(digits, nullptr, 10);
            // The counts are sizes: with a count of 2 the indices 0 and 1 are allowed. One report
            // per array is enough, so the scan of that array stops at the first one out of reach.
            if (index >= static_cast<unsigned long>(array.count)) {
                fail(std::string("the C text addresses ") + array.what + " " +
                    std::to_string(index) + " where the allocs line counts " +
                    std::to_string(array.count));
                break;
            }
        }
    }
    // One more than counted, so no array is empty.
    limexps_.assign(allocs[0] + 1, nullptr);
    noiseSrcs_.resize(allocs[1] + 1);
    acSources_.assign(allocs[2] + 1, nullptr);
    events_.assign(allocs[3] + 1, nullptr);
    if (!errors_.empty()) return false;
    // The extra null entry keeps both tables from being empty. It has to be added before their
    // data pointers are handed to the instance below, since adding an element may move the
    // storage.
    ports_.push_back(nullptr);
    stateVars_.push_back(nullptr);

    // These pointers lead straight into the host's vectors. From here on the vectors may change
    // their contents but not their size, or the module would read through stale pointers.
    model_.m_params.RP = modelRp_.data();
    model_.m_params.IP = modelIp_.data();
    model_.m_params.SP = modelSp_.data();
    model_.m_params.ARP = arp_.data();
    model_.m_params.AIP = aip_.data();
    inst_.pSimInterface = &sim_;
    inst_.pModuleDescriptor = &md_;
    inst_.pContext = this;
    inst_.m_params.RP = rp_.data();
    inst_.m_params.IP = ip_.data();
    inst_.m_params.SP = sp_.data();
    // Model and instance share the array tables, whereas the scalar and string parameters have a
    // copy for each.
    inst_.m_params.ARP = arp_.data();
    inst_.m_params.AIP = aip_.data();
    inst_.m_model = &model_;
    inst_.givenFlag = given_.data();
    inst_.pPorts = ports_.data();
    inst_.pStateVars = stateVars_.data();
    inst_.pVectors = vectors_.data();
    inst_.pNoiseSrcs = noiseSrcs_.data();
    inst_.pLimexps = limexps_.data();
    inst_.pAC_Sources = acSources_.data();
    inst_.pEvents = events_.data();
    inst_.pTerminateRequest = &terminate_;
    inst_.pTimeStepRequests = &timeControl_;
    inst_.name = "x1";

    if (!md_.pFinalizeTopology(&inst_, this)) {
        fail("the topology finalisation answers 0");
        return false;
    }
    // Set before the remaining calls, so the destructor releases the device even if a later stage
    // of the set-up fails.
    setUp_ = true;
    md_.pCreateSystemStateVars(&inst_, this);
    md_.pCreateBranches(&inst_, this);
    md_.pReportTopology(&inst_, this);
    topologyReports_ = static_cast<int>(reportedBranches_.size());
    // The collapse needs the branches reported above and must be finished before the numbering,
    // because indexOf keeps the first number it gives and would not notice a later merge.
    if (!collapseNodes()) return false;
    md_.pSetStamp(&inst_, this);

    // Nodes are numbered first, in their order of creation, so the ports get the lowest indices.
    // The loop below then numbers whatever else the slots refer to, such as state variables that
    // aren't nodes.
    for (VLX_StateVar& node : nodes_) indexOf(&node);
    for (const Slot& slot : slots_)
        for (VLX_StateVar* sv : slot.sv)
            if (sv) indexOf(sv);
    return errors_.empty();
}

// Finds the function by name in the descriptor's table and calls it with the model's parameters.
// The arguments are taken by value because the function receives a pointer to them. On failure the
// error is recorded and a zeroed real value comes back, so a caller must look at the errors to
// tell it from a computed 0.
VLX_ParamValue DeviceHost::callExported(
    const std::string& name, std::vector<VLX_ParamValue> arguments)
{
    VLX_ParamValue result {};
    result.paramType = VLX_REAL_PARAM;
    if (!setUp_) {
        fail("an exported function is called before the set-up");
        return result;
    }
    for (std::size_t i = 0; i < md_.numOfExportFuncs; ++i) {
        const VLX_ExportFunc& function = md_.exportFuncArray[i];
        if (!function.name || name != function.name) continue;
        if (!function.pFunc || function.numOfArgs != static_cast<int>(arguments.size())) {
            fail("the exported function " + name + " is not callable with " +
                std::to_string(arguments.size()) + " arguments");
            return result;
        }
        return function.pFunc(arguments.data(), nullptr, nullptr, &model_.m_params);
    }
    fail("the module exports no function " + name);
    return result;
}

// Turns the given values, the folded defaults and the default expressions into the arrays the
// module reads. It divides the tables, computes the defaults, fills the model's and the instance's
// copy, and checks the ranges. Array parameters follow, and for a compact model some instance
// slots are overwritten at the end. It returns false as soon as unknown or misplaced names are
// found, or at the end when a later check failed.
bool DeviceHost::setParameters()
{
    std::map<std::string, DeclaredParameter> declared =
        declaredParameters(library_.structureText());
    auto isInstance = [&](const std::string& key) {
        // The system parameters ($mfactor, $angle, ...) belong to the instance.
        auto found = declared.find(key);
        // An undeclared name without "$" goes to the model's table. That doesn't accept it: the
        // check for unused names further down reports it.
        return found == declared.end() ? !key.empty() && key[0] == '$' : found->second.instance;
    };
    std::map<std::string, double> modelTable = modelParameters_,
                                  instanceTable = instanceParameters_;
    if (byKind_) {
        modelTable.clear();
        for (const auto& given : modelParameters_)
            (isInstance(given.first) ? instanceTable : modelTable).insert(given);
    }
    // A declared model parameter in the instance's table is an error. The opposite is allowed: an
    // instance parameter set on the model acts as the value for instances that don't set their
    // own.
    for (const auto& given : instanceTable)
        if (declared.count(given.first) && !isInstance(given.first))
            fail("parameter " + given.first + " is a model parameter, not an instance parameter");

    // The defaults that are expressions (of other parameters, $simparam queries with their
    // defaults, conditions), from the structure's default clauses, in as many passes as their
    // references take: a parameter's value is the instance's, the card's or its default.
    std::map<std::string, bool> integers;
    for (const EnumEntry& entry : library_.enumeration("_IntParam_")) integers[entry.key] = true;
    // The values of the defaults that are expressions, with the tables' values of the parameters
    // they name; `run` ends up holding every parameter's value by id.
    auto evaluateDefaults = [&](const std::map<std::string, double>& instanceGiven,
                                const std::map<std::string, double>& modelGiven,
                                StaticCheckRun& run) {
        std::map<std::string, double> computed;
        std::map<std::string, const DeclaredParameter*> pending;
        for (const auto& entry : declared) {
            const std::string& name = entry.first;
            const bool integer = integers.count(name) > 0;
            const double* given = nullptr;
            // The instance's table comes first and the first hit is kept, so a value given in both
            // places is taken from the instance.
            for (const auto* table : {&instanceGiven, &modelGiven}) {
                auto found = table->find(name);
                if (!given && found != table->end()) given = &found->second;
            }
            auto folded = library_.defaults().find(name);
            if (given)
                run.parameterById[entry.second.id] = CheckValue {*given, integer};
            else if (folded != library_.defaults().end() && folded->second.folded &&
                folded->second.kind != ParameterDefault::String)
                run.parameterById[entry.second.id] = CheckValue {folded->second.value, integer};
            else if (!entry.second.defaultExpression.empty())
                pending[name] = &entry.second;
        }
        // Repeats until a pass resolves nothing more. With b = c * 2 and c = a + 1, the first pass
        // fails on b and resolves c, and the second resolves b. Defaults that refer to each other
        // in a circle never make progress and stay pending, which ends the loop; such a parameter
        // is reported later if its value is needed.
        for (bool progress = true; progress && !pending.empty();) {
            progress = false;
            for (auto it = pending.begin(); it != pending.end();) {
                RangeNode clause;
                std::size_t at = 0;
                CheckValue value;
                if (!parseRangeNode(it->second->defaultExpression, at, clause) || !clause.list ||
                    clause.items.size() != 2 || !run.evaluate(clause.items[1], value)) {
                    ++it;
                    continue;
                }
                // An integer parameter's default is rounded, halves away from zero, before others
                // use it: 2.5 becomes 3 and then divides as an integer.
                if (integers.count(it->first)) value = CheckValue {std::round(value.value), true};
                run.parameterById[it->second->id] = value;
                computed[it->first] = value.value;
                it = pending.erase(it);
                progress = true;
            }
        }
        return computed;
    };
    // Two runs over the same defaults: one with the values given, which supplies the parameters,
    // and one with nothing given, which serves the range check as a picture of the model by
    // itself. The first run is used again below for the elements of array defaults.
    StaticCheckRun withTables, withDefaults;
    std::map<std::string, double> expressionDefaults =
        evaluateDefaults(instanceTable, modelTable, withTables);
    // Every parameter at the model's own defaults, nothing set.
    evaluateDefaults({}, {}, withDefaults);
    std::map<std::string, double> ownDefaults;
    for (const auto& entry : declared) {
        auto found = withDefaults.parameterById.find(entry.second.id);
        if (found != withDefaults.parameterById.end())
            ownDefaults[entry.first] = found->second.value;
    }

    // The value of each parameter: the instance's, else the card's, else the folded default,
    // else the default expression's value.
    std::map<std::string, bool> used;
    auto value = [&](const std::string& key, ParameterDefault::Kind kind,
                     bool onInstance) -> ParameterDefault {
        ParameterDefault result;
        result.kind = kind;
        // The model's pass looks in the model's table alone; the instance's pass looks in its own
        // table first and then in the model's. With w = 1 on the model and w = 2 on the instance,
        // the model's slot gets 1 and the instance's 2. Without the instance entry both get 1.
        for (const auto* table : {onInstance ? &instanceTable : nullptr, &modelTable}) {
            if (!table) continue;
            auto given = table->find(key);
            if (given == table->end()) continue;
            used[key] = true;
            result.value = given->second;
            result.folded = true;
            return result;
        }
        // Both passes reach the same defaults: the model's pass reports them.
        auto found = library_.defaults().find(key);
        auto computed = expressionDefaults.find(key);
        // A computed default steps in only where the library has no folded one, so a constant the
        // library already worked out takes precedence.
        if (computed != expressionDefaults.end() &&
            (found == library_.defaults().end() || !found->second.folded)) {
            result.value = computed->second;
            result.folded = true;
        } else if (found == library_.defaults().end()) {
            if (!onInstance) fail("parameter " + key + " has no declared default");
        } else if (!found->second.folded) {
            if (!onInstance)
                fail("the default of parameter " + key + " does not fold to a constant");
        } else {
            result = found->second;
        }
        return result;
    };
    std::map<std::string, double> instanceValues;
    std::map<std::string, std::string> instanceTexts; // the string parameters
    // The order is fixed: the model's pass reports missing defaults, and the instance's pass,
    // which sees both tables, records the values used for range checks and for the collapse.
    for (bool onInstance : {false, true}) {
        std::vector<double>& rp = onInstance ? rp_ : modelRp_;
        std::vector<int>& ip = onInstance ? ip_ : modelIp_;
        std::vector<char*>& sp = onInstance ? sp_ : modelSp_;
        for (const EnumEntry& entry : library_.enumeration("_RealParam_")) {
            if (entry.value >= static_cast<int>(rp.size())) rp.resize(entry.value + 1);
            rp[entry.value] = value(entry.key, ParameterDefault::Real, onInstance).value;
            if (onInstance) instanceValues[entry.key] = rp[entry.value];
        }
        for (const EnumEntry& entry : library_.enumeration("_IntParam_")) {
            if (entry.value >= static_cast<int>(ip.size())) ip.resize(entry.value + 1);
            ip[entry.value] =
                static_cast<int>(value(entry.key, ParameterDefault::Integer, onInstance).value);
            if (onInstance) instanceValues[entry.key] = ip[entry.value];
            integerParameter_[entry.key] = true;
        }
        if (onInstance) {
            for (const EnumEntry& entry : library_.enumeration("_StringParam_")) {
                if (entry.value >= static_cast<int>(spText_.size()))
                    spText_.resize(entry.value + 1);
                spText_[entry.value] = value(entry.key, ParameterDefault::String, true).text;
                instanceTexts[entry.key] = spText_[entry.value];
            }
            // The character pointers are taken once the texts are all in place, because resizing
            // spText_ or assigning to one of its strings could move the characters.
            for (std::string& text : spText_) sp.push_back(&text[0]);
        } else {
            for (const EnumEntry& entry : library_.enumeration("_StringParam_")) {
                if (entry.value >= static_cast<int>(modelSpText_.size()))
                    modelSpText_.resize(entry.value + 1);
                modelSpText_[entry.value] = value(entry.key, ParameterDefault::String, false).text;
            }
            for (std::string& text : modelSpText_) sp.push_back(&text[0]);
        }
        rp.push_back(0.0); // never empty, so the arrays are never null
        ip.push_back(0);
        sp.push_back(nullptr);
    }
    // `used` was marked when a table entry was actually read. An entry read by neither pass names
    // no real or integer or string parameter of the module.
    for (const auto* table : {&modelTable, &instanceTable})
        for (const auto& given : *table)
            if (!used.count(given.first)) fail("the module has no parameter " + given.first);
    // A declared parameter without a bounds clause is a scalar, so giving it an array is refused
    // like an unknown name.
    for (const auto& given : arrayParameters_)
        if (!declared.count(given.first) || declared.at(given.first).bounds.empty())
            fail("the module has no array parameter " + given.first);
    if (!errors_.empty()) return false;

    // A value outside its declared range: one set is refused; a default is the model's own, kept
    // with a warning as a simulator keeps it, when it lies outside its range at the model's
    // defaults too (a default that only the values set push out of its range is refused).
    auto checkValue = [&](const std::string& name, double value, double ownDefault, bool set) {
        const DeclaredParameter& parameter = declared.at(name);
        if (parameter.range.empty()) return;
        std::string refusal = checkRange(parameter, value, instanceValues, declared);
        if (refusal.empty()) return;
        // Recognises the "cannot read" answer by its first 20 characters, so the wording in
        // checkRange and checkStringRange must keep that beginning. An unreadable range is an
        // error even for a default, as nothing has been learned about the value.
        const bool unreadable = refusal.compare(0, 20, "the host cannot read") == 0;
        // Takes a default of 0 with the range (0:inf). Left alone, it fails at the model's own
        // defaults too and becomes a warning; the same 0 set by the caller is an error. A default
        // inside its range until another given value moved the bound is an error as well.
        if (!set && !unreadable &&
            !checkRange(parameter, ownDefault, ownDefaults, declared).empty())
            warnings_.push_back(refusal + ", kept as the model's default");
        else
            fail(refusal);
    };
    for (const auto& entry : declared) {
        auto found = instanceValues.find(entry.first);
        if (found == instanceValues.end()) continue;
        auto own = ownDefaults.find(entry.first);
        checkValue(entry.first, found->second,
            own == ownDefaults.end() ? found->second : own->second, used.count(entry.first) > 0);
    }
    // String parameters get no such leniency: a text outside its set is an error even when it is
    // the default.
    for (const auto& entry : declared) {
        auto found = instanceTexts.find(entry.first);
        if (found == instanceTexts.end() || entry.second.range.empty()) continue;
        std::string refusal = checkStringRange(entry.first, entry.second, found->second);
        if (!refusal.empty()) fail(refusal);
    }

    // Array parameters: the values set, else the default's elements; one array each, the model's
    // and the instance's alike, over its declared bounds.
    for (bool integer : {false, true}) {
        std::vector<VLX_Array*>& pointers = integer ? aip_ : arp_;
        for (const EnumEntry& entry :
            library_.enumeration(integer ? "_IntArrayParam_" : "_RealArrayParam_")) {
            auto found = declared.find(entry.key);
            RangeNode bounds, clause;
            std::size_t at = 0, defaultAt = 0;
            // Each bound is a constant: a number, or a sum or negation of numbers as written.
            const std::map<std::string, double> noValues;
            const std::map<std::string, std::string> noNames;
            // The two lookup tables are empty on purpose: a bound that names a parameter then
            // can't be evaluated and is reported as unreadable. The bounds must be whole numbers,
            // and the limit of 1e6 on their size keeps the conversion to int and the element count
            // within range.
            double leftBound = 0.0, rightBound = 0.0;
            if (found == declared.end() || !parseRangeNode(found->second.bounds, at, bounds) ||
                bounds.items.size() != 3 ||
                !rangeBound(bounds.items[1], noValues, noNames, leftBound) ||
                !rangeBound(bounds.items[2], noValues, noNames, rightBound) ||
                leftBound != std::trunc(leftBound) || rightBound != std::trunc(rightBound) ||
                std::fabs(leftBound) > 1e6 || std::fabs(rightBound) > 1e6) {
                fail("the host cannot read the bounds of array parameter " + entry.key);
                continue;
            }
            const int left = static_cast<int>(leftBound), right = static_cast<int>(rightBound);
            // Both ends belong to the array, in either direction: bounds 0 and 3, or 3 and 0, make
            // four elements.
            const std::size_t count = static_cast<std::size_t>(std::abs(right - left)) + 1;
            std::vector<double> values;
            auto set = arrayParameters_.find(entry.key);
            if (set != arrayParameters_.end()) {
                values = set->second;
            } else if (parseRangeNode(found->second.defaultExpression, defaultAt, clause) &&
                clause.items.size() == 2 && clause.items[1].list &&
                !clause.items[1].items.empty() && clause.items[1].items[0].atom == "concat") {
                // Item 0 is the word "concat", so the elements start at 1. They are evaluated with
                // the values given, so an element may refer to other parameters. If one fails, the
                // list is emptied and the test below reports the default as unreadable instead of
                // using part of it.
                for (std::size_t i = 1; i < clause.items[1].items.size(); ++i) {
                    CheckValue element;
                    if (!withTables.evaluate(clause.items[1].items[i], element)) {
                        values.clear();
                        break;
                    }
                    values.push_back(element.value);
                }
            }
            if (values.empty()) {
                fail("the host cannot read the default of array parameter " + entry.key);
                continue;
            }
            if (values.size() != count) {
                fail("array parameter " + entry.key + " takes " + std::to_string(count) +
                    " values, not " + std::to_string(values.size()));
                continue;
            }
            for (double element : values) {
                if (integer && element != std::round(element)) {
                    fail(
                        "integer array parameter " + entry.key + " is given " + boundText(element));
                    break;
                }
                // The element stands in for its own default, so a default element outside the
                // range gives a warning, while one set by the caller gives an error.
                checkValue(entry.key, element, element, set != arrayParameters_.end());
            }
            // The module keeps pointers to the array, its name, its data and its bounds. The
            // containers behind them must therefore live as long as the device, and arrays_ and
            // arrayNames_ must not move their elements when they grow.
            VLX_Array& array = arrays_.emplace_back();
            // Clears the members that aren't assigned below, so the module finds zeros there and
            // not leftover memory.
            std::memset(&array, 0, sizeof array);
            array.type = integer ? VLX_INT_ARRAY : VLX_REAL_ARRAY;
            array.name = &arrayNames_.emplace_back(entry.key)[0];
            array.size = static_cast<int>(count);
            if (integer)
                array.intData = arrayInts_.emplace_back(values.begin(), values.end()).data();
            else
                array.realData = arrayReals_.emplace_back(values).data();
            array.numDims = 1;
            array.bounds = arrayBounds_.emplace_back(std::vector<int> {left, right}).data();
            if (entry.value >= static_cast<int>(pointers.size())) pointers.resize(entry.value + 1);
            pointers[entry.value] = &array;
        }
    }
    arp_.push_back(nullptr); // never empty, so the arrays are never null
    aip_.push_back(nullptr);
    // Saved before the slots are overwritten below, because collapseNodes needs the true values of
    // the model's parameters too.
    instanceValues_ = instanceValues;
    // The runtime gives the instance of a compact model slots for its instance parameters only
    // (the model's own are on the model): their slots on the instance's copy are poisoned, so C
    // that reads a model parameter from the instance loads nothing sensible.
    if (compactModel(library_.structureText())) {
        // NaN carries through arithmetic, so a wrong read shows up in the loaded values. Integers
        // have no such value, and the smallest int takes its place.
        for (const EnumEntry& entry : library_.enumeration("_RealParam_"))
            if (!isInstance(entry.key)) rp_[entry.value] = std::nan("");
        for (const EnumEntry& entry : library_.enumeration("_IntParam_"))
            if (!isInstance(entry.key)) ip_[entry.value] = std::numeric_limits<int>::min();
        for (const EnumEntry& entry : library_.enumeration("_StringParam_"))
            if (!isInstance(entry.key)) {
                // Assigning a new text may move the characters, so the pointer in sp_ is taken
                // again right after it.
                spText_[entry.value] = "no instance slot";
                sp_[entry.value] = &spText_[entry.value][0];
            }
    }
    // No parameter reads as given ($param_given is false for all, the table's included).
    given_.assign(1024, 0);
    return errors_.empty();
}

void DeviceHost::reportBranch(VLX_StateVar* a, VLX_StateVar* b, const char* name)
{
    if (!name) {
        fail("the topology report names no branch");
        return;
    }
    // emplace leaves an existing entry alone, so the first report of a name stays valid and the
    // second is recorded as an error.
    if (!reportedBranches_.emplace(name, std::make_pair(a, b)).second)
        fail(std::string("the topology report names branch ") + name + " twice");
}

// Follows the merges to the node that now stands for `sv`: with c merged into b and b into a, c
// gives a. Null means ground, both as the argument and as the end of a chain. The walk ends
// because collapseNodes links only nodes that are still their own representatives, which can't
// form a circle.
VLX_StateVar* DeviceHost::mergedInto(VLX_StateVar* sv)
{
    for (;;) {
        auto found = mergedWith_.find(sv);
        if (found == mergedWith_.end()) return sv;
        sv = found->second;
        if (!sv) return nullptr;
    }
}

// Runs the module's static check with the instance's parameter values and merges the nodes of the
// branches it shorts. The merges are recorded in mergedWith_ and the state variables themselves
// stay untouched; indexOf later gives merged nodes one common index.
bool DeviceHost::collapseNodes()
{
    std::map<std::string, DeclaredParameter> declared =
        declaredParameters(library_.structureText());
    StaticCheckRun check;
    // Real and integer scalars are passed on. The check can't read a string or an array parameter,
    // and an expression that does so ends in an error.
    for (const auto& entry : declared) {
        auto value = instanceValues_.find(entry.first);
        if (value != instanceValues_.end())
            check.parameterById[entry.second.id] =
                CheckValue {value->second, integerParameter_.count(entry.first) > 0};
    }
    const std::string& structure = library_.structureText();
    const std::size_t begin = structure.find("\nstatic_check\n");
    const std::size_t end = structure.find("\nstatic_check_end\n");
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        fail("the structure has no static check");
        return false;
    }
    // The opening marker with its two newlines is 14 characters long. What remains is a plain
    // sequence of statements without an enclosing list.
    const std::string text = structure.substr(begin + 14, end - begin - 14);
    // One StaticCheckRun serves the whole sequence, so a temporary assigned by one statement is
    // visible to those after it.
    for (std::size_t at = 0;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at >= text.size()) break;
        RangeNode statement;
        if (!parseRangeNode(text, at, statement)) {
            fail("the host cannot read the static check at offset " + std::to_string(at));
            return false;
        }
        if (!check.execute(statement)) {
            fail(check.error);
            return false;
        }
    }
    // A flag of a branch set to 1 shorts it: its nodes become one, or ground. The other
    // variables are the module's real and integer variables, as the C names them: "_RV[...]"
    // and "_IV[...]", or "_RV__..." and "_IV__..." in the evaluation-optimised form.
    auto isVariable = [](const std::string& name) {
        // The length test comes first because the last condition looks at the character at index
        // 4.
        return name.size() > 4 &&
            (name.compare(0, 3, "_RV") == 0 || name.compare(0, 3, "_IV") == 0) &&
            (name[3] == '[' || (name[3] == '_' && name[4] == '_'));
    };
    for (const auto& variable : check.variables) {
        const std::string& name = variable.first;
        if (isVariable(name) || variable.second.value == 0.0) continue;
        // The topology report names a branch by its flag's name with "_i" appended.
        auto branch = reportedBranches_.find(name + "_i");
        if (branch == reportedBranches_.end()) {
            fail("the static check shorts branch " + name +
                ", which the topology report does "
                "not name");
            continue;
        }
        // Works with the representatives, not with the branch's own nodes, so a short joins whole
        // groups. If i was merged into p and a second branch shorts i to ground, p itself is put
        // onto ground and i follows through the chain.
        VLX_StateVar* a = mergedInto(branch->second.first);
        VLX_StateVar* b = mergedInto(branch->second.second);
        if (!a && !b) continue;
        // Already one node through earlier shorts. Merging again would link a node to itself, and
        // mergedInto would then loop forever.
        if (a == b) continue;
        if (!a) std::swap(a, b);
        if (!b) {
            mergedWith_[a] = nullptr; // onto ground
        } else {
            // Ports stay the representatives: merge the later node into the earlier one.
            if (known(b) < known(a)) std::swap(a, b);
            mergedWith_[b] = a;
        }
        // Lists the shorts that changed something; a branch whose ends were already joined is left
        // out.
        collapsed_.push_back(name);
    }
    return errors_.empty();
}

// Gives a state variable its number, on first sight, and remembers it. A merged node shares the
// number of its representative, and one on ground gets -1. The numbers become the rows and columns
// of the matrices, so the merges must be complete before the first call.
int DeviceHost::indexOf(VLX_StateVar* sv)
{
    auto found = unknownIndex_.find(sv);
    if (found != unknownIndex_.end()) return found->second;
    VLX_StateVar* into = mergedInto(sv);
    int index = -1;
    // unknowns_ and members_ grow together, so one index fits both. Element 0 of a members_ entry
    // is the variable that created it.
    if (into == sv) {
        index = static_cast<int>(unknowns_.size());
        unknowns_.push_back(sv);
        members_.emplace_back(1, sv);
    } else if (into) {
        index = indexOf(into);
        members_[index].push_back(sv);
    }
    unknownIndex_[sv] = index;
    return index;
}

// run sizes slotValues from the slots that exist when a load begins, and this test relies on it.
// With ten slots the serials 0 to 9 pass; a slot handed out during the load gets 10, is refused,
// and so doesn't write past the end.
bool DeviceHost::inStamp(const Slot& slot)
{
    // Every state variable of a slot handed out by the stamp is an unknown.
    if (slot.serial < static_cast<int>(current_->slotValues.size())) return true;
    fail("a load uses a slot handed out after the stamp");
    return false;
}

// Looks a number up without ever assigning one. During the collapse it serves as a rank instead: a
// node's place among the nodes, or a value behind them all for a state variable that isn't a node,
// so that a node is preferred as representative.
int DeviceHost::known(VLX_StateVar* sv) const
{
    auto found = unknownIndex_.find(sv);
    if (found != unknownIndex_.end()) return found->second;
    // Before the unknowns are numbered (merging), the node's place among the nodes.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (&nodes_[i] == sv) return static_cast<int>(i);
    return static_cast<int>(nodes_.size());
}

// Joins the names of merged nodes with "=", so nodes d and di shorted together read "d=di". An
// index out of range throws, as it comes from at().
std::string DeviceHost::unknownName(std::size_t index) const
{
    std::string name;
    for (const VLX_StateVar* sv : members_.at(index))
        name += (name.empty() ? "" : "=") +
            (sv->name ? std::string(sv->name) : "#" + std::to_string(index));
    return name;
}

// Describes a slot for messages: "d-s" for a pair and "d-s, g-s" for a Jacobian slot, with "gnd"
// for a null state variable.
std::string DeviceHost::slotName(std::size_t serial) const
{
    if (serial >= slots_.size()) return "?";
    const Slot& slot = slots_[serial];
    auto name = [](const VLX_StateVar* sv) {
        return sv ? (sv->name ? std::string(sv->name) : std::string("#")) : std::string("gnd");
    };
    std::string text = name(slot.sv[0]) + "-" + name(slot.sv[1]);
    if (slot.quartet) text += ", " + name(slot.sv[2]) + "-" + name(slot.sv[3]);
    return text;
}

// Picks out slots whose row is a single state variable carrying branch information without nodes
// on either side. A missing second variable is part of the test, so an ordinary pair between two
// nodes doesn't qualify.
bool DeviceHost::slotRowIsOperator(std::size_t serial) const
{
    if (serial >= slots_.size()) return false;
    const VLX_StateVar* row = slots_[serial].sv[0];
    return row && !slots_[serial].sv[1] && row->pBranchInfo && !row->pBranchInfo->pNode1 &&
        !row->pBranchInfo->pNode2;
}

// -1 has several meanings: no such node, a node not numbered yet, or one shorted to ground. A
// caller that must tell them apart has to check the name first, as setNodes does.
int DeviceHost::nodeIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < nodeNames_.size(); ++i)
        if (nodeNames_[i] == name) {
            auto found = unknownIndex_.find(const_cast<VLX_StateVar*>(&nodes_[i]));
            return found == unknownIndex_.end() ? -1 : found->second;
        }
    return -1;
}

std::vector<double> DeviceHost::values() const
{
    std::vector<double> result;
    for (const VLX_StateVar* sv : unknowns_) result.push_back(sv->value);
    return result;
}

// Writes the value to each merged variable, because the module reads its own nodes and knows
// nothing of the merging. A shorter vector leaves the remaining unknowns as they are, and surplus
// values are ignored.
void DeviceHost::setValues(const std::vector<double>& values)
{
    for (std::size_t i = 0; i < unknowns_.size() && i < values.size(); ++i)
        for (VLX_StateVar* sv : members_[i]) sv->value = values[i];
}

void DeviceHost::setNodes(const std::map<std::string, double>& potentials)
{
    std::map<int, std::string> setBy;
    for (const auto& entry : potentials) {
        auto named = std::find(nodeNames_.begin(), nodeNames_.end(), entry.first);
        if (named == nodeNames_.end()) {
            fail("the module has no node " + entry.first);
            continue;
        }
        const int index = nodeIndex(entry.first);
        if (index < 0) {
            // Collapsed onto ground.
            if (entry.second != 0.0)
                fail("node " + entry.first + " is shorted to ground and cannot be set to " +
                    std::to_string(entry.second));
            continue;
        }
        // Nodes shorted together have one potential, so giving them different values in the same
        // call is an error. Since setBy is local, a value left over from an earlier call is simply
        // replaced.
        auto earlier = setBy.find(index);
        if (earlier != setBy.end() && unknowns_[index]->value != entry.second)
            fail("nodes " + earlier->second + " and " + entry.first +
                " are shorted together but given different potentials");
        setBy[index] = entry.first;
        for (VLX_StateVar* sv : members_[index]) sv->value = entry.second;
    }
}

// The serial number is the slot's place in slots_ and indexes slotValues during a load. The module
// keeps the returned pointer between loads, so slots_ must not move its elements when it grows.
void* DeviceHost::newSlot(
    VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, bool quartet, int entryKind)
{
    slots_.push_back(Slot {{a, b, c, d}, quartet, entryKind, static_cast<int>(slots_.size())});
    return &slots_.back();
}

// Adds a value to the first unknown of each pair and subtracts it from the second. Calls
// accumulate, so several contributions to one slot add up within a load.
void DeviceHost::addPairs(int count, void** pairs, const double* values, bool reactive)
{
    if (!current_) {
        fail("a right-hand side is loaded outside a load");
        return;
    }
    if (slotsOnly_) {
        addToSlots(count, pairs, values);
        return;
    }
    std::vector<double>& rhs = reactive ? current_->rhsQ : current_->rhs;
    for (int i = 0; i < count; ++i) {
        auto* slot = static_cast<Slot*>(pairs[i]);
        // A null slot is tolerated as long as nothing is put into it; a non-zero value there would
        // be lost without notice.
        if (!slot) {
            if (values[i] != 0.0)
                fail("a value is loaded into a right-hand-side slot never handed out");
            continue;
        }
        if (slot->quartet) {
            fail("a Jacobian slot is loaded as a right-hand side");
            continue;
        }
        if (!inStamp(*slot)) continue;
        current_->slotValues[slot->serial] += values[i];
        // Ground has no row and is marked -1, and a node shorted to ground gets the same number
        // from the lookup. If both ends were merged into one unknown, the value is added and
        // subtracted in the same row and cancels out.
        const int plus = slot->sv[0] ? known(slot->sv[0]) : -1;
        const int minus = slot->sv[1] ? known(slot->sv[1]) : -1;
        if (plus >= 0) rhs[plus] += values[i];
        if (minus >= 0) rhs[minus] -= values[i];
    }
}

void DeviceHost::addQuartets(int count, void** quartets, const double* values, bool reactive)
{
    if (!current_) {
        fail("a Jacobian is loaded outside a load");
        return;
    }
    if (slotsOnly_) {
        addToSlots(count, quartets, values);
        return;
    }
    auto& jacobian = reactive ? current_->jacobianQ : current_->jacobian;
    for (int i = 0; i < count; ++i) {
        auto* slot = static_cast<Slot*>(quartets[i]);
        if (!slot) {
            if (values[i] != 0.0) fail("a value is loaded into a Jacobian slot never handed out");
            continue;
        }
        if (!slot->quartet) {
            fail("a right-hand-side slot is loaded as a Jacobian entry");
            continue;
        }
        if (!inStamp(*slot)) continue;
        // A quartet requested as DDT_ENTRY has to come through the reactive load member and any
        // other kind through the resistive one. The value is still entered after the report, on
        // the side it arrived through.
        if ((slot->entryKind == DDT_ENTRY) != reactive)
            fail(std::string("a ") + (reactive ? "resistive" : "reactive") +
                " Jacobian slot is loaded through the " + (reactive ? "reactive" : "resistive") +
                " load member");
        // Zeroing happens after the checks above, so a load with dropped Jacobians still reports
        // misused slots.
        const double v = dropJacobians_ ? 0.0 : values[i];
        current_->slotValues[slot->serial] += v;
        for (int e = 0; e < 2; ++e)
            for (int u = 0; u < 2; ++u) {
                VLX_StateVar* row = slot->sv[e];
                VLX_StateVar* column = slot->sv[2 + u];
                const int r = row ? known(row) : -1, c = column ? known(column) : -1;
                // With rows a, b and columns c, d, the value v enters as +v at (a,c) and (b,d) and
                // as -v at (a,d) and (b,c): the derivative of a flow from a to b with respect to
                // the difference of c and d.
                if (r >= 0 && c >= 0) jacobian[r][c] += e == u ? v : -v;
            }
    }
}

// Performs one evaluation into a fresh result. The module's load callbacks find the result through
// current_, which is valid only while the generated function runs. The matrices are dense, n by n,
// so the cost grows with the square of the number of unknowns.
LoadResult DeviceHost::run(bool rhsOnly)
{
    const std::size_t n = unknowns_.size();
    LoadResult result;
    result.rhs.assign(n, 0.0);
    result.rhsQ.assign(n, 0.0);
    result.jacobian.assign(n, std::vector<double>(n, 0.0));
    result.jacobianQ.assign(n, std::vector<double>(n, 0.0));
    result.slotValues.assign(slots_.size(), 0.0);
    current_ = &result;
    ldr_.rhsOnly = rhsOnly ? 1 : 0;
    if (rhsOnly)
        md_.pGenLoadRHS(&inst_, &ldr_);
    else
        md_.pGenLoad(&inst_, &ldr_);
    // Back to null, so that a load arriving outside an evaluation is reported and doesn't write
    // into a result that no longer exists.
    current_ = nullptr;
    return result;
}

// The quick variant for repeated evaluation: values are summed by slot, without right-hand sides
// or matrices, into a result that is reused. The returned reference shows the latest call, so a
// caller that wants to keep the numbers must copy them before the next one.
const LoadResult& DeviceHost::loadInPlace(bool rhsOnly)
{
    kept_.slotValues.assign(slots_.size(), 0.0);
    current_ = &kept_;
    slotsOnly_ = true;
    ldr_.rhsOnly = rhsOnly ? 1 : 0;
    if (rhsOnly)
        md_.pGenLoadRHS(&inst_, &ldr_);
    else
        md_.pGenLoad(&inst_, &ldr_);
    slotsOnly_ = false;
    current_ = nullptr;
    return kept_;
}

void DeviceHost::addToSlots(int count, void** slots, const double* values)
{
    std::vector<double>& slotValues = current_->slotValues;
    for (int i = 0; i < count; ++i) {
        auto* slot = static_cast<Slot*>(slots[i]);
        // Skips a null or late slot without a report, unlike the full path. Run load once on the
        // same state to have such misuse reported.
        if (slot && slot->serial < static_cast<int>(slotValues.size()))
            slotValues[slot->serial] += values[i];
    }
}

void DeviceHost::boundStep(double step)
{
    if (current_)
        current_->boundSteps.push_back(step);
    else
        fail("a bound step was requested outside a load");
}

void DeviceHost::printMessages(bool print)
{
    print_ = print;
    ldr_.pDoDisplay = print ? answerYes : answerNo;
}

LoadResult DeviceHost::load()
{
    return run(false);
}

LoadResult DeviceHost::loadRhs()
{
    return run(true);
}

void DeviceHost::setFrequency(double frequency)
{
    ldr_.freq = frequency;
}

void DeviceHost::addNoise(const VLX_NoiseLoad& noise)
{
    if (!current_) {
        fail("noise is loaded outside a load");
        return;
    }
    const VLX_NoiseSrc* source = noise.pSrc;
    // Accepts only pointers into the host's own array of sources, before anything is read through
    // the pointer.
    if (!source || source < noiseSrcs_.data() || source >= noiseSrcs_.data() + noiseSrcs_.size()) {
        fail("noise is loaded from a source that is not one of the instance's");
        return;
    }
    NoiseEntry entry;
    entry.name = source->name ? source->name : "";
    entry.kind = source->kind;
    entry.flag = source->flag;
    entry.frequency = noise.freq;
    entry.power = noise.power;
    entry.coefficient = noise.coeff;
    entry.factor = std::complex<double>(noise.re, noise.im);
    entry.throughOperator = noise.pOp != nullptr;
    auto* slot = static_cast<Slot*>(noise.pPair);
    if (!slot) {
        fail("noise of source " + entry.name + " is loaded into a slot never handed out");
        return;
    }
    if (slot->quartet) {
        fail("noise of source " + entry.name + " is loaded into a Jacobian slot");
        return;
    }
    if (!inStamp(*slot)) return;
    entry.slot = slot->serial;
    entry.plus = unknownOf(slot->sv[0]);
    entry.minus = unknownOf(slot->sv[1]);
    current_->noise.push_back(entry);
}

void DeviceHost::addAcStimulus(const VLX_AcLoad& stimulus)
{
    if (!current_) {
        fail("an ac stimulus is loaded outside a load");
        return;
    }
    const VLX_ACSource* source = stimulus.pSource;
    // The null test has to come first: acSources_ holds at least one spare null entry, so the
    // search alone would find a null source and accept it.
    if (!source || std::find(acSources_.begin(), acSources_.end(), source) == acSources_.end()) {
        fail("an ac stimulus is loaded that is not one of the instance's");
        return;
    }
    // The branch must be one the stamp named for the stimulus.
    bool named = false;
    // The order of the two state variables counts: a stimulus named for (a, b) doesn't match a
    // load on (b, a), which would have the opposite sign.
    for (int i = 0; i < source->numOfContribPairs; ++i)
        named = named ||
            (source->pContribPairs[i].pSV1 == stimulus.pSV1 &&
                source->pContribPairs[i].pSV2 == stimulus.pSV2);
    if (!named)
        fail("ac stimulus " + std::to_string(source->index) +
            " is loaded on a branch its stamp does not name");
    AcEntry entry;
    for (int i = 0; i < source->numAnalyses; ++i)
        entry.analyses.push_back(source->analyses[i] ? source->analyses[i] : "");
    entry.index = source->index;
    entry.magnitude = source->mag;
    entry.phase = source->phase;
    entry.third = source->arg3;
    entry.fourth = source->arg4;
    entry.factor = stimulus.factor;
    entry.value = std::complex<double>(stimulus.re, stimulus.im);
    entry.plus = unknownOf(stimulus.pSV1);
    entry.minus = unknownOf(stimulus.pSV2);
    current_->ac.push_back(entry);
}

// Adds up the entries of one source as amplitudes, factor times the root of the power, so that
// parts with the same name can reinforce or cancel each other. Power 4 and factor 0.5 give +1 at
// the plus unknown and -1 at the minus one. The size comes from rhs, so the result should be one
// from load or loadRhs, which size it by the unknowns.
std::vector<std::complex<double>> LoadResult::noiseAmplitudes(const std::string& source) const
{
    std::vector<std::complex<double>> amplitudes(rhs.size());
    for (const NoiseEntry& entry : noise) {
        if (entry.name != source) continue;
        const std::complex<double> a = entry.factor * std::sqrt(entry.power);
        if (entry.plus >= 0) amplitudes[entry.plus] += a;
        if (entry.minus >= 0) amplitudes[entry.minus] -= a;
    }
    return amplitudes;
}

// Sums the stimuli into one vector over the unknowns with the same sign rule as the right-hand
// side, leaving out ground.
std::vector<std::complex<double>> LoadResult::acValues() const
{
    std::vector<std::complex<double>> values(rhs.size());
    for (const AcEntry& entry : ac) {
        if (entry.plus >= 0) values[entry.plus] += entry.value;
        if (entry.minus >= 0) values[entry.minus] -= entry.value;
    }
    return values;
}

// Changes the loader's members and evaluates nothing; the next load sees them, and so do the
// runtime's analysis queries.
void DeviceHost::setAnalysis(int analysis, int step, double time)
{
    ldr_.analysis = analysis;
    ldr_.step = step;
    ldr_.time = time;
}

std::map<std::string, double> DeviceHost::outputVariables()
{
    std::map<std::string, double> values;
    if (!setUp_ || !md_.pGetOutVarInfo) {
        fail("the module's output variables cannot be read: it is not set up or has no reader");
        return values;
    }
    const int count = md_.numOfOutVars;
    if (count <= 0) return values;
    // The entries start out zeroed, so one the reader leaves alone has no descriptor pointer, and
    // the comparison below finds it.
    std::vector<VLX_OutVal> read(count);
    md_.pGetOutVarInfo(count, md_.outVarDescArray, read.data(), &inst_, &ldr_);
    for (int i = 0; i < count; ++i) {
        const VLX_OutVarDesc& desc = md_.outVarDescArray[i];
        if (read[i].pOutVarDesc != &desc) {
            fail(
                std::string("output variable ") + (desc.name ? desc.name : "?") + " is not filled");
            continue;
        }
        if (desc.kind == VLX_OUT_REALVAR)
            values[desc.name] = read[i].outVal.realVal;
        else if (desc.kind == VLX_OUT_INTVAR)
            values[desc.name] = read[i].outVal.intVal;
        else
            fail(std::string("output variable ") + desc.name + " is an array, which the host " +
                "does not read");
    }
    return values;
}

std::string DeviceHost::saveState()
{
    if (!setUp_ || !md_.pSaveDeviceState) {
        fail("the module cannot save its state: it is not set up or registers no save");
        return std::string();
    }
    VLX_DeviceState state {};
    int length = 0;
    const char* text = md_.pSaveDeviceState(&inst_, &state, &length);
    if (!text || length <= 0) {
        fail("the module saves no state text");
        return std::string();
    }
    // Copies the text by its given length, not up to a terminator, while `state` still exists, so
    // the result doesn't depend on who owns the original.
    return std::string(text, static_cast<std::size_t>(length));
}

bool DeviceHost::restoreState(const std::string& saved)
{
    if (!setUp_ || !md_.pRestoreDeviceState) {
        fail("the module cannot restore its state: it is not set up or registers no restore");
        return false;
    }
    VLX_DeviceState state {};
    // The restore function takes a pointer to writable characters, so it works on a copy and the
    // caller's saved text stays as it was, ready to be restored again.
    std::string text = saved;
    if (md_.pRestoreDeviceState(&inst_, &state, &text[0], static_cast<int>(text.size())) !=
        VLX_OK) {
        fail("the module refuses its own saved state");
        return false;
    }
    return true;
}

// Passes the loader along, so the module sees the analysis, step and time last set. Call it after
// the load whose point is to be accepted.
void DeviceHost::acceptPoint()
{
    if (!setUp_ || !md_.pTranAcceptPoint)
        fail("the module cannot accept a point: it is not set up or registers no acceptance");
    else
        md_.pTranAcceptPoint(&inst_, &ldr_);
}

void DeviceHost::resetMemoryStates()
{
    if (!setUp_ || !md_.pResetMemoryStates)
        fail("the module cannot reset its memory states: it is not set up or registers no reset");
    else
        md_.pResetMemoryStates(&inst_);
}

} // namespace hosttest
