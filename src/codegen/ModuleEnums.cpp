// The enumerations of a module's header part: the enumerator index table, the five parameter
// enumerations, the variable, digital-variable, port, local-state, vector and argument-data
// enumerations. Each enumerator names one storage slot of the instance.
#include <utility>
#include <vector>

#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CodeScratch.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// One parameter enumeration: its head literal, the parameter kind it numbers and its counter
// literal.
struct ParamEnumKind {
    const char* head;
    int kind;
    const char* counter;
};

// In the order the enumerations appear in the module text.
const ParamEnumKind kParamEnums[] = {
    {"enum _RealParam_", SymbolRealParam, "    _CNT_rp_"},
    {"enum _IntParam_", SymbolIntegerParam, "    _CNT_ip_"},
    {"enum _RealArrayParam_", SymbolRealArrayParam, "    _CNT_arp_"},
    {"enum _IntArrayParam_", SymbolIntArrayParam, "    _CNT_aip_"},
    {"enum _StringParam_", SymbolStringParam, "    _CNT_sp_"},
};
constexpr std::size_t kParamEnumCount = sizeof kParamEnums / sizeof kParamEnums[0];

} // namespace

// The working record of one run of the parameter enumeration writer.
class ParamEnumBuilder {
public:
    explicit ParamEnumBuilder(ModuleRep& module) : module_(module)
    {
        compact_ = module.checkCompactModelEligibility();
        for (std::size_t i = 0; i < kParamEnumCount; ++i)
            texts_[i] = std::string(kParamEnums[i].head) + module.cName() + "_E {\n";
    }

    // `$mfactor` is enumerator 0 of the real parameters.
    void addMfactor()
    {
        // Every module declares $mfactor when its items are replayed; a module put together
        // without the replay has no enumerator for it.
        Symbol* symbol = module_.findSymbol("$mfactor");
        if (!symbol) return;
        texts_[0] += "    " + entry(0, symbol->cIdentifier()) + ", /* $mfactor */ \n";
    }

    // The instance parameters, then the model parameters, each in key order: one walk asks
    // each parameter which it is, and the model parameters wait until the walk has ended.
    void addParameters()
    {
        std::vector<std::pair<const std::string*, const Symbol*>> modelParameters;
        for (const auto& item : module_.symbols()) {
            const std::string& key = item.first;
            const Symbol& symbol = *item.second;
            if (key == "$mfactor") continue;
            std::size_t slot = slotOf(symbol.kind());
            if (slot == kParamEnumCount) continue;
            if (compact_ && isHierarchicalSystemParam(symbol.name())) continue;
            if (module_.isInstanceParameter(symbol.name()))
                addParameter(slot, key, symbol, true);
            else
                modelParameters.emplace_back(&key, &symbol);
        }
        for (const auto& [key, symbol] : modelParameters)
            addParameter(slotOf(symbol->kind()), *key, *symbol, false);
    }

    void finish(std::string& out)
    {
        for (std::size_t i = 0; i < kParamEnumCount; ++i) {
            texts_[i] += std::string(kParamEnums[i].counter) + module_.cName() + "\n};\n\n";
            out += texts_[i];
        }
    }

private:
    static std::size_t slotOf(int kind)
    {
        for (std::size_t i = 0; i < kParamEnumCount; ++i)
            if (kParamEnums[i].kind == kind) return i;
        return kParamEnumCount;
    }
    void addParameter(std::size_t slot, const std::string& key, const Symbol& symbol, bool instance)
    {
        const std::string enumerator = entry(slot, symbol.cIdentifier());
        appendText(texts_[slot],
            {"    ", enumerator, instance ? ", /* instance_param " : ", /* ", key, " */\n"});
    }
    std::string entry(std::size_t slot, const std::string& identifier)
    {
        return module_.enumEntry(identifier, static_cast<int>(counters_[slot]++));
    }

    ModuleRep& module_;
    bool compact_ = false;
    std::string texts_[kParamEnumCount];
    unsigned long long counters_[kParamEnumCount] = {};
};

std::string ModuleRep::enumEntry(std::string name, int value)
{
    emission_->enumIndices[name] = value;
    name += '=';
    name += std::to_string(value);
    return name;
}

int ModuleRep::enumIndex(const std::string& name) const
{
    auto found = emission_->enumIndices.find(name);
    return found == emission_->enumIndices.end() ? -1 : found->second;
}

