// The module's answers to code generation: names of unknowns, the data-flow states it owns and
// the generator's state it holds.
#include "codegen/ModuleEmissionState.h"
#include "deriv/VarDepState.h"
#include "driver/CIdentifierSet.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace VLX {

std::unique_ptr<ModuleEmissionState, ModuleRep::OwnedDeleter> ModuleRep::newEmissionState(
    ModuleRep* module)
{
    return std::unique_ptr<ModuleEmissionState, OwnedDeleter>(new ModuleEmissionState(module));
}

void ModuleRep::OwnedDeleter::operator()(ModuleEmissionState* state) const
{
    delete state;
}

TempNameRegistry* ModuleRep::scopeNameSets()
{
    return &emission_->temporaries;
}

BlockCache* ModuleRep::blockCache() const
{
    return emission_->blockCache.get();
}

bool ModuleRep::blockCacheOn() const
{
    return emission_->blockCache->enabled();
}

std::string ModuleRep::dependencyVarName(const char* first, const char* second)
{
    std::string a = first && *first ? first : "0";
    std::string b = second && *second ? second : "0";
    auto found = unknownByPair_.find({a, b});
    if (found != unknownByPair_.end()) return found->second;
    bool readable = context() && context()->session().options().settings().mangleMode() == 1;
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

VarDepState* ModuleRep::newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom)
{
    if (context() == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalDependencyStateOutsideRun));
    auto state = copyFrom ? std::make_shared<VarDepState>(*copyFrom)
                          : std::make_shared<VarDepState>(context()->session(),
                                registry ? registry : &emission_->temporaries);
    varDepStates_.push_back(state);
    return state.get();
}

VarDepState* ModuleRep::cloneVarDepState(const VarDepState* state)
{
    return newVarDepState(&emission_->temporaries, state);
}

} // namespace VLX
