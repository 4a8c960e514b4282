// The data flow of ddx operators: their dependency levels and the differentiator of the
// with-respect-to access, made by the statement-context check, named for the tree and deleted
// with the operator; and the derivative chains named by the differentiators' quantities.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "deriv/VarDepState.h"
#include "deriv/ddx/Differentiator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

ddxOp::~ddxOp()
{
    if (ownsReference_) delete reference_;
}

DependencyLevelMap ddxOp::dependencyLevels() const
{
    return operand_->dependencyLevels();
}

void ddxOp::BranchDiffDelete::operator()(BranchDiff* diff) const
{
    delete diff;
}

const std::string* ddxOp::differentiatorName() const
{
    return branchDiff_ ? &branchDiff_->name() : nullptr;
}

const std::string* ddxOp::differentiatorUnknownName() const
{
    return branchDiff_ ? &branchDiff_->unknownName() : nullptr;
}

void ddxOp::checkStatementContext(StatementRep* statement)
{
    if (reference_) branchDiff_.reset(new BranchDiff(*reference_, enclosingModule(this)));
    operand_->checkStatementContext(statement);
}

std::vector<DdxChain> collectChainSubsequences(const DdxChain& chain)
{
    std::vector<DdxChain> found;
    appendChainSubsequences(chain, found);
    return found;
}

void appendChainSubsequences(const DdxChain& chain, std::vector<DdxChain>& out)
{
    // Most requests name one quantity: the chain is its only subsequence.
    if (chain.size() <= 1) {
        if (!chain.empty()) out.push_back(chain);
        return;
    }
    // A chain is named by the quantities of its operators; an operator without its
    // differentiator (before the context check) stands for itself.
    auto quantityKey = [](const ddxOp* op) {
        if (const std::string* name = op ? op->differentiatorName() : nullptr) return *name;
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(op));
    };
    // Each distinct name is numbered as it is first met; a subsequence is named by the numbers.
    std::vector<std::string> distinct;
    std::vector<DdxChain> found;
    std::set<std::vector<std::size_t>> named;
    std::vector<std::vector<std::size_t>> keys;
    for (ddxOp* op : chain) {
        const std::string key = quantityKey(op);
        const std::size_t id = std::find(distinct.begin(), distinct.end(), key) - distinct.begin();
        if (id == distinct.size()) distinct.push_back(key);
        // Every subsequence met so far extended by the operator, the operator alone first.
        const std::size_t count = found.size();
        for (std::size_t k = 0; k <= count; ++k) {
            DdxChain extended = k == 0 ? DdxChain() : found[k - 1];
            std::vector<std::size_t> names = k == 0 ? std::vector<std::size_t>() : keys[k - 1];
            extended.push_back(op);
            names.push_back(id);
            if (!named.insert(names).second) continue;
            found.push_back(std::move(extended));
            keys.push_back(std::move(names));
        }
    }
    if (out.empty()) {
        out = std::move(found);
        return;
    }
    out.insert(
        out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

namespace {

// Adds the chain's nonempty subsequences to the set.
void insertChainSubsequences(const DdxChain& chain, DdxChainSet& out)
{
    // A chain of one operator is its only subsequence: it is copied once, into the set.
    if (chain.size() <= 1) {
        if (!chain.empty()) out.insert(chain);
        return;
    }
    for (DdxChain& subsequence : collectChainSubsequences(chain))
        out.insert(std::move(subsequence));
}

} // namespace

void collectDerivativeChains(const ddxOp& op, DdxChainSet& out)
{
    // The operators around this one read its value's derivatives by every subsequence of their
    // chain, and so do the derivatives an assignment of the value is requested.
    std::vector<DdxChain> prefixes = collectChainPrefixes(op);
    const DdxChain none;
    const DdxChain& enclosing = prefixes.empty() ? none : prefixes.back();
    insertChainSubsequences(enclosing, out);
    auto* assignment = dynamic_cast<AssignStmnt*>(op.scope());
    if (!assignment) return;
    for (const DdxChain& requested : assignment->ddxRequests()) {
        if (requested.empty()) continue;
        DdxChain joined = enclosing;
        joined.insert(joined.end(), requested.begin(), requested.end());
        insertChainSubsequences(joined, out);
    }
}

} // namespace VLX
