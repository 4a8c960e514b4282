// A small simulator around one instance of a built device model: it supplies the simulator
// interface (load slots, temperature, topology report) and a loader whose load members add into
// the host's own right-hand sides and Jacobians, resistive and reactive, sets the instance up
// (finalisation, system state variables, branches, topology report, stamp) and loads it at the
// bias points the tests give. The unknowns are every state variable the stamp names, ports and
// internal nodes first; each element of a port or node vector is a node of its own, "x[i]". In a
// noise analysis the loader takes the model's noise additions, in an analysis an AC stimulus
// names its stimuli, and each load records them beside its right-hand sides.
#pragma once

#include <complex>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelLibrary.h"

namespace hosttest {

// One noise addition of a load: the source (its name as the model gives it, its kind and flag as
// VLX_NoiseKindE and the table's logarithmic flag), its power density at the frequency of the
// load, the coefficient the model passes and the complex factor by which the source's amplitude
// enters the right-hand side of the slot, whose two state variables are the unknowns `plus` and
// `minus` (-1: ground); `throughOperator` where it entered an analog operator's argument.
struct NoiseEntry {
    std::string name;
    int kind = 0, flag = 0;
    double frequency = 0.0, power = 0.0, coefficient = 0.0;
    std::complex<double> factor;
    int slot = -1, plus = -1, minus = -1;
    bool throughOperator = false;
};

// One contribution of an AC stimulus in a load of an analysis it names: its analyses, its
// magnitude and phase and the third and fourth arguments as set, the factor the contribution
// passes and the complex value factor * magnitude * e^(j phase) entering the right-hand side of
// the branch between the unknowns `plus` and `minus` (-1: ground).
struct AcEntry {
    std::vector<std::string> analyses;
    int index = -1;
    double magnitude = 0.0, phase = 0.0, third = 0.0, fourth = 0.0, factor = 0.0;
    std::complex<double> value;
    int plus = -1, minus = -1;
};

// What one load puts into the host: the right-hand sides by unknown, the Jacobians by row and
// column, the values each load slot received, in the order the stamp handed them out, the time
// steps the load asked to bound, in order, and the noise additions and AC stimuli it loaded.
struct LoadResult {
    std::vector<double> rhs, rhsQ;
    std::vector<std::vector<double>> jacobian, jacobianQ;
    std::vector<double> slotValues;
    std::vector<double> boundSteps;
    std::vector<NoiseEntry> noise;
    std::vector<AcEntry> ac;

    // By unknown, the amplitude (square root of the density times the factor) the named noise
    // source puts into the right-hand sides, summed over its additions.
    std::vector<std::complex<double>> noiseAmplitudes(const std::string& source) const;
    // By unknown, the AC stimuli's values summed into the right-hand sides.
    std::vector<std::complex<double>> acValues() const;
};

class DeviceHost {
public:
    // Parameters of the table are set by name, on the model or on the instance as each is
    // declared; every other one takes its folded default.
    DeviceHost(const ModelLibrary& library, const std::map<std::string, double>& parameters);
    // The model card's table (any parameter: an instance parameter given there is the default of
    // the instance) and the instance's table (instance parameters only).
    DeviceHost(const ModelLibrary& library, const std::map<std::string, double>& modelParameters,
        const std::map<std::string, double>& instanceParameters);
    // The values of a real or integer array parameter, set before setUp, as a card sets them
    // (for the model and as the default of the instance); they must fill its declared range.
    void setArrayParameter(const std::string& name, const std::vector<double>& values);
    ~DeviceHost();
    DeviceHost(const DeviceHost&) = delete;
    DeviceHost& operator=(const DeviceHost&) = delete;

    // Registers the module, creates the instance and sets it up; false with `errors()` when a
    // step fails.
    bool setUp();
    const std::vector<std::string>& errors() const { return errors_; }
    // What the host warns of and goes on: a parameter whose own default lies outside its
    // declared range keeps that default.
    const std::vector<std::string>& warnings() const { return warnings_; }

