// The numerical harness of generated derivatives: a generated value (pre-code, text,
// derivatives, temporaries) becomes `void f(const double *x, double *v, double *d)`, built with
// gcc against the runtime stand-in as a shared object and loaded; each partial derivative is
// compared with a central difference at seeded random points. Probes read slots of x: a node
// pair unknown counts on its first node positively and on its second negatively, as the
// simulator stamps it.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "module/ModuleRep.h"
#include "../support/ChildProcess.h"

namespace codegentest {

using HarnessFunction = void (*)(const double*, double*, double*);

class DerivativeHarness {
public:
    // slots: probe storage name (node or flow branch) to its index in x.
    explicit DerivativeHarness(std::map<std::string, int> slots) : slots_(std::move(slots))
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vlxc-harness-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data());
    }
    ~DerivativeHarness()
    {
        if (handle_) dlclose(handle_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DerivativeHarness(const DerivativeHarness&) = delete;
    DerivativeHarness& operator=(const DerivativeHarness&) = delete;

    // Writes, builds and loads the function of the value; false with a test failure when gcc
    // or the loader refuses it.
    bool build(const std::string& preCode, const CodeValue& value,
        const VLX::TempNameRegistry& registry, const VLX::ModuleRep& module)
    {
        unknowns_.clear();
        std::string source = "#include \"VLX_SupportLib.h\"\n#include <math.h>\n"
                             "#undef VLX_V\n#undef VLX_V2\n#undef VLX_I\n"
                             "#define VLX_V(sv, l, p) (x[sv])\n"
                             "#define VLX_V2(a, b, l, p) (x[a] - x[b])\n"
                             "#define VLX_I(sv, l, p) (x[sv])\n"
                             "void f(const double *x, double *v, double *d)\n{\n"
                             "    VLX_DeviceInst *pInst = NULL;\n"
                             "    VLX_ContribLoader *ldr = NULL;\n"
                             "    (void)pInst; (void)ldr;\n";
        for (const std::string& name : registry.declaredNames())
            source += "    double " + name + " = 0.0;\n";
        source += preCode;
        source += "    v[0] = " + value.text() + ";\n";
        if (value.derivatives()) {
            for (const auto& entry : *value.derivatives()) {
                std::pair<std::string, std::string> pair;
                if (!module.dependencyPair(entry.first, pair)) {
                    ADD_FAILURE() << "unknown " << entry.first << " is not registered";
                    return false;
                }
                source +=
                    "    d[" + std::to_string(unknowns_.size()) + "] = " + entry.second + ";\n";
                unknowns_.push_back(pair);
            }
        }
        source += "}\n";
        std::string file = (dir_ / "f.c").string();
        std::string object = (dir_ / ("f" + std::to_string(++builds_) + ".so")).string();
        std::ofstream(file) << source;
        int status = testsupport::runProgram(
            {"gcc", "-shared", "-fPIC", "-O0", "-Wall", "-Werror=implicit-function-declaration",
                "-I", VLXC_RUNTIME_INCLUDE, "-o", object, file, VLXC_RUNTIME_LIBRARY, "-lm"});
        if (status != 0) {
            ADD_FAILURE() << "gcc failed on:\n" << source;
            return false;
        }
        if (handle_) dlclose(handle_);
        handle_ = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << dlerror();
            return false;
        }
        function_ = reinterpret_cast<HarnessFunction>(dlsym(handle_, "f"));
        source_ = source;
        return function_ != nullptr;
    }

    double value(const std::vector<double>& x) const
    {
        double v = 0.0;
        std::vector<double> d(unknowns_.size() + 1, 0.0);
        function_(x.data(), &v, d.data());
        return v;
    }

    // The analytic partial by each slot, summed over the unknowns as the simulator stamps them.
    std::vector<double> analytic(const std::vector<double>& x) const
    {
        double v = 0.0;
        std::vector<double> d(unknowns_.size() + 1, 0.0);
        function_(x.data(), &v, d.data());
        std::vector<double> bySlot(x.size(), 0.0);
        for (size_t k = 0; k < unknowns_.size(); ++k) {
            auto first = slots_.find(unknowns_[k].first);
            if (first != slots_.end()) bySlot[static_cast<size_t>(first->second)] += d[k];
            auto second = slots_.find(unknowns_[k].second);
            if (second != slots_.end()) bySlot[static_cast<size_t>(second->second)] -= d[k];
        }
        return bySlot;
    }

    // Compares every partial with a central difference at seeded random points; zeros are
    // drawn only when allowed.
    void check(const std::string& label, bool zerosAllowed, int points = 20) const
    {
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> magnitude(0.5, 3.0);
        std::bernoulli_distribution negative(0.5), zero(0.2);
        size_t size = slots_.size();
        for (int p = 0; p < points; ++p) {
            std::vector<double> x(size);
            for (double& xi : x) {
                xi = magnitude(random) * (negative(random) ? -1.0 : 1.0);
                if (zerosAllowed && zero(random)) xi = 0.0;
            }
            std::vector<double> exact = analytic(x);
            for (size_t j = 0; j < size; ++j) {
                double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
                std::vector<double> up = x, down = x;
                up[j] += h;
                down[j] -= h;
                double numeric = (value(up) - value(down)) / (2 * h);
                double tolerance = 1e-5 * std::max({1.0, std::fabs(exact[j]), std::fabs(numeric)});
                EXPECT_NEAR(exact[j], numeric, tolerance)
                    << label << ": slot " << j << " at point " << p << "\n"
                    << source_;
            }
        }
    }

private:
    std::filesystem::path dir_;
    std::map<std::string, int> slots_;
    std::vector<std::pair<std::string, std::string>> unknowns_;
    void* handle_ = nullptr;
    HarnessFunction function_ = nullptr;
    std::string source_;
    int builds_ = 0;
};

} // namespace codegentest
