// Writes one random Verilog-A module that the compiler is meant to accept, chosen by a seed: ports
// and internal nodes of the electrical discipline, ranged parameters, real and integer variables,
// analog functions with input and output arguments, and an analog block of assignments,
// contributions, conditions, case, loops, named blocks with their own variables and events, over
// expressions that mix the analog operators, event functions, math functions and system
// functions. The same seed always gives the same text (the generator has its own random numbers).
// scripts/genfuzz.sh compiles what it writes and checks that every C text stored for an accepted
// module compiles.
//   vlxc_gen_modules [--forms LIST] <seed> [file]
// writes the module into the file, else to standard output. LIST (names joined by commas) chooses
// the forms below that the module may hold beside the ones it always may; "default" stands for
// the forms written without --forms (every form but scan-precision, which the compiler refuses:
// it does not take a precision in a scan format), "all" for every form, "none" for none:
//   ranges          numeric parameter ranges of every form: from and exclude, open and closed
//                   bounds, infinities, single values
//   range-sets      numeric parameter ranges that are sets of values (from {..}, exclude {..})
//   string-ranges   string parameters with ranges (sets and single values)
//   scan            $sscanf from a string variable with conversions and widths
//   scan-precision  scan conversions with a precision as well (%5.2f)
//   ddx-operators   ddx of analog operators: in the operand directly, and through a variable
//   ddx-reassign    ddx of a variable that branches (if, case, loops) assign again
//   names           names shaped like the compiler's own (x__ddx___da, _t3, _dep_0, _rv_...)
//   naming          a naming mode of the compiler (-Xmang-read, -Xmang-path): the first line of
//                   the module is then "// vlxc options: " and the options the compiler needs
//   limit-reversed  $limit of a node pair that the text named the other way round before
//   ddx-steps       floor, ceil and $clog2 in ddx operands, each checked against the same call
//                   evaluated plainly (value-check nodes, below)
//   generate-arms   module-level generate if and case constructs with an analog block in each
//                   arm; the module's own analog block takes back what the selected arm gives
//                   (value-check nodes, below)
//   split           the module in one file and a top module that instantiates it in another: the
//                   module's file a library file (-v, with or without the headers it needs,
//                   which the top's file then includes) or a file of a library folder (-y
//                   -libext), or both files inputs of one compilation unit (an ams.cfg with
//                   ENABLE_VERILOG_SOURCE_FLOW beside them), the module's file second. The other
//                   files are written beside the given file (after it on standard output, each
//                   after a line "// vlxc file: " and its name); the given file then has a line
//                   "// vlxc split: " and the compiler arguments that name them, to be put
//                   after the options and before the given file.
//   option-sets     -G (every variable an output) with another option set: -fast_compact, the
//                   vlx_compact_model attribute and MINIMIZE_MEMORY, each or not; the module's
//                   lines "// vlxc options: " and "// vlxc config: " (a line of ams.cfg) say so
//   vector-loops    a genvar loop over the elements of a branch vector along a node vector,
//                   now and then with the unroll depth at 0 (-U 0), so that it stays a loop
// A value-check node (an internal node named valcheck<n>) carries a current that is zero when the
// compiled model computes what the text means; vlxc_gen_jacobian requires it to be zero.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, and the same sequence on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) { }
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // lo .. hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    template <class T>
    const T& pick(const std::vector<T>& items)
    {
        return items[below(static_cast<int>(items.size()))];
    }
    // One of the kinds, each as likely as its weight.
    template <class Kind>
    Kind weighted(const std::vector<std::pair<Kind, int>>& weights)
    {
        int total = 0;
        for (const auto& w : weights) total += w.second;
        int choice = below(total);
        for (const auto& w : weights) {
            if (choice < w.second) return w.first;
            choice -= w.second;
        }
        return weights.front().first;
    }

private:
    std::uint64_t state_;
};

enum class Type { Real, Integer };

// The forms a module may hold beyond the ones it always may (see the head of the file).
struct Forms {
    bool ranges = false;
    bool rangeSets = false;
    bool stringRanges = false;
    bool scan = false;
    bool scanPrecision = false;
    bool ddxOperators = false;
    bool ddxReassign = false;
    bool names = false;
    bool naming = false;
    bool limitReversed = false;
    bool ddxSteps = false;
    bool generateArms = false;
    bool split = false;
    bool optionSets = false;
    bool vectorLoops = false;

    // The forms of a module when no list is given.
    static Forms defaults()
    {
        Forms forms;
        forms.ranges = true;
        forms.rangeSets = true;
        forms.stringRanges = true;
        forms.limitReversed = true;
        forms.scan = true;
        forms.ddxOperators = true;
        forms.ddxReassign = true;
        forms.names = true;
        forms.naming = true;
        forms.ddxSteps = true;
        forms.generateArms = true;
        forms.split = true;
        forms.optionSets = true;
        forms.vectorLoops = true;
        return forms;
    }

    static Forms all()
    {
        Forms forms;
        for (bool* form : forms.members()) *form = true;
        return forms;
    }

    std::vector<bool*> members()
    {
        return {&ranges, &rangeSets, &stringRanges, &scan, &scanPrecision, &ddxOperators,
            &ddxReassign, &names, &naming, &limitReversed, &ddxSteps, &generateArms,
            &split, &optionSets, &vectorLoops};
    }

    // Reads a list of names; false on a name it does not know.
    bool parse(const std::string& list)
    {
        *this = Forms();
        std::size_t at = 0;
        while (at <= list.size()) {
            std::size_t comma = list.find(',', at);
            std::string name = list.substr(at, comma == std::string::npos ? comma : comma - at);
            at = comma == std::string::npos ? list.size() + 1 : comma + 1;
            if (name.empty() || name == "none") continue;
            if (name == "default" || name == "all") {
                Forms more = name == "all" ? all() : defaults();
                std::vector<bool*> mine = members(), theirs = more.members();
                for (std::size_t i = 0; i < mine.size(); ++i) *mine[i] = *mine[i] || *theirs[i];
                continue;
            }
            static const char* const names[] = {"ranges", "range-sets", "string-ranges", "scan",
                "scan-precision", "ddx-operators", "ddx-reassign", "names", "naming",
                "limit-reversed", "ddx-steps", "generate-arms", "split", "option-sets",
                "vector-loops"};
            std::vector<bool*> mine = members();
            bool known = false;
            for (std::size_t i = 0; i < mine.size(); ++i)
                if (name == names[i]) *mine[i] = known = true;
            if (!known) return false;
        }
        // A form that refines another brings it along.
        scan = scan || scanPrecision;
        ranges = ranges || rangeSets;
        return true;
    }
};

struct Variable {
    std::string name;
    Type type;
    bool readOnly = false; // an input argument of the analog function being written
};

struct Parameter {
    std::string name;
    Type type;
    double value = 0.0; // the default's value
};

struct FunctionArg {
    std::string name;
    Type type;
    bool output;
};

struct AnalogFunction {
    std::string name;
    Type type;
    std::vector<FunctionArg> args;
    // Two real inputs and nothing else: it can stand as the limiting function of $limit.
    bool limiter = false;
};

// What the place of a statement or expression allows.
struct Context {
    bool function = false; // inside an analog function: no nodes, no contributions, no events
    bool operators = true; // analog operators, last_crossing and events (a static place)
    bool contributions = true; // false in event blocks and analog functions
    bool ddx = true; // ddx and $limit; false inside a ddx operand and in event arguments
    bool ddxOperand = false; // inside a ddx operand
    bool outputCalls = true; // calls of functions with output arguments (expanded inline)
    bool loop = false; // inside a for or while loop
    bool storedDdx = true; // ddx in an expression whose value a variable takes (see ddxStoredHere)
    bool branch = false; // inside a branch: of an if, a case or an event
    // Outside every branch whose condition or selector may be made of literals only: the
    // compiler drops the branches such a condition never takes, and their contributions with them.
    bool firm = true;
};

// An expression text and whether it is made of literals only (the compiler folds those).
struct Expr {
    std::string text;
    bool constant;
};

// Names a model engineer may well choose that are words of C or of its library: the generated C
// must keep them apart from its own.
const std::vector<std::string> kCWords = {"int", "double", "static", "return", "switch", "char",
    "long", "float", "void", "struct", "goto", "sizeof", "errno", "printf", "NULL", "main", "stdin",
    "fabs", "INFINITY", "NAN", "EOF", "union", "enum", "extern", "typedef", "volatile", "const",
    "break", "continue", "do", "auto", "short", "register", "inline", "malloc", "free", "exit",
    "abort", "sqrtf", "M_PI", "bool", "true", "false", "assert"};

const std::vector<std::string> kRealLiterals = {"0.5", "1.0", "2", "3", "1e-3", "1.5e3", "0.25",
    "1n", "10k", "2.5m", "4.7u", "-1.25", "1e-12", "0", "7"};

class ModuleGenerator {
public:
    ModuleGenerator(std::uint64_t seed, const Forms& forms)
        : random_(seed), seed_(seed), forms_(forms)
    {
    }

    std::size_t portCount() const { return ports_.size(); }

