// The branch and variable analyses at the end of a module: forced switch branches of vectors
// indexed at run time, statically and permanently shorted branches with node merging, the
// variable table, given-flag bits, the analog-function order, the static-initial-block check,
// array-index range checks and the records of structural parameters.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StmntAction.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/DiagnosticLocation.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"
#include "module/VectorElementName.h"

namespace VLX {

namespace {

long long roundHalfAway(double value)
{
    return static_cast<long long>(std::trunc(value > 0 ? value + 0.5 : value - 0.5));
}

bool isVariableKind(int kind)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolString ||
        kind == SymbolGenvar || kind == SymbolRealArray || kind == SymbolIntegerArray;
}

bool isParameterSymbolKind(int kind)
{
    return kind == SymbolRealParam || kind == SymbolIntegerParam || kind == SymbolStringParam ||
        kind == SymbolIntArrayParam || kind == SymbolRealArrayParam;
}

// A contribution of the literal zero to the potential of its branch.
bool isZeroPotentialContribution(const BranchContribStmnt& contribution)
{
    const GenericExpr* value = contribution.value();
    return contribution.branch() && contribution.accessKind() == 1 && value &&
        value->isNumericLiteral() && value->evaluateConstant() == 0.0;
}

// The element-name reading that the vector analyses need: base name and whether the index is
// an expression.
bool decodesAsElement(
    const ModuleRep& /*module*/, const std::string& name, std::string& base, bool& expression)
{
    if (name.size() < 3 || name[0] != ' ') return false;
    bool digit = std::isdigit(static_cast<unsigned char>(name[1])) ||
        (name[1] == '_' && std::isdigit(static_cast<unsigned char>(name[2])));
    ElementNameParts parts;
    if (!digit || !parseElementName(name.c_str(), parts)) return false;
    base = parts.base;
    expression = parts.form == ElementIndexForm::Expression;
    return true;
}

// Collects the potential contributions of zero that lie at the top level of the analog block;
// any other contribution to a branch takes it out again.
class ShortedBranchFinder : public StmntAction {
public:
    void operator()(StatementRep& statement, int phase) override
    {
        if (phase != 0) return;
        if (statement.statementKind() != StmtKind::Contribution) return;
        auto* contribution = static_cast<BranchContribStmnt*>(&statement);
        if (!contribution->branch()) return;
        Branch* branch = contribution->branch();
        if (isZeroPotentialContribution(*contribution)) {
            if (contribution->isAtTopLevel()) candidates.insert(branch);
        } else {
            candidates.erase(branch);
        }
    }
    BranchSet candidates;
};

// Records, for every potential contribution of zero, the conditions of the conditional
// statements around it, when only conditionals and sequence blocks lie between it and the
// top container and every condition is a genvar expression.
class StructuralBranchParamDet : public StmntAction {
public:
    explicit StructuralBranchParamDet(ModuleRep& module) : module_(module) { }
    void operator()(StatementRep& statement, int phase) override
    {
        if (phase != 0) return;
        if (statement.statementKind() != StmtKind::Contribution) return;
        auto* contribution = static_cast<BranchContribStmnt*>(&statement);
        if (!isZeroPotentialContribution(*contribution)) return;
        std::vector<GenericExpr*> conditions;
        for (StatementRep* up = statement.parentStatement(); up; up = up->parentStatement()) {
            if (!up->parentStatement()) break; // the top container
            if (up->isSequenceBlock()) continue;
            GenericExpr* condition = up->condition();
            if (std::string(up->className()) != "CondStmnt" || !condition ||
                !condition->isGenvarExpression())
                return;
            conditions.push_back(condition);
        }
        for (GenericExpr* condition : conditions) module_.addStructuralExpression(condition);
    }

private:
    ModuleRep& module_;
};

} // namespace

bool isParameterIdentifier(const GenericExpr* expression)
{
    auto* identifier = exprAs<const SymbolicIdentifier>(expression);
    return identifier && identifier->isParameterKind();
}

// ---------------------------------------------------------------------------------------------
// Vectors indexed at run time
// ---------------------------------------------------------------------------------------------

