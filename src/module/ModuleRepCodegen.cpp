// The module's answers to code generation about names: the unknowns that stand for node pairs
// and the C names of derivative variables. The generator's state that the module holds, and the
// data-flow states that register their names in it, are in codegen/ModuleEmissionState.cpp.
#include "driver/CIdentifierSet.h"
#include "driver/CompilerSettings.h"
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

std::string ModuleRep::ddxNameCText(const std::string& name) const
{
    if (CIdentifierSet::validC(name) == name) return name;
    // Every name of the module, in key order; a name declared in a named block by its own name.
    std::vector<std::string> family;
    for (const auto& entry : symbols_)
        if (entry.second) family.push_back(entry.second->name());
    return CIdentifierSet::formAmong(name, family);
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
