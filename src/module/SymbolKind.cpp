// The kind table of symbols, the net-type names and the tests of generated names.
#include "module/SymbolKind.h"

#include <cstdlib>

namespace VLX {

namespace {

// A row does not store its kind: its position in the table is the kind. The texts are string
// literals, so pointers handed out by the functions below stay valid for the whole run.
struct KindRow {
    // Several kinds share one word, so it cannot be mapped back to a kind.
    const char* display;
    const char* name;
    // Empty where the kind has no prefix of its own.
    const char* prefix;
    int valueType;
};

// One row per kind, in kind order.
const KindRow kKindRows[] = {
    {"symbol", "UNDEFINED", "", 1},
    {"port", "SCALAR_PORT", "_port_", 1},
    {"port", "VECTOR_PORT_NAMETAG", "_port_", 1},
    {"port", "EXPLICIT_PORT_NAME", "", 1},
    {"port", "SCALAR_REG_PORT", "", 1},
    {"port", "VECTOR_REG_PORT", "", 1},
    {"branch", "SCALAR_BRANCH", "_locsv_", 1},
    {"branch", "VECTOR_BRANCH_NAMETAG", "", 1},
    {"internal node", "INTERNAL_SCALAR_NODE", "_locsv_", 1},
    {"internal node", "INTERNAL_VECTOR_NAMETAG", "", 1},
    {"variable", "REAL_VAR", "_rv_", 2},
    {"variable", "INT_VAR", "_iv_", 1},
    {"variable", "STRING_VAR", "", 3},
    {"variable", "REG_VAR", "_reg_", 1},
    {"variable", "REG_VAR_VECTOR", "", 1},
    {"variable", "GENVAR", "_gv_", 1},
    {"variable", "ARRAY_OF_REAL_VAR", "_arv_", 2},
    {"variable", "ARRAY_OF_INT_VAR", "_aiv_", 1},
    {"variable", "ARRAY_OF_REG_VAR", "", 1},
    {"variable", "ARRAY_OF_REG_VAR_VECTOR", "", 1},
    {"parameter", "REAL_PARAM", "_rp_", 2},
    {"parameter", "INT_PARAM", "_ip_", 1},
    {"parameter", "STRING_PARAM", "", 3},
    {"parameter", "ARRAY_OF_INT_PARAM", "_aip_", 1},
    {"parameter", "ARRAY_OF_REAL_PARAM", "_arp_", 2},
    {"analog function", "ANALOG_FUNCTION", "<analogfunc>", 1},
    {"analog function parameter", "UNTYPED_FUNC_PARAM", "", 1},
    {"analog function parameter", "REAL_FUNC_PARAM", "_rfp_", 2},
    {"analog function parameter", "INT_FUNC_PARAM", "_ifp_", 1},
    {"analog function parameter", "STRING_FUNC_PARAM", "", 3},
    {"alias parameter", "ALIASPARAM", "", 1},
    {"block name", "BLOCK_NAME", "", 1},
    {"output parameter", "OUTPUT_PARAM", "", 1},
    {"imported outvar", "IMPORTED_OUTVAR", "", 1},
    {"parameter OOMR", "PARAM_OOMR", "", 2},
    {"net OOMR", "NET_OOMR", "", 1},
    {"symbol", "UNCONNECTED", "", 1},
};

// This compares counts only: 37 rows for kinds 0 to 36. Two swapped rows would still compile, so a
// new kind needs its row at the matching position, and kLastSymbolKind must follow the last
// enumerator.
static_assert(
    sizeof(kKindRows) / sizeof(kKindRows[0]) == kLastSymbolKind + 1, "one row per symbol kind");

// Indexed by NetType, so the order must match the enumeration: entry 9 is "WIRE_NET".
const char* const kNetTypeNames[] = {"UNSPECIFIED_TYPE", "CONTINUOUS_NET", "UNKNOWN_DISCRETE_NET",
    "DISCRETE_TIME", "DISCRETE_INTEGER", "DISCRETE_REAL", "DISCRETE_REG", "DISCRETE_LOGIC",
    "WREAL_NET", "WIRE_NET", "TRI_NET", "WAND_NET", "TRIAND_NET", "WOR_NET", "TRIOR_NET",
    "TRIREG_NET", "TRI0_NET", "TRI1_NET", "SUPPLY0_NET", "SUPPLY1_NET"};

static_assert(
    sizeof(kNetTypeNames) / sizeof(kNetTypeNames[0]) == kLastNetType + 1, "one name per net type");

// Gives null for a value outside the table, such as -1 or 37; each caller below supplies its own
// fallback.
const KindRow* rowOf(int kind)
{
    return kind >= 0 && kind <= kLastSymbolKind ? &kKindRows[kind] : nullptr;
}

} // namespace

const char* symbolKindDisplay(int kind)
{
    const KindRow* row = rowOf(kind);
    return row ? row->display : "symbol";
}

const char* symbolKindName(int kind)
{
    const KindRow* row = rowOf(kind);
    return row ? row->name : "";
}

// The Symbol constructor puts this in front of path-style identifiers; a real variable (kind 10)
// gives "_rv_".
const char* symbolKindPrefix(int kind)
{
    const KindRow* row = rowOf(kind);
    return row ? row->prefix : "";
}

// Kinds outside the table count as integer, the value that ports and branches also carry, so a
// result of 1 does not show that the kind is known.
int symbolKindValueType(int kind)
{
    const KindRow* row = rowOf(kind);
    return row ? row->valueType : 1;
}

const char* netTypeName(int netType)
{
    return netType >= 0 && netType <= kLastNetType ? kNetTypeNames[netType] : "";
}

bool isHierarchicalSystemParam(const std::string& name)
{
    return name == "$hflip" || name == "$vflip" || name == "$angle" || name == "$xposition" ||
        name == "$yposition";
}

bool isOperatorTempName(const std::string& name)
{
    // The bare prefix "_op" is refused and "_op1" accepted; what follows the prefix is not
    // examined.
    return name.size() > 3 && name.compare(0, 3, "_op") == 0;
}

bool isLimitTempName(const std::string& name)
{
    // Six characters means the prefix plus at least one more, which need not be a digit.
    return name.size() >= 6 && name.compare(0, 5, "_lim_") == 0;
}

int limitTempIndex(const std::string& name)
{
    // The result is -1 for other names; otherwise the digits after the five-character prefix are
    // read, so "_lim_12" gives 12.
    if (!isLimitTempName(name)) return -1;
    return std::atoi(name.c_str() + 5);
}

} // namespace VLX
