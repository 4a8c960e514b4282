// A discipline: the domain and the potential and flow natures of a net, checked from the
// description list the grammar collected and stored as a text block.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/ground/DeclItem.h"

class CompilationUnit;
class WorkDatabase;

namespace VLX {

class Nature;

// One `potential N;`, `flow N;` or `domain D;` of a discipline definition.
struct DisciplineDescItem {
    enum Kind { Potential = 0, Flow = 1, Domain = 2 };
    int kind = Potential;
    const char* name = nullptr; // interned: the nature's name, or "continuous" / "discrete"
};

using DisciplineDescList = std::vector<DisciplineDescItem>;
using NatureMap = std::map<std::string, Nature*>;

class Discipline : public DeclItem {
public:
    enum DomainCode { UnspecifiedDomain = 0, ContinuousDomain = 1, DiscreteDomain = 2 };

    Discipline(TreeHost* context, int fileId, const char* name, const SourceLocation& location);
    ~Discipline() override;

    // Resolves the natures and fixes the domain; the list is consumed.
    bool check(std::unique_ptr<DisciplineDescList> descriptions, const NatureMap& natures);

    const char* potentialAccessName() const;
    const char* flowAccessName() const;

    void writeText(CompilationUnit& unit, std::ostream& out) const;
    // Inserts the text block once; a failed insert is a compile error and leaves the
    // discipline unstored.
    void store(CompilationUnit& unit, WorkDatabase& database);
    // Inserts the same text block under another file of the unit (see Design::storeAll); a
    // failed insert is a compile error.
    void storeUnder(CompilationUnit& unit, WorkDatabase& database, int fileId);

    int fileId() const { return fileId_; }
    int domain() const { return domain_; }
    Nature* potentialNature() const { return potential_; }
    Nature* flowNature() const { return flow_; }

private:
    int fileId_;
    int domain_ = UnspecifiedDomain;
    Nature* potential_ = nullptr; // owned by the design
    Nature* flow_ = nullptr; // owned by the design
};

} // namespace VLX
