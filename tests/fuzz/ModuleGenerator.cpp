// Writes one random Verilog-A module that the compiler is meant to accept, chosen by a seed: ports
// and internal nodes of the electrical discipline, ranged parameters, real and integer variables,
// analog functions with input and output arguments, and an analog block of assignments,
// contributions, conditions, case, loops, named blocks with their own variables and events, over
// expressions that mix the analog operators, event functions, math functions and system
// functions. The same seed always gives the same text (the generator has its own random numbers).
// scripts/genfuzz.sh compiles what it writes and checks that every C text stored for an accepted
// module compiles.
//   vlxc_gen_modules <seed> [file]      the module into the file, else to standard output
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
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

struct Variable {
    std::string name;
    Type type;
    bool readOnly = false; // an input argument of the analog function being written
};

struct Parameter {
    std::string name;
    Type type;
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
    explicit ModuleGenerator(std::uint64_t seed) : random_(seed), seed_(seed) { }

    std::string module()
    {
        declare();
        std::string text = "`include \"disciplines.vams\"\n";
        if (random_.percent(30)) text += "`include \"constants.vams\"\n";
        text += "// Generated from seed " + std::to_string(seed_) + ".\n";
        text += "module gen_" + std::to_string(seed_) + "(" + join(ports_, ", ") + ");\n";
        text += "  inout " + join(ports_, ", ") + ";\n";
        text += "  electrical " + join(ports_, ", ") + ";\n";
        if (!internals_.empty()) text += "  electrical " + join(internals_, ", ") + ";\n";
        text += declarations_;
        for (std::size_t i = 0; i < functions_.size(); ++i) text += functionText(i);
        text += "  analog begin\n";
        Context top;
        int count = random_.between(3, 9);
        for (int i = 0; i < count; ++i) text += statement(2, 3, top);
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
        text += "  end\nendmodule\n";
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
        std::string name;
        do name = prefix + std::to_string(++counter_);
        while (!used_.insert(name).second);
        return name;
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
            declarations_ += "  parameter " + std::string(type == Type::Real ? "real" : "integer") +
                " " + p.name + " = " + parameterDefault(type) + parameterRange(type) + ";\n";
            parameters_.push_back(p);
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

        int functionCount = random_.between(0, 2);
        for (int i = 0; i < functionCount; ++i) functions_.push_back(functionSignature());
    }

    std::string parameterDefault(Type type)
    {
        // A default that depends on an earlier parameter now and then.
        if (!parameters_.empty() && random_.percent(25)) {
            const Parameter& p = random_.pick(parameters_);
            if (type == Type::Real) return "2 * " + p.name + " + 1";
            if (p.type == Type::Integer) return p.name + " + 1";
        }
        return type == Type::Real
            ? random_.pick(std::vector<std::string> {"1.5", "1k", "0.7", "3e-9"})
            : std::to_string(random_.between(1, 4));
    }

