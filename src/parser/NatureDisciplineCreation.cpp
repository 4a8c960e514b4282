// Creation of natures and disciplines from the grammar's records.
#include "parser/NatureDisciplineCreation.h"

#include <cstring>

#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Design.h"
#include "parser/ParseContext.h"

namespace VLX {

// Turns the grammar's records into natures and disciplines. makeNatureAttribute reduces a value to
// text where it can, checkDomainBinding checks a domain line, and the two create functions raise
// an error for a name already in the design. A new object is filed before it is checked, so the
// design already holds it while the check runs.
NatureAttribute makeNatureAttribute(const char* name, GenericExpr* value)
{
    // On the two text paths this frees the expression, after its text was copied into a
    // std::string. The last return releases it to the attribute instead.
    std::unique_ptr<GenericExpr> owned(value);
    if (auto* text = dynamic_cast<StringConst*>(value))
        return NatureAttribute(name, std::string(text->text() ? text->text() : ""));
    if (auto* id = dynamic_cast<SymbolicIdentifier*>(value)) {
        // An index or a name path makes the value more than a plain name, so such an identifier
        // stays an expression.
        if (!id->indexList() && !id->namePath() && id->name())
            return NatureAttribute(name, std::string(id->name()));
    }
    return NatureAttribute(name, owned.release());
}

void checkDomainBinding(ParseContext* context, const char* first, const char* second)
{
    // The replacements for null serve strcmp and the message text; the error calls still get the
    // original pointer as the name to locate.
    const char* a = first ? first : "";
    const char* b = second ? second : "";
    if (std::strcmp(a, "domain") != 0)
        raiseErrorAtName(context, first, VLX_MSG(IllegalConstructInsideDiscipline), a, b);
    if (std::strcmp(b, "continuous") != 0 && std::strcmp(b, "discrete") != 0)
        raiseErrorAtName(context, second, VLX_MSG(UnrecognizedDomainType), b);
}

Nature* createNature(ParseContext* context, const char* name, const SourceLocation& keywordLocation,
    const SourceLocation& location, std::unique_ptr<NatureAttributeList> attributes)
{
    Design& design = *context->unit().design();
    if (design.findNature(name ? name : "")) {
        attributes.reset();
        raiseCompileError(keywordLocation, VLX_MSG(AttemptRedefineNature), name ? name : "");
    }
    auto* nature = new Nature(context, context->sourceFileId(), name, location);
    design.addNature(nature);
    nature->check(std::move(attributes));
    return nature;
}

Discipline* createDiscipline(ParseContext* context, const char* name,
    const SourceLocation& keywordLocation, const SourceLocation& location,
    std::unique_ptr<DisciplineDescList> descriptions)
{
    Design& design = *context->unit().design();
    if (design.findDiscipline(name ? name : "")) {
        descriptions.reset();
        raiseCompileError(keywordLocation, VLX_MSG(AttemptRedefineDiscipline), name ? name : "");
    }
    auto* discipline = new Discipline(context, context->sourceFileId(), name, location);
    design.addDiscipline(discipline);
    // The descriptions are checked against the natures filed so far, so a nature must be created
    // before a discipline that refers to it.
    if (descriptions) discipline->check(std::move(descriptions), design.natures());
    return discipline;
}

} // namespace VLX
