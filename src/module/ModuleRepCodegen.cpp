// The module's answers to code generation about names: the unknowns that stand for node pairs
// and the C names of derivative variables. The data-flow states that register their names in it
// are made in deriv/ModuleRepDataFlow.cpp.
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/CompilerSettings.h"
#include "module/ModuleRep.h"

namespace VLX {

std::string ModuleRep::dependencyVarName(const char* first, const char* second)
{
    std::string a = first && *first ? first : "0";
    std::string b = second && *second ? second : "0";
    auto found = unknownByPair_.find({a, b});
    if (found != unknownByPair_.end()) return found->second;
    const CompilerSettings* settings = runSettings();
    bool readable = settings && settings->mangleMode() == 1;
    std::string name;
    if (readable) {
        // Escaped names and interned element names hold characters no C identifier may hold.
        auto identifierText = [](const std::string& text) {
            std::string result = text;
            for (char& c : result) {
                auto u = static_cast<unsigned char>(c);
                bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
                if (!letter && !(u >= '0' && u <= '9') && u != '_') c = '_';
            }
            return result;
        };
        std::string stem = "_dep_" + identifierText(a) + "_neg_" + identifierText(b);
        name = stem;
        for (int number = 1; pairByUnknown_.count(name) != 0; ++number)
            name = stem + std::to_string(number);
    } else {
        name = "_dep_" + std::to_string(unknownByPair_.size());
    }
    unknownByPair_[{a, b}] = name;
    pairByUnknown_[name] = {a, b};
    return name;
}

namespace {

// The text with the letter of every "_d" in upper case.
std::string withoutDerivativeMarks(const std::string& written)
{
    std::string text = written;
    for (size_t at = text.find("_d"); at != std::string::npos; at = text.find("_d", at + 2))
        text[at + 1] = 'D';
    return text;
}

// A quantity's name follows an "_d" in the C names of the ddx engine, and an "_d" and an
// unknown's name (which begins with "_") may follow it: a name that holds no "_d" and does not
// begin with "_" ends where the next "_d" begins and cannot be taken for an unknown.
bool fitsAsQuantity(const std::string& name)
{
    return name.find("_d") == std::string::npos && name[0] != '_';
}

std::string quantityForm(const std::string& text)
{
    std::string form = withoutDerivativeMarks(text);
    return form[0] == '_' ? "Q" + form : form;
}

// A variable's name comes first in the C names of the ddx engine, before "__ddx__": a name that
// holds no "__ddx__" ends where the first one begins.
bool fitsAsVariable(const std::string& name)
{
    return name.find("__ddx__") == std::string::npos;
}

} // namespace

std::string ModuleRep::ddxNameCText(const std::string& name) const
{
    return ddxNameForm(name, fitsAsQuantity, quantityForm);
}

std::string ModuleRep::ddxVariableNameCText(const std::string& name) const
{
    return ddxNameForm(name, fitsAsVariable, withoutDerivativeMarks);
}

std::string ModuleRep::ddxNameForm(const std::string& name, bool (*fits)(const std::string&),
    std::string (*reshaped)(const std::string&)) const
{
    if (CIdentifierSet::validC(name) == name && fits(name)) return name;
    // Every name of the module, in key order; a name declared in a named block by its own name.
    std::vector<std::string> family;
    for (const auto& entry : symbols_)
        if (entry.second) family.push_back(entry.second->name());
    return CIdentifierSet::formAmong(name, family, fits, reshaped);
}

bool ModuleRep::dependencyPair(
    const std::string& name, std::pair<std::string, std::string>& pair) const
{
    const std::pair<std::string, std::string>* found = registeredPair(name);
    if (found == nullptr) return false;
    pair = *found;
    return true;
}

const std::pair<std::string, std::string>* ModuleRep::registeredPair(const std::string& name) const
{
    auto found = pairByUnknown_.find(name);
    return found == pairByUnknown_.end() ? nullptr : &found->second;
}

} // namespace VLX
