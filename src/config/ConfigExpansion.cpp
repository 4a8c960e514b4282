// Expansion of "$NAME" references in configuration texts and splitting of path lists.
#include "config/ConfigExpansion.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "config/ConfigError.h"
#include "config/ConfigFile.h"
#include "driver/PathHelpers.h"

namespace {

// An expanded configuration value may be at most this long.
constexpr std::size_t kMaxExpandedSize = 1024 * 1024;

const char kNameCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

bool isNameCharacter(char c) {
    return c != '\0' && std::strchr(kNameCharacters, c) != nullptr;
}

[[noreturn]] void raiseCycle(const std::string& name) {
    throw ConfigError("The configuration variable '" + name +
                      "' refers to itself, directly or through other variables.");
}

[[noreturn]] void raiseTooLong(const std::string& name) {
    throw ConfigError("The configuration variable '" + name + "' expands to more than 1 MiB.");
}

// The text still to be scanned: the rest of the text being expanded with, on top, the rests
// of the values inserted into it (the innermost last). A reference found inside an inserted
// value to that same value's name would be replaced by the same value again without end.
// Scanning moves forward only, so expansion takes time linear in what it reads.
class PendingText {
public:
    explicit PendingText(std::string text) {
        remaining_ = text.size();
        pieces_.push_back({std::make_shared<const std::string>(std::move(text)), 0, std::string()});
    }

    std::size_t remaining() const { return remaining_; }

    // The next character; false at the end. Finished values stay where they are: a reference
    // that ends with a value still belongs to it, and so does what replaces the reference.
    bool peek(char& c) {
        const Piece* piece = reading();
        if (piece == nullptr)
            return false;
        c = (*piece->text)[piece->pos];
        return true;
    }
    char take() {
        Piece* piece = reading();
        --remaining_;
        return (*piece->text)[piece->pos++];
    }
    // Moves characters to out up to the next "$" (left pending); false when there is none.
    bool copyUntilDollar(std::string& out) {
        for (;;) {
            dropFinished();
            if (remaining_ == 0)
                return false;
            Piece& top = pieces_.back();
            std::size_t dollar = top.text->find('$', top.pos);
            std::size_t stop = dollar == std::string::npos ? top.text->size() : dollar;
            out.append(*top.text, top.pos, stop - top.pos);
            remaining_ -= stop - top.pos;
            top.pos = stop;
            if (dollar != std::string::npos)
                return true;
        }
    }
    // The characters up to the next "}", which is consumed; false (nothing consumed) when no
    // "}" follows.
    bool takeUntilClosingBrace(std::string& name) {
        std::size_t count = 0;
        bool found = false;
        for (auto piece = pieces_.rbegin(); piece != pieces_.rend() && !found; ++piece) {
            std::size_t close = piece->text->find('}', piece->pos);
            if (close != std::string::npos) {
                count += close - piece->pos;
                found = true;
            } else {
                count += piece->text->size() - piece->pos;
            }
        }
        if (!found)
            return false;
        name.clear();
        for (std::size_t i = 0; i < count; ++i)
            name += take();
        take();  // the "}"
        return true;
    }
    void takeAll(std::string& out) {
        while (remaining_ > 0)
            out += take();
    }

    bool insideValueOf(const std::string& name) const { return insertedNames_.count(name) != 0; }
    void insert(std::shared_ptr<const std::string> value, const std::string& name) {
        remaining_ += value->size();
        ++insertedNames_[name];
        pieces_.push_back({std::move(value), 0, name});
    }

private:
    struct Piece {
        std::shared_ptr<const std::string> text;
        std::size_t pos;
        std::string name;
    };

    // The piece the next character comes from, or none at the end.
    Piece* reading() {
        for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece)
            if (piece->pos < piece->text->size())
                return &*piece;
        return nullptr;
    }
    // Finished values on top enclose nothing that is still to be read.
    void dropFinished() {
        while (pieces_.size() > 1 && pieces_.back().pos == pieces_.back().text->size()) {
            auto count = insertedNames_.find(pieces_.back().name);
            if (--count->second == 0)
                insertedNames_.erase(count);
            pieces_.pop_back();
        }
    }

    std::vector<Piece> pieces_;  // the first is the text itself
    std::size_t remaining_ = 0;
    std::unordered_map<std::string, int> insertedNames_;
};

struct ExpansionState {
    const ConfigFile* reader;
    std::unordered_set<std::string> keysInExpansion;
    // Expanded values of configuration keys: the same key expands to the same text anywhere.
    std::unordered_map<std::string, std::shared_ptr<const std::string>> expandedKeys;
};

