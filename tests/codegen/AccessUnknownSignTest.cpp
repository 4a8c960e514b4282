// The sign by which a branch access changes with an unknown of its module, as the ddx engine
// reads it from the branch, against the derivative the access's code with derivatives writes:
// both must agree for every access of a module and every unknown its accesses name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "CompiledSource.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/PortValue.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/ddx/Differentiator.h"

namespace access_unknown_sign_test {

using namespace VLX;
using codegentest::CompiledSource;

namespace {

// Every branch and port access of the values and conditions of the analog block, in the order
// the walk meets them.
class AccessCollector : public StmntAction {
public:
    void operator()(StatementRep& statement, int phase) override
    {
        if (phase != 0) return;
        if (AssignStmnt* assignment = statement.asAssignment()) collect(assignment->value());
        if (typeid(statement) == typeid(BranchContribStmnt))
            collect(static_cast<BranchContribStmnt&>(statement).value());
        collect(statement.condition());
    }

    ExprCollection accesses;

private:
    void collect(GenericExpr* expression)
    {
        if (!expression) return;
        expression->collectMatching(accesses,
            [](const GenericExpr& node, const ExprCollection&) { return node.isBranchAccess(); });
    }
};

// The sign of the derivative by the unknown in the access's code with derivatives: 1 or -1 for
// a text of one or minus one, 0 when the code has no derivative by it; any other text fails.
int codeSign(GenericExpr& access, const std::string& unknown)
{
    std::string preCode;
    CodeValue* code = access.generateCode(preCode, 0);
    int sign = 0;
    if (code != nullptr && code->derivatives() != nullptr) {
        auto found = code->derivatives()->find(unknown);
        if (found != code->derivatives()->end()) {
            if (found->second == "1.0")
                sign = 1;
            else if (found->second == "-1.0")
                sign = -1;
            else
                ADD_FAILURE() << access.toSourceText() << " by " << unknown << ": "
                              << found->second;
        }
    }
    deleteCodeValue(code);
    return sign;
}

// A node of the access as written: its name, and a literal index in brackets.
std::string nodeText(const char* name, const GenericExpr* index)
{
    std::string text = name ? name : "";
    if (index) text += "[" + std::to_string(static_cast<int>(index->evaluateConstant())) + "]";
    return text;
}

std::string accessText(const BranchValue& access)
{
    std::string text =
        std::string(access.accessName()) + "(" + nodeText(access.firstName(), access.firstIndex());
    if (access.secondName()) text += "," + nodeText(access.secondName(), access.secondIndex());
    return text + ")";
}

// A node of an unknown's pair: its name, or the vector and index of an element.
std::string pairNodeText(const ModuleRep& module, const std::string& name)
{
    std::string base;
    const GenericExpr* indexExpression = nullptr;
    int kind = 0;
    long long index = 0;
    if (module.decodeVectorElementName(name.c_str(), base, indexExpression, kind, index))
        return base + "[" + std::to_string(index) + "]";
    return name;
}

struct SignCase {
    const char* label;
    const char* body; // between the declarations of m(a, b) and endmodule
    // Each access with a sign other than 0, "<access> <sign> (<node>, <node>)" with the node
    // pair of the unknown ("0" for ground; a flow's unknown is its branch and "0"), in the order
    // of the walk.
    const char* signs;
};

} // namespace

TEST(AccessUnknownSign, BranchSignMatchesTheCodeForEveryUnknown)
{
    const SignCase cases[] = {
        {"potential of one node, of a pair and of the pair reversed",
            "analog I(a, b) <+ V(a) + V(a, b) + V(b, a);",
            "V(a) 1 (a, 0); V(a,b) 1 (a, b); V(b,a) -1 (a, b)"},
        {"ground as either node, and between ground and ground",
            "ground g;\nelectrical g;\nanalog I(a) <+ V(a, g) + V(g, a) + V(g) + V(g, g);",
            "V(a,g) 1 (a, 0); V(g,a) -1 (a, 0)"},
        {"flow probe and potential of a named branch",
            "branch (a, b) br;\nanalog begin\nV(br) <+ 1.0;\nI(a) <+ I(br) + V(br);\nend",
            "I(br) 1 (br, 0); V(br) 1 (a, b)"},
        {"flow probe of an unnamed branch, both orders",
            "analog begin\nV(a, b) <+ 1.0;\nI(a) <+ I(a, b) - I(b, a);\nend",
            "I(a,b) 1 (_ub_a_b, 0); I(b,a) -1 (_ub_a_b, 0)"},
        {"internal node",
            "electrical n;\nanalog begin\nI(a, n) <+ V(a, n) / 1k;\nI(n) <+ V(n) + V(n, b);\nend",
            "V(a,n) 1 (a, n); V(n) 1 (n, 0); V(n,b) 1 (n, b)"},
        {"vector node elements",
            "electrical [0:1] v;\nanalog I(v[0], v[1]) <+ V(v[0], v[1]) + V(v[1]);",
            "V(v[0],v[1]) 1 (v[0], v[1]); V(v[1]) 1 (v[1], 0)"},
        {"port flow beside the potentials of its node",
            "analog I(a, b) <+ V(a, b) + V(a) + I(<a>);",
            "V(a,b) 1 (_Ext_a, b); V(a) 1 (_Ext_a, 0); I(<a>) 1 (_pb_a)"},
        {"branch shorted by a zero potential",
            "branch (a, b) s;\nanalog begin\nV(s) <+ 0;\nI(b) <+ I(s) + V(a);\nend",
            "I(s) 1 (s, 0); V(a) 1 (a, 0)"},
        {"access inside $limit",
            "parameter real vt = 0.025;\nparameter real vcrit = 0.6;\n"
            "analog I(a, b) <+ 1e-3 * $limit(V(a, b), \"pnjlim\", vt, vcrit) + "
            "$limit(V(b, a), \"pnjlim\", vt, vcrit);",
            "V(a,b) 1 (a, b); V(b,a) -1 (a, b)"},
        {"accesses read through a variable and a condition",
            "real x;\nanalog begin\nx = V(b) * 2;\nif (V(a, b) > 0) I(a, b) <+ x;\nend",
            "V(b) 1 (b, 0); V(a,b) 1 (a, b)"},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.label);
        CompiledSource source(c.body);
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        ModuleRep& module = *source.module;
        AccessCollector collector;
        ASSERT_NE(module.analogBlock(), nullptr);
        module.analogBlock()->traverse(collector);
        // Every unknown an access of the module names.
        std::set<std::string> unknowns;
        for (GenericExpr* access : collector.accesses)
            for (const auto& entry : access->dependencyLevels()) unknowns.insert(entry.first);
        std::string signs;
        for (GenericExpr* node : collector.accesses) {
            auto* access = exprAs<BranchValue>(node);
            auto* port = dynamic_cast<PortValue*>(node);
            ASSERT_TRUE(access || port);
            const std::string label =
                access ? accessText(*access) : std::string("I(<") + port->portName() + ">)";
            for (const std::string& unknown : unknowns) {
                SCOPED_TRACE(label + " by " + unknown);
                StateVarDiff by(unknown, unknown);
                std::string engine = by.leafDerivative(*node)->toCText();
                int sign = access ? access->unknownDerivativeSign(unknown)
                                  : port->unknownDerivativeSign(unknown);
                EXPECT_EQ(sign, codeSign(*node, unknown));
                EXPECT_EQ(engine, std::to_string(sign));
                if (sign == 0) continue;
                if (!access) {
                    // A port's flow is the unknown of its port branch.
                    if (!signs.empty()) signs += "; ";
                    signs +=
                        label + " " + std::to_string(sign) + " (" + port->portBranchName() + ")";
                    continue;
                }
                const auto* pair = module.registeredPair(unknown);
                ASSERT_NE(pair, nullptr);
                if (!signs.empty()) signs += "; ";
                signs += accessText(*access) + " " + std::to_string(sign) + " (" +
                    pairNodeText(module, pair->first) + ", " + pairNodeText(module, pair->second) +
                    ")";
            }
        }
        EXPECT_EQ(signs, c.signs);
    }
}

} // namespace access_unknown_sign_test
