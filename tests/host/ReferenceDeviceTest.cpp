// Built models against an independent simulator. Each reference model of
// models/reference/reference.va is the textbook form of a device ngspice has built in: a
// resistor, a junction diode with series resistance and depletion capacitance, and the level-1
// MOSFET of both polarities with body effect and bulk junctions. Its DC operating point in the
// host, every terminal driven by a source, gives the terminal currents ngspice gives its own
// device at the same biases and parameters, to 1e-9 relative or 1e-15 A, in the plain and in the
// evaluation-optimised form; the diode's junction capacitance (the reactive Jacobian of its
// internal node) agrees with ngspice's to 1e-9 relative. Both sides evaluate the same equations
// with the same constants; what is left, and its size:
// - ngspice continues a reverse-biased junction below -3 n vt without the exponential: its diode
//   current at -10 V and -20 V differs from is (exp(v / (n vt)) - 1) by 1.0e-21 and 1.3e-22 A
//   (1.0e-10 and 6.4e-12 of the currents there), its MOSFET junction current at -0.5 V by
//   is exp(-0.5 / vt) = 4e-23 A (2e-11 and 4e-11 of the bulk currents). The MOSFET biases keep
//   every junction at 0 V or below -0.5 V.
// - The anode current of the reverse-biased diode is (V(a) - V(ai)) / rs on both sides, the
//   difference of two nearly equal potentials: each loses about ulp(V(a)) / rs = 1.5e-16 A to
//   rounding (1.1e-5 of the current at -10 V), inside the 1e-15 A bound only. Zero currents (the
//   gate, a diode without bias) meet the 1e-15 A bound.
// - Solution errors: ngspice solves to 1e-12 relative, the host's Newton method the diode's
//   internal node to 1e-13 V; both are far below the tolerance.
#include <gtest/gtest.h>

#include "../support/ChildProcess.h"
#include "../support/TextLines.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace reference_device_test {

namespace {

using namespace hosttest;
namespace fs = std::filesystem;

// The thermal voltage. The runtime's $vt is SORVANE_k_div_q T, with the exact SI values of the
// Boltzmann constant and the elementary charge (1.380649e-23 / 1.602176634e-19). ngspice's
// devices use the earlier values below: its front end's constants boltz and echarge, which the
// run prints and the test checks, and its diode's current at 0.5 V and 0.7 V gives the same k/q
// to 2e-16. That k/q is 3.394e-7 smaller: at the same temperature every exponential
// exp(v / (n vt)) would differ by 3.394e-7 v / (n vt) relative, about 1e-5 at the diode's
// forward biases here. So ngspice runs where its thermal voltage is the host's at 300.15 K, at
// 300.15 K (1 + 3.394e-7), 1.0188e-4 K above it, with its nominal temperature the same, so that
// no parameter of its devices is moved by a temperature adjustment: both sides' equations see
// the same vt.
const double kHostKelvin = 300.15;
const double kSimulatorBoltzmann = 1.38064852e-23;
const double kSimulatorCharge = 1.6021766208e-19;
double simulatorCelsius()
{
    return kHostKelvin * SORVANE_k_div_q / (kSimulatorBoltzmann / kSimulatorCharge) - 273.15;
}
// The conductance the simulator puts beside every junction (its default), given to the reference
// models as their parameter gmin.
const double kGmin = 1e-12;
// Where equations and constants are the same, the currents agree to 1e-9 relative or 1e-15 A.
const double kRelative = 1e-9;
const double kAbsolute = 1e-15;

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

using testsupport::readFile;

// The reference simulator on PATH, empty when there is none.
std::string simulatorPath()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / "ngspice";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::string();
}

