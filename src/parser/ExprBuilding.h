// Helpers of the grammar's expression actions: the records of branch and port accesses, name
// paths, number components of net paths, $limit and the noise-table argument; and the node
// classes and builders those actions call.
#pragma once

#include <cstring>
#include <memory>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/IdentifierOrOverride.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/MakeInlineAssn.h"
#include "ast/expr/NetRef.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "ast/expr/ProxyExpr.h"
#include "functions/AnalogOperator.h"
#include "functions/ArrayOrId.h"
#include "functions/ConditionalExpr.h"
#include "functions/LimitFunc.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"
#include "functions/PowFunc.h"
#include "functions/RteFunctionCall.h"
#include "functions/SimulatorQuery.h"
#include "functions/SystemCall.h"
#include "functions/TableModelFunc.h"
#include "functions/TanhFunc.h"
#include "parser/PortAccessRef.h"

class ParseContext;

namespace VLX {

// A branch access record over one or two nets (taken over; the second may be none).
BranchAccessRef* newBranchAccessRef(const char* accessName, NetRef* first, NetRef* second);

// A new name path [first, second] in the parse context's allocation registry.
NameList* newNamePath(ParseContext& context, const char* first, const char* second);

// The source text of an unsigned decimal number token at the location, interned.
const char* numberComponent(ParseContext& context, const SourceLocation& location, int value);

// The source text of a real-number token at the location (its value text when unknown).
const char* realComponent(ParseContext& context, const SourceLocation& location, const char* text);

// The source text of a real-number token without its leading dot, interned.
const char* dotlessComponent(
    ParseContext& context, const SourceLocation& location, const char* text);

// $limit over the branch access (the record is consumed), with the limiter kind, its name text
// and the extra arguments (taken over, may be none).
GenericExpr* makeLimitCall(ParseContext& context, BranchAccessRef* reference, int kind,
    const char* limiterName, ExprList* extraArguments, const SourceLocation& location);

// The table argument of noise_table from an array argument (consumed).
NoiseTableArgument* noiseTableArgument(ArrayOrId* argument, const SourceLocation& location);

} // namespace VLX
