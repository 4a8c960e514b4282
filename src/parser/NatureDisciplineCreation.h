// What the grammar does at the end of a nature or discipline definition: builds the attribute
// and description records, creates the unit, files it in the design and checks it at once.
#pragma once

#include <memory>

#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "driver/ground/SourceLocation.h"

class ParseContext;

namespace VLX {

class GenericExpr;

// `name = value;`: a string literal becomes its text with the quotes, a plain identifier
// without index its name (the expression is deleted); any other value stays an expression.
NatureAttribute makeNatureAttribute(const char* name, GenericExpr* value);

// `first second;` inside a discipline: first must be "domain", second "continuous" or
// "discrete"; raises the error otherwise.
void checkDomainBinding(ParseContext* context, const char* first, const char* second);

// Files and checks a nature; the attribute list is consumed, also on error.
// keywordLocation: where `nature` stands; location: the scanner's current token.
Nature* createNature(ParseContext* context, const char* name, const SourceLocation& keywordLocation,
    const SourceLocation& location, std::unique_ptr<NatureAttributeList> attributes);

// Files a discipline and, when it has descriptions, checks it; the list is consumed.
Discipline* createDiscipline(ParseContext* context, const char* name,
    const SourceLocation& keywordLocation, const SourceLocation& location,
    std::unique_ptr<DisciplineDescList> descriptions);

} // namespace VLX