// A private folder for one run of the simulator, removed afterwards.
class RunFolder {
public:
    RunFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vlxc-reference-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (const char* made = ::mkdtemp(buffer.data())) path_ = made;
    }
    ~RunFolder()
    {
        std::error_code ec;
        if (!path_.empty() && std::getenv("VLXC_HOST_KEEP") == nullptr) fs::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One bias point: the region it puts the device in and the terminals' potentials, in the order
// of the device's terminals.
struct BiasPoint {
    const char* region;
    std::vector<double> potentials;
};

// One device: the reference module, the simulator's element letter and model card type (none:
// the element line holds the values), the parameters of the card and of the instance, each given
// to both, parameters only the host's model takes (the card's type written as a number) and the
// bias table. Where `capacitance` names an instance quantity of the simulator's device, it is
// compared with the host's reactive Jacobian entry of `capacitanceNode` on itself.
struct ReferenceDevice {
    const char* label;
    const char* module;
    char letter;
    std::vector<std::string> terminals;
    const char* cardType;
    std::map<std::string, double> card;
    std::map<std::string, double> instance;
    std::map<std::string, double> hostOnly;
    std::vector<BiasPoint> biases;
    const char* capacitance = "";
    const char* capacitanceNode = "";
};

std::string nodeName(std::size_t bias, const std::string& terminal)
{
    return "n" + std::to_string(bias) + "_" + terminal;
}

std::string sourceName(std::size_t bias, const std::string& terminal)
{
    return "v" + std::to_string(bias) + "_" + terminal;
}

std::string capacitanceName(const ReferenceDevice& device, std::size_t bias)
{
    return "@" + std::string(1, device.letter) + std::to_string(bias) + "[" + device.capacitance +
        "]";
}

// The netlist of every bias point at once: one copy of the device per bias point, each terminal
// driven by its own source. Its operating point is solved to 1e-12 relative and printed with 17
// digits: each source's current, the capacitances asked for and the physical constants.
std::string netlist(const ReferenceDevice& device)
{
    std::ostringstream text;
    text << "reference operating points of " << device.label << "\n";
    text << ".options gmin=" << number(kGmin) << " tnom=" << number(simulatorCelsius())
         << " reltol=1e-12 abstol=1e-18 vntol=1e-15 itl1=1000\n";
    text << ".temp " << number(simulatorCelsius()) << "\n";
    if (*device.cardType) {
        text << ".model refmod " << device.cardType << " (";
        for (const auto& parameter : device.card)
            text << " " << parameter.first << "=" << number(parameter.second);
        text << " )\n";
    }
    for (std::size_t k = 0; k < device.biases.size(); ++k) {
        for (std::size_t t = 0; t < device.terminals.size(); ++t)
            text << sourceName(k, device.terminals[t]) << " " << nodeName(k, device.terminals[t])
                 << " 0 dc " << number(device.biases[k].potentials[t]) << "\n";
        text << device.letter << k;
        for (const std::string& terminal : device.terminals) text << " " << nodeName(k, terminal);
        if (*device.cardType) text << " refmod";
        for (const auto& parameter : device.instance)
            text << " " << parameter.first << "=" << number(parameter.second);
        text << "\n";
    }
    text << ".control\nset numdgt=17\nop\nprint boltz echarge\n";
    for (std::size_t k = 0; k < device.biases.size(); ++k) {
        for (const std::string& terminal : device.terminals)
            text << "print " << sourceName(k, terminal) << "#branch\n";
        if (*device.capacitance) text << "print " << capacitanceName(device, k) << "\n";
    }
    text << "quit 0\n.endc\n.end\n";
    return text.str();
}

// What the simulator gives: by bias point, the currents into the device's terminals in terminal
// order (a source's current is the one flowing through it from its positive node to ground, so
// the current into the device's terminal is its negative) and the capacitance asked for; and its
// physical constants.
struct Simulated {
    std::vector<std::vector<double>> currents;
    std::vector<double> capacitances;
    double boltzmann = 0.0, charge = 0.0;
};

// Runs ngspice in batch mode on the device's netlist in a private folder; false with the reason
// when it is missing or the run fails.
bool simulate(const ReferenceDevice& device, Simulated& result, std::string& failure)
{
    const std::string simulator = simulatorPath();
    if (simulator.empty()) {
        failure = "ngspice is not on PATH (scripts/install-deps.sh installs it)";
        return false;
    }
    RunFolder folder;
    if (folder.path().empty()) {
        failure = "no temporary folder";
        return false;
    }
    const fs::path root(folder.path());
    std::ofstream(root / "reference.cir", std::ios::binary) << netlist(device);
    const std::string output = (root / "reference.out").string();
    const char* path = std::getenv("PATH");
    const int status = testsupport::runProgram(
        {"env", "-i", "-C", root.string(), std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
            "HOME=" + root.string(), simulator, "-b", "reference.cir"},
        output, output);
    const std::string log = readFile(output);
    if (status != 0) {
        failure = "ngspice -b exited with " + std::to_string(status) + ":\n" + log;
        return false;
    }
    // Lines "v3_d#branch = -1.234e-05".
    std::map<std::string, double> printed;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        std::string name = line.substr(0, equals);
        name.erase(0, name.find_first_not_of(" \t"));
        char* end = nullptr;
        const char* value = line.c_str() + equals + 3;
        const double parsed = std::strtod(value, &end);
        if (end != value) printed[name] = parsed;
    }
    auto value = [&](const std::string& name, double& into) {
        const auto found = printed.find(name);
        if (found == printed.end()) {
            failure = "ngspice printed no value of " + name + ":\n" + log;
            return false;
        }
        into = found->second;
        return true;
    };
    if (!value("boltz", result.boltzmann) || !value("echarge", result.charge)) return false;
    result.currents.assign(device.biases.size(), std::vector<double>(device.terminals.size()));
    result.capacitances.assign(device.biases.size(), 0.0);
    for (std::size_t k = 0; k < device.biases.size(); ++k) {
        for (std::size_t t = 0; t < device.terminals.size(); ++t) {
            if (!value(sourceName(k, device.terminals[t]) + "#branch", result.currents[k][t]))
                return false;
            result.currents[k][t] = -result.currents[k][t];
        }
        if (*device.capacitance && !value(capacitanceName(device, k), result.capacitances[k]))
            return false;
    }
    return true;
}

