// The host simulator around one device instance.
#include "DeviceHost.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

namespace hosttest {

namespace {

DeviceHost* hostOf(VLX_DeviceInst* pInst)
{
    return pInst ? static_cast<DeviceHost*>(pInst->pContext) : nullptr;
}

DeviceHost* hostOf(VLX_ContribLoader* ldr)
{
    return ldr ? static_cast<DeviceHost*>(ldr->pData) : nullptr;
}

// ---- Simulator interface ----

double temperature(VLX_DeviceInst*, VLX_SimInterface* sim, void*)
{
    return sim->temperature;
}

void* rhsPair(VLX_StateVar* a, VLX_StateVar* b, int, VLX_DeviceInst* pInst, void*)
{
    return hostOf(pInst)->newSlot(a, b, nullptr, nullptr, false, DC_ENTRY);
}

void* quartet(VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, int entryKind,
    int, VLX_DeviceInst* pInst, void*)
{
    return hostOf(pInst)->newSlot(a, b, c, d, true, entryKind);
}

unsigned long int queryMask(VLX_SimInterface*, int, ...)
{
    return 0ul;
}

int g_topologyReports = 0;

void reportTopology(VLX_StateVar*, VLX_StateVar*, int, const char*, VLX_DeviceInst*, void*)
{
    ++g_topologyReports;
}

void reportDerivForCross(VLX_SimEvent*, size_t, ...)
{
}

int systemRequest(const char*, int, VLX_DeviceInst*, VLX_ContribLoader*, VLX_SimInterface*)
{
    return 0;
}

double simProbe(int, const char*, const char*, int hasDefault, double value, VLX_ContribLoader*,
    VLX_DeviceInst*)
{
    return hasDefault ? value : 0.0;
}

// ---- Loader ----

void loadPairs(int count, void** pairs, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addPairs(count, pairs, values, false);
}

void loadPairsQ(int count, void** pairs, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addPairs(count, pairs, values, true);
}

void loadQuartets(
    int count, void** quartets, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addQuartets(count, quartets, values, false);
}

void loadQuartetsQ(
    int count, void** quartets, double* values, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    hostOf(ldr)->addQuartets(count, quartets, values, true);
}

int answerYes(VLX_ContribLoader*, VLX_DeviceInst*)
{
    return 1;
}

int answerNo(VLX_ContribLoader*, VLX_DeviceInst*)
{
    return 0;
}

void boundStep(double, int, VLX_ContribLoader*, VLX_DeviceInst*)
{
}

void discontinuity(int, VLX_ContribLoader*, VLX_DeviceInst*, int, VLX_StateVar*)
{
}

unsigned long int analysisMask(VLX_ContribLoader*, VLX_DeviceInst*)
{
    return 0ul;
}

double loaderTime(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    return ldr->time;
}

double loaderFreq(VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    return ldr->freq;
}

} // namespace

DeviceHost::DeviceHost(const ModelLibrary& library, const std::map<std::string, double>& parameters)
    : library_(library), parameters_(parameters)
{
    sim_.pGetTemperature = temperature;
    sim_.pGetRhsPair = rhsPair;
    sim_.pGetRhsPairQ = rhsPair;
    sim_.pGetDerivQuartet = quartet;
    sim_.pFormAnalysisQueryMask = queryMask;
    sim_.pReportTopology = reportTopology;
    sim_.pReportDerivForCross = reportDerivForCross;
    sim_.pSystemRequest = systemRequest;
    sim_.pSimProbe = simProbe;
    sim_.temperature = 300.15;

    ldr_.pLoadRhsPair = loadPairs;
    ldr_.pLoadRhsPairQ = loadPairsQ;
    ldr_.pLoadDerivQuartet = loadQuartets;
    ldr_.pLoadDerivQuartetQ = loadQuartetsQ;
    ldr_.pEvalOutVarBlock = answerYes;
    ldr_.pDoNoise = answerNo;
    ldr_.pDoStrobe = answerNo;
    ldr_.pDoDisplay = answerNo;
    ldr_.pDoBoundStep = boundStep;
    ldr_.pReportDiscontinuity = discontinuity;
    ldr_.pGetAnalysisQueryMask = analysisMask;
    ldr_.pGetTime = loaderTime;
    ldr_.pGetFreq = loaderFreq;
    ldr_.pData = this;
}

DeviceHost::~DeviceHost()
{
    if (setUp_ && md_.pDestroyDevice) md_.pDestroyDevice(&inst_);
}

bool DeviceHost::setUp()
{
    if (!library_.ok()) {
        fail(library_.error());
        return false;
    }
    library_.registerEntry()(&md_);
    if (!md_.pFinalizeTopology || !md_.pCreateSystemStateVars || !md_.pCreateBranches ||
        !md_.pReportTopology || !md_.pSetStamp || !md_.pGenLoad || !md_.pGenLoadRHS) {
        fail("the registration leaves a member of the module descriptor unset");
        return false;
    }

    // Parameters: by name from the table, else the folded default.
    std::map<std::string, bool> used;
    auto value = [&](const std::string& key, ParameterDefault::Kind kind) -> ParameterDefault {
        ParameterDefault result;
        result.kind = kind;
        auto given = parameters_.find(key);
        if (given != parameters_.end()) {
            used[key] = true;
            result.value = given->second;
            result.folded = true;
            return result;
        }
        auto found = library_.defaults().find(key);
        if (found == library_.defaults().end())
            fail("parameter " + key + " has no declared default");
        else if (!found->second.folded)
            fail("the default of parameter " + key + " does not fold to a constant");
        else
            result = found->second;
        return result;
    };
    for (const EnumEntry& entry : library_.enumeration("_RealParam_")) {
        if (entry.value >= static_cast<int>(rp_.size())) rp_.resize(entry.value + 1);
        rp_[entry.value] = value(entry.key, ParameterDefault::Real).value;
    }
    for (const EnumEntry& entry : library_.enumeration("_IntParam_")) {
        if (entry.value >= static_cast<int>(ip_.size())) ip_.resize(entry.value + 1);
        ip_[entry.value] = static_cast<int>(value(entry.key, ParameterDefault::Integer).value);
    }
    for (const EnumEntry& entry : library_.enumeration("_StringParam_")) {
        if (entry.value >= static_cast<int>(spText_.size())) spText_.resize(entry.value + 1);
        spText_[entry.value] = value(entry.key, ParameterDefault::String).text;
    }
    if (!library_.enumeration("_RealArrayParam_").empty() ||
        !library_.enumeration("_IntArrayParam_").empty())
        fail("the host does not set array parameters");
    for (const auto& given : parameters_)
        if (!used.count(given.first)) fail("the module has no parameter " + given.first);
    if (!errors_.empty()) return false;
    rp_.push_back(0.0); // never empty, so the arrays are never null
    ip_.push_back(0);
    for (std::string& text : spText_) sp_.push_back(&text[0]);
    sp_.push_back(nullptr);
    // No parameter reads as given ($param_given is false for all, the table's included).
    given_.assign(1024, 0);

    // Ports and internal nodes.
    for (const EnumEntry& entry : library_.enumeration("_Port_")) {
        if (entry.value >= static_cast<int>(ports_.size())) ports_.resize(entry.value + 1);
        nodeNames_.push_back(entry.key);
        nodes_.push_back(VLX_StateVar {nullptr, static_cast<int>(nodes_.size()), 0.0, nullptr, 1});
        ports_[entry.value] = &nodes_.back();
    }
    std::vector<EnumEntry> locals = library_.enumeration("_LocalStateVar_");
    for (const EnumEntry& entry : locals)
        if (entry.value >= static_cast<int>(stateVars_.size())) stateVars_.resize(entry.value + 1);
    for (const EnumEntry& entry : library_.enumeration("_LocalStateVar_", "Internal nodes")) {
        nodeNames_.push_back(entry.key);
        nodes_.push_back(VLX_StateVar {nullptr, static_cast<int>(nodes_.size()), 0.0, nullptr, 1});
        stateVars_[entry.value] = &nodes_.back();
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i].name = nodeNames_[i].c_str();
    vectors_.resize(library_.enumeration("_Vector_").size() + 1);
    // The simulator keeps one noise generator per noise source of the module: as many as the
    // highest slot the C text addresses.
    const std::string slot = "pInst->pNoiseSrcs[";
    std::size_t noiseCount = 0;
    for (std::size_t at = library_.cText().find(slot); at != std::string::npos;
         at = library_.cText().find(slot, at + 1)) {
        std::size_t index = std::strtoul(library_.cText().c_str() + at + slot.size(), nullptr, 10);
        noiseCount = std::max(noiseCount, index + 1);
    }
    noiseSrcs_.resize(noiseCount + 1);
    ports_.push_back(nullptr);
    stateVars_.push_back(nullptr);

    model_.m_params.RP = rp_.data();
    model_.m_params.IP = ip_.data();
    model_.m_params.SP = sp_.data();
    inst_.pSimInterface = &sim_;
    inst_.pModuleDescriptor = &md_;
    inst_.pContext = this;
    inst_.m_params = model_.m_params;
    inst_.m_model = &model_;
    inst_.givenFlag = given_.data();
    inst_.pPorts = ports_.data();
    inst_.pStateVars = stateVars_.data();
    inst_.pVectors = vectors_.data();
    inst_.pNoiseSrcs = noiseSrcs_.data();
    inst_.pTerminateRequest = &terminate_;
    inst_.pTimeStepRequests = &timeControl_;
    inst_.name = "x1";

    g_topologyReports = 0;
    if (!md_.pFinalizeTopology(&inst_, this)) {
        fail("the topology finalisation answers 0");
        return false;
    }
    setUp_ = true;
    md_.pCreateSystemStateVars(&inst_, this);
    md_.pCreateBranches(&inst_, this);
    md_.pReportTopology(&inst_, this);
    topologyReports_ = g_topologyReports;
    md_.pSetStamp(&inst_, this);

    for (VLX_StateVar& node : nodes_) indexOf(&node);
    for (const Slot& slot : slots_)
        for (VLX_StateVar* sv : slot.sv)
            if (sv) indexOf(sv);
    return errors_.empty();
}

VLX_ParamValue DeviceHost::callExported(
    const std::string& name, std::vector<VLX_ParamValue> arguments)
{
    VLX_ParamValue result {};
    result.paramType = VLX_REAL_PARAM;
    if (!setUp_) {
        fail("an exported function is called before the set-up");
        return result;
    }
    for (std::size_t i = 0; i < md_.numOfExportFuncs; ++i) {
        const VLX_ExportFunc& function = md_.exportFuncArray[i];
        if (!function.name || name != function.name) continue;
        if (!function.pFunc || function.numOfArgs != static_cast<int>(arguments.size())) {
            fail("the exported function " + name + " is not callable with " +
                std::to_string(arguments.size()) + " arguments");
            return result;
        }
        return function.pFunc(arguments.data(), nullptr, nullptr, &model_.m_params);
    }
    fail("the module exports no function " + name);
    return result;
}

int DeviceHost::indexOf(VLX_StateVar* sv)
{
    auto found = unknownIndex_.find(sv);
    if (found != unknownIndex_.end()) return found->second;
    int index = static_cast<int>(unknowns_.size());
    unknowns_.push_back(sv);
    unknownIndex_[sv] = index;
    return index;
}

bool DeviceHost::inStamp(const Slot& slot)
{
    // Every state variable of a slot handed out by the stamp is an unknown.
    if (slot.serial < static_cast<int>(current_->slotValues.size())) return true;
    fail("a load uses a slot handed out after the stamp");
    return false;
}

std::size_t DeviceHost::known(VLX_StateVar* sv) const
{
    return unknownIndex_.at(sv);
}

std::string DeviceHost::unknownName(std::size_t index) const
{
    const VLX_StateVar* sv = unknowns_.at(index);
    return sv->name ? sv->name : "#" + std::to_string(index);
}

int DeviceHost::nodeIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < nodeNames_.size(); ++i)
        if (nodeNames_[i] == name) return static_cast<int>(i);
    return -1;
}