    std::size_t unknownCount() const { return unknowns_.size(); }
    // What a load slot holds, by the state variables of its row and column ("row" for a
    // right-hand side, "row, column" for a Jacobian entry, a pair "a-b" where it has two).
    std::string slotName(std::size_t serial) const;
    // Whether the row (the equation) of a load slot is an analog operator's own equation: its
    // unknown is a branch state variable between no nodes.
    bool slotRowIsOperator(std::size_t serial) const;
    std::string unknownName(std::size_t index) const;
    // The index of the port or internal node of that name, -1 when there is none.
    int nodeIndex(const std::string& name) const;
    std::vector<double> values() const;
    void setValues(const std::vector<double>& values);
    // Sets the named nodes; the others keep their values.
    void setNodes(const std::map<std::string, double>& potentials);

    LoadResult load();
    LoadResult loadRhs();
    // A load as a simulator's inner loop does it: each value is added into its load slot only
    // (the result's slotValues, kept between calls and cleared, not reallocated), no right-hand
    // side or Jacobian is assembled and nothing is checked: the load benchmark's loop.
    const LoadResult& loadInPlace(bool rhsOnly);
    // acceptPoint accepts the point of the last load, as a simulator does once it has converged
    // there; resetMemoryStates starts the analysis over, the memory states back at their initial
    // values, as a simulator does before a new analysis.
    void acceptPoint();
    void resetMemoryStates();
    // The running analysis as the loader shows it to the model: VLX_AnalysisE, VLX_StepE and
    // the time of the point. A new host stands at a DC operating point (VLX_ANALYSIS_DC,
    // VLX_STEP_ONLY) at time 0. The analysis() queries answer through the runtime's own mask
    // functions, from these members.
    void setAnalysis(int analysis, int step, double time);
    // The frequency of a noise or AC analysis point (Hz). A load in a noise analysis adds the
    // model's noise (the loader's pDoNoise answers 1 only there); a load in an analysis an AC
    // stimulus names loads the stimulus.
    void setFrequency(double frequency);
    // Whether the loader's pDoStrobe answers 1: a simulator lets the strobes and file tasks run in
    // the one evaluation of an accepted point, before it accepts it.
    void strobePoint(bool strobe) { strobe_ = strobe; }
    bool strobing() const { return strobe_ || print_; }
    // The module's output variables by name, read after the last load as a simulator reads
    // them (integers as reals).
    std::map<std::string, double> outputVariables();
    // The instance's saved state (what it keeps between accepted points) as the runtime's text,
    // and its restore: the next load after a restore equals the load after the save. Empty, or
    // false, with an error when the module cannot.
    std::string saveState();
    bool restoreState(const std::string& state);
    // Calls the module's exported analog function of that name as a simulator does when it
    // evaluates a parameter's value: without an instance or loader, with the model's parameters.
    // A function that is not exported, or not callable, leaves an error and answers a real 0.
    VLX_ParamValue callExported(const std::string& name, std::vector<VLX_ParamValue> arguments);
    int topologyReports() const { return topologyReports_; }
    // The node pairs the static check shorts, as named by the topology report.
    const std::vector<std::string>& collapsedBranches() const { return collapsed_; }
    // A loader that drops every Jacobian value it is given, as a runtime answering zeros would:
    // the checks must fail on it.
    void dropJacobians(bool drop) { dropJacobians_ = drop; }
    // Whether the loader lets $strobe and $display print (the runtime writes to standard output);
    // by default it does not.
    void printMessages(bool print);