std::vector<ReferenceDevice> referenceDevices()
{
    // The n-channel table (drain, gate, source, bulk); the p-channel one drives every terminal at
    // 3 V minus these. Every bulk junction is at 0 V or below -0.5 V.
    const std::vector<BiasPoint> nBiases = {
        {"cutoff", {1.5, 0.3, 0.0, 0.0}},
        {"cutoff by the body effect", {1.0, 0.8, 0.0, -1.0}},
        {"linear", {0.6, 2.5, 0.0, 0.0}},
        {"linear with body effect", {0.2, 2.5, 0.0, -1.0}},
        {"saturation", {3.0, 1.5, 0.0, 0.0}},
        {"saturation with body effect", {2.5, 2.0, 0.5, -0.5}},
        {"reversed linear", {0.0, 2.2, 0.7, 0.0}},
        {"reversed linear with body effect", {-1.0, 1.0, 0.0, -1.5}},
        {"reversed saturation", {-2.0, 0.0, 0.0, -2.0}},
        {"reversed cutoff", {-1.0, -0.5, 0.5, -1.0}},
    };
    std::vector<BiasPoint> pBiases = nBiases;
    for (BiasPoint& bias : pBiases)
        for (double& v : bias.potentials) v = 3.0 - v;
    const std::map<std::string, double> nCard = {{"level", 1}, {"vto", 0.7}, {"kp", 5e-5},
        {"gamma", 0.45}, {"phi", 0.7}, {"lambda", 0.02}, {"is", 1e-14}};
    const std::map<std::string, double> pCard = {{"level", 1}, {"vto", -0.8}, {"kp", 2e-5},
        {"gamma", 0.5}, {"phi", 0.65}, {"lambda", 0.05}, {"is", 2e-14}};
    return {
        {"resistor", "ref_res", 'r', {"p", "n"}, "", {}, {{"r", 1500.0}}, {},
            {{"forward", {1.0, 0.0}}, {"reverse", {-2.0, 3.0}}, {"small", {1e-3, 2e-3}},
                {"common mode", {7.25, 7.0}}}},
        {"diode", "ref_diode", 'd', {"a", "c"}, "d",
            {{"is", 2e-14}, {"n", 1.3}, {"rs", 12.0}, {"cjo", 2e-12}, {"vj", 0.8}, {"m", 0.4}}, {},
            {},
            {{"reverse", {-10.0, 0.0}}, {"deep reverse", {0.0, 20.0}}, {"zero", {0.5, 0.5}},
                {"weak forward", {0.35, 0.0}}, {"forward", {0.6, 0.0}},
                {"strong forward", {0.8, 0.0}}, {"series resistance dominates", {2.0, 0.5}}},
            "cd", "ai"},
        {"n-channel MOSFET", "ref_mos1", 'm', {"d", "g", "s", "b"}, "nmos", nCard,
            {{"w", 10e-6}, {"l", 2e-6}}, {{"type", 1}}, nBiases},
        {"p-channel MOSFET", "ref_mos1", 'm', {"d", "g", "s", "b"}, "pmos", pCard,
            {{"w", 20e-6}, {"l", 3e-6}}, {{"type", -1}}, pBiases},
    };
}

std::string modelFolder()
{
    return std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/reference";
}

// The reference module, built once per program in each form.
const ModelLibrary& library(const std::string& module, bool optimised)
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> built;
    std::unique_ptr<ModelLibrary>& slot = built[module + (optimised ? "|optimised" : "")];
    if (!slot)
        slot = optimised ? std::make_unique<ModelLibrary>(modelFolder(), "reference.va", module,
                               kOptimisedConfig, kOptimisedOptions)
                         : std::make_unique<ModelLibrary>(modelFolder(), "reference.va", module);
    return *slot;
}

// A failing case names its device, not its bytes.
void PrintTo(const ReferenceDevice& device, std::ostream* out)
{
    *out << device.label;
}