    std::string module()
    {
        if (forms_.naming) {
            int mode = random_.below(3);
            if (mode == 1) options_ = "-Xmang-read";
            if (mode == 2) options_ = "-Xmang-path";
        }
        std::string config, attribute;
        if (forms_.optionSets && random_.percent(30)) {
            options_ += std::string(options_.empty() ? "" : " ") + "-G";
            if (random_.percent(50)) options_ += " -fast_compact";
            if (random_.percent(50)) attribute = "(* vlx_compact_model *) ";
            if (random_.percent(60)) config = "MINIMIZE_MEMORY = 1";
        }
        if (forms_.vectorLoops && random_.percent(30)) {
            vectorLoop_ = true;
            if (random_.percent(50)) options_ += std::string(options_.empty() ? "" : " ") + "-U 0";
        }
        declare();
        std::string text;
        if (!options_.empty()) text += "// vlxc options: " + options_ + "\n";
        if (!config.empty()) text += "// vlxc config: " + config + "\n";
        text += "`include \"disciplines.vams\"\n";
        if (random_.percent(30)) text += "`include \"constants.vams\"\n";
        text += "// Generated from seed " + std::to_string(seed_) + ".\n";
        text +=
            attribute + "module gen_" + std::to_string(seed_) + "(" + join(ports_, ", ") + ");\n";
        text += "  inout " + join(ports_, ", ") + ";\n";
        text += "  electrical " + join(ports_, ", ") + ";\n";
        if (!internals_.empty()) text += "  electrical " + join(internals_, ", ") + ";\n";
        // The vector loop's nets: a node vector and a branch vector from its elements to ground.
        std::string wires, branches, genvar;
        if (vectorLoop_) {
            wires = fresh("w"), branches = fresh("bv"), genvar = fresh("g");
            text += "  electrical [1:0] " + wires + ";\n  branch (" + wires + ") " + branches +
                "[1:0];\n  genvar " + genvar + ";\n";
        }
        std::string body;
        for (std::size_t i = 0; i < functions_.size(); ++i) body += functionText(i);
        body += "  analog begin\n";
        Context top;
        int count = random_.between(3, 9);
        for (int i = 0; i < count; ++i) body += statement(2, 3, top);
        if (vectorLoop_)
            body += "    for (" + genvar + " = 0; " + genvar + " < 2; " + genvar + " = " + genvar +
                " + 1)\n      I(" + branches + "[" + genvar + "]) <+ V(" + branches + "[" + genvar +
                "]) * 1e-3 * (" + genvar + " + 1) + " + probe() + " * 1e-6;\n";
        std::string arms;
        if (forms_.generateArms && random_.percent(40)) arms = generateArms(body);
        if (!valueChecks_.empty()) text += "  electrical " + join(valueChecks_, ", ") + ";\n";
        text += declarations_;
        text += body;
        // A last contribution that reads the module's variables, so that none is dead; it takes
        // the kind its branch already has.
        std::string sum;
        for (const Variable& v : variables_) sum += v.name + " + ";
        const std::string& a = ports_[0];
        const std::string& b = ports_[1];
        auto found = branchKinds_.find(a < b ? a + "," + b : b + "," + a);
        char kind = found == branchKinds_.end() ? 'I' : found->second;
        text += "    " + std::string(1, kind) + "(" + a + ", " + b + ") <+ (" + sum + probe() +
            ") * 1e-3;\n";
        text += "  end\n" + arms + "endmodule\n";
        return text;
    }

private:
    // ---- names and declarations ----

    std::string fresh(const std::string& prefix)
    {
        if (random_.percent(6)) {
            const std::string& word = random_.pick(kCWords);
            if (used_.insert(word).second) return word;
        }
        if (forms_.names && random_.percent(10)) {
            std::string shaped = shapedName(prefix);
            if (used_.insert(shaped).second) return shaped;
        }
        std::string name;
        do name = prefix + std::to_string(++counter_);
        while (!used_.insert(name).second);
        return name;
    }

    // A name shaped like the ones the compiler makes of the source's names for its C: derivative
    // variables of ddx (x__ddx___da), temporaries (_t3), the unknowns of node pairs (_dep_0,
    // _dep_a_neg_0), the numbered names of the plain naming mode (_id4), the names of the path
    // naming mode (_rv_<module>_x) and of operators, events and limiters.
    std::string shapedName(const std::string& prefix)
    {
        std::string k = std::to_string(random_.below(4));
        std::string module = "gen_" + std::to_string(seed_);
        std::vector<std::string> names = {"_t" + k, "_" + prefix + k, "_ddx_val" + k, "_dep_" + k,
            "_id" + k, "_opddt" + k, "opddt" + k, "_Q_opddt" + k, "_darg" + k, "_evt" + k,
            "_lim_" + k, "_ufnid" + k + "_", "_rptIndx" + k, "t" + k, "_" + module};
        if (!nodes_.empty()) {
            const std::string& a = random_.pick(nodes_);
            const std::string& b = random_.pick(nodes_);
            names.push_back("_dep_" + a + "_neg_0");
            names.push_back("_dep_" + a + "_neg_" + b);
            names.push_back("t" + k + "_d" + a);
            names.push_back("_t" + k + "_d_dep_" + a + "_neg_0");
        }
        if (!variables_.empty()) {
            const std::string& x = random_.pick(variables_).name;
            std::string a = nodes_.empty() ? "a" : random_.pick(nodes_);
            names.push_back(x + "__ddx___d" + a);
            names.push_back(x + "__ddx__");
            names.push_back(x + "_d_dep_" + a + "_neg_0");
            names.push_back(x + "_d_dep_" + k);
            names.push_back(x + k);
        }
        static const std::vector<std::string> roles = {
            "_rv_", "_iv_", "_rp_", "_ip_", "_port_", "_locsv_", "_rfp_", "_ifp_", "_sv_", "_reg_"};
        std::string role = random_.pick(roles) + module + "_";
        if (!variables_.empty()) names.push_back(role + random_.pick(variables_).name);
        if (!parameters_.empty()) names.push_back(role + random_.pick(parameters_).name);
        if (!ports_.empty()) names.push_back(role + random_.pick(ports_));
        names.push_back(role + prefix + k);
        return random_.pick(names);
    }

    void declare()
    {
        int portCount = random_.between(2, 4);
        for (int i = 0; i < portCount; ++i) ports_.push_back(fresh("p"));
        int internalCount = random_.between(0, 2);
        for (int i = 0; i < internalCount; ++i) internals_.push_back(fresh("n"));
        nodes_ = ports_;
        nodes_.insert(nodes_.end(), internals_.begin(), internals_.end());

        int parameterCount = random_.between(1, 4);
        for (int i = 0; i < parameterCount; ++i) {
            Type type = random_.percent(30) ? Type::Integer : Type::Real;
            Parameter p {fresh(type == Type::Real ? "r" : "m"), type};
            std::string value = parameterDefault(type, p.value);
            declarations_ += "  parameter " + std::string(type == Type::Real ? "real" : "integer") +
                " " + p.name + " = " + value + parameterRange(type, p.value) + ";\n";
            parameters_.push_back(p);
        }
        if (forms_.stringRanges) {
            int stringCount = random_.between(1, 2);
            for (int i = 0; i < stringCount; ++i) {
                std::string name = fresh("sp");
                declarations_ += "  parameter string " + name + " = " + stringParameter() + ";\n";
                stringParameters_.push_back(name);
            }
        }

        int realCount = random_.between(1, 4);
        int integerCount = random_.between(0, 2);
        std::vector<std::string> reals, integers;
        for (int i = 0; i < realCount; ++i) {
            Variable v {fresh("x"), Type::Real};
            variables_.push_back(v);
            reals.push_back(
                v.name + (random_.percent(20) ? " = " + random_.pick(kRealLiterals) : ""));
        }
        for (int i = 0; i < integerCount; ++i) {
            Variable v {fresh("k"), Type::Integer};
            variables_.push_back(v);
            integers.push_back(v.name);
        }
        int counterCount = random_.between(1, 2);
        for (int i = 0; i < counterCount; ++i) {
            counters_.push_back(fresh("i"));
            integers.push_back(counters_.back());
        }
        declarations_ += "  real " + join(reals, ", ") + ";\n";
        declarations_ += "  integer " + join(integers, ", ") + ";\n";
        if (forms_.scan) {
            stringVariables_.push_back(fresh("sv"));
            declarations_ += "  string " + stringVariables_.back() + ";\n";
        }

        int functionCount = random_.between(0, 2);
        for (int i = 0; i < functionCount; ++i) functions_.push_back(functionSignature());
    }

    // The default's text; `value` receives its value.
    std::string parameterDefault(Type type, double& value)
    {
        // A default that depends on an earlier parameter now and then.
        if (!parameters_.empty() && random_.percent(25)) {
            const Parameter& p = random_.pick(parameters_);
            value = (type == Type::Real ? 2.0 : 1.0) * p.value + 1.0;
            if (type == Type::Real) return "2 * " + p.name + " + 1";
            if (p.type == Type::Integer) return p.name + " + 1";
        }
        if (type == Type::Real) {
            static const std::vector<std::pair<std::string, double>> literals = {
                {"1.5", 1.5}, {"1k", 1e3}, {"0.7", 0.7}, {"3e-9", 3e-9}};
            const auto& literal = random_.pick(literals);
            value = literal.second;
            return literal.first;
        }
        int integer = random_.between(1, 4);
        value = integer;
        return std::to_string(integer);
    }