void ModuleRep::markVectorElementBranches()
{
    std::set<std::string> indexed; // bases reached through an index expression
    std::set<std::string> loaded; // bases touched by a branch that is not implicit
    auto note = [&](const std::string& name, const Branch& branch) {
        std::string base;
        bool expression = false;
        if (!decodesAsElement(*this, name, base, expression)) return;
        if (expression) indexed.insert(base);
        if (branch.branchType() != ImplicitCurrentBranch) loaded.insert(base);
    };
    auto marked = [&](const std::string& name) {
        std::string base;
        bool expression = false;
        return decodesAsElement(*this, name, base, expression) && indexed.count(base) &&
            loaded.count(base);
    };
    for (const auto& entry : branches_) {
        note(entry.second->firstNode(), *entry.second);
        note(entry.second->secondNode(), *entry.second);
    }
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        if (branch.branchType() == SwitchBranch) continue;
        if (marked(branch.firstNode()) || marked(branch.secondNode()))
            branch.forceBothContributions();
    }
    indexed.clear();
    loaded.clear();
    for (const auto& entry : branches_)
        if (entry.second->isDeclared()) note(entry.second->name(), *entry.second);
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        if (!branch.isDeclared() || branch.branchType() == SwitchBranch) continue;
        if (marked(branch.name())) branch.forceBothContributions();
    }
}

// ---------------------------------------------------------------------------------------------
// Shorted branches
// ---------------------------------------------------------------------------------------------

StructuralBranches ModuleRep::findStructuralBranches()
{
    StructuralBranches result;
    TreeHost* parse = context();
    if (parse && parse->session().options().settings().compiledTopology()) {
        if (StatementRep* block = analogBlock()) {
            StructuralBranchParamDet structural(*this);
            block->traverse(structural);
        }
        findShortedBranches();
    }
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        if (branch.isPermanentlyShorted()) ++result.permanentlyShorted;
        if (!branch.isStaticallyShorted()) continue;
        const std::string& first = branch.firstNode();
        const std::string& second = branch.secondNode();
        auto internalWithoutEntry = [&](const std::string& node) {
            return !node.empty() && getSymbolKind(node.c_str()) == SymbolInternalNode &&
                !branchesAtNode_.count(node);
        };
        if (internalWithoutEntry(second)) {
            branchesAtNode_[second].insert(first.empty() ? "0" : first);
            shortedBranchesAtNode_[second].insert(&branch);
            ++result.shortedAtInternalNodes;
        } else if (internalWithoutEntry(first)) {
            branchesAtNode_[first].insert(second.empty() ? "0" : second);
            shortedBranchesAtNode_[first].insert(&branch);
            ++result.shortedAtInternalNodes;
        }
    }
    return result;
}

bool ModuleRep::canCollapseNode(const Branch& branch) const
{
    auto collapsible = [&](const std::string& node, const std::string& other) {
        if (node.empty() || getSymbolKind(node.c_str()) != SymbolInternalNode) return false;
        auto found = branchesAtNode_.find(node);
        if (found == branchesAtNode_.end()) return true;
        return found->second.size() == 1 && *found->second.begin() == (other.empty() ? "0" : other);
    };
    return collapsible(branch.secondNode(), branch.firstNode()) ||
        collapsible(branch.firstNode(), branch.secondNode());
}

void ModuleRep::findShortedBranches()
{
    StatementRep* block = analogBlock();
    if (!block) return;
    ShortedBranchFinder finder;
    block->traverse(finder);
    auto isInternal = [&](const std::string& node) {
        return !node.empty() && getSymbolKind(node.c_str()) == SymbolInternalNode;
    };
    // Candidates in name order.
    std::vector<Branch*> candidates;
    for (Branch* branch : finder.candidates) {
        if (branch->isFlowProbed()) continue;
        if (branch->firstNode().empty() || branch->secondNode().empty()) continue;
        if (!isInternal(branch->firstNode()) && !isInternal(branch->secondNode())) continue;
        candidates.push_back(branch);
    }
    std::map<std::string, std::string> aliases;
    std::vector<Branch*> shorted;
    auto representative = [&](const std::string& node) {
        auto found = aliases.find(node);
        return found == aliases.end() ? node : found->second;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = candidates.begin(); it != candidates.end();) {
            std::string first = representative((*it)->firstNode());
            std::string second = representative((*it)->secondNode());
            bool done = true;
            if (isInternal(second))
                mergeNodeInto(second, first, aliases);
            else if (isInternal(first))
                mergeNodeInto(first, second, aliases);
            else
                done = false;
            if (done) {
                shorted.push_back(*it);
                it = candidates.erase(it);
                merged = true;
            } else {
                ++it;
            }
        }
    }
    for (Branch* branch : shorted) branch->setPermanentlyShorted();
    nodeAliases_ = aliases;
}

