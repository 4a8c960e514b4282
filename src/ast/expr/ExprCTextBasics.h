// Text builders that the plain C text of expressions needs: the integer-context text of an
// expression, the storage text of a name and the C text of an array element's position.
#pragma once

#include <string>

namespace VLX {

class GenericExpr;
class SelectList;

// The text of the expression, through VLX_doubleToInt when it is real.
std::string intContextText(const GenericExpr& expression);

// "VLX_getArrayIndex_1(storage, index)" for one index, "VLX_getArrayIndex(storage, ...)"
// with the whole index list for several; empty without a selection.
std::string arrayIndexText(const std::string& storage, const SelectList* list);
// The list's flag word, its length and the integer C text of each index, joined by ", ";
// empty without a selection.
std::string indexListText(const SelectList* list);

// The storage text of a name in the item that owns the expression, optionally indexed.
std::string storageText(
    const GenericExpr& node, const std::string& name, const GenericExpr* index = nullptr);

} // namespace VLX
