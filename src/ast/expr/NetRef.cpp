// Net records of access expressions: a record frees an index that no node took over.
#include "ast/expr/NetRef.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

NetRef::~NetRef()
{
    delete index;
}

} // namespace VLX
