// $table_model: the code with derivatives. A bias-dependent lookup fills the partials of the
// table by each input and chains them with the derivatives of the inputs.
#include "functions/TableModelFunc.h"

#include <memory>
#include <string>
#include <vector>

#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

CodeValue* TableModelFunc::generateCode(std::string& code, unsigned next)
{
    int t = static_cast<int>(next);
    bool dependent = isBiasDependent();
    std::vector<std::unique_ptr<CodeValue>> values;
    std::vector<std::string> texts;
    unsigned running = dependent ? next + 1 : next;
    for (GenericExpr* input : inputs_) {
        values.emplace_back(input->generateCode(code, running));
        running = static_cast<unsigned>(values.back()->nextTemp());
        texts.push_back(values.back()->text());
    }
    std::string file = fileName_ ? fileName_->toCText() : std::string("0");
    int m = static_cast<int>(inputs_.size());
    if (!dependent)
        return new CodeValue("VLX_callTableModel(" + tableText() + ", " + file + ", 0, " +
                std::to_string(m) + " " + doubleList(texts) + ")",
            static_cast<int>(running));
    code += scratchFormat("{\n    double _drv[%d];\n", m);
    code += scratchFormat("    _t%d = VLX_callTableModel(", t) + tableText() + ", " + file +
        ", _drv, " + std::to_string(m) + doubleList(texts) + ");\n";
    auto* result = new CodeValue(newTemp(temporaries(), t), static_cast<int>(running));
    appendArgumentChainRule(t, dependencyLevels(), values, temporaries(), *result, code);
    code += "}\n";
    return result;
}

} // namespace VLX
