// The checks the host makes at one bias point: every loaded Jacobian column against central
// finite differences of the loaded right-hand side (resistive against the resistive side,
// reactive against the reactive side), the right-hand-side load against the full load, and a
// multiplicity that scales every loaded value. Each answers the list of disagreements.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DeviceHost.h"

namespace hosttest {

// The lines, one a line: the first 40 of them and the count of the rest.
std::string joined(const std::vector<std::string>& lines);

struct Tolerance {
    // Central differences step each unknown by `step` max(1, |x|) (volts for node potentials,
    // kelvin on a thermal node): relative to the unknown's size, never below `step`.
    double step = 1e-6;
    // An entry agrees when |J - FD| <= 1e-5 max(|J|, |FD|) + columnRelative * (the column's
    // largest |J| or |FD|) + the rounding error of the row's difference (a few ulps of the
    // row's right-hand side over the step) + floor, with the floor of the resistive or of the
    // reactive Jacobian. The column term absorbs the truncation error of the differences,
    // which scales with the column's large entries, and the rounding term the cancellation in
    // rows whose right-hand side is large beside a small derivative.
    double columnRelative = 1e-8;
    double floor = 1e-15;
    double reactiveFloor = 1e-15;
};

// The Jacobians of the full load at the host's present values against differences of its
// right-hand sides; the values are restored afterwards.
// With `worst`, the largest |J - FD| over its allowed difference among all entries (below 1
// where every entry agrees).
std::vector<std::string> checkJacobian(
    DeviceHost& host, const Tolerance& tolerance, double* worst = nullptr);

// The right-hand-side load gives the right-hand sides of the full load (to 1e-12 relative).
std::vector<std::string> checkRhsLoad(DeviceHost& host);

// Every value the scaled host loads is `factor` times the one the plain host loads, at the
// plain host's values, for the full and the right-hand-side load; an analog operator's own
// equation is loaded unscaled.
std::vector<std::string> checkScaled(DeviceHost& plain, DeviceHost& scaled, double factor);

// A DC operating point found by Newton's method with the loaded resistive Jacobian: the unknowns
// of the named nodes keep their present values (terminals driven by sources), every other
// unknown is solved so that its right-hand side vanishes. Each step is limited to
// max(0.5, 0.1 |x|) in each unknown. Converged when the last update is below
// `updateTolerance` max(1, |x|) in every unknown and the residual below 1e-12 + 1e-9 times the
// largest right-hand side of the load; the host keeps the values of that last load (the update
// is not applied), so their error is about the size of the update.
struct OperatingPoint {
    bool converged = false;
    int iterations = 0;
    double residual = 0.0; // the largest |right-hand side| of a solved unknown
    std::string failure; // why it stopped unconverged
};

OperatingPoint solveOperatingPoint(DeviceHost& host, const std::vector<std::string>& fixedNodes,
    int maxIterations = 200, double updateTolerance = 1e-9);

// A point of a fixed-step backward-Euler transient, solved like an operating point: each
// reactive right-hand side enters as (q - q accepted) / step, the reactive Jacobian as C / step,
// with the charges of the last accepted point.
OperatingPoint solveTransientPoint(DeviceHost& host, const std::vector<std::string>& fixedNodes,
    double step, const std::vector<double>& chargesAccepted, int maxIterations = 200,
    double updateTolerance = 1e-9);

// A simulator's transient of `steps` points `step` apart after its operating point at time 0:
// at each point the loader shows the transient and the step (FIRST at the operating point,
// LAST at the end, NEXT between) and its time, `drive(t)` sets the held nodes, Newton solves
// every other unknown (internal nodes, branch flows and the operators' own unknowns), the
// converged point is evaluated once more with its strobes, handed to `check(k, t, load)` and
// accepted. Stops at the first point that does not converge.
struct TransientRun {
    int points = 0; // accepted
    int mostIterations = 0;
    std::string failure;
};

TransientRun runTransient(DeviceHost& host, const std::vector<std::string>& fixedNodes, double step,
    int steps, const std::function<void(double)>& drive,
    const std::function<void(int, double, const LoadResult&)>& check);

} // namespace hosttest