    // A number as the source writes it: an integer parameter's bounds as integers, a real's with
    // the digits that give the same double back.
    static std::string number(double value, Type type)
    {
        char text[40];
        if (type == Type::Integer) {
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
            return text;
        }
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, value);
            if (std::strtod(text, nullptr) == value) break;
        }
        return text;
    }

    // Every range admits the defaults parameterDefault gives (`value`).
    std::string parameterRange(Type type, double value)
    {
        if (forms_.ranges) return anyRange(type, value);
        if (type == Type::Integer)
            return random_.pick(std::vector<std::string> {
                "", " from [1:inf)", " from [0:100]", " from (0:100] exclude 50"});
        return random_.pick(std::vector<std::string> {
            "", " from (0:inf)", " from [0:inf)", " from (-inf:inf)", " from (0:1e12] exclude 5"});
    }

    // A range of any form that admits the value: at most one from clause (an interval with
    // either bracket at each end, an infinite end, a single value) and up to two exclusions (a
    // value, an interval beside the value whose bound at the value is open), and with the
    // range-sets form sets of values as well.
    std::string anyRange(Type type, double value)
    {
        const bool integer = type == Type::Integer;
        auto distance = [&]() {
            if (integer) return static_cast<double>(random_.pick(std::vector<int> {1, 2, 10}));
            return random_.pick(std::vector<double> {1.0, 0.5, 1e3, std::fabs(value)});
        };
        auto bound = [&](double x) { return number(x, type); };
        auto bracket = [&](bool open, bool low) {
            return std::string(open ? (low ? "(" : ")") : (low ? "[" : "]"));
        };
        std::string text;
        if (random_.percent(80)) {
            double below = distance();
            double above = distance();
            switch (random_.below(7)) {
            case 0:
            case 1: {
                // Both ends finite around the value; a bound away from it may be open.
                bool openLow = random_.percent(50) && below > 0;
                bool openHigh = random_.percent(50) && above > 0;
                text += " from " + bracket(openLow, true) + bound(value - below) + ":" +
                    bound(value + above) + bracket(openHigh, false);
                break;
            }
            case 2: {
                // The value on a closed end.
                bool high = random_.percent(50);
                bool open = random_.percent(50);
                if (high)
                    text += " from [" + bound(value) + ":" + bound(value + above) +
                        bracket(open, false);
                else
                    text += " from " + bracket(open, true) + bound(value - below) + ":" +
                        bound(value) + "]";
                break;
            }
            case 3: {
                bool openLow = random_.percent(75), openHigh = random_.percent(50);
                text += " from " + bracket(openLow, true) + "-inf:" + bound(value + above) +
                    bracket(openHigh, false);
                break;
            }
            case 4: {
                bool openLow = random_.percent(50), openHigh = random_.percent(75);
                text += " from " + bracket(openLow, true) + bound(value - below) + ":inf" +
                    bracket(openHigh, false);
                break;
            }
            case 5:
                text += random_.percent(75) ? " from (-inf:inf)" : " from [-inf:inf]";
                break;
            default:
                text += " from [" + bound(value) + ":" + bound(value) + "]";
                break;
            }
        }
        int exclusions = random_.between(0, 2);
        for (int i = 0; i < exclusions; ++i) {
            double gap = distance();
            double width = distance();
            bool up = random_.percent(50);
            double sign = up ? 1.0 : -1.0;
            switch (random_.below(3)) {
            case 0:
                if (gap > 0) text += " exclude " + bound(value + sign * gap);
                break;
            case 1: {
                // An interval beside the value, open at the value's side when it touches it.
                bool touching = random_.percent(40);
                double nearEnd = touching ? value : value + sign * gap;
                std::string nearText = bound(nearEnd);
                std::string farText =
                    random_.percent(25) ? (up ? "inf" : "-inf") : bound(nearEnd + sign * width);
                bool openNear = touching || random_.percent(50);
                bool openFar = random_.percent(50);
                text += up ? " exclude " + bracket(openNear, true) + nearText + ":" + farText +
                        bracket(openFar, false)
                           : " exclude " + bracket(openFar, true) + farText + ":" + nearText +
                        bracket(openNear, false);
                break;
            }
            default:
                // A single value written as a closed interval.
                if (gap > 0)
                    text += " exclude [" + bound(value + sign * gap) + ":" +
                        bound(value + sign * gap) + "]";
                break;
            }
        }
        if (forms_.rangeSets && random_.percent(50)) {
            double a = distance();
            double b = distance() + a;
            if (random_.percent(50)) {
                std::vector<std::string> items = {bound(value + a), bound(value - b)};
                items.insert(items.begin() + random_.below(3), bound(value));
                text += " from {" + join(items, ", ") + "}";
            } else
                text += " exclude {" + bound(value + a) + ", " + bound(value - b) + "}";
        }
        return text;
    }

    // The default of a string parameter and its range: a set of values that holds it, a set or
    // a value it is not.
    std::string stringParameter()
    {
        static const std::vector<std::string> words = {"nmos", "pmos", "lin", "ab", "x y", ""};
        std::string value = random_.pick(words);
        std::string other = random_.pick(words);
        std::string text = "\"" + value + "\"";
        switch (random_.below(5)) {
        case 0:
            text += " from {\"" + value + "\"}";
            break;
        case 1:
            text += " from {\"" + other + "\", \"" + value + "\"}";
            break;
        case 2:
            if (other != value) text += " exclude {\"" + other + "\"}";
            break;
        case 3:
            if (other != value) text += " exclude \"" + other + "\"";
            break;
        default:
            break;
        }
        return text;
    }

    AnalogFunction functionSignature()
    {
        AnalogFunction f;
        f.name = fresh("fn");
        f.type = random_.percent(75) ? Type::Real : Type::Integer;
        f.limiter = f.type == Type::Real && random_.percent(30);
        int inputs = f.limiter ? 2 : random_.between(1, 3);
        for (int i = 0; i < inputs; ++i) {
            Type type = f.limiter || random_.percent(80) ? Type::Real : Type::Integer;
            f.args.push_back({fresh("a"), type, false});
        }
        int outputs = f.limiter ? 0 : random_.between(0, 2);
        for (int i = 0; i < outputs; ++i) {
            Type type = random_.percent(80) ? Type::Real : Type::Integer;
            f.args.push_back({fresh("o"), type, true});
        }
        return f;
    }

    std::string functionText(std::size_t index)
    {
        const AnalogFunction f = functions_[index];
        std::string text = "  analog function " +
            std::string(f.type == Type::Real ? "real" : "integer") + " " + f.name + ";\n";
        std::vector<std::string> inputs, outputs, reals, integers;
        for (const FunctionArg& a : f.args) {
            (a.output ? outputs : inputs).push_back(a.name);
            (a.type == Type::Real ? reals : integers).push_back(a.name);
        }
        if (!inputs.empty()) text += "    input " + join(inputs, ", ") + ";\n";
        if (!outputs.empty()) text += "    output " + join(outputs, ", ") + ";\n";
        std::vector<Variable> locals;
        int localCount = random_.between(0, 2);
        for (int i = 0; i < localCount; ++i) {
            locals.push_back({fresh("t"), random_.percent(75) ? Type::Real : Type::Integer});
            (locals.back().type == Type::Real ? reals : integers).push_back(locals.back().name);
        }
        if (!reals.empty()) text += "    real " + join(reals, ", ") + ";\n";
        if (!integers.empty()) text += "    integer " + join(integers, ", ") + ";\n";

        // The body sees the arguments, its locals and the functions declared before it.
        Context context;
        context.function = true;
        context.operators = false;
        context.contributions = false;
        context.ddx = false;
        std::vector<Variable> saved = variables_;
        std::vector<AnalogFunction> savedFunctions = functions_;
        std::vector<std::string> savedCounters = counters_;
        variables_.clear();
        counters_.clear();
        for (const FunctionArg& a : f.args) variables_.push_back({a.name, a.type, !a.output});
        variables_.insert(variables_.end(), locals.begin(), locals.end());
        functions_.resize(index);
        text += "    begin\n";
        for (const FunctionArg& a : f.args)
            if (a.output)
                text += "      " + a.name + " = " + integral(a.type, expr(2, context)).text + ";\n";
        int count = random_.between(0, 3);
        for (int i = 0; i < count; ++i) text += statement(3, 2, context);
        if (f.limiter) {
            // A limiting function moves from the last limited value (the second input) towards
            // the new one by at most a step its expression chooses, and passes the new value
            // once it is that near, as every usable limiter does: the Jacobian of a limited
            // evaluation is the derivative by the limited value, so the Jacobian check, which
            // approaches its points in small steps, needs limiters that let go there.
            const std::string& next = f.args[0].name;
            const std::string& last = f.args[1].name;
            const std::string step = "(abs(" + expr(3, context).text + ") + 0.05)";
            text += "      " + f.name + " = " + last + " + max(-" + step + ", min(" + step +
                ", " + next + " - " + last + "));\n";
        } else {
            text += "      " + f.name + " = " + integral(f.type, expr(3, context)).text + ";\n";
        }
        text += "    end\n  endfunction\n";
        variables_ = saved;
        functions_ = savedFunctions;
        counters_ = savedCounters;
        return text;
    }

    // ---- statements ----

    static std::string pad(int indent) { return std::string(2 * indent, ' '); }

    std::string statement(int indent, int depth, const Context& context)
    {
        enum Kind {
            Assign,
            Contribute,
            If,
            Case,
            For,
            While,
            Block,
            Event,
            Strobe,
            BoundStep,
            Scan,
            ReassignDdx,
            OperatorDdx,
            StepDdx
        };
        std::vector<std::pair<Kind, int>> weights = {{Assign, 30}, {If, 10}, {Case, 5}};
        if (context.contributions) weights.push_back({Contribute, 20});
        if (depth > 0) {
            // No named blocks in analog functions (the compiler refuses them) and no for loops
            // (their counters are the module's).
            if (!context.function) weights.push_back({Block, 6});
            if (!context.function) weights.push_back({For, 5});
            weights.push_back({While, 3});
            if (context.operators) weights.push_back({Event, 10});
        }
        if (!context.function) {
            weights.push_back({Strobe, 3});
            if (context.contributions) weights.push_back({BoundStep, 2});
            if (!stringVariables_.empty()) weights.push_back({Scan, 4});
            if (forms_.ddxReassign && context.ddx) weights.push_back({ReassignDdx, 10});
            if (forms_.ddxOperators && context.ddx && context.operators)
                weights.push_back({OperatorDdx, 10});
            if (forms_.ddxSteps && context.ddx && context.contributions)
                weights.push_back({StepDdx, 8});
        }
        Kind kind = random_.weighted(weights);
        if (depth <= 0 && (kind == If || kind == Case)) kind = Assign;

        switch (kind) {
        case Assign:
            return assignment(indent, context);
        case Contribute:
            return contribution(indent, context);
        case If:
            return ifStatement(indent, depth, context);
        case Case:
            return caseStatement(indent, depth, context);
        case For:
            return forLoop(indent, depth, context);
        case While:
            return whileLoop(indent, depth, context);
        case Block:
            return namedBlock(indent, depth, context);
        case Event:
            return eventStatement(indent, depth, context);
        case Strobe:
            return strobe(indent, context);
        case BoundStep:
            return pad(indent) + "$bound_step(" + positive(expr(2, context)) + ");\n";
        // Each of these is several statements: a block makes them one.
        case Scan:
            return pad(indent) + "begin\n" + scan(indent + 1, context) + pad(indent) + "end\n";
        case ReassignDdx:
            return pad(indent) + "begin\n" + reassignedDdx(indent + 1, depth, context) +
                pad(indent) + "end\n";
        case OperatorDdx:
            return pad(indent) + "begin\n" + operatorDdx(indent + 1, context) + pad(indent) +
                "end\n";
        case StepDdx:
            return stepDdx(indent, context);
        }
        return assignment(indent, context);
    }

    // A new value-check node (see the head of the file).
    std::string valueCheck()
    {
        std::string name;
        do
            name = "valcheck" + std::to_string(valueChecks_.size() + 1) + "_" +
                std::to_string(++counter_);
        while (!used_.insert(name).second);
        valueChecks_.push_back(name);
        return name;
    }

    // floor, ceil or $clog2 of a bias-dependent value inside a ddx operand, times a probe: the
    // ddx by that probe is the call's own value, which the same call evaluated plainly gives.
    // The difference, relative to the value, flows into a value-check node.
    std::string stepDdx(int indent, const Context& context)
    {
        static const std::vector<std::string> steps = {"floor", "ceil", "$clog2"};
        const std::string& name = random_.pick(steps);
        Expr argument = stepped(ddxValue(2, context));
        if (name == "$clog2") argument.text = "abs(" + argument.text + ") * 3";
        const std::string step = name + "(" + argument.text + ")";
        const std::string node = random_.pick(nodes_);
        const std::string check = valueCheck();
        return pad(indent) + "I(" + check + ") <+ (ddx(" + step + " * V(" + node + "), V(" + node +
            ")) - " + step + ") / (1 + abs(" + step + "));\n";
    }

    // A module-level generate if or case construct over a parameter, with an analog block in
    // each arm that gives a value-check node a current of its own; the module's analog block
    // (body) takes back the current of the arm the same selection picks, so the node carries
    // none when exactly the selected arm runs.
    std::string generateArms(std::string& body)
    {
        const std::string check = valueCheck();
        const std::string probed = "V(" + random_.pick(nodes_) + ")";
        // The selector: an integer parameter, else a comparison of a real one.
        std::string selector = "1";
        for (const Parameter& p : parameters_)
            if (p.type == Type::Integer) selector = p.name;
        if (selector == "1" && !parameters_.empty())
            selector = "(" + parameters_.front().name + " > " +
                random_.pick(std::vector<std::string> {"0", "0.5", "-1", "2"}) + ")";
        auto armCurrent = [&](int k) {
            return std::to_string(k + 1) + ".5 * " + probed +
                (k % 2 == 1 ? " * " + probed : std::string());
        };
        auto arm = [&](int k) {
            return "      begin\n        analog I(" + check + ") <+ " + armCurrent(k) +
                ";\n      end\n";
        };
        std::string text = "  generate\n";
        std::string selected;
        if (random_.percent(50)) {
            text += "    if (" + selector + ")\n" + arm(0) + "    else\n" + arm(1);
            selected = "((" + selector + ") ? " + armCurrent(0) + " : " + armCurrent(1) + ")";
        } else {
            // Items of one or two values, a value of an earlier item now and then again (the
            // first item that matches is the one selected), and a default.
            int items = random_.between(1, 3);
            std::vector<int> seen;
            text += "    case (" + selector + ")\n";
            selected = armCurrent(items);
            std::vector<std::string> matches;
            for (int k = 0; k < items; ++k) {
                std::vector<int> values = {random_.between(-1, 3)};
                if (random_.percent(40)) values.push_back(random_.between(-1, 3));
                std::string labels, match;
                for (int v : values) {
                    labels += (labels.empty() ? "" : ", ") + std::to_string(v);
                    match += (match.empty() ? "" : " || ") + std::string("(") + selector +
                        " == " + std::to_string(v) + ")";
                }
                text += "      " + labels + ":\n" + arm(k);
                matches.push_back(match);
            }
            text += "      default:\n" + arm(items);
            for (int k = items - 1; k >= 0; --k)
                selected = "((" + matches[k] + ") ? " + armCurrent(k) + " : " + selected + ")";
            text += "    endcase\n";
        }
        text += "  endgenerate\n";
        body += "    I(" + check + ") <+ -" + selected + ";\n";
        return text;
    }

    std::vector<Variable> assignable() const
    {
        std::vector<Variable> out;
        for (const Variable& v : variables_) {
            bool counter = false;
            for (const std::string& c : busyCounters_) counter = counter || c == v.name;
            if (!counter && !v.readOnly) out.push_back(v);
        }
        return out;
    }

    std::string assignment(int indent, const Context& context)
    {
        std::vector<Variable> targets = assignable();
        if (targets.empty()) return pad(indent) + "$strobe(\"-\");\n";
        const Variable target = random_.pick(targets);
        return pad(indent) + target.name + " = " + assignedValue(target, 4, context) + ";\n";
    }

    // The value of an assignment; a target that takes a derivative, a last_crossing value or a
    // remainder is marked for the ddx operands that follow, and so is one assigned again in a
    // loop or a branch (unless the ddx-reassign form asks for those).
    std::string assignedValue(const Variable& target, int depth, const Context& context)
    {
        bool outerRead = ddxRead_;
        ddxRead_ = false;
        Context valueContext = context;
        valueContext.storedDdx = ddxStoredHere(context);
        std::string value = target.type == Type::Integer && random_.percent(50)
            ? integerExpr(depth / 2, valueContext)
            : integral(target.type, expr(depth, valueContext)).text;
        if (ddxRead_ || reassigning(context)) ddxShy_.insert(target.name);
        ddxRead_ = outerRead || ddxRead_;
        return value;
    }

    // Whether a variable may take a value a ddx gives here: not in a loop when ddx operands read
    // variables assigned in loops (the ddx-reassign form). Through the loop's back edge such a
    // variable may reach the ddx's own operand again, whose derivative then needs derivatives of
    // every order, which the compiler rightly refuses (a request deeper than its limit).
    bool ddxStoredHere(const Context& context) const
    {
        return !(context.loop && forms_.ddxReassign);
    }

    // Whether an assignment here is one that ddx of the variable must see through only with the
    // ddx-reassign form: one in a loop or in a branch.
    bool reassigning(const Context& context) const
    {
        return (context.loop || context.branch) && !forms_.ddxReassign;
    }

    // The contribution kind of a branch is fixed by its first contribution; potential sources
    // are contributed at static places only, so that no branch switches between the two.
    std::string contribution(int indent, const Context& context)
    {
        std::string a = random_.pick(nodes_);
        std::string b;
        if (random_.percent(60)) {
            b = random_.pick(nodes_);
            if (b == a) b.clear();
        }
        std::string key = a < b || b.empty() ? a + "," + b : b + "," + a;
        if (!b.empty()) orientation(a, b);
        auto found = branchKinds_.find(key);
        char kind;
        if (found != branchKinds_.end())
            kind = found->second;
        else {
            kind = context.operators && random_.percent(25) ? 'V' : 'I';
            branchKinds_[key] = kind;
        }
        if (kind == 'V' && !context.operators) return assignment(indent, context);
        if (context.firm) firmBranches_.insert(key);
        return pad(indent) + std::string(1, kind) + "(" + a + (b.empty() ? "" : ", " + b) +
            ") <+ " + expr(4, context).text + ";\n";
    }

    // One to `most` statements; a single one may stand without a block unless `block`.
    std::string body(int indent, int depth, const Context& context, int most, bool block = false)
    {
        int count = random_.between(1, most);
        if (count == 1 && !block && random_.percent(50)) return statement(indent, depth, context);
        std::string text = pad(indent - 1) + "begin\n";
        for (int i = 0; i < count; ++i) text += statement(indent, depth, context);
        return text + pad(indent - 1) + "end\n";
    }

    std::string ifStatement(int indent, int depth, const Context& context)
    {
        // A condition on parameters keeps the place static; any other makes it time-varying.
        Context inner = context;
        inner.branch = true;
        std::string condition;
        if (!context.function && random_.percent(35))
            condition = staticCondition();
        else {
            condition = this->condition(2, context);
            inner.operators = false;
            inner.firm = false;
        }
        // With an else, the then part is a block: an if of its own would take the else.
        bool otherwise = random_.percent(45);
        std::string text = pad(indent) + "if (" + condition + ")\n" +
            body(indent + 2, depth - 1, inner, 3, otherwise);
        if (otherwise) text += pad(indent) + "else\n" + body(indent + 2, depth - 1, inner, 2);
        return text;
    }

    std::string caseStatement(int indent, int depth, const Context& context)
    {
        Context inner = context;
        inner.branch = true;
        std::string selector;
        std::vector<Parameter> integerParameters;
        for (const Parameter& p : parameters_)
            if (p.type == Type::Integer) integerParameters.push_back(p);
        if (!context.function && !integerParameters.empty() && random_.percent(40))
            selector = random_.pick(integerParameters).name;
        else {
            inner.operators = false;
            inner.firm = false;
            selector = integerExpr(1, inner);
        }
        std::string text = pad(indent) + "case (" + selector + ")\n";
        int items = random_.between(1, 3);
        int label = random_.between(0, 2);
        for (int i = 0; i < items; ++i) {
            std::string labels = std::to_string(label++);
            if (random_.percent(25)) labels += ", " + std::to_string(label++);
            text += pad(indent + 1) + labels + ":\n" + body(indent + 3, depth - 1, inner, 2);
        }
        if (random_.percent(70))
            text += pad(indent + 1) + "default:\n" + body(indent + 3, depth - 1, inner, 2);
        return text + pad(indent) + "endcase\n";
    }

    std::string freeCounter()
    {
        for (const std::string& c : counters_) {
            bool busy = false;
            for (const std::string& b : busyCounters_) busy = busy || b == c;
            if (!busy) return c;
        }
        return std::string();
    }

    std::string forLoop(int indent, int depth, const Context& context)
    {
        std::string i = freeCounter();
        if (i.empty()) return assignment(indent, context);
        Context inner = context;
        inner.operators = false;
        inner.loop = true;
        busyCounters_.push_back(i);
        std::string bound = std::to_string(random_.between(1, 4));
        std::string text = pad(indent) + "for (" + i + " = 0; " + i + " < " + bound + "; " + i +
            " = " + i + " + 1)\n" + body(indent + 2, depth - 1, inner, 3);
        busyCounters_.pop_back();
        return text;
    }

    std::string whileLoop(int indent, int depth, const Context& context)
    {
        // In a function the counter is a local or argument of integer type.
        std::string k;
        if (context.function) {
            for (const Variable& v : assignable())
                if (v.type == Type::Integer) k = v.name;
        } else
            k = freeCounter();
        if (k.empty()) return assignment(indent, context);
        Context inner = context;
        inner.operators = false;
        inner.loop = true;
        // One statement: the counter's start and the loop in a block.
        std::string text = pad(indent) + "begin\n" + pad(indent + 1) + k + " = 0;\n";
        text += pad(indent + 1) + "while (" + k + " < " + std::to_string(random_.between(1, 3)) +
            ") begin\n";
        busyCounters_.push_back(k);
        int count = random_.between(1, 2);
        for (int n = 0; n < count; ++n) text += statement(indent + 2, depth - 1, inner);
        busyCounters_.pop_back();
        text += pad(indent + 2) + k + " = " + k + " + 1;\n";
        return text + pad(indent + 1) + "end\n" + pad(indent) + "end\n";
    }

    std::string namedBlock(int indent, int depth, const Context& context)
    {
        std::string text = pad(indent) + "begin : " + fresh("blk") + "\n";
        std::size_t outer = variables_.size();
        int localCount = random_.between(1, 2);
        for (int i = 0; i < localCount; ++i) {
            Variable v {fresh("b"), random_.percent(75) ? Type::Real : Type::Integer};
            text +=
                pad(indent + 1) + (v.type == Type::Real ? "real " : "integer ") + v.name + ";\n";
            variables_.push_back(v);
        }
        // Locals are set before they are read.
        for (std::size_t i = outer; i < variables_.size(); ++i) {
            const Variable local = variables_[i];
            text += pad(indent + 1) + local.name + " = " + assignedValue(local, 2, context) + ";\n";
        }
        int count = random_.between(1, 3);
        for (int i = 0; i < count; ++i) text += statement(indent + 1, depth - 1, context);
        variables_.resize(outer);
        return text + pad(indent) + "end\n";
    }

    std::string eventStatement(int indent, int depth, const Context& context)
    {
        Context inner = context;
        inner.operators = false;
        inner.contributions = false;
        inner.branch = true;
        std::string events = eventExpression(context);
        if (random_.percent(20)) events += " or " + eventExpression(context);
        return pad(indent) + "@(" + events + ")\n" + body(indent + 2, depth - 1, inner, 2);
    }

    std::string eventExpression(const Context& context)
    {
        // No ddx and no $limit in an event's arguments: the compiler refuses both there.
        Context operand = context;
        operand.operators = false;
        operand.ddx = false;
        operand.outputCalls = false;
        switch (random_.below(7)) {
        case 0:
            return "initial_step";
        case 1:
            return random_.percent(50) ? "final_step" : "initial_step(\"tran\")";
        case 2:
            return "timer(" + random_.pick(std::vector<std::string> {"1n", "0", "1u"}) +
                (random_.percent(50) ? ", 1u" : "") + ")";
        case 3: {
            std::string a = expr(2, operand).text;
            return "above(" + a + " - " + random_.pick(kRealLiterals) + ")";
        }
        default: {
            std::string text = "cross(" + expr(3, operand).text;
            if (random_.percent(70))
                text += ", " + random_.pick(std::vector<std::string> {"1", "-1", "0"});
            if (random_.percent(20)) text += ", 1n, 1e-6";
            return text + ")";
        }
        }
    }

    std::string strobe(int indent, const Context& context)
    {
        // Conversions of reals and integers, and now and then an argument without one.
        int count = random_.between(0, 2);
        std::string format = "v";
        std::string args;
        for (int i = 0; i < count; ++i) {
            bool integer = random_.percent(30);
            format += integer ? " %d" : " %g";
            args += ", " + (integer ? integerExpr(1, context) : expr(2, context).text);
        }
        if (!stringParameters_.empty() && random_.percent(40)) {
            format += " %s";
            args += ", " + random_.pick(stringParameters_);
        }
        std::string bare = random_.percent(20) ? ", " + expr(2, context).text : "";
        return pad(indent) + "$strobe(\"" + format + "\"" + args + bare + ");\n";
    }

    // A string variable set to a text of numbers and scanned by $sscanf into distinct variables
    // of the conversions' types, with widths (and with the scan-precision form, precisions), the
    // count of the fields read going to an integer variable or, now and then, dropped.
    std::string scan(int indent, const Context& context)
    {
        std::vector<Variable> targets = assignable();
        std::vector<Variable> chosen;
        std::string format, input, refs;
        int conversions = random_.between(1, 3);
        for (int i = 0; i < conversions && !targets.empty(); ++i) {
            int at = random_.below(static_cast<int>(targets.size()));
            Variable target = targets[at];
            targets.erase(targets.begin() + at);
            std::string separator =
                i == 0 ? "" : random_.pick(std::vector<std::string> {" ", ",", " : ", "  "});
            std::string width = random_.percent(50) ? std::to_string(random_.between(1, 8)) : "";
            std::string conversion, field;
            if (target.type == Type::Real) {
                if (forms_.scanPrecision && random_.percent(40))
                    width += "." + std::to_string(random_.between(0, 4));
                conversion =
                    "%" + width + random_.pick(std::vector<std::string> {"f", "e", "g", "E"});
                field = random_.pick(
                    std::vector<std::string> {"12.5", "-3.25e2", "7", "0.001", "1e3", "+4.5E-3"});
            } else {
                switch (random_.below(4)) {
                case 0:
                    conversion = "%" + width + "o";
                    field = random_.pick(std::vector<std::string> {"17", "777", "0"});
                    break;
                case 1:
                    conversion = "%" + width + "h";
                    field = random_.pick(std::vector<std::string> {"1f", "ff", "A0"});
                    break;
                case 2:
                    conversion = "%c";
                    field = random_.pick(std::vector<std::string> {"x", "Q", "7"});
                    break;
                default:
                    conversion = "%" + width + "d";
                    field = random_.pick(std::vector<std::string> {"42", "-7", "123456", "+3"});
                    break;
                }
            }
            format += separator + conversion;
            input += separator + field;
            refs += ", " + target.name;
            chosen.push_back(target);
        }
        const std::string& source = random_.pick(stringVariables_);
        std::string text = pad(indent) + source + " = \"" + input + "\";\n";
        std::string call = "$sscanf(" + source + ", \"" + format + "\"" + refs + ")";
        // The count goes to an integer that is no target.
        std::string count;
        for (const Variable& v : targets)
            if (v.type == Type::Integer && random_.percent(70)) count = v.name;
        // A scan used as a task defines its targets by no assignment, and ddx of a variable
        // wants assignments for all its definitions: the targets of the task form stay out of
        // ddx operands from here on. In a loop the back edge reaches the operands before the
        // scan too, so there the task form takes only targets already kept out of them, and
        // when they are not the count goes to a variable that is no target (an assignment).
        bool kept = true;
        for (const Variable& v : chosen) kept = kept && ddxShy_.count(v.name) != 0;
        if (count.empty() && context.loop && !kept) {
            for (const Variable& v : targets)
                if (v.type == Type::Integer) count = v.name;
            if (count.empty() && !targets.empty()) count = targets.front().name;
            if (count.empty()) return text;
        }
        text += pad(indent) + (count.empty() ? call : count + " = " + call) + ";\n";
        // A scanned value carries no derivative; one scanned in a loop is kept out of ddx
        // operands like any variable a loop assigns.
        for (const Variable& v : chosen)
            if (reassigning(context) || count.empty()) ddxShy_.insert(v.name);
        if (!count.empty() && reassigning(context)) ddxShy_.insert(count);
        return text;
    }

    // A variable the ddx operands may read, by the rules of `readable`, and that may be
    // assigned here; empty when there is none.
    std::string ddxVariable()
    {
        std::vector<std::string> names;
        for (const Variable& v : assignable())
            if (v.type == Type::Real && !ddxShy_.count(v.name)) names.push_back(v.name);
        return names.empty() ? std::string() : random_.pick(names);
    }

    // An expression of probes, parameters and variables a ddx operand may read.
    Expr ddxValue(int depth, const Context& context)
    {
        Context operand = context;
        operand.ddx = false;
        operand.operators = false;
        operand.ddxOperand = true;
        return expr(depth, operand);
    }

    // A use of ddx of x: assigned to another variable or contributed.
    std::string ddxUse(int indent, const std::string& x, const Context& context)
    {
        std::string use = "ddx(" + x + ", V(" + random_.pick(nodes_) + "))";
        if (random_.percent(40)) use = "(" + use + " * " + probe() + ")";
        std::vector<Variable> targets;
        for (const Variable& v : assignable())
            if (v.type == Type::Real && v.name != x && ddxStoredHere(context)) targets.push_back(v);
        if (targets.empty() || (context.contributions && random_.percent(40))) {
            std::string a = random_.pick(nodes_);
            std::string key = a + ",";
            auto found = branchKinds_.find(key);
            if (context.contributions &&
                (found == branchKinds_.end() ? (branchKinds_[key] = 'I') : found->second) == 'I')
                return pad(indent) + "I(" + a + ") <+ " + use + ";\n";
            if (targets.empty()) return pad(indent) + "$strobe(\"%g\", " + use + ");\n";
        }
        const Variable& target = random_.pick(targets);
        ddxShy_.insert(target.name);
        return pad(indent) + target.name + " = " + use + ";\n";
    }

    // A variable set, assigned again in a branch (if, if-else, case, a for or while loop that
    // builds on its value) and then differentiated by ddx: the derivative must follow the
    // branch taken.
    std::string reassignedDdx(int indent, int depth, const Context& context)
    {
        std::string x = ddxVariable();
        if (x.empty()) return assignment(indent, context);
        Context inner = context;
        inner.operators = false;
        std::string text = pad(indent) + x + " = " + ddxValue(3, context).text + ";\n";
        if (random_.percent(30)) text += ddxUse(indent, x, context);
        // An assignment of x in the branch, now and then followed there by a ddx of x.
        auto again = [&](int at, bool onItself) {
            std::string value = ddxValue(2, inner).text;
            if (onItself) {
                std::string op = random_.pick(std::vector<std::string> {" * ", " + "});
                value = "(" + x + op + value + ")";
            }
            std::string text = pad(at) + x + " = " + value + ";\n";
            if (!inner.loop && random_.percent(25)) text += ddxUse(at, x, inner);
            return text;
        };
        // A condition on parameters keeps the place static, any other makes it time-varying.
        auto test = [&]() {
            if (random_.percent(35)) return staticCondition();
            return condition(2, inner);
        };
        // Drawn in text order, as everywhere.
        switch (random_.below(depth > 0 ? 4 : 2)) {
        case 0: {
            text += pad(indent) + "if (" + test() + ") begin\n";
            bool onItself = random_.percent(50);
            text += again(indent + 1, onItself) + pad(indent) + "end\n";
            break;
        }
        case 1: {
            text += pad(indent) + "if (" + test() + ") begin\n";
            bool onItself = random_.percent(50);
            text += again(indent + 1, onItself) + pad(indent) + "end else begin\n";
            onItself = random_.percent(50);
            text += again(indent + 1, onItself) + pad(indent) + "end\n";
            break;
        }
        case 2: {
            text += pad(indent) + "case (" + integerExpr(1, inner) + ")\n";
            int items = random_.between(1, 3);
            // Each arm is a block: the assignment may be followed by a ddx of its own.
            auto arm = [&](const std::string& label, bool onItself) {
                return pad(indent + 1) + label + ": begin\n" + again(indent + 2, onItself) +
                    pad(indent + 1) + "end\n";
            };
            for (int i = 0; i < items; ++i) {
                bool onItself = random_.percent(50);
                text += arm(std::to_string(i), onItself);
            }
            if (random_.percent(60)) {
                bool onItself = random_.percent(50);
                text += arm("default", onItself);
            }
            text += pad(indent) + "endcase\n";
            break;
        }
        default: {
            std::string i = freeCounter();
            if (i.empty()) break;
            inner.loop = true;
            busyCounters_.push_back(i);
            std::string bound = std::to_string(random_.between(1, 3));
            if (random_.percent(60))
                text += pad(indent) + "for (" + i + " = 0; " + i + " < " + bound + "; " + i +
                    " = " + i + " + 1)\n" + again(indent + 1, true);
            else
                text += pad(indent) + i + " = 0;\n" + pad(indent) + "while (" + i + " < " + bound +
                    ") begin\n" + again(indent + 1, true) + pad(indent + 1) + i + " = " + i +
                    " + 1;\n" + pad(indent) + "end\n";
            busyCounters_.pop_back();
            break;
        }
        }
        return text + ddxUse(indent, x, context);
    }

    // An analog operator assigned to a variable that ddx then differentiates.
    std::string operatorDdx(int indent, const Context& context)
    {
        std::string x = ddxVariable();
        if (x.empty()) return assignment(indent, context);
        Context operand = context;
        operand.ddx = false;
        operand.ddxOperand = true;
        std::string value = analogOperator(3, operand).text;
        if (random_.percent(40)) value = "(" + value + " * " + probe() + ")";
        return pad(indent) + x + " = " + value + ";\n" + ddxUse(indent, x, context);
    }

    // ---- expressions ----

    std::string probe()
    {
        std::string a = random_.pick(nodes_);
        if (random_.percent(40)) return "V(" + a + ")";
        std::string b = random_.pick(nodes_);
        if (b == a) return "V(" + a + ")";
        // A current probe reads a branch that a potential source drives, now and then one that a
        // flow source drives; never a probe branch, whose potential may be read too. So the
        // branch needs a contribution the compiler cannot drop with a branch never taken.
        std::string key = a < b ? a + "," + b : b + "," + a;
        orientation(a, b);
        auto found = branchKinds_.find(key);
        if (found != branchKinds_.end() && random_.percent(found->second == 'V' ? 50 : 15) &&
            firmBranches_.count(key) != 0)
            return "I(" + a + ", " + b + ")";
        return "V(" + a + ", " + b + ")";
    }

    // The way round that the text first names the pair of nodes a and b, in a probe, a
    // contribution or a $limit: ("a", "b") or ("b", "a"); a pair not named before is named now.
    std::pair<std::string, std::string> orientation(const std::string& a, const std::string& b)
    {
        std::string key = a < b ? a + "," + b : b + "," + a;
        auto found = firstOrientation_.find(key);
        if (found == firstOrientation_.end())
            found = firstOrientation_.emplace(key, std::make_pair(a, b)).first;
        return found->second;
    }

    // A ddx operand reads no variable that carries a derivative, a last_crossing value or a
    // remainder (the compiler refuses the last two and differentiates the first again), and in a
    // loop none at all, since a later statement of the loop may give the variable one.
    std::vector<Variable> readable(const Context& context) const
    {
        std::vector<Variable> out;
        if (context.ddxOperand && context.loop && !forms_.ddxReassign) return out;
        std::vector<Variable> all = variables_;
        for (const std::string& c : busyCounters_) all.push_back({c, Type::Integer});
        for (const Variable& v : all)
            if (!context.ddxOperand || !ddxShy_.count(v.name)) out.push_back(v);
        return out;
    }

    Expr readVariable(const std::vector<Variable>& readable)
    {
        const Variable& v = random_.pick(readable);
        if (ddxShy_.count(v.name)) ddxRead_ = true;
        return {v.name, false};
    }

    Expr leaf(const Context& context)
    {
        std::vector<Variable> readable = this->readable(context);
        int choice = random_.below(10);
        if (choice < 2) return {random_.pick(kRealLiterals), true};
        if (choice < 5 && !readable.empty()) return readVariable(readable);
        if (choice < 7 && !context.function) return {probe(), false};
        if (choice < 8 && !parameters_.empty()) return {random_.pick(parameters_).name, false};
        if (choice < 9 && context.function)
            return {random_.pick(std::vector<std::string> {"$temperature", "$vt"}), false};
        if (choice < 9)
            return {random_.pick(std::vector<std::string> {"$temperature", "$vt", "$abstime",
                        "$mfactor", "$vt($temperature)", "$simparam(\"gmin\", 1e-12)"}),
                false};
        if (!readable.empty()) return readVariable(readable);
        return {random_.pick(kRealLiterals), true};
    }

    static std::string positive(const Expr& e) { return "(abs(" + e.text + ") + 1)"; }

    // A real value that is turned into whole numbers (an integer target, floor, ceil). The
    // derivative of such a value is zero, and central differences agree only while a step of
    // theirs crosses a whole number seldom; a value that runs through thousands of them within a
    // step (a product of large literals and a bias) would look like a slope the loaded Jacobian
    // lacks. Bounded, such a fine staircase is confined to a narrow band of biases.
    static Expr stepped(const Expr& e)
    {
        if (e.constant) return e;
        return {"max(-50, min(50, " + e.text + "))", false};
    }

    // A value for a target of the type: bounded when the target is an integer.
    static Expr integral(Type type, const Expr& e) { return type == Type::Integer ? stepped(e) : e; }

    Expr call(const std::string& name, const std::vector<Expr>& args)
    {
        Expr out {name + "(", true};
        for (std::size_t i = 0; i < args.size(); ++i) {
            out.text += (i ? ", " : "") + args[i].text;
            out.constant = out.constant && args[i].constant;
        }
        out.text += ")";
        return out;
    }

    Expr expr(int depth, const Context& context)
    {
        if (depth <= 0 || random_.percent(20)) return leaf(context);
        enum Kind {
            Leaf,
            Unary,
            Binary,
            Divide,
            Conditional,
            Math1,
            Math2,
            Operator,
            Ddx,
            Limexp,
            Limit,
            FunctionCall,
            LastCrossing
        };
        std::vector<std::pair<Kind, int>> weights = {{Leaf, 10}, {Unary, 4}, {Binary, 25},
            {Divide, 5}, {Conditional, 5}, {Math1, 15}, {Math2, 6}};
        if (context.operators) weights.push_back({Operator, 14});
        // The compiler has no derivative of last_crossing: none in a ddx operand.
        if (context.operators && !context.ddxOperand) weights.push_back({LastCrossing, 1});
        if (!context.function && context.ddx && context.storedDdx) weights.push_back({Ddx, 3});
        weights.push_back({Limexp, 2});
        if (!context.function && context.ddx) weights.push_back({Limit, 3});
        if (!callable(context).empty()) weights.push_back({FunctionCall, 5});
        switch (random_.weighted(weights)) {
        case Leaf:
            return leaf(context);
        case Unary: {
            Expr e = expr(depth - 1, context);
            return {"(- " + e.text + ")", e.constant};
        }
        case Binary: {
            Expr a = expr(depth - 1, context);
            Expr b = expr(depth - 1, context);
            std::string op = random_.pick(std::vector<std::string> {" + ", " - ", " * "});
            return {"(" + a.text + op + b.text + ")", a.constant && b.constant};
        }
        case Divide: {
            Expr a = expr(depth - 1, context);
            Expr b = expr(depth - 1, context);
            return {"(" + a.text + " / " + positive(b) + ")", a.constant && b.constant};
        }
        case Conditional: {
            std::string c = condition(depth - 1, context);
            Expr a = expr(depth - 1, context);
            Expr b = expr(depth - 1, context);
            return {"((" + c + ") ? " + a.text + " : " + b.text + ")", false};
        }
        case Math1:
            return math1(depth, context);
        case Math2:
            return math2(depth, context);
        case Operator:
            return analogOperator(depth, context);
        case LastCrossing: {
            Context operand = context;
            operand.operators = false;
            Expr e {"last_crossing(" + expr(depth - 1, operand).text + ", " +
                    random_.pick(std::vector<std::string> {"1", "-1", "0"}) + ")",
                false};
            ddxRead_ = true;
            return e;
        }
        case Ddx: {
            // Nested ddx calls are left out, directly and through variables (see leaf).
            Context operand = context;
            operand.ddx = false;
            operand.operators = forms_.ddxOperators && context.operators;
            operand.ddxOperand = true;
            std::string inside = operand.operators && random_.percent(60)
                ? analogOperator(depth - 1, operand).text
                : expr(depth - 1, operand).text;
            Expr e {"ddx(" + inside + ", V(" + random_.pick(nodes_) + "))", false};
            ddxRead_ = true;
            return e;
        }
        case Limexp:
            return {"limexp(" + softened(expr(depth - 1, context)) + ")", false};
        case Limit:
            return limit();
        case FunctionCall:
            return functionCall(depth, context);
        }
        return leaf(context);
    }

    // The argument of a function that grows fast: literals are kept small, so that the folded
    // value stays finite.
    std::string softened(const Expr& e) { return e.constant ? "tanh(" + e.text + ")" : e.text; }

    Expr math1(int depth, const Context& context)
    {
        Expr e = expr(depth - 1, context);
        switch (random_.below(20)) {
        case 0:
            return call("exp", {{softened(e), e.constant}});
        case 1:
            return call("ln", {{positive(e), e.constant}});
        case 2:
            return call("log", {{positive(e), e.constant}});
        case 3:
            return call("sqrt", {{positive(e), e.constant}});
        case 4:
            return call("abs", {e});
        case 5:
            return call("floor", {stepped(e)});
        case 6:
            return call("ceil", {stepped(e)});
        case 7:
            return call("sin", {e});
        case 8:
            return call("cos", {e});
        case 9:
            return call("tan", {{"tanh(" + e.text + ")", e.constant}});
        case 10:
            return call("asin", {{"tanh(" + e.text + ")", e.constant}});
        case 11:
            return call("acos", {{"tanh(" + e.text + ")", e.constant}});
        case 12:
            return call("atan", {e});
        case 13:
            return call("sinh", {{softened(e), e.constant}});
        case 14:
            return call("cosh", {{softened(e), e.constant}});
        case 15:
            return call("tanh", {e});
        case 16:
            return call("asinh", {e});
        case 17:
            return call("acosh", {{positive(e), e.constant}});
        case 18:
            return call("atanh", {{"(0.5 * tanh(" + e.text + "))", e.constant}});
        default:
            return call("exp", {{softened(e), e.constant}});
        }
    }

    Expr math2(int depth, const Context& context)
    {
        Expr a = expr(depth - 1, context);
        Expr b = expr(depth - 1, context);
        switch (random_.below(5)) {
        case 0:
            return call("pow", {{positive(a), a.constant}, {softened(b), b.constant}});
        case 1:
            return call("hypot", {a, b});
        case 2:
            return call("min", {a, b});
        case 3:
            return call("max", {a, b});
        default:
            return call("atan2", {a, b});
        }
    }

    std::string coefficients(int most)
    {
        int count = random_.between(1, most);
        std::vector<std::string> values;
        for (int i = 0; i < count; ++i)
            values.push_back(
                random_.pick(std::vector<std::string> {"1", "0.5", "1e-9", "2", "-1e6", "0"}));
        return "{" + join(values, ", ") + "}";
    }

    // Zeros or poles: pairs of real and imaginary parts.
    std::string roots()
    {
        int pairs = random_.between(1, 2);
        std::vector<std::string> values;
        for (int i = 0; i < pairs; ++i) {
            values.push_back(random_.pick(std::vector<std::string> {"-1e6", "-2e3", "0.5", "-1"}));
            values.push_back("0");
        }
        return "{" + join(values, ", ") + "}";
    }

    // A denominator whose leading coefficient is not zero.
    std::string denominator()
    {
        return "{1, " + random_.pick(std::vector<std::string> {"1e-9", "0.5", "2e-6"}) + "}";
    }

    std::string timeConstant()
    {
        if (random_.percent(20)) {
            for (const Parameter& p : parameters_)
                if (p.type == Type::Real) return p.name + " * 1e-12";
        }
        return random_.pick(std::vector<std::string> {"1n", "0", "10p", "1e-9"});
    }

    Expr analogOperator(int depth, const Context& context)
    {
        std::string e = expr(depth - 1, context).text;
        std::string text;
        switch (random_.below(15)) {
        case 0:
            text = "ddt(" + e + ")";
            break;
        case 1:
            text = "idt(" + e + (random_.percent(60) ? ", 0" : "") + ")";
            break;
        case 2:
            text = "idt(" + e + ", " + random_.pick(kRealLiterals) + ", 0)";
            break;
        case 3:
            text = "idtmod(" + e + ", 0, 1.0" + (random_.percent(40) ? ", 0.5" : "") + ")";
            break;
        case 4: {
            text = "transition(" + e;
            int extra = random_.between(0, 3);
            for (int i = 0; i < extra; ++i) text += ", " + timeConstant();
            text += ")";
            break;
        }
        case 5:
            text = "slew(" + e +
                random_.pick(std::vector<std::string> {"", ", 1e9", ", 1e9, -1e9"}) + ")";
            break;
        case 6:
            text =
                "absdelay(" + e + ", " + timeConstant() + (random_.percent(30) ? ", 1u" : "") + ")";
            break;
        case 7:
            text = "laplace_nd(" + e + ", " + coefficients(2) + ", " + denominator() + ")";
            break;
        case 8:
            text = "laplace_zp(" + e + ", " + roots() + ", " + roots() + ")";
            break;
        case 9:
            text = "laplace_np(" + e + ", " + coefficients(2) + ", " + roots() + ")";
            break;
        case 10:
            text = "laplace_zd(" + e + ", " + roots() + ", " + denominator() + ")";
            break;
        case 11:
            text = "zi_nd(" + e + ", " + coefficients(2) + ", " + denominator() + ", 1n)";
            break;
        case 12:
            text = "zi_zp(" + e + ", " + roots() + ", " + roots() + ", 1n)";
            break;
        case 13:
            text = "zi_np(" + e + ", " + coefficients(2) + ", " + roots() + ", 1n)";
            break;
        default:
            text = "zi_zd(" + e + ", " + roots() + ", " + denominator() + ", 1n)";
            break;
        }
        return {text, false};
    }

    Expr limit()
    {
        std::string a = random_.pick(nodes_);
        std::string b = random_.pick(nodes_);
        // The pair the way round the text named it first, unless the limit-reversed form asks
        // for either way.
        if (a != b && !forms_.limitReversed) std::tie(a, b) = orientation(a, b);
        std::string access = a == b ? "V(" + a + ")" : "V(" + a + ", " + b + ")";
        std::vector<const AnalogFunction*> limiters;
        for (const AnalogFunction& f : functions_)
            if (f.limiter) limiters.push_back(&f);
        int choice = random_.below(limiters.empty() ? 2 : 3);
        if (choice == 0) return {"$limit(" + access + ", \"pnjlim\", $vt, 0.6)", false};
        if (choice == 1) return {"$limit(" + access + ", \"fetlim\", 0.4)", false};
        return {"$limit(" + access + ", " + random_.pick(limiters)->name + ")", false};
    }

    std::vector<const AnalogFunction*> callable(const Context& context) const
    {
        std::vector<const AnalogFunction*> out;
        for (const AnalogFunction& f : functions_) {
            bool outputs = false;
            for (const FunctionArg& a : f.args) outputs = outputs || a.output;
            if (context.outputCalls || !outputs) out.push_back(&f);
        }
        return out;
    }

    Expr functionCall(int depth, const Context& context)
    {
        const AnalogFunction& f = *random_.pick(callable(context));
        // The output arguments take values computed from the inputs.
        Context inputs = context;
        for (const FunctionArg& a : f.args)
            if (a.output) inputs.storedDdx = inputs.storedDdx && ddxStoredHere(context);
        bool outerRead = ddxRead_;
        ddxRead_ = false;
        // Output arguments take distinct variables of their type.
        std::vector<Variable> targets = assignable();
        std::vector<std::string> args;
        std::set<std::string> taken;
        for (const FunctionArg& a : f.args) {
            if (!a.output) {
                args.push_back(a.type == Type::Integer ? integerExpr(depth - 1, inputs)
                                                       : expr(depth - 1, inputs).text);
                continue;
            }
            std::string chosen;
            for (const Variable& v : targets)
                if (v.type == a.type && !taken.count(v.name) && random_.percent(60))
                    chosen = v.name;
            if (chosen.empty())
                for (const Variable& v : targets)
                    if (v.type == a.type && !taken.count(v.name)) chosen = v.name;
            // No variable to take the output: a leaf instead.
            if (chosen.empty()) {
                ddxRead_ = outerRead;
                return leaf(context);
            }
            taken.insert(chosen);
            args.push_back(chosen);
        }
        // Outputs computed from derivatives carry them; outputs in a loop are assigned there.
        if (ddxRead_ || reassigning(context))
            for (const std::string& name : taken) ddxShy_.insert(name);
        ddxRead_ = outerRead || ddxRead_;
        return {f.name + "(" + join(args, ", ") + ")", false};
    }

    std::string integerExpr(int depth, const Context& context)
    {
        std::vector<Variable> integers;
        for (const Variable& v : readable(context))
            if (v.type == Type::Integer) integers.push_back(v);
        std::vector<std::string> parameters;
        for (const Parameter& p : parameters_)
            if (p.type == Type::Integer) parameters.push_back(p.name);
        int choice = random_.below(6);
        // The parts of a text are drawn in the order the text has them (the order in which the
        // operands of + are evaluated is not fixed): the nodes are named in text order.
        if (depth > 0 && choice == 0) {
            std::string a = integerExpr(depth - 1, context);
            std::string op = random_.pick(std::vector<std::string> {" + ", " - ", " * "});
            return "(" + a + op + integerExpr(depth - 1, context) + ")";
        }
        if (depth > 0 && choice == 1) return "floor(" + stepped(expr(depth, context)).text + ")";
        // The ddx engine refuses the remainder: none in ddx operands and analog functions, and a
        // variable assigned one is kept out of ddx operands.
        if (depth > 0 && choice == 2 && !context.ddxOperand && !context.function) {
            ddxRead_ = true;
            std::string a = integerExpr(depth - 1, context);
            return "(" + a + " % " + std::to_string(random_.between(2, 5)) + ")";
        }
        if (choice <= 3 && !integers.empty()) return readVariable(integers).text;
        if (choice <= 4 && !parameters.empty()) return random_.pick(parameters);
        return std::to_string(random_.between(0, 3));
    }

    // A condition on parameters and literals only.
    std::string staticCondition()
    {
        const Parameter& p = random_.pick(parameters_);
        switch (random_.below(3)) {
        case 0:
            return "$param_given(" + p.name + ")";
        case 1:
            return p.name + " > " + random_.pick(kRealLiterals);
        default:
            return "(" + p.name + " != 0) && !$param_given(" + random_.pick(parameters_).name + ")";
        }
    }

    // Conditions and case selectors hold no analog operator: the compiler refuses them there.
    std::string condition(int depth, const Context& outer)
    {
        Context context = outer;
        context.operators = false;
        int choice = random_.below(depth > 0 ? 6 : 3);
        switch (choice) {
        case 0:
        case 1:
        case 2: {
            std::string a = expr(depth, context).text;
            std::string op = random_.pick(
                std::vector<std::string> {" > ", " < ", " >= ", " <= ", " == ", " != "});
            return a + op + expr(depth, context).text;
        }
        case 3: {
            std::string a = condition(depth - 1, context);
            std::string op = random_.pick(std::vector<std::string> {"&&", "||"});
            return "(" + a + ") " + op + " (" + condition(depth - 1, context) + ")";
        }
        case 4:
            return "!(" + condition(depth - 1, context) + ")";
        default:
            return integerExpr(depth - 1, context);
        }
    }

    static std::string join(const std::vector<std::string>& items, const std::string& separator)
    {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
        return out;
    }

    Random random_;
    std::uint64_t seed_;
    Forms forms_;
    int counter_ = 0;
    std::set<std::string> used_;
    std::vector<std::string> ports_, internals_, nodes_;
    std::vector<Parameter> parameters_;
    std::vector<Variable> variables_; // module variables, then the locals of the open blocks
    std::vector<std::string> counters_; // integer loop counters of the module
    std::vector<std::string> busyCounters_; // counters of the loops around the present place
    std::vector<AnalogFunction> functions_;
    std::map<std::string, char> branchKinds_; // "a,b" (ordered names) -> 'I' or 'V'
    std::set<std::string> firmBranches_; // "a,b" of the branches with a contribution at a firm place
    std::map<std::string, std::pair<std::string, std::string>> firstOrientation_; // "a,b" -> pair
    // Variables whose value a ddx operand must not read: values of ddx, of last_crossing or of
    // a remainder; and whether the expression being written read one (or made one).
    std::set<std::string> ddxShy_;
    bool ddxRead_ = false;
    std::string declarations_;
    std::string options_; // the compiler options the module needs (its naming mode)
    bool vectorLoop_ = false; // the module holds the loop of the vector-loops form
    std::vector<std::string> stringParameters_, stringVariables_;
    std::vector<std::string> valueChecks_; // the value-check nodes
};

