// The kinds of symbol-table entries of modules, analog functions and paramsets (0 is none),
// and the kind groups that expression checks ask about.
#pragma once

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
    SymbolNetOomr = 35
};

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

} // namespace VLX
