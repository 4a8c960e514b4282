// The numerical checks of loaded values.
#include "HostChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace hosttest {

namespace {

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

bool agrees(double a, double b, double relative, double floor)
{
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + floor;
}

void compareColumns(DeviceHost& host, const char* what,
    const std::vector<std::vector<double>>& jacobian, const std::vector<double>& centre,
    const std::vector<double>& plus, const std::vector<double>& minus, std::size_t column,
    double step, const Tolerance& tolerance, double floor, std::vector<std::string>& failures)
{
    const std::size_t n = host.unknownCount();
    const double epsilon = std::numeric_limits<double>::epsilon();
    std::vector<double> fd(n);
    double columnScale = 0.0;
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
        const double rounding = 8.0 * epsilon * size / (2.0 * step);
        if (j != 0.0) allZero = false;
        if (std::fabs(fd[row]) > floor + rounding) differencesZero = false;
        if (!agrees(j, fd[row], 1e-5, tolerance.columnRelative * columnScale + rounding + floor))
            failures.push_back(std::string(what) + " d(" + host.unknownName(row) + ")/d(" +
                host.unknownName(column) + "): loaded " + number(j) + ", differences " +
                number(fd[row]));
    }
    if (allZero && !differencesZero)
        failures.push_back(std::string(what) + " column " + host.unknownName(column) +
            " is all zero where the differences are not");
}

void compareVectors(const char* what, DeviceHost& host, const std::vector<double>& expected,
    const std::vector<double>& actual, double factor, std::vector<std::string>& failures)
{
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
        if (!agrees(actual[i], factor * expected[i], 1e-12, 1e-300))
            failures.push_back(std::string(what) + " " + host.unknownName(i) + ": " +
                number(actual[i]) + ", expected " + number(factor * expected[i]));
}

} // namespace

std::vector<std::string> checkJacobian(DeviceHost& host, const Tolerance& tolerance)
{
    std::vector<std::string> failures;
    const std::vector<double> start = host.values();
    const LoadResult full = host.load();
    for (std::size_t column = 0; column < host.unknownCount(); ++column) {
        std::vector<double> x = start;
        // A step the unknown's value represents exactly on both sides.
        const double step = tolerance.step * std::max(1.0, std::fabs(start[column]));
        x[column] = start[column] + step;
        const double up = x[column] - start[column];
        host.setValues(x);
        const LoadResult plus = host.load();
        x[column] = start[column] - up;
        host.setValues(x);
        const LoadResult minus = host.load();
        compareColumns(host, "resistive", full.jacobian, full.rhs, plus.rhs, minus.rhs, column, up,
            tolerance, tolerance.floor, failures);
        compareColumns(host, "reactive", full.jacobianQ, full.rhsQ, plus.rhsQ, minus.rhsQ, column,
            up, tolerance, tolerance.reactiveFloor, failures);
    }
    host.setValues(start);
    return failures;
}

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
    scaled.setValues(plain.values());
    for (bool rhsOnly : {false, true}) {
        const LoadResult one = rhsOnly ? plain.loadRhs() : plain.load();
        const LoadResult many = rhsOnly ? scaled.loadRhs() : scaled.load();
        const char* what = rhsOnly ? "right-hand-side load" : "full load";
        if (one.slotValues.size() != many.slotValues.size()) {
            failures.push_back(std::string(what) + ": the stamps differ");
            continue;
        }
        for (std::size_t i = 0; i < one.slotValues.size(); ++i)
            if (!agrees(many.slotValues[i], factor * one.slotValues[i], 1e-12, 1e-300))
                failures.push_back(std::string(what) + " slot " + std::to_string(i) + ": " +
                    number(many.slotValues[i]) + ", expected " +
                    number(factor * one.slotValues[i]));
    }
    return failures;
}

} // namespace hosttest