std::string expand(const std::string& text, const std::string& name, ExpansionState& state);

std::shared_ptr<const std::string> valueOfReference(const std::string& name,
                                                    ExpansionState& state) {
    const char* environment = name.empty() ? nullptr : std::getenv(name.c_str());
    if (environment != nullptr && *environment != '\0')
        return std::make_shared<const std::string>(environment);
    if (state.reader == nullptr)
        return std::make_shared<const std::string>();
    if (state.keysInExpansion.count(name) != 0)
        raiseCycle(name);
    auto cached = state.expandedKeys.find(name);
    if (cached != state.expandedKeys.end())
        return cached->second;
    auto value = std::make_shared<const std::string>();
    if (const std::string* stored = state.reader->find(name)) {
        state.keysInExpansion.insert(name);
        value = std::make_shared<const std::string>(expand(*stored, name, state));
        state.keysInExpansion.erase(name);
    }
    state.expandedKeys.emplace(name, value);
    return value;
}

// The name of the reference whose "$" was just taken: "{name}", or one character of any kind
// followed by a run of name characters (nothing at the end of the text). False when "{" has no
// closing "}".
bool takeReferenceName(PendingText& pending, std::string& name) {
    name.clear();
    if (pending.remaining() == 0)
        return true;
    char first = pending.take();
    if (first == '{') {
        if (pending.takeUntilClosingBrace(name))
            return true;
        name = "{";  // left as it is, with the rest of the text
        return false;
    }
    name += first;
    char c = 0;
    while (pending.peek(c) && isNameCharacter(c))
        name += pending.take();
    return true;
}

// name: the configuration variable the text belongs to, for the size error; empty when not
// known (the error then names the reference that made the text too long).
std::string expand(const std::string& text, const std::string& name, ExpansionState& state) {
    PendingText pending(text);
    std::string out;
    std::string lastReference;
    auto checkSize = [&]() {
        if (out.size() > kMaxExpandedSize)
            raiseTooLong(name.empty() ? lastReference : name);
    };
    // Scanning goes on while at least two characters are left.
    while (pending.remaining() >= 2) {
        if (!pending.copyUntilDollar(out))
            break;
        checkSize();
        std::string referenceName;
        if (!out.empty() && out.back() == '\\') {
            // An escaped "$" is kept literally; the backslash goes, and the character after
            // the "$" is not scanned.
            out.back() = pending.take();
            char c = 0;
            if (pending.peek(c))
                out += pending.take();
            continue;
        }
        pending.take();  // the "$"
        if (!takeReferenceName(pending, referenceName)) {
            out += '$';
            out += referenceName;
            pending.takeAll(out);
            break;
        }
        if (pending.insideValueOf(referenceName))
            raiseCycle(referenceName);
        std::shared_ptr<const std::string> value = valueOfReference(referenceName, state);
        lastReference = referenceName;
        pending.insert(value, referenceName);
        // The first character of the value (or what follows an empty one) is not scanned again.
        char c = 0;
        if (pending.peek(c))
            out += pending.take();
        checkSize();
    }
    pending.takeAll(out);
    checkSize();
    return out;
}
}  // namespace

bool findReference(const std::string& text, std::size_t dollar, std::size_t& end,
                   std::string& name) {
    std::size_t first = dollar + 1;
    if (first >= text.size()) {
        name.clear();
        end = first;
        return true;
    }
    if (text[first] == '{') {
        std::size_t close = text.find('}', first + 1);
        if (close == std::string::npos)
            return false;
        name = text.substr(first + 1, close - first - 1);
        end = close + 1;
        return true;
    }
    std::size_t last = first + 1;
    while (last < text.size() && isNameCharacter(text[last]))
        ++last;
    name = text.substr(first, last - first);
    end = last;
    return true;
}

std::string expandVariables(const std::string& text, const ConfigFile* reader,
                            const std::string& name) {
    ExpansionState state{reader, {}, {}};
    return expand(text, name, state);
}

void splitPathList(const std::string& text, std::vector<std::string>& list,
                   bool existingDirectoriesOnly) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos)
            semicolon = text.size();
        if (semicolon > start) {
            std::string piece = expandVariables(text.substr(start, semicolon - start), nullptr);
            if (!existingDirectoriesOnly || directoryExists(piece.c_str()))
                list.push_back(piece);
        }
        start = semicolon + 1;
    }
}