void ModuleRep::mergeNodeInto(const std::string& node, const std::string& representative,
    std::map<std::string, std::string>& aliases)
{
    for (auto& entry : aliases)
        if (entry.second == node) entry.second = representative;
    aliases[node] = representative;
}

// ---------------------------------------------------------------------------------------------
// Variables and parameters
// ---------------------------------------------------------------------------------------------

void ModuleRep::buildVariableTable()
{
    size_t count = 0;
    for (int kind : {SymbolReal, SymbolInteger, SymbolString, SymbolGenvar, SymbolRealArray,
             SymbolIntegerArray})
        count += static_cast<size_t>(std::max(0, declarationCount(kind)));
    variableTable_.assign(count, nullptr);
    int next = 0;
    for (const auto& entry : symbols_) {
        if (!isVariableKind(entry.second->kind())) continue;
        // A symbol defined outside the counted declarations still gets its slot.
        if (static_cast<size_t>(next) >= variableTable_.size()) variableTable_.resize(next + 1);
        variableTable_[static_cast<size_t>(next)] = entry.second.get();
        variableNumbers_[entry.first] = next++;
    }
    variableTable_.resize(static_cast<size_t>(next));
    variableNameCounts_.clear();
    for (const Symbol* symbol : variableTable_)
        if (symbol) ++variableNameCounts_[symbol->name()];
}

bool ModuleRep::hasOtherVariableNamed(const Symbol& symbol) const
{
    auto found = variableNameCounts_.find(symbol.name());
    if (found == variableNameCounts_.end()) return false;
    if (found->second >= 2) return true;
    // The one variable of the name is another one unless it is the symbol itself, which the
    // table holds at the number of its key.
    auto number = variableNumbers_.find(symbol.key());
    return !(number != variableNumbers_.end() && number->second >= 0 &&
        static_cast<size_t>(number->second) < variableTable_.size() &&
        variableTable_[static_cast<size_t>(number->second)] == &symbol);
}

int ModuleRep::givenFlagIndex(const std::string& name) const
{
    auto found = givenFlagBits_.find(name);
    return found == givenFlagBits_.end() ? -1 : found->second;
}

GivenFlagBits ModuleRep::assignGivenFlagBits()
{
    givenFlagBits_.clear();
    givenFlagBits_["$mfactor"] = 0;
    int next = 1;
    std::vector<std::string> hierarchical;
    for (const auto& entry : symbols_) {
        if (entry.first == "$mfactor") continue;
        int kind = entry.second->kind();
        if (kind == SymbolAliasParam) {
            std::string target = aliasTarget(entry.first);
            if (target.empty())
                for (const auto& alias : aliasQueue_)
                    if (alias.first && entry.first == alias.first && alias.second)
                        target = alias.second;
            Symbol* targetSymbol = target.empty() ? nullptr : findSymbol(target);
            kind = targetSymbol ? targetSymbol->kind() : 0;
        }
        if ((kind == SymbolRealParam || kind == SymbolIntegerParam) &&
            isHierarchicalSystemParam(entry.first))
            hierarchical.push_back(entry.first);
        else if (isParameterSymbolKind(kind))
            givenFlagBits_[entry.first] = next++;
    }
    for (const std::string& name : hierarchical) givenFlagBits_[name] = next++;
    GivenFlagBits bits;
    bits.bits = static_cast<std::size_t>(next);
    bits.hierarchical = hierarchical.size();
    return bits;
}

void ModuleRep::checkStaticInitialBlock()
{
    TreeHost* parse = context();
    if (!parse) return;
    for (const auto& entry : uninitialisedStaticReads_) {
        if (memoryStates_.count(entry.first) != 0) continue;
        // The variable as its source writes it: inside named blocks the path joined by dots.
        const Symbol* symbol = findSymbol(entry.first);
        const std::string variable = symbol ? symbol->hierarchicalName() : entry.first;
        const SymbolicIdentifier* reader = entry.second;
        std::string file = reader ? reader->location().beginFileName() : std::string();
        int line = reader ? reader->location().beginLine : 0;
        if (!file.empty())
            parse->session().warning(
                nullptr, VLX_MSG(LineVariableStaticInitial), file.c_str(), line, variable.c_str());
        else
            parse->session().warning(
                nullptr, VLX_MSG(LineVariableStaticInitialBlock), line, variable.c_str());
    }
}