    // Every range admits the defaults parameterDefault gives.
    std::string parameterRange(Type type)
    {
        if (type == Type::Integer)
            return random_.pick(std::vector<std::string> {
                "", " from [1:inf)", " from [0:100]", " from (0:100] exclude 50"});
        return random_.pick(std::vector<std::string> {
            "", " from (0:inf)", " from [0:inf)", " from (-inf:inf)", " from (0:1e12] exclude 5"});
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
            if (a.output) text += "      " + a.name + " = " + expr(2, context).text + ";\n";
        int count = random_.between(0, 3);
        for (int i = 0; i < count; ++i) text += statement(3, 2, context);
        text += "      " + f.name + " = " + expr(3, context).text + ";\n";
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
        enum Kind { Assign, Contribute, If, Case, For, While, Block, Event, Strobe, BoundStep };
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
        }
        return assignment(indent, context);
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
    // remainder is marked for the ddx operands that follow, and so is one assigned in a loop: the
    // compiler does not carry a ddx request to the definitions from before a loop that assigns
    // the variable again.
    std::string assignedValue(const Variable& target, int depth, const Context& context)
    {
        bool outerRead = ddxRead_;
        ddxRead_ = false;
        std::string value = target.type == Type::Integer && random_.percent(50)
            ? integerExpr(depth / 2, context)
            : expr(depth, context).text;
        if (ddxRead_ || context.loop) ddxShy_.insert(target.name);
        ddxRead_ = outerRead || ddxRead_;
        return value;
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
        auto found = branchKinds_.find(key);
        char kind;
        if (found != branchKinds_.end())
            kind = found->second;
        else {
            kind = context.operators && random_.percent(25) ? 'V' : 'I';
            branchKinds_[key] = kind;
        }
        if (kind == 'V' && !context.operators) return assignment(indent, context);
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
        std::string condition;
        if (!context.function && random_.percent(35))
            condition = staticCondition();
        else {
            condition = this->condition(2, context);
            inner.operators = false;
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
        std::string selector;
        std::vector<Parameter> integerParameters;
        for (const Parameter& p : parameters_)
            if (p.type == Type::Integer) integerParameters.push_back(p);
        if (!context.function && !integerParameters.empty() && random_.percent(40))
            selector = random_.pick(integerParameters).name;
        else {
            inner.operators = false;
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
        case 3:
            return "above(" + expr(2, operand).text + " - " + random_.pick(kRealLiterals) + ")";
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
        std::string bare = random_.percent(20) ? ", " + expr(2, context).text : "";
        return pad(indent) + "$strobe(\"" + format + "\"" + args + bare + ");\n";
    }

    // ---- expressions ----

    std::string probe()
    {
        std::string a = random_.pick(nodes_);
        if (random_.percent(40)) return "V(" + a + ")";
        std::string b = random_.pick(nodes_);
        if (b == a) return "V(" + a + ")";
        // A current probe reads a branch that a potential source drives, now and then one that a
        // flow source drives; never a probe branch, whose potential may be read too.
        std::string key = a < b ? a + "," + b : b + "," + a;
        auto found = branchKinds_.find(key);
        if (found != branchKinds_.end() && random_.percent(found->second == 'V' ? 50 : 15))
            return "I(" + a + ", " + b + ")";
        return "V(" + a + ", " + b + ")";
    }

    // A ddx operand reads no variable that carries a derivative, a last_crossing value or a
    // remainder (the compiler refuses the last two and differentiates the first again), and in a
    // loop none at all, since a later statement of the loop may give the variable one.
    std::vector<Variable> readable(const Context& context) const
    {
        std::vector<Variable> out;
        if (context.ddxOperand && context.loop) return out;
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
        if (context.operators) weights.push_back({LastCrossing, 1});
        if (!context.function && context.ddx) weights.push_back({Ddx, 3});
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
            operand.operators = false;
            operand.ddxOperand = true;
            Expr e {"ddx(" + expr(depth - 1, operand).text + ", V(" + random_.pick(nodes_) + "))",
                false};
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
            return call("floor", {e});
        case 6:
            return call("ceil", {e});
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
        bool outerRead = ddxRead_;
        ddxRead_ = false;
        // Output arguments take distinct variables of their type.
        std::vector<Variable> targets = assignable();
        std::vector<std::string> args;
        std::set<std::string> taken;
        for (const FunctionArg& a : f.args) {
            if (!a.output) {
                args.push_back(a.type == Type::Integer ? integerExpr(depth - 1, context)
                                                       : expr(depth - 1, context).text);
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
        if (ddxRead_ || context.loop)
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
        if (depth > 0 && choice == 0)
            return "(" + integerExpr(depth - 1, context) +
                random_.pick(std::vector<std::string> {" + ", " - ", " * "}) +
                integerExpr(depth - 1, context) + ")";
        if (depth > 0 && choice == 1) return "floor(" + expr(depth, context).text + ")";
        // The ddx engine refuses the remainder: none in ddx operands and analog functions, and a
        // variable assigned one is kept out of ddx operands.
        if (depth > 0 && choice == 2 && !context.ddxOperand && !context.function) {
            ddxRead_ = true;
            return "(" + integerExpr(depth - 1, context) + " % " +
                std::to_string(random_.between(2, 5)) + ")";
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
        case 2:
            return expr(depth, context).text +
                random_.pick(
                    std::vector<std::string> {" > ", " < ", " >= ", " <= ", " == ", " != "}) +
                expr(depth, context).text;
        case 3:
            return "(" + condition(depth - 1, context) + ") " +
                random_.pick(std::vector<std::string> {"&&", "||"}) + " (" +
                condition(depth - 1, context) + ")";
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
    int counter_ = 0;
    std::set<std::string> used_;
    std::vector<std::string> ports_, internals_, nodes_;
    std::vector<Parameter> parameters_;
    std::vector<Variable> variables_; // module variables, then the locals of the open blocks
    std::vector<std::string> counters_; // integer loop counters of the module
    std::vector<std::string> busyCounters_; // counters of the loops around the present place
    std::vector<AnalogFunction> functions_;
    std::map<std::string, char> branchKinds_; // "a,b" (ordered names) -> 'I' or 'V'
    // Variables whose value a ddx operand must not read: values of ddx, of last_crossing or of
    // a remainder; and whether the expression being written read one (or made one).
    std::set<std::string> ddxShy_;
    bool ddxRead_ = false;
    std::string declarations_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <seed> [file]\n", argv[0]);
        return 2;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long seed = std::strtoull(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || argv[1][0] == '-') {
        std::fprintf(stderr, "%s: the seed must be a decimal number: %s\n", argv[0], argv[1]);
        return 2;
    }
    std::string text = ModuleGenerator(seed).module();
    if (argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
            return 1;
        }
        return 0;
    }
    std::cout << text;
    return std::cout.flush() ? 0 : 1;
}
