// The module's matrix tables: the right-hand-side node pairs and the Jacobian quartets (equation
// node pair by unknown node pair) that contributions stamp, resistive and reactive, each entry
// numbered in order of first registration; the node pairs of the unknowns they stamp; and the
// operator-branch records.
#include <algorithm>
#include <string>
#include <tuple>

#include "ast/expr/GenericExpr.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

std::string nodeText(const char* node)
{
    return node ? std::string(node) : std::string("0");
}

void registerPair(ModuleRep::RhsTable& table, const char* first, const char* second)
{
    auto key = std::make_pair(nodeText(first), nodeText(second));
    if (!table.count(key)) {
        int index = static_cast<int>(table.size());
        table.emplace(std::move(key), index);
    }
}

int pairIndex(const ModuleRep::RhsTable& table, const char* first, const char* second)
{
    auto found = table.find({nodeText(first), nodeText(second)});
    return found == table.end() ? -1 : found->second;
}

// A new key takes the next index; a present one keeps its index and takes a set flag.
void registerQuartet(ModuleRep::QuartetTable& table, const ModuleRep::QuartetKey& key, bool flag)
{
    auto found = table.find(key);
    if (found == table.end()) {
        int index = static_cast<int>(table.size());
        table.emplace(key, std::make_pair(index, flag));
    } else if (flag) {
        found->second.second = true;
    }
}

int quartetIndex(const ModuleRep::QuartetTable& table, const ModuleRep::QuartetKey& key)
{
    auto found = table.find(key);
    return found == table.end() ? -1 : found->second.first;
}

} // namespace

// Keys whose concatenations are equal but whose names differ stay apart: (a, bc) and (ab, c)
// are two entries.
namespace {

// Compares the texts the two sets of four names join to, as the joined strings compare, without
// joining them: negative, zero or positive.
int compareJoined(const std::string (&mine)[4], const std::string (&theirs)[4])
{
    size_t i = 0, at = 0, j = 0, bt = 0;
    for (;;) {
        while (i < 4 && at == mine[i].size()) {
            ++i;
            at = 0;
        }
        while (j < 4 && bt == theirs[j].size()) {
            ++j;
            bt = 0;
        }
        if (i == 4 || j == 4) return (i == 4 ? 0 : 1) - (j == 4 ? 0 : 1);
        size_t length = std::min(mine[i].size() - at, theirs[j].size() - bt);
        int order = std::char_traits<char>::compare(
            mine[i].data() + at, theirs[j].data() + bt, length);
        if (order != 0) return order;
        at += length;
        bt += length;
    }
}

} // namespace

bool ModuleRep::QuartetKey::operator<(const QuartetKey& other) const
{
    int order = compareJoined(names, other.names);
    if (order != 0) return order < 0;
    return std::tie(names[0], names[1], names[2], names[3]) <
        std::tie(other.names[0], other.names[1], other.names[2], other.names[3]);
}

std::pair<std::string, std::string> ModuleRep::dependencyName(const std::string& unknown) const
{
    // A limiter's temporary stands for the first unknown its limited access depends on; the
    // depth bound ends a chain of limiters that leads back to itself.
    std::string name = unknown;
    for (int depth = 0; depth < 64 && isLimitTempName(name); ++depth) {
        int index = limitTempIndex(name);
        if (index < 0 || index >= static_cast<int>(limitedAccesses_.size())) break;
        const GenericExpr* access = limitedAccesses_[static_cast<size_t>(index)];
        if (!access) break;
        DependencyLevelMap levels = access->dependencyLevels();
        if (levels.empty()) break;
        name = levels.begin()->first;
    }
    std::pair<std::string, std::string> pair;
    if (dependencyPair(name, pair)) return pair;
    return {name, "0"};
}

// The unknown's node pair comes from the module's dependency names; a name that is no node-pair
// unknown (an operator state, a variable) stands for itself against the ground.
ModuleRep::QuartetKey ModuleRep::quartetKey(
    const char* first, const char* second, const std::string& unknown) const
{
    // A limiter's unknown loads the entries of the quantity it limits.
    std::pair<std::string, std::string> pair = dependencyName(unknown);
    return QuartetKey {{nodeText(first), nodeText(second), pair.first, pair.second}};
}

void ModuleRep::addRhsPair(const char* first, const char* second)
{
    if (isProbeNode(first) || isProbeNode(second)) return;
    registerPair(rhsPairs_, first, second);
}

void ModuleRep::addRhsPairQ(const char* first, const char* second)
{
    registerPair(rhsPairsQ_, first, second);
}

void ModuleRep::addDerivQuartet(
    const char* first, const char* second, const std::string& unknown, bool flag)
{
    if (isProbeNode(first) || isProbeNode(second)) return;
    registerQuartet(quartets_, quartetKey(first, second, unknown), flag);
}

void ModuleRep::addDerivQuartetQ(
    const char* first, const char* second, const std::string& unknown, bool flag)
{
    registerQuartet(quartetsQ_, quartetKey(first, second, unknown), flag);
}

int ModuleRep::rhsPairIndex(const char* first, const char* second) const
{
    return pairIndex(rhsPairs_, first, second);
}

int ModuleRep::rhsPairQIndex(const char* first, const char* second) const
{
    return pairIndex(rhsPairsQ_, first, second);
}

int ModuleRep::derivQuartetIndex(
    const char* first, const char* second, const std::string& unknown) const
{
    return quartetIndex(quartets_, quartetKey(first, second, unknown));
}

int ModuleRep::derivQuartetQIndex(
    const char* first, const char* second, const std::string& unknown) const
{
    return quartetIndex(quartetsQ_, quartetKey(first, second, unknown));
}

bool ModuleRep::derivQuartetFlag(
    const char* first, const char* second, const std::string& unknown) const
{
    auto found = quartets_.find(quartetKey(first, second, unknown));
    return found != quartets_.end() && found->second.second;
}

} // namespace VLX
