// The reader of "ams.cfg" files.
#include "config/ConfigFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "config/ConfigExpansion.h"

namespace {

const char kWhiteSpace[] = " \n\t\v\r\f";
const char kKeyNameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// A value grown by references to its own key may be at most this long.
constexpr std::size_t kMaxValueSize = 1024 * 1024;

bool isKeyNameCharacter(char c)
{
    return c != '\0' && std::strchr(kKeyNameCharacters, c) != nullptr;
}

bool isBlank(const std::string& line)
{
    return line.find_first_not_of(kWhiteSpace) == std::string::npos;
}

// Splits a text into lines at line feeds. With textMode a carriage return right before a line
// feed is dropped, as reading a file in text mode does.
std::vector<std::string> splitLines(const std::string& text, bool textMode)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t stop = feed;
        if (textMode && stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = feed + 1;
    }
    return lines;
}

} // namespace

ConfigFile::file_not_found::file_not_found(const std::string& fileName)
    : ConfigError("Unable to read the configuration file '" + fileName + "'."), filename(fileName)
{
}

ConfigFile::ConfigFile(const std::vector<std::string>& files, const std::string& text,
    const std::string& delimiter, const std::string& comment, const std::string& sentry)
    : delimiter_(delimiter), comment_(comment), sentry_(sentry)
{
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) throw file_not_found(name);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw file_not_found(name);
        readLines(splitLines(data, true), name);
    }
    if (!text.empty()) readLines(splitLines(text, false), std::string());
    foldDottedKeys();
}

void ConfigFile::cutComment(std::string& line) const
{
    if (comment_.empty()) return;
    std::size_t at = line.find(comment_);
    if (at != std::string::npos) line.erase(at);
}

std::string ConfigFile::originOf(const std::string& key) const
{
    auto found = origins_.find(key);
    return found == origins_.end() ? std::string() : found->second;
}

void ConfigFile::readLines(const std::vector<std::string>& lines, const std::string& origin)
{
    std::size_t next = 0;
    bool havePending = false;
    std::string pending;
    for (;;) {
        std::string line;
        if (havePending) {
            line = pending;
            havePending = false;
        } else if (next < lines.size()) {
            line = lines[next++];
        } else {
            break;
        }
        cutComment(line);
        if (!sentry_.empty() && line.find(sentry_) != std::string::npos) return;
        std::size_t at = line.find(delimiter_);
        if (at == std::string::npos) continue;
        std::string key = line.substr(0, at);
        std::string value = line.substr(at + delimiter_.size());

        // The value runs on over the following lines that hold no delimiter.
        while (next < lines.size()) {
            const std::string& ahead = lines[next++];
            if (isBlank(ahead)) {
                pending = ahead;
                havePending = true;
                break;
            }
            std::string cut = ahead;
            cutComment(cut);
            if (cut.find(delimiter_) != std::string::npos ||
                (!sentry_.empty() && cut.find(sentry_) != std::string::npos)) {
                pending = ahead;
                havePending = true;
                break;
            }
            if (!isBlank(cut)) value += '\n';
            value += cut;
        }

        substituteSelfReference(key, value);
        trim(key);
        trim(value);
        contents_[key] = value;
        origins_[key] = origin;
    }
}

namespace {

// The text a self-reference scan still has to read: the rest of the key's earlier value when
// it was just inserted, followed by the rest of the line's value. Both texts stay as they are;
// only positions move, so the scan takes time linear in what it reads.
class SelfReferenceText {
public:
    SelfReferenceText(const std::string& previous, const std::string& value)
        : previous_(previous), value_(value), previousPos_(previous.size())
    {
    }

