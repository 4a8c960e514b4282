// Nature checks, text block and storage.
#include "ast/expr/Nature.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "ast/expr/GenericExpr.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "driver/ground/TreeHost.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

// A double in scientific notation with 16 digits after the point. The digits are the shortest
// that read back as the same double, padded with zeros, so 1e-6 is 1.0000000000000000e-06
// rather than its binary neighbour's expansion 9.9999999999999995e-07.
std::string scientific16(double value)
{
    char buffer[64];
    // Infinity and NaN print without an exponent, so the split at 'e' below has nothing to find,
    // and a NaN would never compare equal in the search.
    if (!std::isfinite(value)) {
        std::snprintf(buffer, sizeof buffer, "%.16e", value);
        return buffer;
    }
    int digits = 0;
    // Tries 0 to 15 decimals and stops at the first text that reads back as the same double: 0.1
    // stops at once with 1e-01.
    for (; digits < 16; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    // Sixteen decimals make 17 significant digits, which is enough to identify a double, so this
    // last form needs no read-back test.
    if (digits == 16) std::snprintf(buffer, sizeof buffer, "%.16e", value);
    std::string text = buffer;
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    // With no decimals the mantissa is a bare digit such as 1. It needs the point first, so that
    // the decimals can be counted from it and padded to 16.
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    size_t decimals = mantissa.size() - mantissa.find('.') - 1;
    if (decimals < 16) mantissa.append(16 - decimals, '0');
    return mantissa + text.substr(e);
}

} // namespace

NatureAttribute::NatureAttribute(const char* attributeName, std::string value)
    : name(attributeName), isExpression(false), text(std::move(value))
{
}

NatureAttribute::NatureAttribute(const char* attributeName, GenericExpr* value)
    : name(attributeName), isExpression(true), expression(value)
{
}

// The destructor and the moves are defaulted here, not in the header, because there GenericExpr is
// only declared and unique_ptr needs the full type to delete it.
NatureAttribute::~NatureAttribute() = default;
NatureAttribute::NatureAttribute(NatureAttribute&&) noexcept = default;
NatureAttribute& NatureAttribute::operator=(NatureAttribute&&) noexcept = default;

Nature::Nature(TreeHost* context, int fileId, const char* name, const SourceLocation& location)
    : DeclItem(context, name, nullptr, location), fileId_(fileId)
{
}

Nature::~Nature() = default;

// Sorts the attributes into named fields and two maps, then takes the required abstol and units
// out of the maps again. What stays in the maps is the extra attributes that writeText lists. An
// error raised midway leaves the fields set so far, and a set accessName_ makes a second access
// attribute an error, even in a later call.
bool Nature::check(std::unique_ptr<NatureAttributeList> attributes)
{
    TreeHost* ctx = context();
    if (attributes) {
        for (NatureAttribute& attribute : *attributes) {
            const std::string name = attribute.name ? attribute.name : "";
            if (name == "access") {
                if (attribute.isExpression)
                    raiseErrorAtName(ctx, attribute.name, VLX_MSG(AccessAttributeCannotExpression));
                // String literals arrive with their quotes, so the first character tells them from
                // a plain identifier.
                if (!attribute.text.empty() && attribute.text[0] == '"')
                    raiseErrorAtName(ctx, attribute.name, VLX_MSG(AccessAttributeCannotQuoted));
                if (accessName_)
                    raiseErrorAtName(
                        ctx, attribute.name, VLX_MSG(DuplicateDeclarationAccessAttribute));
                // The attribute list ends with this call, so the name is kept as interned text and
                // not as a pointer into attribute.text.
                accessName_ = ctx->internText(attribute.text);
            } else if (name == "idt_nature") {
                if (attribute.isExpression)
                    raiseErrorAtName(ctx, attribute.name, VLX_MSG(IdtNatureAttributeCannot));
                idtNature_ = ctx->internText(attribute.text);
            } else if (name == "ddt_nature") {
                if (attribute.isExpression)
                    raiseErrorAtName(ctx, attribute.name, VLX_MSG(DdtNatureAttributeCannot));
                ddtNature_ = ctx->internText(attribute.text);
            } else {
                // Both maps are searched, so a name cannot be given once as text and once as a
                // number.
                if (realAttributes_.count(name) || stringAttributes_.count(name))
                    raiseErrorAtName(
                        ctx, attribute.name, VLX_MSG(DuplicateDeclarationAttribute), name.c_str());
                if (!attribute.isExpression) {
                    stringAttributes_[name] = attribute.text;
                } else {
                    GenericExpr* value = attribute.expression.get();
                    // Only a literal node passes, not a constant expression built from several
                    // nodes. A missing value has no location of its own, so the nature's location
                    // is reported.
                    if (!value || !value->isNumericLiteral())
                        raiseCompileError(value ? value->location() : location(),
                            VLX_MSG(AttributeConstant), name.c_str());
                    realAttributes_[name] = value->evaluateConstant();
                }
            }
        }
    }
    attributes.reset();

    // Only the numeric map is searched: an abstol given as text lies in the other map and is
    // reported as not specified.
    auto abstol = realAttributes_.find("abstol");
    if (abstol == realAttributes_.end())
        raiseErrorAtName(ctx, this->name(), VLX_MSG(AbstolNotSpecifiedNature), this->name());
    abstol_ = abstol->second;
    // Removed so that writeText does not print it a second time among the real attributes.
    realAttributes_.erase(abstol);
    if (!accessName_)
        raiseErrorAtName(ctx, this->name(), VLX_MSG(AccessNotSpecifiedNature), this->name());
    auto units = stringAttributes_.find("units");
    if (units == stringAttributes_.end())
        raiseErrorAtName(ctx, this->name(), VLX_MSG(UnitsNotSpecifiedNature), this->name());
    // The text without its first and last character (the quotes of the literal).
    const std::string& text = units->second;
    // The length test guards the subtraction, which would wrap around for a text shorter than two
    // characters.
    units_ = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    // The erase must follow the copy into units_, because text refers to the string inside this
    // map entry.
    stringAttributes_.erase(units);
    return true;
}

