// The C texts of the declaration specifications: the statements that create, bound and fill
// the storage of parameters and array variables, and the guard of a parameter's range check.
#include <algorithm>
#include <string>

#include "ast/stmt/InitDeclSpec.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CTextHelpers.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// The C storage text of a declared name.
std::string declaredStorageText(const ModuleRep* module, const char* name)
{
    // Without an owning module the plain name stands in for the mangled one, and a null name then
    // gives an empty string.
    return module ? module->getMangledSymbolName(name, nullptr) : std::string(name ? name : "");
}

// A bound of a range as an integer C text; empty when the range or the bound is missing.
std::string declaredBoundText(const RangePair* range, bool left)
{
    const GenericExpr* bound = range ? (left ? range->left : range->right) : nullptr;
    return bound ? bound->toIntegerCText() : std::string();
}

} // namespace

// Returns only the head of a C if statement, with a trailing space and no line feed, so the caller
// must append the statement it guards. The test is negated: that statement runs when the
// given-flag test of the parameter is false.
std::string BaseParamDeclSpec::emitRangeCheck() const
{
    const ModuleRep* module = owner();
    std::string test = module ? givenFlagTest(*module, name_ ? name_ : "") : std::string();
    return "if(!(" + test + ")) ";
}

// The initialiser is dereferenced without a test, so a scalar parameter must have one before this
// is called. Declared type 1 takes the integer-context text of the value; every other type takes
// its plain C text.
std::string ParamDeclSpec::emitDeclaration() const
{
    std::string value =
        declaredType() == 1 ? intContextText(*initialiser()) : initialiser()->toCText();
    return declaredStorageText(owner(), name()) + " = " + value + ";\n";
}

// Writes up to three statements in a fixed order: create the array, set its bounds, then fill it.
// For a real array with the elements a and b, the last one is VLX_initRealArray(storage, 2,
// (double)a, (double)b).
std::string ArrayParamDeclSpec::emitDeclaration() const
{
    // An untyped array parameter is declared as a real array (see declare), so it is created
    // as one.
    bool real = declaredType() != 1;
    std::string storage = declaredStorageText(owner(), name());
    std::string text;
    CWriter out(text);
    out.line({storage, " = VLX_createArray(", real ? "VLX_REAL_ARRAY, " : "VLX_INT_ARRAY, ",
        quoteCString(name() ? name() : ""), ", pInst->pSimInterface);"});
    out.line({"VLX_setArrayBounds(", storage, ", ", declaredBoundText(arrayRange_, true), ", ",
        declaredBoundText(arrayRange_, false), ");"});
    // The cast also gives null for an absent initialiser. In that case, or when the value is not a
    // concatenation, the array is created and bounded but no fill statement is written.
    auto* values = dynamic_cast<const ConcatExpr*>(initialiser());
    if (!values) return text;
    const char* type = real ? "Real" : "Int";
    if (isConcatFreeInitList(values->elements())) {
        std::string elements;
        // Each element carries its own cast, so an integer constant in a real array reaches the
        // call as a double and not as an int.
        for (const GenericExpr* element : *values->elements())
            elements += std::string(real ? ", (double)" : ", (int)") + element->toCText();
        out.line({real ? "VLX_initRealArray(" : "VLX_initIntArray(", storage, ", ",
            sizeToString(values->elements()->size()), elements, ");"});
    } else {
        // Reached when an element is itself a concatenation, and also when the list is null, as
        // isConcatFreeInitList answers false for both. The outer Replicate call with count 1 gives
        // the nested texts a single root.
        out.line({"VLX_init", type, "ArrayByConcat(", storage, ", VLX_", type, "Replicate(pInst, 1",
            emitArrayReplicateInit(*values, type), "));"});
    }
    return text;
}

std::string StringParamDeclSpec::emitDeclaration() const
{
    return declaredStorageText(owner(), name()) + " = " + initialiser()->toCText() + ";\n";
}

// The text is empty without a key or a module, and for a symbol whose assign state is 2. A key
// that finds no symbol does not stop the creation.
std::string VarArrayDeclSpec::emitDeclaration() const
{
    const ModuleRep* module = owner();
    if (key_.empty() || !module) return std::string();
    Symbol* symbol = module->findSymbol(key_);
    if (symbol && symbol->assignState() == 2) return std::string();
    return emitArrayCreation();
}

