// The analog block item: its statement goes to the module's analog or analog initial block.
#include "parser/GramAnalogBlockDecl.h"

#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/GenerateStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

GramAnalogBlockDecl::~GramAnalogBlockDecl()
{
    delete statement_;
}

namespace {

// The statement under the conditions of the generate arms it stands in: it runs only when each
// of them is the arm selected. None but the statement when it stands in no arm.
StatementRep* underGenerateArms(const std::vector<GenerateArm>& arms, StatementRep* statement)
{
    GenericExpr* condition = nullptr;
    for (const GenerateArm& arm : arms) {
        if (arm.condition == nullptr) continue;
        GenericExpr* copy = arm.condition->clone(SubstitutionMap());
        condition = condition == nullptr ? copy
                                         : new BooleanOperation(statement->context(), condition,
                                               "&&", copy, statement->location(), nullptr);
    }
    if (condition == nullptr) return statement;
    return new CondStmnt(
        statement->context(), condition, statement, nullptr, statement->location());
}

} // namespace

void GramAnalogBlockDecl::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    const std::vector<GenerateArm>& arms = module->generateArms();
    for (const GenerateArm& arm : arms)
        if (!arm.staticCondition)
            raiseCompileError(arm.construct->location(),
                VLX_MSG(AnalogBlockGenerateConditionStatic), arm.constructWord);
    StatementRep* statement = statement_;
    statement_ = nullptr;
    if (statement != nullptr && !arms.empty()) statement = underGenerateArms(arms, statement);
    if (isInitial())
        module->addAnalogInitialStatement(statement);
    else
        module->addAnalogStatement(statement);
}

void GramAnalogBlockDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(AnalogBlocksMayNot));
}

} // namespace VLX
