// The walks over the analog block at the end of a module, read through what they leave behind:
// the resistive mark of a branch, the branches shorted for good, the parameters that decide the
// structure, and the contributions filed under each small-signal stimulus.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "ast/stmt/StatementRep.h"
#include "codegen/AC_StimContribFinder.h"
#include "module/Branch.h"

namespace branch_walker_test {

using namespace VLX;
using moduletest::ParsedModule;

namespace {

// Picks which of the four text builders below reads the module, and with it the format that the
// expected string must have: name=number marks for Resistive, bare branch names for Shorted,
// parameter names for Structural, and numbered groups of bracketed pairs for Stimuli.
enum class Reading { Resistive, Shorted, Structural, Stimuli };

// Every branch between a and b (either order) with its resistive mark.
std::string resistiveMarks(const ModuleRep& module)
{
    std::string text;
    for (const auto& entry : module.branches()) {
        const Branch& branch = *entry.second;
        // Only node names are compared, so a Resistive row must put its branch between a and b. A
        // branch (a, c) is skipped and leaves no trace in the text.
        bool ab = branch.firstNode() == "a" && branch.secondNode() == "b";
        bool ba = branch.firstNode() == "b" && branch.secondNode() == "a";
        if (!ab && !ba) continue;
        if (!text.empty()) text += " ";
        // An unnamed branch is shown as (a,b) even when its nodes are stored as b, a, so the
        // expected text does not depend on the stored order.
        text += (branch.isUnnamed() ? std::string("(a,b)") : branch.name()) + "=" +
            std::to_string(branch.resistanceState());
    }
    return text;
}

// Joins the branches whose short still holds once the module has been parsed. Empty text is a real
// result, meaning that no branch stayed shorted. There is no substitute label for an unnamed
// branch here, which is why the Shorted rows declare br.
std::string shortedBranches(const ModuleRep& module)
{
    std::string text;
    for (const auto& entry : module.branches()) {
        if (!entry.second->isPermanentlyShorted()) continue;
        if (!text.empty()) text += " ";
        text += entry.second->name();
    }
    return text;
}

// Keeps the order in which the module hands out the names, so nested conditions on p and q read "p
// q". Empty text means that no condition counted as structural.
std::string structuralParameters(const ModuleRep& module)
{
    std::string text;
    for (const std::string& name : module.structuralCondParams()) {
        if (!text.empty()) text += " ";
        text += name;
    }
    return text;
}

// "number: pair; pair | number: ..." for every stimulus of the module.
std::string stimulusContributions(const ModuleRep& module)
{
    AC_StimContribFinder finder(module);
    // The traversal fills the finder, so it has to run before contributionsFor is asked. It goes
    // through the analog block pointer, so a Stimuli row needs an analog block.
    module.analogBlock()->traverse(finder);
    std::string text;
    // The number shown is the position in the stimulus list. A stimulus without contributions
    // still gets its entry, so a lone unused one reads "0:" and differs from a module that has no
    // stimulus at all.
    for (std::size_t i = 0; i < module.acStimulusList().size(); ++i) {
        if (!text.empty()) text += " | ";
        text += std::to_string(i) + ":";
        // Repeated pairs are kept: with s holding one stimulus, I(a, b) <+ s + s gives the same
        // pair twice under 0.
        for (const std::string& pair : finder.contributionsFor(static_cast<int>(i)))
            text += " [" + pair + "]";
    }
    return text;
}

// The unknowns of the ports a and b, as the branch index texts name them.
#define PORTS "pInst->pPorts[_id0], pInst->pPorts[_id1]"

// One row of the table. The body can use the nodes a to d and the parameters r, p and q, which the
// test declares ahead of it, but must bring its own branches and variables.
struct WalkCase {
    const char* label;
    const char* body; // between the declarations of m(a, b) and endmodule
    Reading reading;
    // Compared as a whole string, so order and spacing count.
    const char* expected;
};

TEST(BranchWalkers, ReadAfterModuleCompletion)
{
    // Several rows differ only in statement order. A resistive mark set by V(a, b) / r survives a
    // later V(c, d) / r, whereas a short does not survive a later flow: V(br) <+ 0.0 followed by
    // I(br) <+ 1.0 expects no name, and the reverse order expects br.
    const WalkCase cases[] = {
        {"flow through its own node pair", "analog I(a, b) <+ V(a, b) / r;", Reading::Resistive,
            "(a,b)=1"},
        {"flow through other nodes", "analog I(a, b) <+ V(c, d) / r;", Reading::Resistive,
            "(a,b)=0"},
        {"a later contribution decides again",
            "analog begin I(a, b) <+ V(c, d) / r; I(a, b) <+ V(a, b) / r; end", Reading::Resistive,
            "(a,b)=1"},
        {"an earlier resistive contribution stays",
            "analog begin I(a, b) <+ V(a, b) / r; I(a, b) <+ V(c, d) / r; end", Reading::Resistive,
            "(a,b)=1"},
        {"potential through the branch's own current",
            "branch (a, b) br; analog V(br) <+ r * I(br);", Reading::Resistive, "br=1"},
        {"zero potential then flow",
            "branch (a, c) br; analog begin V(br) <+ 0.0; "
            "I(br) <+ 1.0; end",
            Reading::Shorted, ""},
        {"flow then zero potential",
            "branch (a, c) br; analog begin I(br) <+ 1.0; "
            "V(br) <+ 0.0; end",
            Reading::Shorted, "br"},
        {"a guarded zero potential changes nothing",
            "branch (a, c) br; analog begin V(br) <+ 0.0; if (p > 1) V(br) <+ 0.0; end",
            Reading::Shorted, "br"},
        {"zero potential under a parameter condition",
            "branch (a, c) br; analog if (p > 1) V(br) <+ 0; else I(br) <+ 1.0;",
            Reading::Structural, "p"},
        {"nested parameter conditions",
            "branch (a, c) br; analog if (p > 1) begin if (q == 2) V(br) <+ 0; end",
            Reading::Structural, "p q"},
        {"zero potential inside a loop",
            "branch (a, c) br; integer k; analog begin k = 0; "
            "if (p > 1) while (k < 1) begin V(br) <+ 0; k = k + 1; end end",
            Reading::Structural, ""},
        {"zero potential inside a case",
            "branch (a, c) br; analog if (p > 1) case (q) 1: V(br) <+ 0; endcase",
            Reading::Structural, ""},
        {"condition on a variable",
            "branch (a, c) br; real v; analog begin v = p; "
            "if (v > 1) V(br) <+ 0; end",
            Reading::Structural, ""},
        {"two stimuli in one contribution",
            "analog I(a, b) <+ ac_stim(\"ac\", 1) + ac_stim(\"ac\", 2);", Reading::Stimuli,
            "0: [" PORTS "] | 1: [" PORTS "]"},
        {"one stimulus read twice through a variable",
            "real s; analog begin s = ac_stim(\"ac\", 1); I(a, b) <+ s + s; end", Reading::Stimuli,
            "0: [" PORTS "] [" PORTS "]"},
        {"a stimulus through a variable and one of its own",
            "real s; analog begin s = ac_stim(\"ac\", 1); "
            "I(a, b) <+ 2 * s + ac_stim(\"ac\", 3); end",
            Reading::Stimuli, "0: [" PORTS "] | 1: [" PORTS "]"},
        {"a variable the value does not depend on",
            "real s; analog begin s = ac_stim(\"ac\", 1); "
            "I(a, b) <+ (s > 0) ? 1.0 : 2.0; end",
            Reading::Stimuli, "0:"},
    };
    for (const WalkCase& c : cases) {
        // Each row parses a fresh module, so no marks carry over from one row to the next. The
        // module is read while m is still in scope.
        ParsedModule m(std::string("module m(a, b); inout a, b; el a, b, c, d;\n"
                                   "parameter real r = 1, p = 2; parameter integer q = 1;\n") +
                c.body + "\nendmodule\n",
            {}, "ENABLE_COMPILED_TOPOLOGY = 1\n");
        // The builders dereference the module, so a failed parse must stop here. ASSERT leaves the
        // whole test, and the rows after a failing one are not run.
        ASSERT_EQ(m.error, "") << c.label << "\n" << m.printed;
        ASSERT_NE(m.module, nullptr) << c.label;
        std::string seen;
        // A new Reading needs its own case: without one, seen stays empty and would match any row
        // that expects empty text.
        switch (c.reading) {
        case Reading::Resistive:
            seen = resistiveMarks(*m.module);
            break;
        case Reading::Shorted:
            seen = shortedBranches(*m.module);
            break;
        case Reading::Structural:
            seen = structuralParameters(*m.module);
            break;
        case Reading::Stimuli:
            seen = stimulusContributions(*m.module);
            break;
        }
        // A mismatch is reported with the row's label and the loop goes on, so one run can show
        // several wrong rows.
        EXPECT_EQ(seen, c.expected) << c.label;
    }
}

} // namespace

} // namespace branch_walker_test
