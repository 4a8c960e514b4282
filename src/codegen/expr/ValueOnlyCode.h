// Code with derivatives of the classes that only contribute their plain text.
#pragma once

#include <string>

namespace VLX {

class CodeValue;
class GenericExpr;

// The node's plain text with the code of its operators appended to the pre-code; no
// derivatives; the next free temporary number is unchanged.
CodeValue* valueOnlyCode(GenericExpr& expression, std::string& preCode, unsigned nextTemporary);

} // namespace VLX
