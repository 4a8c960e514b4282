// Expansion of "$NAME" references in configuration texts and splitting of path lists.
#include "config/ConfigExpansion.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "config/ConfigError.h"
#include "config/ConfigFile.h"
#include "driver/ground/PathHelpers.h"

namespace {

// An expanded configuration value may be at most this long.
constexpr std::size_t kMaxExpandedSize = 1024 * 1024;

const char kNameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

bool isNameCharacter(char c)
{
    return c != '\0' && std::strchr(kNameCharacters, c) != nullptr;
}

[[noreturn]] void raiseCycle(const std::string& name)
{
    throw ConfigError("The configuration variable '" + name +
        "' refers to itself, directly or through other variables.");
}

[[noreturn]] void raiseTooLong(const std::string& name)
{
    throw ConfigError("The configuration variable '" + name + "' expands to more than 1 MiB.");
}

// The text still to be scanned: the rest of the text being expanded with, on top, the rests
// of the values inserted into it (the innermost last). A reference found inside an inserted
// value to that same value's name would be replaced by the same value again without end.
// Scanning moves forward only, so expansion takes time linear in what it reads.
class PendingText {
public:
    explicit PendingText(std::string text)
    {
        remaining_ = text.size();
        pieces_.push_back({std::make_shared<const std::string>(std::move(text)), 0, std::string()});
    }

    std::size_t remaining() const { return remaining_; }

    // The next character; false at the end. Finished values stay where they are: a reference
    // that ends with a value still belongs to it, and so does what replaces the reference.
    bool peek(char& c)
    {
        const Piece* piece = reading();
        if (piece == nullptr) return false;
        c = (*piece->text)[piece->pos];
        return true;
    }
    char take()
    {
        Piece* piece = reading();
        --remaining_;
        return (*piece->text)[piece->pos++];
    }
    // Moves characters to out up to the next "$" (left pending); false when there is none.
    bool copyUntilDollar(std::string& out)
    {
        for (;;) {
            dropFinished();
            if (remaining_ == 0) return false;
            Piece& top = pieces_.back();
            std::size_t dollar = top.text->find('$', top.pos);
            std::size_t stop = dollar == std::string::npos ? top.text->size() : dollar;
            out.append(*top.text, top.pos, stop - top.pos);
            remaining_ -= stop - top.pos;
            top.pos = stop;
            if (dollar != std::string::npos) return true;
        }
    }
    // The characters up to the next "}", which is consumed; false (nothing consumed) when no
    // "}" follows.
    bool takeUntilClosingBrace(std::string& name)
    {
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
        if (!found) return false;
        name.clear();
        for (std::size_t i = 0; i < count; ++i) name += take();
        take(); // the "}"
        return true;
    }
    void takeAll(std::string& out)
    {
        while (remaining_ > 0) out += take();
    }

    bool insideValueOf(const std::string& name) const { return insertedNames_.count(name) != 0; }
    void insert(std::shared_ptr<const std::string> value, const std::string& name)
    {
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
    Piece* reading()
    {
        for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece)
            if (piece->pos < piece->text->size()) return &*piece;
        return nullptr;
    }
    // Finished values on top enclose nothing that is still to be read.
    void dropFinished()
    {
        while (pieces_.size() > 1 && pieces_.back().pos == pieces_.back().text->size()) {
            auto count = insertedNames_.find(pieces_.back().name);
            if (--count->second == 0) insertedNames_.erase(count);
            pieces_.pop_back();
        }
    }

    std::vector<Piece> pieces_; // the first is the text itself
    std::size_t remaining_ = 0;
    std::unordered_map<std::string, int> insertedNames_;
};

// The name of the reference whose "$" was just taken: "{name}", or one character of any kind
// followed by a run of name characters (nothing at the end of the text). False when "{" has no
// closing "}".
bool takeReferenceName(PendingText& pending, std::string& name)
{
    name.clear();
    if (pending.remaining() == 0) return true;
    char first = pending.take();
    if (first == '{') {
        if (pending.takeUntilClosingBrace(name)) return true;
        name = "{"; // left as it is, with the rest of the text
        return false;
    }
    name += first;
    char c = 0;
    while (pending.peek(c) && isNameCharacter(c)) name += pending.take();
    return true;
}

// One text being expanded: the given text, or the stored value of a configuration key that
// one of its references needs. Nested keys are frames on a list rather than calls, so a long
// chain of keys cannot exhaust the stack.
struct Frame {
    Frame(const std::string& text, std::string variable) : pending(text), name(std::move(variable))
    {
    }

    PendingText pending;
    std::string out;
    std::string name; // the variable the text belongs to; empty when not known
    std::string lastReference;