// A file of a generated test: its name (beside the given file) and its text.
struct GeneratedFile {
    std::string name;
    std::string text;
};

// The split form: the module's text (options line, header includes, the module) spread over the
// given file and the files beside it, as the seed chooses; the first file is the given one. A
// seed of four in five is split. The choice has random numbers of its own, so that the module is
// the same text split or not.
std::vector<GeneratedFile> splitOverFiles(
    const std::string& text, std::uint64_t seed, std::size_t portCount)
{
    Random random(seed ^ 0x5b1173d0c4e2a9f1ULL);
    int how = random.below(5);
    if (how == 0) return {{"", text}};
    // The leading lines: the options line (the compiler needs its options for every file) and
    // the configuration line (its ams.cfg serves every file), which stay the given file's first,
    // then the header includes.
    std::string options, includes, body = text;
    for (const std::string mark : {"// vlxc options: ", "// vlxc config: "})
        if (body.compare(0, mark.size(), mark) == 0) {
            std::size_t end = body.find('\n') + 1;
            options += body.substr(0, end);
            body.erase(0, end);
        }
    while (body.compare(0, 9, "`include ") == 0) {
        std::size_t end = body.find('\n') + 1;
        includes += body.substr(0, end);
        body.erase(0, end);
    }
    const std::string seedText = std::to_string(seed);
    const std::string module = "gen_" + seedText;
    const std::string top = "top_" + seedText;
    std::vector<std::string> nets;
    for (std::size_t i = 0; i < portCount; ++i) nets.push_back("t" + std::to_string(i));
    std::string netList;
    for (std::size_t i = 0; i < nets.size(); ++i) netList += (i ? ", " : "") + nets[i];
    const std::string topText = "// The top of the module of seed " + seedText + ".\nmodule " +
        top + "(" + netList + ");\n  inout " + netList + ";\n  electrical " + netList + ";\n  " +
        module + " inner(" + netList + ");\nendmodule\n";
    switch (how) {
    case 1: // a library file with its own includes
        return {{"", options + "// vlxc split: -v " + module + "_lib.va\n" + includes + topText},
            {module + "_lib.va", includes + body}};
    case 2: // a library folder: the module's file is found by its name
        return {{"", options + "// vlxc split: -y . -libext .va\n" + includes + topText},
            {module + ".va", includes + body}};
    case 3: // a library file that relies on the includes of the top's file
        return {{"", options + "// vlxc split: -v " + module + "_lib.va\n" + includes + topText},
            {module + "_lib.va", body}};
    default: // one unit of two input files: the top's file first
        return {{"", options + "// vlxc split: " + top + ".va\n" + includes + body},
            {top + ".va", includes + topText}, {"ams.cfg", "ENABLE_VERILOG_SOURCE_FLOW = 1\n"}};
    }
}

} // namespace

