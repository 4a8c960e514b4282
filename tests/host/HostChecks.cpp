// The numerical checks of loaded values.
#include "HostChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace hosttest {

// Each entry ends in its own newline, as does the count line, so an empty list gives an empty text
// and 41 entries give forty lines and "... 1 more".
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
    if (lines.size() > 40) text += "... " + std::to_string(lines.size() - 40) + " more\n";
    return text;
}

namespace {

// Ten significant digits, at most 17 characters as in -1.234567891e-308, so the buffer has room.
// Two values that differ by less than that print alike in a message, although a 1e-12 comparison
// tells them apart.
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The relative part is taken from the larger magnitude, so swapping a and b changes nothing; the
// floor decides near zero. A NaN on either side makes the comparison false and counts as a
// disagreement.
bool agrees(double a, double b, double relative, double floor)
{
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + floor;
}

// Judges one Jacobian column of one side, resistive or reactive. `step` must be the displacement
// really applied on each side. Messages are appended and `worst` only grows, so the caller can
// pass the same two through all columns and both sides.
void compareColumns(DeviceHost& host, const char* what,
    const std::vector<std::vector<double>>& jacobian, const std::vector<double>& centre,
    const std::vector<double>& plus, const std::vector<double>& minus, std::size_t column,
    double step, const Tolerance& tolerance, double floor, std::vector<std::string>& failures,
    double& worst)
{
    const std::size_t n = host.unknownCount();
    const double epsilon = std::numeric_limits<double>::epsilon();
    std::vector<double> fd(n);
    double columnScale = 0.0;
    // A pass of its own, because the allowance of every row below needs the largest entry of the
    // whole column.
    for (std::size_t row = 0; row < n; ++row) {
        fd[row] = (plus[row] - minus[row]) / (2.0 * step);
        columnScale =
            std::max(columnScale, std::max(std::fabs(fd[row]), std::fabs(jacobian[row][column])));
    }
    bool allZero = true, differencesZero = true;
    for (std::size_t row = 0; row < n; ++row) {
        const double j = jacobian[row][column];
        const double size =
            std::max(std::fabs(centre[row]), std::max(std::fabs(plus[row]), std::fabs(minus[row])));
        // Eight epsilons of the largest of the three right-hand sides, divided by the same 2 step
        // as the difference. With a right-hand side of 1 and a step of 1e-6 this is about 8.9e-10.
        const double rounding = 8.0 * epsilon * size / (2.0 * step);
        if (j != 0.0) allZero = false;
        // A difference within floor and rounding counts as zero, so noise in a truly empty column
        // does not set off the column message below.
        if (std::fabs(fd[row]) > floor + rounding) differencesZero = false;
        // The same sum that agrees() forms for this entry, so the ratio kept in `worst` passes 1
        // where the entry fails. A positive floor keeps the divisor above zero when both values
        // are zero.
        const double allowed = 1e-5 * std::max(std::fabs(j), std::fabs(fd[row])) +
            tolerance.columnRelative * columnScale + rounding + floor;
        worst = std::max(worst, std::fabs(j - fd[row]) / allowed);
        if (!agrees(j, fd[row], 1e-5, tolerance.columnRelative * columnScale + rounding + floor))
            failures.push_back(std::string(what) + " d(" + host.unknownName(row) + ")/d(" +
                host.unknownName(column) + "): loaded " + number(j) + ", differences " +
                number(fd[row]));
    }
    // Catches a derivative missing from the whole column even when each entry passed by itself,
    // since the threshold used here leaves out the relative and column terms.
    if (allZero && !differencesZero)
        failures.push_back(std::string(what) + " column " + host.unknownName(column) +
            " is all zero where the differences are not");
}

// Index i is taken as the unknown's index, for its name too, and the shorter vector ends the
// comparison. The floor of 1e-300 is negligible, so the test is in effect purely relative: 1e-20
// where 0 is expected is reported.
void compareVectors(const char* what, DeviceHost& host, const std::vector<double>& expected,
    const std::vector<double>& actual, double factor, std::vector<std::string>& failures)
{
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
        if (!agrees(actual[i], factor * expected[i], 1e-12, 1e-300))
            failures.push_back(std::string(what) + " " + host.unknownName(i) + ": " +
                number(actual[i]) + ", expected " + number(factor * expected[i]));
}

} // namespace