    std::size_t remaining() const
    {
        return previous_.size() - previousPos_ + value_.size() - valuePos_;
    }
    bool inPrevious() const { return previousPos_ < previous_.size(); }
    char at(std::size_t offset) const
    {
        std::size_t inPrevious = previous_.size() - previousPos_;
        return offset < inPrevious ? previous_[previousPos_ + offset]
                                   : value_[valuePos_ + offset - inPrevious];
    }
    void skip(std::size_t count)
    {
        std::size_t inPrevious = previous_.size() - previousPos_;
        std::size_t fromPrevious = std::min(count, inPrevious);
        previousPos_ += fromPrevious;
        valuePos_ += count - fromPrevious;
    }
    // Starts the earlier value again at its second character (the first is already written).
    void insertPreviousAfterFirst() { previousPos_ = previous_.empty() ? 0 : 1; }
    // Appends to out everything up to the next "$" (left unread); false when there is none.
    bool copyUntilDollar(std::string& out)
    {
        if (inPrevious()) {
            std::size_t dollar = previous_.find('$', previousPos_);
            std::size_t stop = dollar == std::string::npos ? previous_.size() : dollar;
            out.append(previous_, previousPos_, stop - previousPos_);
            previousPos_ = stop;
            if (dollar != std::string::npos) return true;
        }
        std::size_t dollar = value_.find('$', valuePos_);
        std::size_t stop = dollar == std::string::npos ? value_.size() : dollar;
        out.append(value_, valuePos_, stop - valuePos_);
        valuePos_ = stop;
        return dollar != std::string::npos;
    }
    // Offset of the next "}" at or after offset, or npos. Searches in the line's value are
    // remembered, so nested "${" openings do not search the same text again.
    std::size_t findClosingBrace(std::size_t offset)
    {
        std::size_t inPrevious = previous_.size() - previousPos_;
        if (offset < inPrevious) {
            std::size_t close = previous_.find('}', previousPos_ + offset);
            if (close != std::string::npos) return close - previousPos_;
            offset = inPrevious;
        }
        std::size_t from = valuePos_ + offset - inPrevious;
        if (!(braceSearched_ && from >= braceFrom_ &&
                (braceFound_ == std::string::npos || from <= braceFound_))) {
            braceSearched_ = true;
            braceFrom_ = from;
            braceFound_ = value_.find('}', from);
        }
        return braceFound_ == std::string::npos ? std::string::npos
                                                : braceFound_ - valuePos_ + inPrevious;
    }

private:
    const std::string& previous_;
    const std::string& value_;
    std::size_t previousPos_;
    std::size_t valuePos_ = 0;
    bool braceSearched_ = false;
    std::size_t braceFrom_ = 0;
    std::size_t braceFound_ = std::string::npos;
};

// Reads, without taking it, the reference whose "$" is at offset 0: "${name}" or "$" followed
// by one character of any kind and a run of name characters. Answers false when "{" has no
// closing "}"; length is the reference's length.
bool peekReference(SelfReferenceText& text, std::string& name, std::size_t& length)
{
    name.clear();
    std::size_t available = text.remaining();
    if (available < 2) {
        length = available;
        return true;
    }
    if (text.at(1) == '{') {
        std::size_t close = text.findClosingBrace(2);
        if (close == std::string::npos) return false;
        for (std::size_t i = 2; i < close; ++i) name += text.at(i);
        length = close + 1;
        return true;
    }
    name += text.at(1);
    std::size_t end = 2;
    while (end < available && isKeyNameCharacter(text.at(end))) name += text.at(end++);
    length = end;
    return true;
}

} // namespace

// Replaces references to the key itself by the key's earlier value, so that KEY=$KEY;more
// extends it. The key is the text before the delimiter as written (not trimmed).
void ConfigFile::substituteSelfReference(const std::string& key, std::string& value) const
{
    if (value.size() == 1 || value.find('$') == std::string::npos) return;
    const std::string* stored = find(key);
    const std::string previous = stored != nullptr ? *stored : std::string();
    SelfReferenceText text(previous, value);
    std::string out;
    std::string name;
    // Scanning goes on while at least two characters are left.
    while (text.remaining() >= 2) {
        if (!text.copyUntilDollar(out)) break;
        if (!out.empty() && out.back() == '\\') {
            // An escaped "$": the backslash goes, and the character after the "$" is not
            // scanned.
            out.back() = '$';
            text.skip(1);
            if (text.remaining() > 0) {
                out += text.at(0);
                text.skip(1);
            }
            continue;
        }
        std::size_t length = 0;
        if (!peekReference(text, name, length)) break;
        if (name == key) {
            // The earlier value holding a reference to the key would be inserted without end.
            if (text.inPrevious())
                throw ConfigError("The configuration variable '" + key +
                    "' refers to itself, directly or through other variables.");
            text.skip(length);
            if (!previous.empty()) {
                out += previous[0];
                text.insertPreviousAfterFirst();
            } else if (text.remaining() > 0) {
                // Nothing was inserted: the character after the reference is not scanned.
                out += text.at(0);
                text.skip(1);
            }
            if (out.size() > kMaxValueSize)
                throw ConfigError(
                    "The configuration variable '" + key + "' expands to more than 1 MiB.");
        } else {
            // Other references stay; scanning goes on after the "$".
            out += '$';
            text.skip(1);
        }
    }
    for (std::size_t i = 0, n = text.remaining(); i < n; ++i) out += text.at(i);
    value = std::move(out);
}