void ModuleRep::checkArrayIndex(const char* name, long long index)
{
    if (!name) return;
    std::string base = name;
    ElementNameParts parts;
    if (isVectorElementName(name) && parseElementName(name, parts)) base = parts.base;
    const RangePair* range = findVectorRange(base);
    if (!range) raiseErrorAtName(context(), name, VLX_MSG(AttemptIndexNonVectorQuantity), name);
    if (!range->left || !range->right || !range->left->isNumericLiteral() ||
        !range->right->isNumericLiteral())
        return;
    long long left = roundHalfAway(range->left->evaluateConstant());
    long long right = roundHalfAway(range->right->evaluateConstant());
    long long low = std::min(left, right);
    long long high = std::max(left, right);
    if (index < low || index > high)
        raiseErrorAtName(context(), name, VLX_MSG(AccessingArrayIndexOut), name,
            static_cast<int>(index), static_cast<int>(low), static_cast<int>(high));
}

namespace {

// Whether the statement stands in a copy that a generate statement or an unrolled genvar loop
// made: there a literal index may come from the loop's value, and the copy's own conditions
// may keep it from ever being used.
bool standsInGenerateCopy(const StatementRep* statement)
{
    for (const StatementRep* at = statement; at != nullptr; at = at->parentStatement()) {
        if (!at->isSequenceBlock()) continue;
        if (static_cast<const SequenceBlock*>(at)->generateCopies() > 0) return true;
    }
    return false;
}

} // namespace

void ModuleRep::checkArrayElementIndices(
    const char* name, const std::string& key, const ExprList& indices, const StatementRep* scope)
{
    auto found = arrayVariables_.find(key);
    if (found == arrayVariables_.end() || found->second == nullptr) return;
    if (standsInGenerateCopy(scope)) return;
    const RangeList& dimensions = *found->second;
    const std::size_t count = std::min(dimensions.size(), indices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const RangePair* range = dimensions[i];
        GenericExpr* index = indices[i];
        // An index computed at run time keeps the run-time rule; so do bounds that are not
        // plain numbers.
        if (range == nullptr || index == nullptr || !index->isNumericLiteral()) continue;
        if (!range->left || !range->right || !range->left->isNumericLiteral() ||
            !range->right->isNumericLiteral())
            continue;
        double value = index->evaluateConstant();
        double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            raiseCompileError(
                index->location(), VLX_MSG(IndexOutsideIntegerRange), name ? name : "");
        long long left = roundHalfAway(range->left->evaluateConstant());
        long long right = roundHalfAway(range->right->evaluateConstant());
        long long low = std::min(left, right);
        long long high = std::max(left, right);
        long long at = static_cast<long long>(rounded);
        if (at < low || at > high)
            raiseErrorAtName(context(), name, VLX_MSG(AccessingArrayIndexOut), name ? name : "",
                static_cast<int>(at), static_cast<int>(low), static_cast<int>(high));
    }
}

// ---------------------------------------------------------------------------------------------
// Structural parameters
// ---------------------------------------------------------------------------------------------

namespace {

std::vector<std::string> parameterNames(GenericExpr* expression)
{
    ExprCollection found;
    expression->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return isParameterIdentifier(&node);
    });
    std::vector<std::string> names;
    for (GenericExpr* node : found) names.push_back(static_cast<SymbolicIdentifier*>(node)->key());
    return names;
}

} // namespace

void ModuleRep::addStructuralExpression(GenericExpr* condition)
{
    if (!condition) return;
    std::vector<std::string> names = parameterNames(condition);
    for (const std::string& name : names) structuralCondParams_.insert(name);
    if (!names.empty() &&
        std::find(structuralExpressions_.begin(), structuralExpressions_.end(), condition) ==
            structuralExpressions_.end())
        structuralExpressions_.push_back(condition);
}

void ModuleRep::addGenerateParams(GenericExpr* expression)
{
    if (!expression) return;
    for (const std::string& name : parameterNames(expression)) generateParams_.insert(name);
}

} // namespace VLX
