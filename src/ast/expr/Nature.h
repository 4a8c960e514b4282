// A nature: the access function, tolerance, units and related natures of one kind of signal,
// checked from the attributes the grammar collected and stored as a text block.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/ground/DeclItem.h"

class CompilationUnit;
class WorkDatabase;

namespace VLX {

class GenericExpr;

// One `name = value;` of a nature definition. A string literal (quotes kept) or a plain
// identifier is kept as text; any other value stays an expression, owned here.
struct NatureAttribute {
    const char* name = nullptr; // interned
    bool isExpression = false;
    std::string text;
    std::unique_ptr<GenericExpr> expression;

    NatureAttribute(const char* attributeName, std::string value);
    NatureAttribute(const char* attributeName, GenericExpr* value);
    ~NatureAttribute();
    NatureAttribute(NatureAttribute&&) noexcept;
    NatureAttribute& operator=(NatureAttribute&&) noexcept;
};

using NatureAttributeList = std::vector<NatureAttribute>;

class Nature : public DeclItem {
public:
    Nature(TreeHost* context, int fileId, const char* name, const SourceLocation& location);
    ~Nature() override;

    // Fills the nature from its attributes; the list is consumed, also when an error is raised.
    bool check(std::unique_ptr<NatureAttributeList> attributes);

    void writeText(CompilationUnit& unit, std::ostream& out) const;
    // Inserts the text block once; a failed insert is a compile error and leaves the nature
    // unstored.
    void store(CompilationUnit& unit, WorkDatabase& database);
    // Inserts the same text block under another file of the unit (see Design::storeAll); a
    // failed insert is a compile error.
    void storeUnder(CompilationUnit& unit, WorkDatabase& database, int fileId);

    int fileId() const { return fileId_; }
    const char* accessName() const { return accessName_; }
    double abstol() const { return abstol_; }
    const std::string& units() const { return units_; }
    const char* idtNature() const { return idtNature_; }
    const char* ddtNature() const { return ddtNature_; }
    const std::map<std::string, std::string>& stringAttributes() const { return stringAttributes_; }
    const std::map<std::string, double>& realAttributes() const { return realAttributes_; }

private:
    int fileId_;
    const char* accessName_ = nullptr;
    double abstol_ = 0.0;
    std::string units_;
    const char* idtNature_ = nullptr;
    const char* ddtNature_ = nullptr;
    std::map<std::string, std::string> stringAttributes_;
    std::map<std::string, double> realAttributes_;
};

// The "loc" line of a stored design unit: where the scanner produced its name, line 0 and an
// empty file name when that is not recorded.
void writeUnitLocation(CompilationUnit& unit, const char* name, std::ostream& out);

} // namespace VLX