void ModuleCodeGen::genParamEnums(std::string& out)
{
    ParamEnumBuilder builder(module());
    builder.addMfactor();
    builder.addParameters();
    builder.finish(out);
}

void ModuleCodeGen::genVariableEnums(std::string& out)
{
    const std::string& mod = module().cName();
    bool minimize = module().minimizeMemory();
    bool evalOpt = module().usesEvalOptimisation();
    std::string real = "enum _RealVar_" + mod + "_E {\n";
    std::string integer = "enum _IntVar_" + mod + "_E {\n";
    std::string genvar = "enum _GenVar_" + mod + "_E {\n";
    std::string string = "enum _StringVar_" + mod + "_E {\n";
    std::string reg = "enum _RegVar_" + mod + "_E {\n";
    std::string realArray = "enum _ArrayRealVar_" + mod + "_E {\n";
    std::string intArray = "enum _ArrayIntVar_" + mod + "_E {\n";
    int realCount = 0, intCount = 0, stringCount = 0, regCount = 0, realArrayCount = 0,
        intArrayCount = 0;
    state().persistentRealCount = 0;
    state().persistentIntCount = 0;
    // The enumerators whose line is written apart only have their index recorded.
    auto record = [this](const std::string& identifier, int index) {
        state().enumIndices[identifier] = index;
    };
    for (const auto& item : module().symbols()) {
        const Symbol& symbol = *item.second;
        int kind = symbol.kind();
        const std::string& id = symbol.cIdentifier();
        if (symbol.assignState() == 2 && kind != SymbolReg) continue;
        switch (kind) {
        case SymbolReal:
        case SymbolInteger: {
            bool isInt = kind == SymbolInteger;
            std::string& text = isInt ? integer : real;
            int& counter = isInt ? intCount : realCount;
            int& persistent = isInt ? state().persistentIntCount : state().persistentRealCount;
            if (!minimize) {
                appendText(text, {"    ", id, ", \n"});
                record(id, counter++);
            } else if (module().isPersistentVariable(item.first)) {
                if (!evalOpt) {
                    appendText(text, {"    ", id, ", \n"});
                    record(id, persistent);
                }
                ++persistent;
            }
            break;
        }
        case SymbolString:
            appendText(string, {"    ", id, ", \n"});
            record(id, stringCount++);
            break;
        case SymbolReg:
            if (symbol.childRef()) reg += "    " + module().enumEntry(id, regCount++) + ", \n";
            break;
        case SymbolGenvar:
            appendText(genvar, {"    ", id, ", \n"});
            break;
        case SymbolRealArray:
            appendText(realArray, {"    ", id, ", \n"});
            record(id, realArrayCount++);
            break;
        case SymbolIntegerArray:
            appendText(intArray, {"    ", id, ", \n"});
            record(id, intArrayCount++);
            break;
        default:
            break;
        }
    }
    if (!evalOpt) {
        out += real + "    _CNT_rv_" + mod + "\n};\n\n";
        out += integer + "    _CNT_iv_" + mod + "\n};\n\n";
    }
    out += genvar + "    _CNT_gv_" + mod + "\n};\n\n";
    out += string + "    _CNT_sv_" + mod + "\n};\n\n";
    out += reg + "    _CNT_reg_" + mod + "\n};\n\n";
    out += realArray + "    _CNT_arv_" + mod + "\n};\n\n";
    out += intArray + "    _CNT_aiv_" + mod + "\n};\n\n";
}

void ModuleCodeGen::genDigVarEnum(std::string& out)
{
    const std::string& mod = module().cName();
    out += "enum _DigVar_" + mod + "_E {\n";
    for (const auto& item : module().symbols())
        if (!item.second->digId().empty())
            out += "    " + item.second->digId() + ", /* " + item.second->name() + " */\n";
    out += "    _CNT_dig_" + mod + "\n};\n\n";
}

void ModuleCodeGen::genPortEnum(std::string& out)
{
    const std::string& mod = module().cName();
    out += "\nenum _Port_" + mod + "_E {\n";
    int position = 0;
    for (const char* portName : module().headerPortNames()) {
        int p = position++;
        Symbol* symbol = module().findSymbol(portName ? portName : "");
        if (!symbol || symbol->name().empty()) continue;
        if (symbol->kind() == SymbolVectorPort || symbol->kind() == SymbolRegVectorPort) continue;
        out += module().enumEntry(symbol->cIdentifier(), p) + ", /* " + symbol->name() + " */\n";
    }
    out += "_CNT_port_" + mod + "\n};\n\n";
}