    // Called by the simulator interface and the loader.
    void* newSlot(VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, bool quartet,
        int entryKind);
    void addPairs(int count, void** pairs, const double* values, bool reactive);
    void addQuartets(int count, void** quartets, const double* values, bool reactive);
    void boundStep(double step);
    void reportBranch(VLX_StateVar* a, VLX_StateVar* b, const char* name);
    void addNoise(const VLX_NoiseLoad& noise);
    void addAcStimulus(const VLX_AcLoad& stimulus);
    bool noiseAnalysis() const { return ldr_.analysis == VLX_ANALYSIS_NOISE; }

private:
    struct Slot {
        VLX_StateVar* sv[4];
        bool quartet;
        int entryKind;
        int serial;
    };
    int indexOf(VLX_StateVar* sv);
    // The unknown of a state variable, -1 when it is collapsed onto ground.
    int known(VLX_StateVar* sv) const;
    bool collapseNodes();
    // The state variable a collapsed one was merged into (null: ground), the variable itself
    // when it is not collapsed.
    VLX_StateVar* mergedInto(VLX_StateVar* sv);
    bool inStamp(const Slot& slot);
    LoadResult run(bool rhsOnly);
    LoadResult kept_;
    bool slotsOnly_ = false; // loadInPlace: values go into their slots only
    void addToSlots(int count, void** slots, const double* values);
    void fail(const std::string& text) { errors_.push_back(text); }
    // The unknown of a slot's state variable, -1 for none or ground.
    int unknownOf(VLX_StateVar* sv) const { return sv ? known(sv) : -1; }

    const ModelLibrary& library_;
    bool setParameters();
    // The card's parameters on the model arrays, the instance's on a copy of them.
    std::map<std::string, double> modelParameters_, instanceParameters_;
    bool byKind_ = false; // one table, split by the kind of each parameter
    std::vector<std::string> errors_, warnings_;
    // Array parameters by name, as set, and the arrays the model reads.
    std::map<std::string, std::vector<double>> arrayParameters_;
    std::deque<VLX_Array> arrays_;
    std::deque<std::vector<double>> arrayReals_;
    std::deque<std::vector<int>> arrayInts_;
    std::deque<std::vector<int>> arrayBounds_;
    std::deque<std::string> arrayNames_;
    std::vector<VLX_Array*> arp_, aip_;
    VLX_ModuleDescriptor md_ {};
    VLX_SimInterface sim_ {};
    VLX_ContribLoader ldr_ {};
    VLX_Model model_ {};
    VLX_DeviceInst inst_ {};
    VLX_TerminateRequest terminate_ {};
    VLX_TimeControlData timeControl_ {};
    std::deque<VLX_StateVar> nodes_; // ports, then internal nodes
    std::vector<std::string> nodeNames_;
    std::vector<VLX_StateVar*> ports_;
    std::vector<VLX_StateVar*> stateVars_;
    std::vector<VLX_Vector> vectors_;
    std::deque<std::vector<VLX_StateVar*>> vectorElements_; // of each port and node vector
    std::vector<VLX_NoiseSrc> noiseSrcs_;
    std::vector<VLX_Limexp*> limexps_;
    std::vector<VLX_ACSource*> acSources_;
    std::vector<VLX_SimEvent*> events_;
    std::vector<double> rp_, modelRp_;
    std::vector<int> ip_, modelIp_;
    std::vector<std::string> spText_, modelSpText_;
    std::vector<char*> sp_, modelSp_;
    std::vector<unsigned char> given_;
    std::deque<Slot> slots_;
    std::vector<VLX_StateVar*> unknowns_;
    // Every state variable of each unknown: more than one where nodes are collapsed.
    std::vector<std::vector<VLX_StateVar*>> members_;
    std::map<std::string, std::pair<VLX_StateVar*, VLX_StateVar*>> reportedBranches_;
    std::map<VLX_StateVar*, VLX_StateVar*> mergedWith_; // absent: its own
    std::vector<std::string> collapsed_;
    std::map<std::string, double> instanceValues_;
    std::map<std::string, bool> integerParameter_;
    std::map<VLX_StateVar*, int> unknownIndex_;
    LoadResult* current_ = nullptr;
    int topologyReports_ = 0;
    bool setUp_ = false;
    bool dropJacobians_ = false;
    bool strobe_ = false;
    bool print_ = false;
};

} // namespace hosttest