    void checkSize() const
    {
        if (out.size() > kMaxExpandedSize) raiseTooLong(name.empty() ? lastReference : name);
    }
    // Replaces the reference just taken by its value; the first character of the value (or
    // what follows an empty one) is not scanned again.
    void insert(const std::string& reference, std::shared_ptr<const std::string> value)
    {
        lastReference = reference;
        pending.insert(std::move(value), reference);
        char c = 0;
        if (pending.peek(c)) out += pending.take();
        checkSize();
    }
};

class Expansion {
public:
    explicit Expansion(const ConfigFile* reader) : reader_(reader) { }

    std::string run(const std::string& text, const std::string& name)
    {
        frames_.push_back(std::make_unique<Frame>(text, name));
        for (;;) {
            Frame& frame = *frames_.back();
            if (scan(frame)) continue; // a key's value is needed first: its frame is on top now
            frame.pending.takeAll(frame.out);
            frame.checkSize();
            if (frames_.size() == 1) return std::move(frame.out);
            // A key's value is complete: remember it and hand it to the frame waiting for it.
            auto value = std::make_shared<const std::string>(std::move(frame.out));
            std::string key = std::move(frame.name);
            keysInExpansion_.erase(key);
            expandedKeys_.emplace(key, value);
            frames_.pop_back();
            frames_.back()->insert(key, value);
        }
    }

private:
    // Scans the frame until its text is done (false) or a configuration key must be expanded
    // first (true, with the key's frame pushed).
    bool scan(Frame& frame)
    {
        // Scanning goes on while at least two characters are left.
        while (frame.pending.remaining() >= 2) {
            if (!frame.pending.copyUntilDollar(frame.out)) return false;
            frame.checkSize();
            if (!frame.out.empty() && frame.out.back() == '\\') {
                // An escaped "$" is kept literally; the backslash goes, and the character
                // after the "$" is not scanned.
                frame.out.back() = frame.pending.take();
                char c = 0;
                if (frame.pending.peek(c)) frame.out += frame.pending.take();
                continue;
            }
            frame.pending.take(); // the "$"
            std::string reference;
            if (!takeReferenceName(frame.pending, reference)) {
                frame.out += '$';
                frame.out += reference;
                return false; // the rest stays as it is
            }
            if (frame.pending.insideValueOf(reference)) raiseCycle(reference);
            const char* environment = reference.empty() ? nullptr : std::getenv(reference.c_str());
            if (environment != nullptr && *environment != '\0') {
                frame.insert(reference, std::make_shared<const std::string>(environment));
                continue;
            }
            if (reader_ == nullptr) {
                frame.insert(reference, std::make_shared<const std::string>());
                continue;
            }
            if (keysInExpansion_.count(reference) != 0) raiseCycle(reference);
            auto cached = expandedKeys_.find(reference);
            if (cached != expandedKeys_.end()) {
                frame.insert(reference, cached->second);
                continue;
            }
            const std::string* stored = reader_->find(reference);
            if (stored == nullptr) {
                auto empty = std::make_shared<const std::string>();
                expandedKeys_.emplace(reference, empty);
                frame.insert(reference, empty);
                continue;
            }
            keysInExpansion_.insert(reference);
            frames_.push_back(std::make_unique<Frame>(*stored, reference));
            return true;
        }
        return false;
    }

    const ConfigFile* reader_;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::unordered_set<std::string> keysInExpansion_;
    // Expanded values of configuration keys: the same key expands to the same text anywhere.
    std::unordered_map<std::string, std::shared_ptr<const std::string>> expandedKeys_;
};

} // namespace

bool findReference(const std::string& text, std::size_t dollar, std::size_t& end, std::string& name)
{
    std::size_t first = dollar + 1;
    if (first >= text.size()) {
        name.clear();
        end = first;
        return true;
    }
    if (text[first] == '{') {
        std::size_t close = text.find('}', first + 1);
        if (close == std::string::npos) return false;
        name = text.substr(first + 1, close - first - 1);
        end = close + 1;
        return true;
    }
    std::size_t last = first + 1;
    while (last < text.size() && isNameCharacter(text[last])) ++last;
    name = text.substr(first, last - first);
    end = last;
    return true;
}

std::string expandVariables(
    const std::string& text, const ConfigFile* reader, const std::string& name)
{
    return Expansion(reader).run(text, name);
}

void splitPathList(
    const std::string& text, std::vector<std::string>& list, bool existingDirectoriesOnly)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) semicolon = text.size();
        if (semicolon > start) {
            std::string piece = expandVariables(text.substr(start, semicolon - start), nullptr);
            if (!existingDirectoriesOnly || directoryExists(piece.c_str())) list.push_back(piece);
        }
        start = semicolon + 1;
    }
}
