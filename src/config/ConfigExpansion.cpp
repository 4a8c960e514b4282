// Expansion of "$NAME" references in configuration texts and splitting of path lists.
#include "config/ConfigExpansion.h"

#include <cstdlib>
#include <cstring>

#include "config/ConfigError.h"
#include "config/ConfigFile.h"
#include "driver/PathHelpers.h"

namespace {

const char kNameCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

bool isNameCharacter(char c) {
    return c != '\0' && std::strchr(kNameCharacters, c) != nullptr;
}

[[noreturn]] void raiseCycle(const std::string& name) {
    throw ConfigError("The configuration variable '" + name +
                      "' refers to itself, directly or through other variables.");
}

// A piece of the text that was inserted as the value of a reference; a reference to the same
// name found inside it would be replaced by the same value again without end.
struct InsertedValue {
    std::size_t end;
    std::string name;
};

std::string expand(std::string text, const ConfigFile* reader,
                   std::vector<std::string>& keysInExpansion) {
    if (text.size() == 1)
        return text;
    std::vector<InsertedValue> inserted;  // nested: the innermost is last
    std::size_t pos = 0;
    while (pos + 1 < text.size()) {
        std::size_t dollar = text.find('$', pos);
        if (dollar == std::string::npos)
            break;
        while (!inserted.empty() && inserted.back().end <= dollar)
            inserted.pop_back();

        if (dollar > 0 && text[dollar - 1] == '\\') {
            // An escaped "$" is kept literally; the backslash goes.
            text.erase(dollar - 1, 1);
            for (InsertedValue& piece : inserted)
                --piece.end;
            pos = dollar + 1;
            continue;
        }

        std::size_t end = 0;
        std::string name;
        if (!findReference(text, dollar, end, name))
            break;
        for (const InsertedValue& piece : inserted)
            if (piece.name == name)
                raiseCycle(name);

        std::string value;
        const char* environment = name.empty() ? nullptr : std::getenv(name.c_str());
        if (environment != nullptr && *environment != '\0') {
            value = environment;
        } else if (reader != nullptr) {
            for (const std::string& key : keysInExpansion)
                if (key == name)
                    raiseCycle(name);
            if (const std::string* stored = reader->find(name)) {
                keysInExpansion.push_back(name);
                value = expand(*stored, reader, keysInExpansion);
                keysInExpansion.pop_back();
            }
        }

        std::size_t referenceLength = end - dollar;
        text.replace(dollar, referenceLength, value);
        for (InsertedValue& piece : inserted)
            piece.end = piece.end + value.size() - referenceLength;
        inserted.push_back({dollar + value.size(), name});
        pos = dollar + 1;
    }
    return text;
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

std::string expandVariables(const std::string& text, const ConfigFile* reader) {
    std::vector<std::string> keysInExpansion;
    return expand(text, reader, keysInExpansion);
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
