// The declaration item of a module instantiation.
#include "parser/GramModuleInst.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

GramModuleInst::GramModuleInst(ParseContext* context, const char* moduleName,
    ExprList* orderedValues, NamedParamValueList* namedValues, InstanceList* instances,
    const SourceLocation& location)
    : GramModuleItem(location), m_context(context), m_moduleName(moduleName),
      m_orderedValues(orderedValues),
      m_namedValues(namedValues ? namedValues : new NamedParamValueList),
      m_instances(instances ? instances : new InstanceList)
{
}

GramModuleInst::~GramModuleInst()
{
    if (m_orderedValues != nullptr) {
        for (GenericExpr* value : *m_orderedValues) delete value;
        delete m_orderedValues;
    }
}

} // namespace VLX
