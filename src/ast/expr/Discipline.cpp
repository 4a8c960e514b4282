// Discipline checks, text block and storage.
#include "ast/expr/Discipline.h"

#include <cstring>
#include <ostream>
#include <sstream>

#include "ast/expr/Nature.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

// Turns the parsed description items into a domain and up to two natures, then writes them as a
// text block for the work database. check must run before the text is written, since it is what
// fills the domain and natures that writeText and the access-name getters read. store guards
// against a second insert, while storeUnder does the insert itself.
Discipline::Discipline(
    TreeHost* context, int fileId, const char* name, const SourceLocation& location)
    : DeclItem(context, name, nullptr, location), fileId_(fileId)
{
}

Discipline::~Discipline() = default;

bool Discipline::check(std::unique_ptr<DisciplineDescList> descriptions, const NatureMap& natures)
{
    if (descriptions) {
        for (const DisciplineDescItem& item : *descriptions) {
            const char* itemName = item.name ? item.name : "";
            if (item.kind == DisciplineDescItem::Domain) {
                // Any domain name other than "continuous", including a missing one, selects the
                // discrete domain.
                domain_ =
                    std::strcmp(itemName, "continuous") == 0 ? ContinuousDomain : DiscreteDomain;
                continue;
            }
            auto found = natures.find(itemName);
            // A name that is in the map with a null nature counts as undefined, just like an
            // absent one.
            if (found == natures.end() || !found->second)
                raiseErrorAtName(context(), item.name, VLX_MSG(ReferenceUndefinedNature), itemName);
            if (item.kind == DisciplineDescItem::Potential) {
                if (potential_)
                    raiseErrorAtName(
                        context(), item.name, VLX_MSG(PotentialNatureAlreadySpecified), name());
                potential_ = found->second;
            } else {
                // Every kind other than Domain and Potential lands here and is taken as a flow
                // nature.
                if (flow_)
                    raiseErrorAtName(
                        context(), item.name, VLX_MSG(FlowNatureAlreadySpecified), name());
                flow_ = found->second;
            }
        }
    }
    descriptions.reset();
    if (potential_ || flow_) {
        // Tested after the loop so that the order of the domain and nature items does not matter:
        // "domain discrete" conflicts with a nature listed before or after it.
        if (domain_ == DiscreteDomain)
            raiseErrorAtName(context(), name(), VLX_MSG(NaturesCannotDefinedDiscrete), name());
        // A nature implies the continuous domain when none was given; without natures an
        // unspecified domain stays unspecified.
        domain_ = ContinuousDomain;
    }
    return true;
}

const char* Discipline::potentialAccessName() const
{
    return potential_ ? potential_->accessName() : nullptr;
}

const char* Discipline::flowAccessName() const
{
    return flow_ ? flow_->accessName() : nullptr;
}

void Discipline::writeText(CompilationUnit& unit, std::ostream& out) const
{
    static const char* const domainNames[] = {
        "UNSPECIFIED_DOMAIN", "CONTINUOUS_DOMAIN", "DISCRETE_DOMAIN"};
    out << "start_discipline " << name() << "\n";
    writeUnitLocation(unit, name(), out);
    // The names follow the DomainCode values 0 to 2, and a code outside that range is written as
    // unspecified.
    out << "domain " << domainNames[domain_ >= 0 && domain_ <= 2 ? domain_ : 0] << "\n";
    out << "poten_nature " << (potential_ ? potential_->name() : "") << "\n";
    out << "flow_nature " << (flow_ ? flow_->name() : "") << "\n";
    out << "end_discipline\n";
}

void Discipline::store(CompilationUnit& unit, WorkDatabase& database)
{
    if (isStored()) return;
    storeUnder(unit, database, fileId_);
    setStored(true);
}

// Leaves the stored flag alone, so the same discipline can be inserted under several file ids.
void Discipline::storeUnder(CompilationUnit& unit, WorkDatabase& database, int fileId)
{
    std::ostringstream text;
    writeText(unit, text);
    // A negative result from the insert means failure.
    if (database.insertDiscipline(fileId, name(), text.str()) < 0)
        raiseErrorAtName(context(), name(), VLX_MSG(UnableStoreWorkDatabase), "discipline", name());
}

} // namespace VLX
