// The load text of a module m(a, b) compiled through its end, and the numerical harness around
// it: the text goes into a C function of the node potentials (x[0] for a, x[1] for b) and of
// further inputs that parameters read (x[2] and on), built with gcc, loaded and evaluated. A run
// answers the right-hand sides, the Jacobian values, and what the load handed to the runtime:
// the factor of each small-signal contribution and the scaled coefficient of each noise addition.
#pragma once

#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ast/stmt/SequenceBlock.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/session/Session.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace loadtest {

using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

using testsupport::firstLine;

// A module m(a, b) with electrical ports compiled through its end.
struct LoadModule : testsupport::SourceUnderTest {
    // These are the texts of the statements themselves: the runs of invariant statements that
    // the invariance optimisation wraps around them have tests of their own.
    explicit LoadModule(const std::string& body)
        : SourceUnderTest(
              std::string(testsupport::electricalPrelude()) + testsupport::twoPortModule(body),
              FinishedModule, {},
              [](CompilerSettings& settings) { settings.setInvarianceOptimization(false); })
    {
    }
    CompilerSettings& settings() { return session->session().options().settings(); }
    // The load text of the analog block, or the first line of the error it raises.
    std::string load()
    {
        std::string text;
        try {
            // Written as the load function writes it, with the noise records of the analog stamp.
            ModuleCodeGen generator(*module);
            generator.noiseTable().analyze();
            module->analogBlock()->emitLoadCode(text, 4);
        } catch (const VLX::CompilerError& e) {
            return "error: " + firstLine(e.what());
        }
        return text;
    }
};

// What one evaluation of the load text gave.
struct LoadRun {
    std::vector<double> rhs, jacobian;
    // Every small-signal contribution: the stimulus's index and the factor.
    std::vector<std::pair<int, double>> acFactors;
    // Every noise addition: the source's index and the scaled coefficient.
    std::vector<std::pair<int, double>> noise;
};

using EvalFunction = void (*)(
    const double*, double*, double*, double*, int*, int*, double*, int*, int*);