// One load at the present values gives both Jacobians and the centre; each unknown then costs two
// more loads, whose resistive and reactive sides are both used. With n unknowns that makes 2n + 1
// loads.
std::vector<std::string> checkJacobian(DeviceHost& host, const Tolerance& tolerance, double* worst)
{
    std::vector<std::string> failures;
    double largest = 0.0;
    const std::vector<double> start = host.values();
    const LoadResult full = host.load();
    for (std::size_t column = 0; column < host.unknownCount(); ++column) {
        // Starts again from the saved values, so that only this column's unknown is displaced.
        std::vector<double> x = start;
        // A step the unknown's value represents exactly on both sides.
        const double step = tolerance.step * std::max(1.0, std::fabs(start[column]));
        x[column] = start[column] + step;
        // The sum above is rounded, so the distance really moved is read back and used for the
        // other side and the divisor. At 1000, for example, the step of 1e-3 becomes a multiple of
        // about 1.1e-13.
        const double up = x[column] - start[column];
        host.setValues(x);
        const LoadResult plus = host.load();
        x[column] = start[column] - up;
        host.setValues(x);
        const LoadResult minus = host.load();
        compareColumns(host, "resistive", full.jacobian, full.rhs, plus.rhs, minus.rhs, column, up,
            tolerance, tolerance.floor, failures, largest);
        compareColumns(host, "reactive", full.jacobianQ, full.rhsQ, plus.rhsQ, minus.rhsQ, column,
            up, tolerance, tolerance.reactiveFloor, failures, largest);
    }
    // Only the values are put back; no load follows, so the last load made is still that of the
    // last displaced point.
    host.setValues(start);
    if (worst) *worst = largest;
    return failures;
}

// No value is set between the two loads, so both see the same point and any difference comes from
// the kind of load.
std::vector<std::string> checkRhsLoad(DeviceHost& host)
{
    std::vector<std::string> failures;
    const LoadResult full = host.load();
    const LoadResult rhs = host.loadRhs();
    compareVectors("right-hand-side load, resistive", host, full.rhs, rhs.rhs, 1.0, failures);
    compareVectors("right-hand-side load, reactive", host, full.rhsQ, rhs.rhsQ, 1.0, failures);
    return failures;
}

std::vector<std::string> checkScaled(DeviceHost& plain, DeviceHost& scaled, double factor)
{
    std::vector<std::string> failures;
    // The values are copied by position, so both hosts must have the same unknowns in the same
    // order.
    scaled.setValues(plain.values());
    for (bool rhsOnly : {false, true}) {
        const LoadResult one = rhsOnly ? plain.loadRhs() : plain.load();
        const LoadResult many = rhsOnly ? scaled.loadRhs() : scaled.load();
        const char* what = rhsOnly ? "right-hand-side load" : "full load";
        // Slots are paired by index, which means nothing when the counts differ; the other kind of
        // load is still checked.
        if (one.slotValues.size() != many.slotValues.size()) {
            failures.push_back(std::string(what) + ": the stamps differ");
            continue;
        }
        // With a factor of 3, a slot of 2e-3 must come out as 6e-3, but stay 2e-3 in an operator's
        // row.
        for (std::size_t i = 0; i < one.slotValues.size(); ++i) {
            // An analog operator's own equation (its value against its argument) is the same in
            // every copy: the copies' currents through it are what the factor scales.
            const double expected = (plain.slotRowIsOperator(i) ? 1.0 : factor) * one.slotValues[i];
            if (!agrees(many.slotValues[i], expected, 1e-12, 1e-300))
                failures.push_back(std::string(what) + " slot " + std::to_string(i) + " (" +
                    plain.slotName(i) + "): " + number(many.slotValues[i]) + ", expected " +
                    number(expected));
        }
    }
    return failures;
}

