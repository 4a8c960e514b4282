// Parameters of a module structure: instance-parameter marking and temperature dependence.
#include "modellib/ParamDef.h"

namespace VLX {

// Builds a parameter, marks it as an instance parameter by its name or by a later attribute, and
// searches expression trees for temperature calls.
ParamDef::ParamDef(const std::string& paramName, int typeCode, int offsetNumber, bool w)
    : nameText(nullptr), type(typeCode), offset(offsetNumber), name(paramName), wFlag(w),
      isInstanceParam(paramName == "$mfactor")
{
    // Members are initialised in declaration order, nameText before name, so the pointer can be
    // taken only here.
    nameText = name.get().c_str();
}

void applyParamAttributes(ParamDef& param, std::vector<AttrItem> attributes)
{
    param.attributes = std::move(attributes);
    if (param.isInstanceParam) return;
    for (const AttrItem& item : param.attributes) {
        if (item.name.get() == "vlx_instance_param") {
            param.isInstanceParam = true;
            return;
        }
    }
}

// Leaves never match: a bare "$temperature" gives false, the call form "($temperature" true.
bool hasTemperatureReference(const SexprNode& node)
{
    if (node.text.empty() || node.text[0] != '(') return false;
    if (node.text == "($temperature") return true;
    for (const SexprNode& child : node.children)
        if (hasTemperatureReference(child)) return true;
    return false;
}

} // namespace VLX
