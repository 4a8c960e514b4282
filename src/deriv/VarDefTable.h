// Reaching definitions at one point of a statement tree: for every variable name the set of
// statements that may have given it its value.
#pragma once

#include <map>
#include <set>
#include <string>

namespace VLX {

class GenericExpr;
class StatementRep;

class VarDefTable {
public:
    using Definitions = std::set<StatementRep*>;

    // The statements that may define the name here; empty when none does.
    Definitions definitionsOf(const std::string& name) const;
    // The statement becomes the only definition of the name.
    void setDefinition(const std::string& name, StatementRep* statement);
    // The statement becomes one more definition of the name.
    void addDefinition(const std::string& name, StatementRep* statement);
    // Adds the definitions of the other table that this one lacks.
    void mergeFrom(const VarDefTable& other);
    // Every name of either table takes the union of its definitions in both.
    void setUnion(const VarDefTable& first, const VarDefTable& second);
    // Records the variables written inside the expression as defined by the statement.
    // seam: expressions report the variables they write once every expression class answers
    // that; until then nothing is recorded.
    void recordExprTargets(GenericExpr* /*expression*/, StatementRep* /*statement*/) { }
    const std::map<std::string, Definitions>& entries() const { return entries_; }

private:
    std::map<std::string, Definitions> entries_;
};

} // namespace VLX
