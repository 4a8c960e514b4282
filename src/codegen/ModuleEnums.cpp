// The enumerations of a module's header part: the enumerator index table, the five parameter
// enumerations, the variable, digital-variable, port, local-state, vector and argument-data
// enumerations. Each enumerator names one storage slot of the instance.
#include <utility>
#include <vector>

#include "codegen/CWriter.h"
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
    // The module's C name and `_E {` are appended to this, so a module `m` opens its first
    // enumeration with `enum _RealParam_m_E {`.
    const char* head;
    int kind;
    // Written last and without a value, so C gives it one more than the enumerator before it:
    // after indices 0 to 2 it is 3, and in an empty enumeration it is 0.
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
// Doubles as the "no such enumeration" answer of `slotOf`, being one past the last valid slot.
constexpr std::size_t kParamEnumCount = sizeof kParamEnums / sizeof kParamEnums[0];

} // namespace

// The working record of one run of the parameter enumeration writer.
class ParamEnumBuilder {
public:
    explicit ParamEnumBuilder(ModuleCodeGen& generator)
        : generator_(generator), module_(generator.module())
    {
        compact_ = module_.checkCompactModelEligibility();
        // The five texts are opened together because the walk over the symbols meets the parameter
        // kinds mixed; each text grows on its own until `finish` joins them.
        for (std::size_t i = 0; i < kParamEnumCount; ++i)
            texts_[i] = std::string(kParamEnums[i].head) + module_.cName() + "_E {\n";
    }

    // `$mfactor` is enumerator 0 of the real parameters.
    void addMfactor()
    {
        // Every module declares $mfactor when its items are replayed; a module put together
        // without the replay has no enumerator for it.
        Symbol* symbol = module_.findSymbol("$mfactor");
        // Slot 0's counter has not moved at this point, so without the symbol the first ordinary
        // real parameter takes index 0.
        if (!symbol) return;
        CWriter(texts_[0]).line({"    ", entry(0, symbol->cIdentifier()), ", /* $mfactor */ "});
    }

    // The instance parameters, then the model parameters, each in key order: one walk asks
    // each parameter which it is, and the model parameters wait until the walk has ended.
    void addParameters()
    {
        // Holds pointers to the keys and symbols of the module's table, which must therefore stay
        // unchanged until the second loop has ended.
        std::vector<std::pair<const std::string*, const Symbol*>> modelParameters;
        for (const auto& item : module_.symbols()) {
            const std::string& key = item.first;
            const Symbol& symbol = *item.second;
            // `addMfactor` deals with this one; taking it here as well would give it a second
            // enumerator and overwrite its recorded index.
            if (key == "$mfactor") continue;
            std::size_t slot = slotOf(symbol.kind());
            // Symbols that are not parameters of one of the five kinds have no place in these
            // enumerations.
            if (slot == kParamEnumCount) continue;
            if (compact_ && isHierarchicalSystemParam(symbol.name())) continue;
            if (module_.isInstanceParameter(symbol.name()))
                addParameter(slot, key, symbol, true);
            else
                modelParameters.emplace_back(&key, &symbol);
        }
        // Numbering carries on from the instance parameters of the same kind. With `$mfactor` at
        // 0, real instance parameters `a` and `c` and a real model parameter `b`, the result is
        // a=1, c=2, b=3.
        for (const auto& [key, symbol] : modelParameters)
            addParameter(slotOf(symbol->kind()), *key, *symbol, false);
    }

    // Appends the five enumerations to `text` in table order; to be called once the parameters are
    // in, since it closes the blocks.
    void finish(std::string& text)
    {
        CWriter out(text);
        for (std::size_t i = 0; i < kParamEnumCount; ++i)
            out.put({texts_[i]})
                .line({kParamEnums[i].counter, module_.cName()})
                .line({"};"})
                .blankLine();
    }

private:
    // Linear search by symbol kind; callers must compare the result with `kParamEnumCount` before
    // using it as an index, as `addParameters` does in its walk.
    static std::size_t slotOf(int kind)
    {
        for (std::size_t i = 0; i < kParamEnumCount; ++i)
            if (kParamEnums[i].kind == kind) return i;
        return kParamEnumCount;
    }
    void addParameter(std::size_t slot, const std::string& key, const Symbol& symbol, bool instance)
    {
        // The entry is made first because this call takes the next index of the slot and records
        // it for later lookups.
        const std::string enumerator = entry(slot, symbol.cIdentifier());
        CWriter(texts_[slot])
            .line({"    ", enumerator, instance ? ", /* instance_param " : ", /* ", key, " */"});
    }
    // Advances only the counter of the given slot, so each of the five enumerations numbers from 0
    // independently of the others.
    std::string entry(std::size_t slot, const std::string& identifier)
    {
        return generator_.enumEntry(identifier, static_cast<int>(counters_[slot]++));
    }

    ModuleCodeGen& generator_;
    ModuleRep& module_;
    bool compact_ = false;
    // Texts and counters are parallel to `kParamEnums`: slot i of each belongs to row i of the
    // table.
    std::string texts_[kParamEnumCount];
    unsigned long long counters_[kParamEnumCount] = {};
};

