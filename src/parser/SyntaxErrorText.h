// Readable token names in syntax-error messages: the generator's token names (LXKW_ENDMODULE,
// LXOP_GRTREQ, LXT_ID, LXN_REALNUM) become the words a user wrote ('endmodule', '>=',
// 'IDENTIFIER', 'REALNUM').
#pragma once

#include <string>

namespace VLX {

// The source text of a multi-character operator token named without its "LXOP_" prefix
// ("GRTREQ" gives ">="); null for a name missing from the table.
const char* operatorTokenText(const std::string& name);

// The message with every token name rewritten in four passes: keywords, operators, lexical
// tokens, numbers.
std::string readableSyntaxMessage(const std::string& message);

} // namespace VLX