void ModuleCodeGen::genLocalStateVarEnum(std::string& out)
{
    out += "\nenum _LocalStateVar_" + module().cName() + "_E {\n";
    out += "\n    /* Internal nodes */\n";
    int n = 0;
    for (const auto& item : module().symbols()) {
        if (item.second->kind() != SymbolInternalNode || module().isGroundNode(item.first.c_str()))
            continue;
        out += "    " + module().enumEntry(item.second->cIdentifier(), n++) + ", /* " + item.first +
            " */\n";
        ++state().localStateVarCount;
    }
    out += "\n    /* Branches */\n";
    for (const Branch* branch : module().branchesInNameOrder()) {
        const char* comment = nullptr;
        switch (branch->branchType()) {
        case 1:
            comment = ",  /* CurrentBranch for ";
            break;
        case 2:
            comment = ",  /* VoltageBranch for ";
            break;
        case 3:
            comment = ",  /* SwitchBranch for ";
            break;
        default:
            continue;
        }
        Symbol* symbol = module().findSymbol(branch->name());
        std::string id = symbol ? symbol->cIdentifier() : branch->name();
        out += "    " + id + comment + branch->name() + " */\n";
        ++state().localStateVarCount;
        module().enumEntry(id, n++);
    }
    out += "_CNT_locsv_" + module().cName() + "\n};\n\n";
}

void ModuleCodeGen::genVectorEnum(std::string& out)
{
    out += "\nenum _Vector_" + module().cName() + "_E {\n";
    state().vectorCount = 0;
    struct Section {
        const char* comment;
        bool (*takes)(const Symbol&);
    };
    static const Section sections[] = {
        {"/* Port vectors */\n",
            [](const Symbol& s) {
                return s.kind() == SymbolVectorPort || s.kind() == SymbolRegVectorPort;
            }},
        {"/* Internal node vectors */\n",
            [](const Symbol& s) { return s.kind() == SymbolVectorNode; }},
        {"/* Branch vectors */\n", [](const Symbol& s) { return s.kind() == SymbolVectorBranch; }},
        {"/* Reg vectors */\n",
            [](const Symbol& s) {
                return (s.kind() == SymbolRegVector || s.kind() == SymbolRegArray ||
                           s.kind() == SymbolRegVector2) &&
                    s.childRef();
            }},
    };
    for (const Section& section : sections) {
        out += section.comment;
        for (const auto& item : module().symbols())
            if (section.takes(*item.second))
                out += "    " +
                    module().enumEntry(item.second->cIdentifier(), state().vectorCount++) +
                    ", /* " + item.first + " */\n";
    }
    out += "_CNT_vec_" + module().cName() + "\n};\n\n";
}

void ModuleCodeGen::genArgDataEnum(std::string& out)
{
    out += "\nenum _argData_" + module().cName() + "_E {\n";
    // A referenced ddt keeps its charge and the charge's partial derivatives in slots of the
    // argument data; the load function hands them to the operator state and scales by them.
    for (const auto& entry : module().analogOperators()) {
        const auto* ddt = dynamic_cast<const ddtCall*>(entry.second);
        if (ddt == nullptr || module().isBranchDdtOperator(entry.first)) continue;
        state().ddtScale = true;
        out += entry.first + "_Q,\n";
        for (const auto& derivative : ddt->operandDerivatives())
            out += "_dbtJ_" + entry.first + "_d_" + derivative.first + ",\n";
    }
    if (state().ddtScale) out += "_one_div_by_ddt_scale,\n";
    if (module().noiseTable().hasNoiseRecords()) module().noiseTable().emitEnumEntries(out);
    out += genArgDataCounterName() + "\n};\n\n";
}

std::vector<const Branch*> ModuleRep::branchesInNameOrder() const
{
    std::vector<const Branch*> branches;
    for (const auto& item : symbols_)
        if (item.second->kind() == SymbolBranch && item.second->target())
            branches.push_back(static_cast<const Branch*>(item.second->target()));
    return branches;
}

} // namespace VLX
