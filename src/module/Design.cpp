// The design container of one compilation unit: filing, lookup and interning. Storing the
// design is the end of the pipeline (pipeline/StoreDesign.cpp).
#include "module/Design.h"

#include <algorithm>
#include <cstring>

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace {

// Lets an item without a name be filed under the empty key, as a std::string cannot be built from
// a null pointer.
const char* keyOf(const char* name)
{
    return name ? name : "";
}

} // namespace

// Members are released only after this body has run, so the interned texts still exist while the
// listed items are deleted.
Design::~Design()
{
    for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
    for (VLX::ModuleRep* module : modules_) delete module;
    for (auto& entry : disciplines_) delete entry.second;
    for (auto& entry : natures_) delete entry.second;
}

void Design::addModule(VLX::ModuleRep* module)
{
    modules_.push_back(module);
    // emplace() leaves an existing entry alone, so the first module of a name is the one found. A
    // module without a name is listed and owned but cannot be looked up.
    if (module->name()) moduleMap_.emplace(module->name(), module);
}

VLX::ModuleRep* Design::findModule(const std::string& name) const
{
    auto it = moduleMap_.find(name);
    return it == moduleMap_.end() ? nullptr : it->second;
}

void Design::addParamset(VLX::ParamsetRep* paramset)
{
    paramsets_.push_back(paramset);
    paramsetMap_.emplace(keyOf(paramset->name()), paramset);
}

VLX::ParamsetRep* Design::findParamset(const std::string& name) const
{
    auto it = paramsetMap_.find(name);
    return it == paramsetMap_.end() ? nullptr : it->second;
}

VLX::Nature* Design::findNature(const std::string& name) const
{
    auto it = natures_.find(name);
    return it == natures_.end() ? nullptr : it->second;
}

VLX::Discipline* Design::findDiscipline(const std::string& name) const
{
    auto it = disciplines_.find(name);
    return it == disciplines_.end() ? nullptr : it->second;
}

void Design::addNature(VLX::Nature* nature)
{
    // The reference is to the map's own entry, created null for a new name. An earlier nature
    // moves to replaced_ before it is overwritten, or nothing would delete it. The same object
    // must not be filed twice, since it would then have two owners.
    VLX::Nature*& slot = natures_[keyOf(nature->name())];
    if (slot) replaced_.emplace_back(slot);
    slot = nature;
}

void Design::addDiscipline(VLX::Discipline* discipline)
{
    VLX::Discipline*& slot = disciplines_[keyOf(discipline->name())];
    if (slot) replaced_.emplace_back(slot);
    slot = discipline;
}

const VLX::ModuleDescriber& Design::describer(const VLX::ModuleRep& module) const
{
    if (!describer_)
        raiseErrorAtName(module.context(), module.name(), VLX_MSG(InternalNotAvailable),
            "the describer", (std::string("the design of module '") +
                keyOf(module.name()) + "'").c_str());
    return *describer_;
}

const char* Design::internString(std::string_view text)
{
    std::size_t size = text.size() + 1;
    char* copy = nullptr;
    // The limit is 4096 bytes with the terminator: a text of 4095 characters is packed, one of
    // 4096 gets its own block. The shared block in use stays current.
    if (size > kStringBlockBytes / 4) {
        copy = strings_.emplace_back(new char[size]).get();
    } else {
        // What is left of the old block is given up, at most 4095 bytes. Blocks do not move when
        // strings_ grows, so pointers handed out earlier stay valid.
        if (size > stringSpaceLeft_) {
            stringSpace_ = strings_.emplace_back(new char[kStringBlockBytes]).get();
            stringSpaceLeft_ = kStringBlockBytes;
        }
        copy = stringSpace_;
        stringSpace_ += size;
        stringSpaceLeft_ -= size;
    }
    std::memcpy(copy, text.data(), text.size());
    // A string_view need not end in a null character, so the terminator is written separately.
    copy[text.size()] = '\0';
    return copy;
}