namespace {

// The prefixes folded so far, stored reversed in a trie: a key that contains one of them
// followed by a point anywhere is removed by that fold.
class FoldedPrefixes {
public:
    FoldedPrefixes() : nodes_(1) { }

    void add(const std::string& prefix)
    {
        std::size_t node = 0;
        for (auto c = prefix.rbegin(); c != prefix.rend(); ++c) {
            auto next = nodes_[node].children.find(*c);
            if (next == nodes_[node].children.end()) {
                nodes_.emplace_back();
                next = nodes_[node].children.emplace(*c, nodes_.size() - 1).first;
            }
            node = next->second;
        }
        nodes_[node].folded = true;
    }

    // Whether some folded prefix followed by a point occurs in the key. A prefix holds no
    // point, so it can only be a tail of the text between two points.
    bool removes(const std::string& key) const
    {
        std::size_t segmentStart = 0;
        for (std::size_t dot = key.find('.'); dot != std::string::npos;
             dot = key.find('.', dot + 1)) {
            std::size_t node = 0;
            if (nodes_[node].folded) return true;
            for (std::size_t i = dot; i > segmentStart; --i) {
                auto next = nodes_[node].children.find(key[i - 1]);
                if (next == nodes_[node].children.end()) break;
                node = next->second;
                if (nodes_[node].folded) return true;
            }
            segmentStart = dot + 1;
        }
        return false;
    }

private:
    struct Node {
        std::map<char, std::size_t> children;
        bool folded = false;
    };
    std::vector<Node> nodes_;
};

} // namespace

// Folds the dotted keys in key order: for the first dotted key, its prefix P gets P._1, P.0 (or
// else P) and P.1 joined, and every key that contains "P." anywhere goes. Folding adds no
// dotted key and removes only dotted keys after the one that started it, so one walk over the
// dotted keys in order sees exactly the keys that the fold-and-remove rounds would.
void ConfigFile::foldDottedKeys()
{
    std::vector<std::string> dottedKeys;
    for (const auto& entry : contents_)
        if (entry.first.find('.') != std::string::npos) dottedKeys.push_back(entry.first);
    if (dottedKeys.empty()) return;

    FoldedPrefixes folded;
    auto live = [&](const std::string& key) -> const std::string* {
        auto found = contents_.find(key);
        if (found == contents_.end() || folded.removes(key)) return nullptr;
        return &found->second;
    };
    for (const std::string& dotted : dottedKeys) {
        if (folded.removes(dotted)) continue;
        const std::string prefix = dotted.substr(0, dotted.find('.'));
        std::string result;
        auto append = [&](const std::string* value) {
            if (value == nullptr) return false;
            result += *value;
            result += ' ';
            return true;
        };
        append(live(prefix + "._1"));
        if (!append(live(prefix + ".0"))) append(find(prefix));
        append(live(prefix + ".1"));
        contents_[prefix] = result;
        folded.add(prefix);
    }
    // Every dotted key has been folded or removed by now.
    for (const std::string& dotted : dottedKeys) contents_.erase(dotted);
}

const std::string* ConfigFile::find(const std::string& key) const
{
    auto found = contents_.find(key);
    return found == contents_.end() ? nullptr : &found->second;
}

bool ConfigFile::getString(
    std::string& out, const std::string& key, const std::string& defaultValue) const
{
    if (const std::string* value = find(key)) {
        out = *value;
        return true;
    }
    out = defaultValue;
    return false;
}

bool ConfigFile::getInt(int& out, const std::string& key, int defaultValue) const
{
    if (const std::string* value = find(key)) {
        std::istringstream in(*value);
        int number = 0;
        in >> number;
        out = number;
        return true;
    }
    out = defaultValue;
    return false;
}

bool ConfigFile::getDouble(double& out, const std::string& key, double defaultValue) const
{
    if (const std::string* value = find(key)) {
        std::istringstream in(*value);
        double number = 0.0;
        in >> number;
        out = number;
        return true;
    }
    out = defaultValue;
    return false;
}

void ConfigFile::trim(std::string& text)
{
    std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    std::size_t last = text.find_last_not_of(kWhiteSpace);
    text = text.substr(first, last - first + 1);
}