std::vector<double> DeviceHost::values() const
{
    std::vector<double> result;
    for (const VLX_StateVar* sv : unknowns_) result.push_back(sv->value);
    return result;
}

void DeviceHost::setValues(const std::vector<double>& values)
{
    for (std::size_t i = 0; i < unknowns_.size() && i < values.size(); ++i)
        unknowns_[i]->value = values[i];
}

void DeviceHost::setNodes(const std::map<std::string, double>& potentials)
{
    for (const auto& entry : potentials) {
        int index = nodeIndex(entry.first);
        if (index < 0)
            fail("the module has no node " + entry.first);
        else
            nodes_[index].value = entry.second;
    }
}

void* DeviceHost::newSlot(
    VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, bool quartet, int entryKind)
{
    slots_.push_back(Slot {{a, b, c, d}, quartet, entryKind, static_cast<int>(slots_.size())});
    return &slots_.back();
}

void DeviceHost::addPairs(int count, void** pairs, const double* values, bool reactive)
{
    if (!current_) {
        fail("a right-hand side is loaded outside a load");
        return;
    }
    std::vector<double>& rhs = reactive ? current_->rhsQ : current_->rhs;
    for (int i = 0; i < count; ++i) {
        auto* slot = static_cast<Slot*>(pairs[i]);
        if (!slot) {
            if (values[i] != 0.0)
                fail("a value is loaded into a right-hand-side slot never handed out");
            continue;
        }
        if (slot->quartet) {
            fail("a Jacobian slot is loaded as a right-hand side");
            continue;
        }
        if (!inStamp(*slot)) continue;
        current_->slotValues[slot->serial] += values[i];
        if (slot->sv[0]) rhs[known(slot->sv[0])] += values[i];
        if (slot->sv[1]) rhs[known(slot->sv[1])] -= values[i];
    }
}