// Records the index under the bare name before the name is extended into the returned text:
// `enumEntry("x", 3)` files x under 3 and returns `x=3`. A name given twice keeps the later index.
std::string ModuleCodeGen::enumEntry(std::string name, int value)
{
    state().written.enumIndices[name] = value;
    name += '=';
    name += std::to_string(value);
    return name;
}

// Reads the table that `enumEntry` and the variable writer fill, so a name can be looked up only
// after its enumeration has been written.
int ModuleCodeGen::enumIndex(const std::string& name) const
{
    return state().written.enumIndex(name);
}

void ModuleCodeGen::genParamEnums(std::string& out)
{
    // The order of the calls matters: `$mfactor` must take index 0 before the other real
    // parameters are numbered, and `finish` closes the texts.
    ParamEnumBuilder builder(*this);
    builder.addMfactor();
    builder.addParameters();
    builder.finish(out);
}

// Collects the seven enumerations side by side in one walk over the symbols, then writes them in a
// fixed order. Apart from the regs, the enumerators carry no explicit value: C numbers them from 0
// by position, and the recorded index must advance in step with the lines.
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
    // Restarted here because the walk below only ever increments them; a second run would
    // otherwise add to the first.
    state().persistentRealCount = 0;
    state().persistentIntCount = 0;
    // The enumerators whose line is written apart only have their index recorded.
    auto record = [this](const std::string& identifier, int index) {
        state().written.enumIndices[identifier] = index;
    };
    for (const auto& item : module().symbols()) {
        const Symbol& symbol = *item.second;
        int kind = symbol.kind();
        const std::string& id = symbol.cIdentifier();
        // Symbols in assign state 2 get no enumerator, except regs, which are chosen by their
        // child reference below.
        if (symbol.assignState() == 2 && kind != SymbolReg) continue;
        switch (kind) {
        case SymbolReal:
        case SymbolInteger: {
            bool isInt = kind == SymbolInteger;
            std::string& text = isInt ? integer : real;
            int& counter = isInt ? intCount : realCount;
            int& persistent = isInt ? state().persistentIntCount : state().persistentRealCount;
            // Without memory minimisation every real or integer that reaches this point gets a
            // slot. With it only the persistent ones do, and the others have neither an enumerator
            // nor an index.
            if (!minimize) {
                appendText(text, {"    ", id, ", \n"});
                record(id, counter++);
            } else if (module().isPersistentVariable(item.first)) {
                // Under the evaluation optimisation persistent variables are counted but get no
                // enumerator or index here; the count still goes into the emission state.
                if (!evalOpt) {
                    appendText(text, {"    ", id, ", \n"});
                    record(id, persistent);
                }
                // Incremented after the index is recorded, so the first persistent variable has
                // index 0 and the final value is their number.
                ++persistent;
            }
            break;
        }
        case SymbolString:
            appendText(string, {"    ", id, ", \n"});
            record(id, stringCount++);
            break;
        case SymbolReg:
            // The counter moves only for regs with a child reference, so skipped regs leave no
            // gaps.
            if (symbol.childRef()) CWriter(reg).line({"    ", enumEntry(id, regCount++), ", "});
            break;
        case SymbolGenvar:
            // Genvars get an enumerator by position only; no index is recorded for them.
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
    CWriter writer(out);
    // Each enumeration: its head and enumerators, then its counter and the end of the block.
    auto finish = [&writer, &mod](const std::string& enumeration, const char* counter) {
        writer.put({enumeration}).line({"    ", counter, mod}).line({"};"}).blankLine();
    };
    // The real and integer texts are dropped under the evaluation optimisation, while the indices
    // recorded for them above remain in the state.
    if (!evalOpt) {
        finish(real, "_CNT_rv_");
        finish(integer, "_CNT_iv_");
    }
    finish(genvar, "_CNT_gv_");
    finish(string, "_CNT_sv_");
    finish(reg, "_CNT_reg_");
    finish(realArray, "_CNT_arv_");
    finish(intArray, "_CNT_aiv_");
}

// Takes the symbols that have a digital identifier, whatever their kind. C numbers them by
// position and no index is recorded.
void ModuleCodeGen::genDigVarEnum(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.line({"enum _DigVar_", mod, "_E {"});
    for (const auto& item : module().symbols())
        if (!item.second->digId().empty())
            out.line({"    ", item.second->digId(), ", /* ", item.second->name(), " */"});
    out.line({"    _CNT_dig_", mod}).line({"};"}).blankLine();
}

void ModuleCodeGen::genPortEnum(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().line({"enum _Port_", mod, "_E {"});
    int position = 0;
    for (const char* portName : module().headerPortNames()) {
        // The position advances before the port can be skipped, so an index is the port's place in
        // the header: for ports `a`, a vector port and `c`, the result is a=0 and c=2.
        int p = position++;
        Symbol* symbol = module().findSymbol(portName ? portName : "");
        if (!symbol || symbol->name().empty()) continue;
        // Vector ports are numbered by `genVectorEnum` instead.
        if (symbol->kind() == SymbolVectorPort || symbol->kind() == SymbolRegVectorPort) continue;
        out.line({enumEntry(symbol->cIdentifier(), p), ", /* ", symbol->name(), " */"});
    }
    out.line({"_CNT_port_", mod}).line({"};"}).blankLine();
}

void ModuleCodeGen::genLocalStateVarEnum(std::string& text)
{
    CWriter out(text);
    out.blankLine().line({"enum _LocalStateVar_", module().cName(), "_E {"});
    out.blankLine().line({"    /* Internal nodes */"});
    // Runs on from the internal nodes into the branches, so both share one index range.
    int n = 0;
    for (const auto& item : module().symbols()) {
        if (item.second->kind() != SymbolInternalNode || module().isGroundNode(item.first.c_str()))
            continue;
        out.line({"    ", enumEntry(item.second->cIdentifier(), n++), ", /* ", item.first, " */"});
        ++state().written.localStateVarCount;
    }
    out.blankLine().line({"    /* Branches */"});
    // Branches of other types than the three below are passed over without using up an index.
    for (const Branch* branch : branchesInNameOrder()) {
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
        out.line({"    ", id, comment, branch->name(), " */"});
        ++state().written.localStateVarCount;
        // Called only to record the index; the returned text is not needed because the line above
        // leaves the value to C. Both agree as `n` follows the last enumerator: after two internal
        // nodes, 0 and 1, the first branch is 2.
        enumEntry(id, n++);
    }
    out.line({"_CNT_locsv_", module().cName()}).line({"};"}).blankLine();
}

void ModuleCodeGen::genVectorEnum(std::string& text)
{
    CWriter out(text);
    out.blankLine().line({"enum _Vector_", module().cName(), "_E {"});
    // Reset once, before the sections, since the numbering runs through all four: two port vectors
    // take 0 and 1 and the first internal node vector takes 2.
    state().written.vectorCount = 0;
    struct Section {
        const char* comment;
        bool (*takes)(const Symbol&);
    };
    static const Section sections[] = {
        {"/* Port vectors */",
            [](const Symbol& s) {
                return s.kind() == SymbolVectorPort || s.kind() == SymbolRegVectorPort;
            }},
        {"/* Internal node vectors */",
            [](const Symbol& s) { return s.kind() == SymbolVectorNode; }},
        {"/* Branch vectors */", [](const Symbol& s) { return s.kind() == SymbolVectorBranch; }},
        {"/* Reg vectors */",
            [](const Symbol& s) {
                return (s.kind() == SymbolRegVector || s.kind() == SymbolRegArray ||
                           s.kind() == SymbolRegVector2) &&
                    s.childRef();
            }},
    };
    // One walk over the symbols per section keeps the vectors of a group together under their
    // heading with consecutive indices.
    for (const Section& section : sections) {
        out.line({section.comment});
        for (const auto& item : module().symbols())
            if (section.takes(*item.second))
                out.line(
                    {"    ", enumEntry(item.second->cIdentifier(), state().written.vectorCount++),
                        ", /* ", item.first, " */"});
    }
    out.line({"_CNT_vec_", module().cName()}).line({"};"}).blankLine();
}

void ModuleCodeGen::genArgDataEnum(std::string& text)
{
    CWriter out(text);
    out.blankLine().line({"enum _argData_", module().cName(), "_E {"});
    // A referenced ddt keeps its charge and the charge's partial derivatives in slots of the
    // argument data; the load function hands them to the operator state and scales by them.
    for (const auto& entry : module().analogOperators()) {
        const auto* ddt = dynamic_cast<const ddtCall*>(entry.second);
        // Ddt operators that belong to a branch get no slots here, and neither do analog operators
        // of other types.
        if (ddt == nullptr || module().isBranchDdtOperator(entry.first)) continue;
        state().ddtScale = true;
        out.line({entry.first, "_Q,"});
        // For an operator `x` with derivatives by `a` and `b` the slots are `x_Q`, `_dbtJ_x_d_a`
        // and `_dbtJ_x_d_b`, numbered by C in this order.
        for (const auto& derivative : ddt->operandDerivatives())
            out.line({"_dbtJ_", entry.first, "_d_", derivative.first, ","});
    }
    // One scale slot serves all the operators, so it is written once, after their slots.
    if (state().ddtScale) out.line({"_one_div_by_ddt_scale,"});
    if (noiseTable().hasNoiseRecords()) noiseTable().emitEnumEntries(text);
    out.line({genArgDataCounterName()}).line({"};"}).blankLine();
}

// The order comes from the walk over the symbol table. Branch symbols without a target are left
// out, so callers may use the pointers without a null check; the branches themselves are not
// copied.
std::vector<const Branch*> ModuleCodeGen::branchesInNameOrder() const
{
    std::vector<const Branch*> branches;
    for (const auto& item : module().symbols())
        if (item.second->kind() == SymbolBranch && item.second->target())
            branches.push_back(static_cast<const Branch*>(item.second->target()));
    return branches;
}

} // namespace VLX