class LoadHarness {
public:
    explicit LoadHarness(LoadModule& m) : m_(m)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vlxc-load-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data());
    }
    ~LoadHarness()
    {
        if (handle_) dlclose(handle_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    LoadHarness(const LoadHarness&) = delete;
    LoadHarness& operator=(const LoadHarness&) = delete;

    // The parameter of that name reads the value text (for example "x[2]", an input).
    void setParameter(const std::string& name, const std::string& value)
    {
        parameters_[m_.module->getMangledSymbolName(name.c_str(), nullptr)] = value;
    }

    bool build()
    {
        std::string load = m_.load();
        if (load.rfind("error: ", 0) == 0) {
            ADD_FAILURE() << load;
            return false;
        }
        std::string source =
            "#include \"VLX_SupportLib.h\"\n#include <math.h>\n#include <string.h>\n"
            "#undef VLX_V\n#define VLX_V(sv, l, p) (x[sv])\n"
            "#define VLX_RealChkDiv(n, d, p, line, l, z) ((n) / (d))\n"
            "#define VLX_SOURCELEVEL 1.0\n"
            "#define VLX_set_acStim(...) ((void)0)\n"
            "#define VLX_acContrib(s, p1, p2, f, l) (acSource[*acCount & 31] = (s), "
            "ac[(*acCount)++ & 31] = (f))\n"
            "#define VLX_setWhiteNoisePwr(s, p) ((void)(p))\n"
            "#define VLX_setFlickerNoiseExpr(s, p, e) ((void)(p), (void)(e))\n"
            "#define VLX_addNoise(s, pair, c, l) (noiseSource[*noiseCount & 31] = "
            "(int)((s) - pInst->pNoiseSrcs), noise[(*noiseCount)++ & 31] = (c))\n"
            "enum {";
        for (int k = 0; k < 64; ++k) source += (k ? ", _id" : " _id") + std::to_string(k);
        source +=
            " };\nstruct HarnessInst { int pPorts[2]; VLX_NoiseSrc pNoiseSrcs[8]; "
            "int pAC_Sources[8]; };\n"
            "static int harnessYes(VLX_ContribLoader *l, VLX_DeviceInst *p)\n"
            "{\n    (void)l; (void)p;\n    return 1;\n}\n"
            "void eval(const double *x, double *_rhsVal, double *_quartetVal, double *ac,\n"
            "    int *acSource, int *acCount, double *noise, int *noiseSource, "
            "int *noiseCount)\n{\n"
            "    static struct HarnessInst inst = {{0, 1}, {{0}}, {0, 1, 2, 3, 4, 5, 6, 7}};\n"
            "    struct HarnessInst *pInst = &inst;\n"
            "    VLX_ContribLoader loader;\n"
            "    memset(&loader, 0, sizeof loader);\n"
            "    loader.pDoNoise = harnessYes;\n"
            "    loader.pEvalOutVarBlock = harnessYes;\n"
            "    VLX_ContribLoader *ldr = &loader;\n    void *pPrivateInfo = NULL;\n"
            "    double _RV[64] = {0};\n    double _RP[64] = {0};\n    int _IV[64] = {0};\n"
            "    double _rhsValQ[64] = {0};\n    double _quartetValQ[64] = {0};\n"
            "    (void)pInst; (void)ldr; (void)pPrivateInfo; (void)_IV; (void)_rhsValQ;\n"
            "    (void)_quartetValQ;\n";
        for (const std::string& name : m_.module->scopeNameSets()->declaredNames())
            source += "    double " + name + " = 0.0;\n";
        std::string ddxValues;
        ModuleCodeGen(*m_.module).genDdxDecls(ddxValues);
        source += ddxValues;
        for (const auto& [storage, value] : parameters_)
            source += "    " + storage + " = " + value + ";\n";
        source += load + "}\n";
        std::string file = (dir_ / "eval.c").string();
        std::string object = (dir_ / "eval.so").string();
        std::ofstream(file) << source;
        int status = testsupport::runProgram(
            {"gcc", "-shared", "-fPIC", "-O0", "-w", "-Werror=implicit-function-declaration", "-I",
                VLXC_RUNTIME_INCLUDE_DIR, "-o", object, file, VLXC_RUNTIME_LIBRARY, "-lm"});
        source_ = source;
        if (status != 0) {
            ADD_FAILURE() << "gcc failed on:\n" << source;
            return false;
        }
        handle_ = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << dlerror();
            return false;
        }
        eval_ = reinterpret_cast<EvalFunction>(dlsym(handle_, "eval"));
        return eval_ != nullptr;
    }

    const std::string& source() const { return source_; }

    // The right-hand-side row of the branch (a, b).
    int row() const { return m_.module->rhsPairIndex("a", "b"); }

    LoadRun run(const std::vector<double>& x) const
    {
        LoadRun result;
        result.rhs.assign(64, 0.0);
        result.jacobian.assign(64, 0.0);
        double ac[32] = {0}, noise[32] = {0};
        int acSource[32] = {0}, noiseSource[32] = {0};
        int acCount = 0, noiseCount = 0;
        std::vector<double> inputs = x;
        inputs.resize(8, 0.0);
        eval_(inputs.data(), result.rhs.data(), result.jacobian.data(), ac, acSource, &acCount,
            noise, noiseSource, &noiseCount);
        for (int k = 0; k < std::min(acCount, 32); ++k)
            result.acFactors.emplace_back(acSource[k], ac[k]);
        for (int k = 0; k < std::min(noiseCount, 32); ++k)
            result.noise.emplace_back(noiseSource[k], noise[k]);
        return result;
    }

    // The central difference of the row's right-hand side by input j at x.
    double difference(std::vector<double> x, std::size_t j) const
    {
        double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
        std::vector<double> up = x, down = x;
        up[j] += h;
        down[j] -= h;
        int r = row();
        return (run(up).rhs[static_cast<std::size_t>(r)] -
                   run(down).rhs[static_cast<std::size_t>(r)]) /
            (2 * h);
    }

    // Every Jacobian entry of the contribution to (a, b), stamped on the nodes of its unknown,
    // against the central difference of the right-hand side.
    void check(const std::string& label, int points = 12)
    {
        int r = row();
        ASSERT_GE(r, 0);
        // The Jacobian entries of the row: quartet index and the two nodes of its unknown.
        std::vector<std::pair<int, std::pair<int, int>>> entries;
        for (int k = 0; k < 16; ++k) {
            std::string unknown = "_dep_" + std::to_string(k);
            std::pair<std::string, std::string> pair;
            if (!m_.module->dependencyPair(unknown, pair)) continue;
            int q = m_.module->derivQuartetIndex("a", "b", unknown);
            if (q < 0) continue;
            entries.push_back({q, {slot(pair.first), slot(pair.second)}});
        }
        std::mt19937 random(4321);
        std::uniform_real_distribution<double> value(-1.5, 1.5);
        for (int p = 0; p < points; ++p) {
            std::vector<double> x {value(random), value(random)};
            LoadRun at = run(x);
            double exact[2] = {0.0, 0.0};
            for (const auto& entry : entries) {
                double j = at.jacobian[static_cast<std::size_t>(entry.first)];
                if (entry.second.first >= 0) exact[entry.second.first] += j;
                if (entry.second.second >= 0) exact[entry.second.second] -= j;
            }
            for (std::size_t j = 0; j < 2; ++j) {
                double numeric = difference(x, j);
                double tolerance = 1e-5 * std::max({1.0, std::fabs(exact[j]), std::fabs(numeric)});
                EXPECT_NEAR(exact[j], numeric, tolerance)
                    << label << ": node " << j << " at point " << p << "\n"
                    << source_;
            }
        }
    }

private:
    static int slot(const std::string& node)
    {
        if (node == "a") return 0;
        if (node == "b") return 1;
        return -1;
    }

    LoadModule& m_;
    std::filesystem::path dir_;
    void* handle_ = nullptr;
    EvalFunction eval_ = nullptr;
    std::string source_;
    std::map<std::string, std::string> parameters_;
};

} // namespace loadtest
