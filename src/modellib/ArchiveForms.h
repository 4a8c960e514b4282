// The archive form of the instance-card types, the name list and the model library for the
// text archives of Boost.Serialization. Every type hands its members to the archive in one
// fixed order used for writing and reading; no type has a version of its own. Include this
// header only where an archive is made.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/unique_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include "modellib/InstanceCard.h"
#include "modellib/ModuleDatabase.h"

namespace boost {
namespace serialization {

// A choice: the number of its active alternative, then that alternative. Reading a number
// beyond the last alternative is the archive's unsupported-version error.
template <typename Archive, typename... Types>
void save(Archive& archive, const std::variant<Types...>& choice, unsigned int /*version*/)
{
    int which = static_cast<int>(choice.index());
    archive << which;
    std::visit([&archive](const auto& value) { archive << value; }, choice);
}

template <std::size_t Index, typename Archive, typename... Types>
void loadAlternative(Archive& archive, std::variant<Types...>& choice, int which)
{
    if constexpr (Index < sizeof...(Types)) {
        if (which == static_cast<int>(Index)) {
            std::variant_alternative_t<Index, std::variant<Types...>> value {};
            archive >> value;
            choice.template emplace<Index>(std::move(value));
            archive.reset_object_address(&std::get<Index>(choice), &value);
            return;
        }
        loadAlternative<Index + 1>(archive, choice, which);
    }
}

template <typename Archive, typename... Types>
void load(Archive& archive, std::variant<Types...>& choice, unsigned int /*version*/)
{
    int which = 0;
    archive >> which;
    if (which < 0 || which >= static_cast<int>(sizeof...(Types)))
        throw boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_version);
    loadAlternative<0>(archive, choice, which);
}

template <typename Archive, typename... Types>
void serialize(Archive& archive, std::variant<Types...>& choice, unsigned int version)
{
    split_free(archive, choice, version);
}

template <typename Archive>
void serialize(Archive& archive, VLX::NameList& list, unsigned int /*version*/)
{
    archive& list.names;
}

template <typename Archive>
void serialize(Archive& archive, VLX::VamsInstanceCard::StateVar& var, unsigned int /*version*/)
{
    archive& var.path;
    archive& var.name;
    archive& var.isOutput;
    archive& var.index;
}

template <typename Archive>
void serialize(
    Archive& archive, VLX::VamsInstanceCard::StateVarAccess::Bus& bus, unsigned int /*version*/)
{
    archive& bus.elements;
    archive& bus.first;
    archive& bus.last;
}

template <typename Archive>
void serialize(
    Archive& archive, VLX::VamsInstanceCard::StateVarAccess& access, unsigned int /*version*/)
{
    archive& access.position;
    archive& access.kind;
    archive& access.target;
}

template <typename Archive>
void serialize(Archive& archive, VLX::VamsInstanceCard::Digital& digital, unsigned int /*version*/)
{
    archive& digital.isInput;
    archive& digital.isOutput;
    archive& digital.domain;
}

template <typename Archive>
void serialize(Archive& archive, VLX::VamsInstanceCard& card, unsigned int /*version*/)
{
    archive& card.name;
    archive& card.stateVars;
    archive& card.stateVarCount;
    archive& card.accesses;
    archive& card.strings;
    archive& card.values;
    archive& card.bytes;
    archive& card.firstCount;
    archive& card.secondCount;
    archive& card.mode;
    archive& card.scale;
    archive& card.offset;
    archive& card.tolerance;
    archive& card.flags;
}

} // namespace serialization
} // namespace boost

namespace VLX {

template <typename Archive>
void ModuleDatabase::serialize(Archive& archive, unsigned int /*version*/)
{
    archive& directory_;
    archive& analogFilesDir_;
    archive& databaseFile_;
    archive& libraryIndex_;
    archive& forceBuild_;
    archive& developerMode_;
    archive& hashedNames_;
    archive& libraryTag_;
    archive& indexList_;
}

} // namespace VLX