namespace {

// Newton's method on the unknowns that are not held; with a step, the reactive right-hand sides
// and Jacobian enter by backward Euler from the charges of the last accepted point.
OperatingPoint solvePoint(DeviceHost& host, const std::vector<std::string>& fixedNodes, double step,
    const std::vector<double>& chargesAccepted, int maxIterations, double updateTolerance)
{
    // Starts unconverged; every early return below fills in `failure` and leaves it so.
    OperatingPoint result;
    const std::size_t n = host.unknownCount();
    std::vector<bool> fixed(n, false);
    for (const std::string& name : fixedNodes) {
        // A name without an index is passed over and holds nothing.
        const int index = host.nodeIndex(name);
        if (index >= 0) fixed[index] = true;
    }
    // Maps the compact index of the linear system to the host's index: of four unknowns with 0 and
    // 2 held, it is {1, 3} and m is 2.
    std::vector<std::size_t> solved;
    for (std::size_t i = 0; i < n; ++i)
        if (!fixed[i]) solved.push_back(i);
    const std::size_t m = solved.size();
    std::vector<double> x = host.values();
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        host.setValues(x);
        LoadResult loaded = host.load();
        // A step of 0 means a DC point: the reactive side is left out and the charges are not
        // looked at.
        if (step > 0.0) {
            if (chargesAccepted.size() != n) {
                result.failure = "the accepted charges do not match the unknowns";
                return result;
            }
            for (std::size_t i = 0; i < n; ++i) {
                // Added in place, so everything below works on one system for both kinds of point.
                // With a step of 1e-9, a charge of 3e-12 against 1e-12 accepted adds 2e-3.
                loaded.rhs[i] += (loaded.rhsQ[i] - chargesAccepted[i]) / step;
                for (std::size_t j = 0; j < n; ++j)
                    loaded.jacobian[i][j] += loaded.jacobianQ[i][j] / step;
            }
        }
        // Taken over the held rows too, as it only sets the scale for the residual test; the
        // residual itself covers the solved rows.
        double largest = 0.0;
        for (double value : loaded.rhs) largest = std::max(largest, std::fabs(value));
        result.residual = 0.0;
        for (std::size_t i : solved) {
            // Tested before the maximum below, because std::max would keep its old value when
            // handed a NaN and so hide it.
            if (!std::isfinite(loaded.rhs[i])) {
                result.failure = "the right-hand side of " + host.unknownName(i) + " is " +
                    number(loaded.rhs[i]) + " at iteration " + std::to_string(iteration);
                return result;
            }
            result.residual = std::max(result.residual, std::fabs(loaded.rhs[i]));
        }
        // Solve J dx = -f over the solved unknowns by elimination with partial pivoting.
        std::vector<std::vector<double>> a(m, std::vector<double>(m + 1));
        // Column m carries the right-hand side. The columns of held unknowns are dropped, since
        // their update is zero.
        for (std::size_t r = 0; r < m; ++r) {
            for (std::size_t c = 0; c < m; ++c) a[r][c] = loaded.jacobian[solved[r]][solved[c]];
            a[r][m] = -loaded.rhs[solved[r]];
        }
        std::vector<std::size_t> order(m);
        for (std::size_t r = 0; r < m; ++r) order[r] = r;
        for (std::size_t k = 0; k < m; ++k) {
            std::size_t pivot = k;
            for (std::size_t r = k + 1; r < m; ++r)
                if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
            double scale = 0.0;
            for (std::size_t r = 0; r < m; ++r)
                for (std::size_t c = 0; c < m; ++c) scale = std::max(scale, std::fabs(a[r][c]));
            // Measured against the largest entry of the matrix as reduced so far. Written as a
            // negation so that a NaN pivot and an all-zero matrix also end here, before the
            // division by the pivot.
            if (!(std::fabs(a[pivot][k]) > 1e-14 * scale)) {
                result.failure = "the Jacobian of the solved unknowns is singular at " +
                    host.unknownName(solved[k]) + " (iteration " + std::to_string(iteration) + ")";
                return result;
            }
            std::swap(a[k], a[pivot]);
            for (std::size_t r = k + 1; r < m; ++r) {
                const double f = a[r][k] / a[k][k];
                if (f == 0.0) continue;
                // Runs through column m, so the right-hand side is reduced along with the matrix;
                // the columns before k are already eliminated.
                for (std::size_t c = k; c <= m; ++c) a[r][c] -= f * a[k][c];
            }
        }
        std::vector<double> dx(m);
        // Back substitution from the last row up; the test before the decrement lets the unsigned
        // index end at 0.
        for (std::size_t k = m; k-- > 0;) {
            double sum = a[k][m];
            for (std::size_t c = k + 1; c < m; ++c) sum -= a[k][c] * dx[c];
            dx[k] = sum / a[k][k];
        }
        // Limit the step, keeping its direction.
        double shrink = 1.0;
        bool small = true;
        // One factor shortens the whole update: at x = 0 a dx of 2 exceeds the limit of 0.5, so
        // every component is multiplied by 0.25. `small` judges the full dx, not the shortened
        // one.
        for (std::size_t k = 0; k < m; ++k) {
            const double size = std::fabs(x[solved[k]]);
            const double limit = std::max(0.5, 0.1 * size);
            if (std::fabs(dx[k]) > limit) shrink = std::min(shrink, limit / std::fabs(dx[k]));
            if (std::fabs(dx[k]) > updateTolerance * std::max(1.0, size)) small = false;
        }
        result.iterations = iteration + 1;
        // With nothing to solve (m = 0) both conditions hold at once and the first iteration
        // converges.
        if (small && result.residual <= 1e-12 + 1e-9 * largest) {
            result.converged = true;
            return result;
        }
        for (std::size_t k = 0; k < m; ++k) x[solved[k]] += shrink * dx[k];
    }
    // The last update has not been loaded, so the residual reported belongs to the values before
    // it.
    host.setValues(x);
    result.failure = "no convergence in " + std::to_string(maxIterations) + " iterations";
    return result;
}

} // namespace

