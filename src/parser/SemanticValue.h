// The parser's semantic value: one pointer-sized union that the scanner fills for the tokens that
// carry a value (interned texts, integer values, literal nodes) and that the grammar actions pass
// from rule to rule. The grammar declares it as its value type; the node pointer types it needs
// are added here as members.
#pragma once

namespace VLX {

union SemanticValue {
    const char* text; // interned token text (identifiers, keywords, strings, real numbers)
    int integer;      // value of an unsigned decimal literal
    void* pointer;    // a node built for the token (based literals)
};

} // namespace VLX
