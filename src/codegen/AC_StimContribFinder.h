// The finder of the contributions each AC source drives: walked over the analog block, it files
// the branch index text of every contribution under the numbers of the AC stimuli its value uses,
// directly or through the real variables it depends on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ast/stmt/StmntAction.h"

namespace VLX {

class ModuleRep;

class AC_StimContribFinder : public StmntAction {
public:
    // Starts with an empty table; the module gives the C texts of the branches' unknowns.
    explicit AC_StimContribFinder(const ModuleRep& module);
    void operator()(StatementRep& statement, int phase) override;
    // A copy of the contributions filed under the stimulus number; empty when none uses it.
    std::vector<std::string> contributionsFor(int number) const;

private:
    const ModuleRep& module_;
    std::map<int, std::vector<std::string>> contributions_;
};

} // namespace VLX
