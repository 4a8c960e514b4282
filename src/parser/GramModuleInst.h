// The declaration item of a module instantiation: the module name, the parameter values
// (ordered or named) and the instances with their connections.
#pragma once

#include <memory>

#include "parser/ExprList.h"
#include "parser/GramModuleItem.h"
#include "parser/ModuleInstanceRecords.h"

class ParseContext;

namespace VLX {

class GramModuleInst : public GramModuleItem {
public:
    // Takes over the ordered values (or none), the named values and the instances.
    GramModuleInst(ParseContext* context, const char* moduleName, ExprList* orderedValues,
        NamedParamValueList* namedValues, InstanceList* instances, const SourceLocation& location);
    ~GramModuleInst() override;

    ParseContext* context() const { return m_context; }
    const char* moduleName() const { return m_moduleName; }
    // None when the instantiation wrote no ordered values.
    const ExprList* orderedValues() const { return m_orderedValues; }
    const NamedParamValueList& namedValues() const { return *m_namedValues; }
    const InstanceList& instances() const { return *m_instances; }

    // seam: declaring the instances in the module (ModuleRep::addInstance) and the paramset's
    // refusal arrive with the module's child instances; until then the item only keeps what
    // the grammar collected.
    void declareInModule(ModuleRep* /*module*/, NamedBlock* /*block*/) override { }
    void declareInParamset(ParamsetRep* /*paramset*/) override { }

private:
    ParseContext* m_context;
    const char* m_moduleName;
    ExprList* m_orderedValues;
    std::unique_ptr<NamedParamValueList> m_namedValues;
    std::unique_ptr<InstanceList> m_instances;
};

} // namespace VLX
