// The declaration item of a module instantiation: the module name, the parameter values
// (ordered or named) and the instances with their connections.
#pragma once

#include <memory>

#include "ast/expr/ExprList.h"
#include "module/ModuleInstanceRecords.h"
#include "parser/GramModuleItem.h"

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

    // The number the instantiation took while the module attached its generate regions; 0
    // outside generate regions.
    int generateInstanceNumber() const { return m_generateNumber; }

    // Adds the hierarchical system parameters to the named values: a written value of one of
    // them combines with the value the instance inherits, and each one not written is inherited
    // (only $mfactor when hierarchical system parameters are off), inserted at the front.
    void addHierarchicalSystemParameters(const SourceLocation& location);

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
    // "(mi i{N} )" for an instantiation inside a generate region.
    void writeInstanceText(std::string& text) override;

private:
    ParseContext* m_context;
    const char* m_moduleName;
    ExprList* m_orderedValues;
    std::unique_ptr<NamedParamValueList> m_namedValues;
    std::unique_ptr<InstanceList> m_instances;
    int m_generateNumber = 0;
};

} // namespace VLX