class ReferenceDeviceTest : public ::testing::TestWithParam<ReferenceDevice> { };

TEST_P(ReferenceDeviceTest, TerminalCurrentsAgreeWithTheSimulator)
{
    const ReferenceDevice& device = GetParam();
    Simulated expected;
    std::string failure;
    ASSERT_TRUE(simulate(device, expected, failure)) << failure;
    ASSERT_NEAR(expected.boltzmann, kSimulatorBoltzmann, 1e-15 * kSimulatorBoltzmann)
        << "ngspice's Boltzmann constant is not the one its temperature is set for";
    ASSERT_NEAR(expected.charge, kSimulatorCharge, 1e-15 * kSimulatorCharge)
        << "ngspice's elementary charge is not the one its temperature is set for";
    for (bool optimised : {false, true}) {
        const char* form = optimised ? "optimised" : "plain";
        SCOPED_TRACE(form);
        const ModelLibrary& built = library(device.module, optimised);
        ASSERT_TRUE(built.ok()) << built.error();
        std::map<std::string, double> card = device.card;
        card.erase("level");
        for (const auto& parameter : device.hostOnly) card[parameter.first] = parameter.second;
        if (built.defaults().count("gmin")) card["gmin"] = kGmin;
        DeviceHost host(built, card, device.instance);
        ASSERT_TRUE(host.setUp()) << joined(host.errors());
        // The worst relative difference of the currents within 1e-9 relative, and the worst
        // absolute difference of those within 1e-15 A only.
        double worstRelative = 0.0, worstAbsolute = 0.0, worstCapacitance = 0.0;
        std::string worstRelativeAt, worstAbsoluteAt;
        int absoluteOnly = 0;
        for (std::size_t k = 0; k < device.biases.size(); ++k) {
            const BiasPoint& bias = device.biases[k];
            SCOPED_TRACE(bias.region);
            std::map<std::string, double> potentials;
            for (std::size_t t = 0; t < device.terminals.size(); ++t)
                potentials[device.terminals[t]] = bias.potentials[t];
            host.setValues(std::vector<double>(host.unknownCount(), 0.0));
            host.setNodes(potentials);
            // The internal nodes to 1e-13 V, so that the host's own solution error stays far
            // below the tolerance.
            OperatingPoint point = solveOperatingPoint(host, device.terminals, 200, 1e-13);
            ASSERT_TRUE(point.converged) << point.failure;
            const LoadResult loaded = host.load();
            for (std::size_t t = 0; t < device.terminals.size(); ++t) {
                const double reference = expected.currents[k][t];
                const double current = loaded.rhs[host.nodeIndex(device.terminals[t])];
                const double difference = std::fabs(current - reference);
                EXPECT_LE(difference, std::max(kRelative * std::fabs(reference), kAbsolute))
                    << "current into " << device.terminals[t] << ": " << number(current)
                    << " A, ngspice " << number(reference) << " A";
                const std::string at = std::string(bias.region) + ", " + device.terminals[t];
                if (difference <= kRelative * std::fabs(reference)) {
                    if (reference != 0.0 && difference / std::fabs(reference) >= worstRelative) {
                        worstRelative = difference / std::fabs(reference);
                        worstRelativeAt = at;
                    }
                } else {
                    ++absoluteOnly;
                    if (difference >= worstAbsolute) {
                        worstAbsolute = difference;
                        worstAbsoluteAt = at;
                    }
                }
            }
            if (*device.capacitance) {
                const int node = host.nodeIndex(device.capacitanceNode);
                ASSERT_GE(node, 0) << device.capacitanceNode;
                const double reference = expected.capacitances[k];
                const double capacitance = loaded.jacobianQ[node][node];
                EXPECT_NEAR(capacitance, reference, kRelative * std::fabs(reference))
                    << "capacitance at " << device.capacitanceNode;
                worstCapacitance =
                    std::max(worstCapacitance, std::fabs(capacitance - reference) / reference);
            }
        }
        std::cout << "[ reference ] " << device.label << " (" << form
                  << "): worst relative difference " << worstRelative << " (" << worstRelativeAt
                  << ")";
        if (absoluteOnly)
            std::cout << "; " << absoluteOnly << " within 1e-15 A only, worst " << worstAbsolute
                      << " A (" << worstAbsoluteAt << ")";
        if (*device.capacitance)
            std::cout << "; capacitance: worst relative difference " << worstCapacitance;
        std::cout << "\n";
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ReferenceDeviceTest, ::testing::ValuesIn(referenceDevices()),
    [](const ::testing::TestParamInfo<ReferenceDevice>& info) {
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace

} // namespace reference_device_test
