// The kinds of symbol-table entries of modules, analog functions and paramsets (0 is none),
// the net types a symbol carries, and the kind table: the word messages use for a kind, its
// enumerator name, the identifier prefix of path naming and its value type in expressions.
#pragma once

#include <string>

namespace VLX {

enum SymbolKind : int {
    SymbolNone = 0,
    SymbolScalarPort = 1,
    SymbolVectorPort = 2,
    SymbolNamedPort = 3,
    SymbolRegPort = 4,
    SymbolRegVectorPort = 5,
    SymbolBranch = 6,
    SymbolVectorBranch = 7,
    SymbolInternalNode = 8,
    SymbolVectorNode = 9,
    SymbolReal = 10,
    SymbolInteger = 11,
    SymbolString = 12,
    SymbolReg = 13,
    SymbolRegVector = 14,
    SymbolGenvar = 15,
    SymbolRealArray = 16,
    SymbolIntegerArray = 17,
    SymbolRegArray = 18,
    SymbolRegVector2 = 19,
    SymbolRealParam = 20,
    SymbolIntegerParam = 21,
    SymbolStringParam = 22,
    SymbolIntArrayParam = 23,
    SymbolRealArrayParam = 24,
    SymbolAnalogFunction = 25,
    SymbolFunctionArg = 26,
    SymbolRealFunctionArg = 27,
    SymbolIntegerFunctionArg = 28,
    SymbolStringFunctionArg = 29,
    SymbolAliasParam = 30,
    SymbolBlockName = 31,
    SymbolOutputParam = 32,
    SymbolImportedOutvar = 33,
    SymbolParamOomr = 34,
    SymbolNetOomr = 35,
    SymbolUnconnected = 36
};

constexpr int kLastSymbolKind = SymbolUnconnected;

// The net type of a symbol, 0 to 19.
enum NetType : int {
    UnspecifiedNetType = 0,
    ContinuousNet = 1,
    UnknownDiscreteNet = 2,
    DiscreteTimeNet = 3,
    DiscreteIntegerNet = 4,
    DiscreteRealNet = 5,
    DiscreteRegNet = 6,
    DiscreteLogicNet = 7,
    WrealNet = 8,
    WireNet = 9,
    TriNet = 10,
    WandNet = 11,
    TriandNet = 12,
    WorNet = 13,
    TriorNet = 14,
    TriregNet = 15,
    Tri0Net = 16,
    Tri1Net = 17,
    Supply0Net = 18,
    Supply1Net = 19
};

constexpr int kLastNetType = Supply1Net;

// Real, integer and string variables, genvars, real and integer arrays.
inline bool isVariableSymbolKind(int kind)
{
    return (kind >= SymbolReal && kind <= SymbolString) ||
        (kind >= SymbolGenvar && kind <= SymbolIntegerArray);
}

// Registers, register vectors and arrays, and register ports.
inline bool isDigitalKind(int kind)
{
    return kind == 4 || kind == 5 || kind == 13 || kind == 14 || kind == 18 || kind == 19;
}

// Parameters: real, integer, string and the two array kinds.
inline bool isParameterKind(int kind)
{
    return kind >= SymbolRealParam && kind <= SymbolRealArrayParam;
}

// The word messages use for the kind ("variable", "port", ...); "symbol" outside the table.
const char* symbolKindDisplay(int kind);
// The enumerator name of the kind as the symbol dump prints it; "" outside the table.
const char* symbolKindName(int kind);
// The identifier prefix of path naming ("_rv_", ...); "" for kinds without one.
const char* symbolKindPrefix(int kind);
// The value type of an identifier of the kind: 0 boolean, 1 integer, 2 real, 3 string.
int symbolKindValueType(int kind);
// The net type's enumerator name; "" outside the table.
const char* netTypeName(int netType);

// "$hflip", "$vflip", "$angle", "$xposition" and "$yposition".
bool isHierarchicalSystemParam(const std::string& name);
// Generated operator names: longer than 3 characters and beginning "_op".
bool isOperatorTempName(const std::string& name);
// Limiter unknowns, "_lim_" followed by the limiter number (LimitFunc::limitUnknown).
// True for a name of at least six characters that begins with "_lim_".
bool isLimitTempName(const std::string& name);
// The limiter number after the "_lim_" prefix of a limiter unknown.
int limitTempIndex(const std::string& name);

} // namespace VLX
