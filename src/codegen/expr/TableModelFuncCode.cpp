// $table_model: the code with derivatives. A bias-dependent lookup fills the partials of the
// table by each input and chains them with the derivatives of the inputs. The plain C text is
// the lookup alone. Then the table's set-up call and the C names of its data sources.
#include "functions/TableModelFunc.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

// Returns a plain call when no input depends on the bias; otherwise writes statements into code
// and returns the name of the temporary that holds the result.
CodeValue* TableModelFunc::generateCode(std::string& code, unsigned next)
{
    int t = static_cast<int>(next);
    bool dependent = isBiasDependent();
    std::vector<std::unique_ptr<CodeValue>> values;
    std::vector<std::string> texts;
    // A dependent lookup keeps number next for its own result, so its inputs start one higher.
    // With next at 5 the result is _t5 and the first input starts at 6; each further input starts
    // where the one before it stopped, which keeps their temporaries apart.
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
    const std::string count = std::to_string(m);
    // The inputs have already written their code, so their temporaries are set before the lookup
    // reads them. The braces keep _drv local, and several lookups in one function can each declare
    // it.
    CWriter out(code);
    out.openBrace().line({"    double _drv[", count, "];"});
    out.line({"    _t", std::to_string(t), " = VLX_callTableModel(", tableText(), ", ", file,
        ", _drv, ", count, doubleList(texts), ");"});
    auto* result = new CodeValue(newTemp(temporaries(), t), static_cast<int>(running));
    // Must come before the closing brace, because the partials in _drv exist only inside the
    // block.
    appendArgumentChainRule(t, dependencyLevels(), values, temporaries(), *result, code);
    out.close();
    return result;
}

std::string TableModelFunc::toCText() const
{
    std::vector<std::string> texts;
    for (GenericExpr* input : inputs_) texts.push_back(input->toCText());
    std::string file = fileName_ ? fileName_->toCText() : std::string("0");
    return "VLX_callTableModel(" + tableText() + ", " + file + ", 0, " +
        std::to_string(inputs_.size()) + doubleList(texts) + ")";
}

// The emitted test creates the table only while its pointer is still null, so running the set-up
// again keeps the existing table.
std::string TableModelFunc::emitSetupCode() const
{
    std::string m = std::to_string(inputs_.size());
    std::string control = controlString_ ? controlString_->toCText() : std::string("NULL");
    std::string text = "if(!" + tableText() + ")\n    " + tableText();
    if (fileName_ != nullptr)
        return text + " = VLX_createTableModelFileSource(pInst, " + m + ", " + control + ");\n";
    // Passes the number of sources beyond one per input: 2 inputs and 3 sources give 1. The
    // subtraction is unsigned, so there must be at least as many sources as inputs.
    text += " = VLX_createTableModelArraySource(pInst, " + m + ", " +
        std::to_string(dataSources_.size() - inputs_.size()) + ", " + control;
    for (const std::string& source : dataSources()) text += ", &" + source;
    return text + ");\n";
}

std::vector<std::string> TableModelFunc::dataSources() const
{
    std::vector<std::string> texts;
    // The two vectors run in parallel: the flag at the same index decides whether a source is a
    // symbol name to mangle or text to use unchanged.
    for (std::size_t i = 0; i < dataSources_.size(); ++i)
        texts.push_back(namedSources_[i] ? getMangledSymbolName(dataSources_[i].c_str(), nullptr)
                                         : dataSources_[i]);
    return texts;
}

} // namespace VLX
