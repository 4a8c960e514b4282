// The record family of a model instance card and the name list, with the list of model
// libraries; their archive form is in ArchiveForms.h. Nothing in the compiler makes a card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "modellib/ModuleDatabase.h"

namespace VLX {

struct NameList {
    std::vector<std::string> names;
};

class VamsInstanceCard {
public:
    struct StateVar {
        std::shared_ptr<NameList> path; // may be empty
        std::string name;
        bool isOutput = false;
        std::int32_t index = -1;
    };

    struct StateVarAccess {
        enum class Kind : std::int32_t { Scalar = 0, Bus = 1 };

        struct Bus {
            std::vector<std::shared_ptr<StateVar>> elements;
            std::int32_t first = 0;
            std::int32_t last = 0;
        };

        std::int32_t position = 0;
        Kind kind = Kind::Scalar;
        std::variant<std::shared_ptr<StateVar>, Bus> target;
    };

    struct Digital {
        bool isInput = false;
        bool isOutput = false;
        std::string domain;
    };

    virtual ~VamsInstanceCard() = default;

    std::string name;
    std::vector<std::shared_ptr<StateVar>> stateVars;
    std::uint64_t stateVarCount = 0;
    std::vector<StateVarAccess> accesses;
    std::vector<std::string> strings;
    std::vector<double> values;
    std::vector<unsigned char> bytes;
    std::uint64_t firstCount = 0;
    std::uint64_t secondCount = 0;
    std::variant<bool, Digital> mode;
    double scale = 0.0;
    double offset = 0.0;
    double tolerance = 0.0;
    std::int32_t flags = 0;
};

// A list of model libraries; each element is written as one object reference.
using ModuleDatabaseList = std::vector<std::unique_ptr<ModuleDatabase>>;

} // namespace VLX
