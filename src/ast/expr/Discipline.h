// A discipline as the expression checks see it: its name and the access names of its
// potential and flow natures.
#pragma once

#include <string>

namespace VLX {

class Discipline {
public:
    Discipline(std::string name, std::string potentialAccess, std::string flowAccess)
        : name_(std::move(name)), potentialAccess_(std::move(potentialAccess)),
          flowAccess_(std::move(flowAccess)) {}

    const std::string& name() const { return name_; }
    // Empty when the nature has no access function.
    const std::string& potentialAccessName() const { return potentialAccess_; }
    const std::string& flowAccessName() const { return flowAccess_; }

private:
    std::string name_;
    std::string potentialAccess_;
    std::string flowAccess_;
};

}  // namespace VLX