int main(int argc, char** argv)
{
    Forms forms = Forms::defaults();
    int first = 1;
    if (argc >= 3 && std::string(argv[1]) == "--forms") {
        if (!forms.parse(argv[2])) {
            std::fprintf(stderr, "%s: unknown form in the list %s\n", argv[0], argv[2]);
            return 2;
        }
        first = 3;
    }
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: %s [--forms LIST] <seed> [file]\n", argv[0]);
        return 2;
    }
    const char* seedText = argv[first];
    errno = 0;
    char* end = nullptr;
    unsigned long long seed = std::strtoull(seedText, &end, 10);
    if (errno != 0 || end == seedText || *end != '\0' || seedText[0] == '-') {
        std::fprintf(stderr, "%s: the seed must be a decimal number: %s\n", argv[0], seedText);
        return 2;
    }
    ModuleGenerator generator(seed, forms);
    std::string text = generator.module();
    std::vector<GeneratedFile> files = {{"", text}};
    if (forms.split) files = splitOverFiles(text, seed, generator.portCount());
    if (argc - first == 2) {
        const std::string given = argv[first + 1];
        const std::size_t slash = given.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : given.substr(0, slash + 1);
        for (const GeneratedFile& file : files) {
            const std::string path = file.name.empty() ? given : folder + file.name;
            std::ofstream out(path, std::ios::binary);
            out << file.text;
            if (!out.flush()) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
                return 1;
            }
        }
        return 0;
    }
    for (const GeneratedFile& file : files) {
        if (!file.name.empty()) std::cout << "// vlxc file: " << file.name << "\n";
        std::cout << file.text;
    }
    return std::cout.flush() ? 0 : 1;
}
