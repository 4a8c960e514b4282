// The declaration item of a module instantiation: the hierarchical system parameters that an
// instance inherits, and the instances it declares in the module.
#include "parser/GramModuleInst.h"

#include <cstring>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace VLX {

namespace {

// How a written value of a system parameter combines with the inherited one.
enum class Combine { Product, Sum, SumModulo360 };

// One row ties a system parameter's name to its combining rule. The row's position is also the
// index that systemParameterIndex returns and that the present flags use.
struct SystemParameter {
    const char* name;
    Combine combine;
};

// In the order in which missing parameters are inherited; the first is always inherited, the
// others only with hierarchical system parameters on.
const SystemParameter kSystemParameters[] = {
    {"$mfactor", Combine::Product},
    {"$angle", Combine::SumModulo360},
    {"$hflip", Combine::Product},
    {"$vflip", Combine::Product},
    {"$xposition", Combine::Sum},
    {"$yposition", Combine::Sum},
};
// Derived from the table, so the flag array and the loops follow when a row is added.
constexpr int kSystemParameterCount = sizeof(kSystemParameters) / sizeof(kSystemParameters[0]);

// Gives the row whose name matches exactly, including the leading $, or -1 for a null name or an
// ordinary parameter.
int systemParameterIndex(const char* name)
{
    if (name == nullptr) return -1;
    for (int index = 0; index < kSystemParameterCount; ++index)
        if (std::strcmp(name, kSystemParameters[index].name) == 0) return index;
    return -1;
}

// Without a parse context there are no settings to ask, and the answer is yes.
bool hierarchicalSystemParams(ParseContext* context)
{
    return context == nullptr || context->session().options().settings().hierarchicalSystemParams();
}

// Registers the connections whose connected value is an expression, not a plain or
// hierarchical name.
void registerConnectionExpressions(ModuleRep* module, const ConnTermList& terms)
{
    for (const std::unique_ptr<ConnTerm>& term : terms) {
        // A term with a net name or path is a plain connection and is skipped. One with neither an
        // expression nor a concatenation falls through unregistered.
        if (!term || term->netName() != nullptr || term->netPath() != nullptr) continue;
        if (term->expression() != nullptr || term->concatenation() != nullptr)
            module->addConnectionExpression(term.get());
    }
}

} // namespace

// A missing named list or instance list becomes an empty one, so both can be dereferenced without
// a check. The ordered list stays null, which tells that none was written.
GramModuleInst::GramModuleInst(ParseContext* context, const char* moduleName,
    ExprList* orderedValues, NamedParamValueList* namedValues, InstanceList* instances,
    const SourceLocation& location)
    : GramModuleItem(location), m_context(context), m_moduleName(moduleName),
      m_orderedValues(orderedValues),
      m_namedValues(namedValues ? namedValues : new NamedParamValueList),
      m_instances(instances ? instances : new InstanceList)
{
}

// The ordered list holds raw pointers, so its expressions are deleted before the list itself. The
// named values and instances are freed by their smart pointers.
GramModuleInst::~GramModuleInst()
{
    if (m_orderedValues != nullptr) {
        for (GenericExpr* value : *m_orderedValues) delete value;
        delete m_orderedValues;
    }
}

// Works in two passes: the first rewrites written values in place and marks them as present, the
// second inserts the missing ones. Inserting only after the first loop keeps that loop's iterators
// valid. A second call would combine the already combined values again, so it should run once per
// item.
void GramModuleInst::addHierarchicalSystemParameters(const SourceLocation& location)
{
    bool present[kSystemParameterCount] = {};
    for (NamedParamValue& named : *m_namedValues) {
        int index = systemParameterIndex(named.name);
        if (index < 0) continue;
        if (!named.value)
            raiseErrorAtName(m_context, named.name, VLX_MSG(ScalarQuantity), named.name);
        present[index] = true;
        // The written expression is released because the new operation node takes it as its right
        // operand; the finished tree is put back into the same entry below.
        GenericExpr* written = named.value.release();
        SourceLocation at = written->location();
        auto* inherited = new SymbolicIdentifier(m_context, named.name, nullptr, at, nullptr);
        GenericExpr* combined = nullptr;
        if (kSystemParameters[index].combine == Combine::Product) {
            combined = new MultExpr(m_context, inherited, written, at, nullptr);
        } else {
            combined = new AddExpr(m_context, inherited, written, at, nullptr);
            // For $angle the tree is ($angle + written) % 360: an inherited 300 and a written 100
            // give 400 % 360 = 40. Positions stop at the sum, and $mfactor and the flips use a
            // product.
            if (kSystemParameters[index].combine == Combine::SumModulo360)
                combined = new RemainderExpr(
                    m_context, combined, new RealConst(m_context, "360", at, nullptr), at, nullptr);
        }
        named.value.reset(combined);
    }
    // With the setting off only row 0, $mfactor, is inherited, so it must stay first in the table.
    int inheritedCount = hierarchicalSystemParams(m_context) ? kSystemParameterCount : 1;
    for (int index = 0; index < inheritedCount; ++index) {
        if (present[index]) continue;
        const char* name = kSystemParameters[index].name;
        if (m_context != nullptr) name = m_context->internText(name);
        NamedParamValue value;
        value.name = name;
        value.value.reset(new SymbolicIdentifier(m_context, name, nullptr, location, nullptr));
        // Each insertion goes to the front, so the inherited entries end up in reverse table
        // order: with none written, $yposition comes first and $mfactor last, ahead of the written
        // values.
        m_namedValues->insert(m_namedValues->begin(), std::move(value));
    }
}

// The system parameters are added before the loop because all instances of the item are passed the
// same value lists.
void GramModuleInst::declareInModule(ModuleRep* module, NamedBlock* block)
{
    SourceLocation nameLine;
    if (m_context != nullptr) {
        nameLine = m_context->nameLocation(m_moduleName);
    } else {
        nameLine.beginLine = nameLine.endLine = 0;
        nameLine.beginColumn = nameLine.endColumn = 0;
    }
    addHierarchicalSystemParameters(nameLine);

    // A counter of 0 leaves the item unnumbered. Otherwise the whole instantiation takes one
    // number, shared by its instances: at 4, the item keeps 4 and the module goes on with 5.
    int counter = module->generateInstanceCounter();
    if (counter != 0) {
        m_generateNumber = counter;
        module->setGenerateInstanceCounter(counter + 1);
    }

    for (const std::unique_ptr<InstanceEntry>& entry : *m_instances) {
        if (!entry) continue;
        if (entry->ordered) registerConnectionExpressions(module, *entry->ordered);
        if (entry->named) registerConnectionExpressions(module, entry->named->terms);
        if (block != nullptr)
            raiseErrorAtName(m_context, entry->name, VLX_MSG(InstancesMayNotDeclared));
        // The ordered list is passed again for each instance and remains the item's to delete.
        module->addInstance(entry->name, *entry, m_orderedValues, *m_namedValues, m_moduleName, 0,
            m_generateNumber, location(), attributes());
    }
}

void GramModuleInst::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(ModuleInstantiationsNotAllowed));
}

// Depends on declareInModule having run, since the number is taken there. Number 4 gives "(mi i{4}
// )", and 0 writes nothing.
void GramModuleInst::writeInstanceText(std::string& text)
{
    if (m_generateNumber == 0) return;
    text += "(mi i{";
    text += std::to_string(m_generateNumber);
    text += "} )";
}

} // namespace VLX
