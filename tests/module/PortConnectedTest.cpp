// $port_connected on scalar ports and on elements of vector ports, bound by the module check.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/SequenceBlock.h"

namespace port_connected_test {

namespace {

// Ends inside an open analog block, so a test appends its statements and then the closing "end"
// and "endmodule". The names cover the cases below: a is a scalar port, v a vector port with
// elements 0 and 1, x a plain variable and k an integer variable that can't serve as a constant
// index.
const char* const kHeader = "module m(a, v); inout a; inout [0:1] v; el a; el [0:1] v;\n"
                            "real x, y; integer k;\nanalog begin\n";

TEST(PortConnected, ScalarPortAndVectorElementTexts)
{
    moduletest::ParsedModule parsed(std::string(kHeader) +
        "x = $port_connected(a);\ny = $port_connected(v[1]);\nend\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    auto* block = dynamic_cast<VLX::SequenceBlock*>(parsed->analogBlock());
    ASSERT_NE(block, nullptr);
    // Fatal, because text() indexes the statements without a bounds check.
    ASSERT_EQ(block->statements().size(), 2u);
    // A statement that isn't an assignment yields a marker text, so the comparison fails readably
    // instead of dereferencing null.
    auto text = [&](size_t i) {
        auto* assignment = dynamic_cast<VLX::AssignStmnt*>(block->statements()[i]);
        return assignment ? assignment->value()->toCText() : std::string("no assignment");
    };
    EXPECT_EQ(text(0), "VLX_PORT_CONNECTED(" + parsed->getMangledSymbolName("a", nullptr) + ")");
    // The element of the vector, not the whole vector.
    EXPECT_EQ(text(1), "VLX_PORT_CONNECTED((VLX_VECTOR( _id1, 1)))");
}

TEST(PortConnected, VectorPortMessages)
{
    struct Row {
        const char* call;
        const char* message;
    };
    const Row rows[] = {
        {"$port_connected(v)", "Missing index for vector port inside $port_connected call."},
        {"$port_connected(v[k])", "Vector access index must be invariant for 'v'."},
        {"$port_connected(a[0])", "Attempt to index a non-vector port within $port_connected."},
        {"$port_connected(x)", "The argument to $port_connected is not a valid port name."},
    };
    // Each row parses a module of its own, since the first error is all that a parse is compared
    // on.
    for (const Row& row : rows) {
        moduletest::ParsedModule parsed(
            std::string(kHeader) + "x = " + row.call + ";\nend\nendmodule\n");
        EXPECT_EQ(parsed.error, std::string("Error: ") + row.message) << row.call;
    }
}

} // namespace

} // namespace port_connected_test