void writeUnitLocation(CompilationUnit& unit, const char* name, std::ostream& out)
{
    NameOrigin origin;
    if (name && unit.findNameOrigin(name, origin)) {
        out << "loc " << origin.line << " "
            << doubleBackslashes(origin.fileName ? origin.fileName : "") << "\n";
    } else {
        out << "loc 0 \n";
    }
}

// Writes one keyword per line in a fixed order, with an empty value for a missing related nature.
// Each attribute list is preceded by its count, and the maps iterate in name order, so the order
// in the source does not affect the block. A tolerance of 1e-6 gives the line abstol
// 1.0000000000000000e-06.
void Nature::writeText(CompilationUnit& unit, std::ostream& out) const
{
    out << "\n";
    out << "start_nature " << name() << "\n";
    writeUnitLocation(unit, name(), out);
    out << "abstol " << scientific16(abstol_) << "\n";
    out << "access " << (accessName_ ? accessName_ : "") << "\n";
    out << "units " << units_ << "\n";
    out << "idt_nature " << (idtNature_ ? idtNature_ : "") << "\n";
    out << "ddt_nature " << (ddtNature_ ? ddtNature_ : "") << "\n";
    out << "string_attrib " << stringAttributes_.size() << "\n";
    for (const auto& entry : stringAttributes_)
        out << "0 " << entry.first << " " << entry.second << "\n";
    out << "real_attrib " << realAttributes_.size() << "\n";
    for (const auto& entry : realAttributes_)
        out << "0 " << entry.first << " " << scientific16(entry.second) << "\n";
    out << "end_nature\n";
}

void Nature::store(CompilationUnit& unit, WorkDatabase& database)
{
    if (isStored()) return;
    storeUnder(unit, database, fileId_);
    // Set only after storeUnder has returned, so that a later call can try again after a failure.
    setStored(true);
}

// Neither tests nor sets the stored flag, so one nature can be inserted under several file ids;
// store adds the once-only rule for its own file.
void Nature::storeUnder(CompilationUnit& unit, WorkDatabase& database, int fileId)
{
    std::ostringstream text;
    writeText(unit, text);
    // A negative result from the database means that the insert failed.
    if (database.insertNature(fileId, name(), text.str()) < 0)
        raiseErrorAtName(context(), name(), VLX_MSG(UnableStoreWorkDatabase), "nature", name());
}

} // namespace VLX
