// Reaching definitions at one point of a statement tree: for every variable name the set of
// statements that may have given it its value.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;

class VarDefTable {
public:
    using Definitions = std::set<StatementRep*>;

    // Every name holds the single null entry: the value it has before any assignment. The
    // order of the names is the order of the never-set warnings.
    void initUndefined(const std::vector<std::string>& names);
    // Warns, in declaration order, of every variable whose only definition is the null
    // entry, unless its declaration gives it a value or it belongs to the digital domain.
    void reportNeverSet(ModuleRep& module) const;
    // The variables every definition of which (the null entry aside) lies in initial-step
    // code, leaving out those initialised in their declaration or of the digital domain.
    std::set<std::string> collectInitialStepOnly(const ModuleRep& module) const;
    void clear();
    // The statements that may define the name here; empty when none does.
    Definitions definitionsOf(const std::string& name) const;
    // The statement becomes the only definition of the name.
    void setDefinition(const std::string& name, StatementRep* statement);
    // The statement becomes one more definition of the name.
    void addDefinition(const std::string& name, StatementRep* statement);
    // Adds the definitions of the other table that this one lacks.
    void mergeFrom(const VarDefTable& other);
    // True when every definition the other table holds for a name this one holds too.
    bool covers(const VarDefTable& other) const;
    // Every name of either table takes the union of its definitions in both.
    void setUnion(const VarDefTable& first, const VarDefTable& second);
    // Records the variables written inside the expression (scan targets, inline assignments)
    // as defined by the statement: an indexed target gains the statement as one more
    // definition, any other has it as its only one.
    void recordExprTargets(GenericExpr* expression, StatementRep* statement);

private:
    // The sets are shared between the tables of a walk and never changed in place: a copy of a
    // table copies pointers, an update replaces the set it changes.
    using SharedDefinitions = std::shared_ptr<const Definitions>;
    // The names a table and its copies have met, numbered in the order met; only ever grows.
    struct Names {
        std::map<std::string, size_t> numbers;
        std::vector<std::string> names;
    };

    size_t numberOf(const std::string& name);
    SharedDefinitions& slot(size_t number);
    // Calls `visit` with the number in this table and the set of every entry of the other.
    template <class Visit>
    void forEachOf(const VarDefTable& other, Visit visit);

    std::shared_ptr<Names> names_;
    // By name number; null where the name has no entry.
    std::vector<SharedDefinitions> entries_;
    std::shared_ptr<const std::vector<std::string>> order_;
};

} // namespace VLX