void DeviceHost::addQuartets(int count, void** quartets, const double* values, bool reactive)
{
    if (!current_) {
        fail("a Jacobian is loaded outside a load");
        return;
    }
    auto& jacobian = reactive ? current_->jacobianQ : current_->jacobian;
    for (int i = 0; i < count; ++i) {
        auto* slot = static_cast<Slot*>(quartets[i]);
        if (!slot) {
            if (values[i] != 0.0) fail("a value is loaded into a Jacobian slot never handed out");
            continue;
        }
        if (!slot->quartet) {
            fail("a right-hand-side slot is loaded as a Jacobian entry");
            continue;
        }
        if (!inStamp(*slot)) continue;
        if ((slot->entryKind == DDT_ENTRY) != reactive)
            fail(std::string("a ") + (reactive ? "resistive" : "reactive") +
                " Jacobian slot is loaded through the " + (reactive ? "reactive" : "resistive") +
                " load member");
        const double v = dropJacobians_ ? 0.0 : values[i];
        current_->slotValues[slot->serial] += v;
        for (int e = 0; e < 2; ++e)
            for (int u = 0; u < 2; ++u) {
                VLX_StateVar* row = slot->sv[e];
                VLX_StateVar* column = slot->sv[2 + u];
                if (row && column) jacobian[known(row)][known(column)] += e == u ? v : -v;
            }
    }
}

LoadResult DeviceHost::run(bool rhsOnly)
{
    const std::size_t n = unknowns_.size();
    LoadResult result;
    result.rhs.assign(n, 0.0);
    result.rhsQ.assign(n, 0.0);
    result.jacobian.assign(n, std::vector<double>(n, 0.0));
    result.jacobianQ.assign(n, std::vector<double>(n, 0.0));
    result.slotValues.assign(slots_.size(), 0.0);
    current_ = &result;
    ldr_.rhsOnly = rhsOnly ? 1 : 0;
    if (rhsOnly)
        md_.pGenLoadRHS(&inst_, &ldr_);
    else
        md_.pGenLoad(&inst_, &ldr_);
    current_ = nullptr;
    return result;
}

LoadResult DeviceHost::load()
{
    return run(false);
}

LoadResult DeviceHost::loadRhs()
{
    return run(true);
}

} // namespace hosttest
