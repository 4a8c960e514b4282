// The run-wide set of C identifiers that symbols have been given, and the rules that derive a
// new symbol's identifier in each naming mode. The session holds the one set of a run.
#pragma once

#include <cstddef>
#include <set>
#include <string>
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
    // give a numbered name of the generated C. A name of the form of the names the generated C
    // builds for itself (see isGeneratedForm) first has its marking letter in the other case
    // ("x_da" beside a taken "x" becomes "x_Da", "_ufnid0_u" becomes "_Ufnid0_u").
    // An inline-expansion temporary (expansionTemp) is named as written in the generated C and
    // takes the expansion temporaries' form.
    std::string readable(const std::string& name, bool expansionTemp = false);
    // Mode 2: the prefix, the scope text and the name, made valid C and unique as in mode 1.
    std::string pathed(const std::string& prefix, const std::string& scope, const std::string& name,
        bool expansionTemp = false);

    // Each character outside letters, digits and "_" becomes "_"; a leading digit gets a "_"
    // before it; an empty text becomes "_".
    static std::string validC(const std::string& text);
    static bool isCKeyword(const std::string& word);
    // A C keyword, a name the generated C declares or uses for itself, or a file-scope name of
    // the headers it includes (driver/ground/ReservedCNames.h): no symbol's identifier.
    static bool isReserved(const std::string& word);
    // The form of a name in C names built from the names of one family (the written names of
    // one name space, in a fixed order): a name that is a C identifier stays as written; any
    // other (an escaped name) is made valid C and takes the first free numeric suffix past the
    // family's C identifiers and the forms of the escaped names before it, so that the forms of
    // two names of the family never meet.
    static std::string formAmong(const std::string& name, const std::vector<std::string>& family);
    // The form of a name where C names join it to others by a separator: as formAmong, but
    // only a C identifier that `fits` stays as written; every other name of the family is made
    // valid C, then `reshaped` (which must answer a text that fits, as any digits appended to
    // it do), and takes the first free numeric suffix past the names that stay and the forms of
    // the names before it.
    static std::string formAmong(const std::string& name, const std::vector<std::string>& family,
        bool (*fits)(const std::string&), std::string (*reshaped)(const std::string&));

    // True when the word has the form of a name that the generated C builds from other names
    // as a local of its functions or an enumerator: a derivative variable of ddx (it holds
    // "__ddx__"), a name with the beginning of an inline-expansion temporary ("_ufnid"), of an
    // integral's auxiliary ("_idauxtmp_") or of a slot of derivative pointers or temporary
    // variables ("_dbtJ_", "_TEMP_REAL", "_TEMP_INT"), or a derivative companion: a base,
    // "_d" and the unknown's name, where the base is a taken identifier, a numbered name of the
    // generated C or itself of such a form.
    bool isGeneratedForm(const std::string& word) const;

private:
    // Enters the text, or its first free suffixed form when it is reserved, taken or of a
    // generated form, or when a taken identifier is of the form of one of its derivative
    // companions.
    std::string enterUnique(const std::string& text, bool expansionTemp = false);
    bool acceptable(const std::string& word, bool expansionTemp) const;
    // True when a taken identifier is the word, "_d" and more: a derivative companion of the
    // word would meet it.
    bool takenAsCompanionOf(const std::string& word) const;

    // Asked for membership and for the names that begin with a text; its order never reaches
    // any output.
    std::set<std::string> taken_;
};

} // namespace VLX
