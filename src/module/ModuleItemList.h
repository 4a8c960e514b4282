// The item list of a module: the declaration items the grammar collects between the header and
// `endmodule`, in source order, an entry possibly none. The module takes the list over; the
// items' class and deleteItemList are in parser/GramModuleItem.h.
#pragma once

#include <vector>

namespace VLX {

class GramModuleItem;
using ItemList = std::vector<GramModuleItem*>;

} // namespace VLX