// Does the work of emitDeclaration without its assign-state test. The steps build on each other:
// the array must exist before it gets bounds, and must be filled before its contents are assigned
// to the memory copy.
std::string VarArrayDeclSpec::emitArrayCreation() const
{
    const ModuleRep* module = owner();
    std::string storage = declaredStorageText(module, key_.c_str());
    // Kind 17 is the integer array; any other kind is created as a real one. Only kinds 16 and 17
    // get their initial values written here.
    bool integer = kind_ == 17;
    std::string text;
    CWriter out(text);
    out.line({storage, " = VLX_createArrayVar(", integer ? "VLX_INT_ARRAY, " : "VLX_REAL_ARRAY, ",
        quoteCString(name_ ? name_ : ""), ", pInst->pSimInterface);"});
    // Each dimension adds a left and a right bound, and the number of dimensions goes in front.
    // Two dimensions with the bounds 0, 3 and 1, 2 end the call with "2,0,3,1,2". Without
    // dimensions the count is 0 and no bounds follow.
    std::string bounds;
    if (dimensions_)
        for (const RangePair* dimension : *dimensions_)
            bounds += "," + declaredBoundText(dimension, true) + "," +
                declaredBoundText(dimension, false);
    out.line({"VLX_setArrayBoundLists(", storage, ", ",
        sizeToString(dimensions_ ? dimensions_->size() : 0), bounds, ");"});
    // The declared initial values, before the memory copy is taken of the array.
    if (kind_ == 16 || kind_ == 17)
        if (const auto* values = dynamic_cast<const ConcatExpr*>(initialiser_.get()))
            out.put({emitArrayConcatInit(*values, integer ? "Int" : "Real", storage)});
    // The member name is built from the symbol's C identifier, as in genPrivateInfo, while the
    // quoted runtime name uses the key. Taken before the fill above, the assignment would miss the
    // declared initial values.
    if (module && module->memoryStates().count(key_) != 0) {
        Symbol* symbol = module->findSymbol(key_);
        std::string id = symbol ? symbol->cIdentifier() : key_;
        out.line({"pPrivateInfo->_mem_", id, " = VLX_createArray(",
            integer ? "VLX_INT_ARRAY, " : "VLX_REAL_ARRAY, ", quoteCString("_mem_" + key_),
            ", pInst->pSimInterface);"});
        out.line({"VLX_assignArray(pPrivateInfo->_mem_", id, ", ", storage, ");"});
    }
    return text;
}

// --- Array initialisers ---------------------------------------------------------------------

std::string emitArrayConcatInit(
    const ConcatExpr& values, const std::string& type, const std::string& target)
{
    // The result already ends in a semicolon and a line feed, which is why emitArrayCreation
    // passes it to put and not to line.
    return "VLX_init" + type + "ArrayByConcat(" + target + ", VLX_" + type + "Replicate(pInst, 1" +
        emitArrayReplicateInit(values, type) + "));\n";
}

namespace {

// An element of an integer array takes a real value rounded to the nearest, halves away from
// zero.
std::string elementText(const GenericExpr* element, const std::string& type)
{
    // The caller wraps the text in an (int) cast, which by itself would cut the fraction off and
    // turn 2.7 into 2. Converting real values here first yields 3. Other elements keep their plain
    // text, and a null element gives an empty one.
    if (!element) return std::string();
    return type == "Int" && element->valueType() == ValueReal ? element->toIntegerCText()
                                                              : element->toCText();
}

} // namespace

// Returns the tail of an argument list, starting with a comma, for a Replicate call whose repeat
// count is already written. For real elements a and {b, c} it gives ", 2, VLX_Real(pInst, (a)),
// VLX_RealReplicate(pInst, 1, 2, VLX_Real(pInst, (b)), VLX_Real(pInst, (c)))". Each nested
// concatenation recurses and becomes one argument, so the leading 2 counts top-level elements
// only.
std::string emitArrayReplicateInit(const ConcatExpr& concatenation, const std::string& type)
{
    const char* cast = type == "Int" ? "(int)" : "";
    std::string text;
    if (const ExprList* elements = concatenation.elements()) {
        text += ", " + sizeToString(elements->size());
        for (const GenericExpr* element : *elements) {
            if (auto* nested = dynamic_cast<const ConcatExpr*>(element))
                text += ", VLX_" + type + "Replicate(pInst, 1" +
                    emitArrayReplicateInit(*nested, type) + ")";
            else
                text +=
                    ", VLX_" + type + "(pInst, " + cast + "(" + elementText(element, type) + "))";
        }
        return text;
    }
    // A replicated concatenation has no element list of its own, so it is written as a list of one
    // argument that carries the real repeat count. Three times {a} gives ", 1,
    // VLX_RealReplicate(pInst, 3, 1, VLX_Real(pInst, (a)))".
    if (concatenation.count() && concatenation.replicated())
        return ", 1, VLX_" + type + "Replicate(pInst, " + concatenation.count()->toCText() +
            emitArrayReplicateInit(*concatenation.replicated(), type) + ")";
    return text;
}

// An empty list counts as free of concatenations. A null list does not, which sends the replicated
// form, whose elements are null, to the ByConcat path.
bool isConcatFreeInitList(const ExprList* elements)
{
    if (!elements) return false;
    return std::none_of(elements->begin(), elements->end(),
        [](const GenericExpr* e) { return dynamic_cast<const ConcatExpr*>(e) != nullptr; });
}

} // namespace VLX
