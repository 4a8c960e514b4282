// The data flow of statements in general: the static/dynamic flow class it takes, the dependency states it
// passes on and the definitions that reach its reads.
#include <iterator>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/WhileStmnt.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

VarDepState* StatementRep::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    setOutputState(entry);
    return entry;
}

namespace {

// The entry of the name in a table of definitions whose names are met in byte order: `next` is
// where the entry of the name met before ended, so an entry already there is found at once and
// a new one goes in just before it.
DefinitionSet& entryInOrder(
    DefinitionTable& table, DefinitionTable::iterator& next, const std::string& name)
{
    if (next != table.end() && next->first == name) return (next++)->second;
    auto placed = table.try_emplace(next, name);
    next = std::next(placed);
    return placed->second;
}

// The first pass keeps what reached the reads then, under the same names. The first time the
// table is copied whole; later real walks of the first pass (loop bodies) assign into the entries
// in place, which those who asked for them keep.
void keepFirstPass(DefinitionTable& firstPass, const DefinitionTable& reaching)
{
    if (firstPass.empty()) {
        firstPass = reaching;
        return;
    }
    auto next = firstPass.begin();
    for (const auto& [name, reached] : reaching) entryInOrder(firstPass, next, name) = reached;
}

} // namespace

void StatementRep::recordReads(VarDefTable& table, int pass, bool handOn)
{
    if (pass < 0) return;
    // Once for every name, however often the statement reads it; the names come in byte order.
    auto reaching = reachingDefinitions_.begin();
    for (auto entry = namesRead_.begin(); entry != namesRead_.end();) {
        const std::string& name = entry->first;
        table.definitionsOf(name, entryInOrder(reachingDefinitions_, reaching, name));
        do ++entry;
        while (entry != namesRead_.end() && entry->first == name);
    }
    if (pass == 0) keepFirstPass(firstPassDefinitions_, reachingDefinitions_);
    if (handOn) propagateFlags();
}

void StatementRep::classifyFlow(FlowContext& flow)
{
    flowClass_ = flowClassFromContext(flow);
}

} // namespace VLX
