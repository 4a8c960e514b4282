// The run-wide set of C identifiers that symbols have been given, and the rules that derive a
// new symbol's identifier in each naming mode. The session holds the one set of a run.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace VLX {

class CIdentifierSet {
public:
    CIdentifierSet() = default;
    CIdentifierSet(const CIdentifierSet&) = delete;
    CIdentifierSet& operator=(const CIdentifierSet&) = delete;

    bool contains(const std::string& identifier) const { return taken_.count(identifier) != 0; }
    size_t size() const { return taken_.size(); }

    // Enters an identifier that is fixed already, so that the identifiers derived later avoid
    // it.
    void reserve(const std::string& identifier) { taken_.insert(identifier); }

    // Mode 0: "_id" and the number of identifiers given so far.
    std::string numbered();
    // Mode 1: the name made valid C; a reserved word (see isReserved) or a taken identifier
    // gets the first free numeric suffix (0, 1, ...), after an underscore where a digit would
    // give a numbered name of the generated C.
    std::string readable(const std::string& name);
    // Mode 2: the prefix, the scope text and the name, made valid C and unique as in mode 1.
    std::string pathed(
        const std::string& prefix, const std::string& scope, const std::string& name);

    // Each character outside letters, digits and "_" becomes "_"; a leading digit gets a "_"
    // before it; an empty text becomes "_".
    static std::string validC(const std::string& text);
    static bool isCKeyword(const std::string& word);
    // A C keyword, a name the generated C declares or uses for itself, or a file-scope name of
    // the headers it includes (driver/ReservedCNames.h): no symbol's identifier.
    static bool isReserved(const std::string& word);
    // The form of a name in C names built from the names of one family (the written names of
    // one name space, in a fixed order): a name that is a C identifier stays as written; any
    // other (an escaped name) is made valid C and takes the first free numeric suffix past the
    // family's C identifiers and the forms of the escaped names before it, so that the forms of
    // two names of the family never meet.
    static std::string formAmong(const std::string& name, const std::vector<std::string>& family);

private:
    // Enters the text, or its first free suffixed form when it is reserved or taken.
    std::string enterUnique(const std::string& text);

    // Asked for membership only; nothing walks it, so its order never reaches any output.
    std::unordered_set<std::string> taken_;
};

} // namespace VLX