OperatingPoint solveOperatingPoint(DeviceHost& host, const std::vector<std::string>& fixedNodes,
    int maxIterations, double updateTolerance)
{
    return solvePoint(host, fixedNodes, 0.0, {}, maxIterations, updateTolerance);
}

OperatingPoint solveTransientPoint(DeviceHost& host, const std::vector<std::string>& fixedNodes,
    double step, const std::vector<double>& chargesAccepted, int maxIterations,
    double updateTolerance)
{
    // Without this test a step of 0 would be solved as a DC point and the charges ignored. The
    // negated form refuses NaN too.
    if (!(step > 0.0)) {
        OperatingPoint result;
        result.failure = "a transient point needs a positive step";
        return result;
    }
    return solvePoint(host, fixedNodes, step, chargesAccepted, maxIterations, updateTolerance);
}

TransientRun runTransient(DeviceHost& host, const std::vector<std::string>& fixedNodes, double step,
    int steps, const std::function<void(double)>& drive,
    const std::function<void(int, double, const LoadResult&)>& check)
{
    TransientRun run;
    // Empty during the operating point, which does not use it; filled from each accepted point for
    // the next one.
    std::vector<double> charges;
    for (int k = 0; k <= steps; ++k) {
        // Multiplied rather than summed, so rounding does not build up over the steps.
        const double t = k * step;
        // k = 0 is tested first, so a run of 0 steps is a single FIRST point.
        host.setAnalysis(VLX_ANALYSIS_TRAN,
            k == 0 ? VLX_STEP_FIRST : (k == steps ? VLX_STEP_LAST : VLX_STEP_NEXT), t);
        // Comes before the solve, which holds the named nodes at whatever values the host has
        // then.
        drive(t);
        OperatingPoint point = k == 0 ? solveOperatingPoint(host, fixedNodes)
                                      : solveTransientPoint(host, fixedNodes, step, charges);
        if (!point.converged) {
            run.failure = "no convergence at t = " + number(t) + ": " + point.failure;
            return run;
        }
        run.mostIterations = std::max(run.mostIterations, point.iterations);
        // The converged point once more, with its strobes, then accepted.
        host.strobePoint(true);
        const LoadResult loaded = host.load();
        host.strobePoint(false);
        // The check sees the load before acceptPoint() is called on the host.
        check(k, t, loaded);
        host.acceptPoint();
        charges = loaded.rhsQ;
        // Counted after acceptance, so a run that fails at point k reports k points.
        ++run.points;
    }
    return run;
}

} // namespace hosttest
