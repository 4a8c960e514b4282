// The module's branches: branch declarations and the lookup and creation of named, element,
// port and unnamed branches when accesses and contributions are bound. The matrix entries of
// the classified branches are in deriv/ModuleRepEquations.cpp, the texts of solution variables
// in codegen/BranchVarText.cpp.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/FoldedInteger.h"
#include "ast/expr/IntegerConst.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StmntAction.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "ast/expr/BranchValue.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/VectorElementName.h"

namespace VLX {

namespace {

// Null becomes empty text, because building a std::string from a null pointer is undefined.
const char* textOf(const char* text)
{
    return text ? text : "";
}

// Rounds to the nearest integer, halves away from zero.
long long roundedIndex(double value)
{
    // Adding or subtracting a half before truncation gives the rounding: 2.4 becomes 2.9 and then
    // 2, 2.5 becomes 3, and -2.5 becomes -3.
    return static_cast<long long>(std::trunc(value > 0 ? value + 0.5 : value - 0.5));
}

std::string accessText(const char* access)
{
    return access ? access : "";
}

} // namespace

// Only the text loses its spaces and tabs; the prefix is kept as given. Prefix "_pb_" with text "p
// [1]" gives "_pb_p[1]".
std::string makeCompactName(const std::string& prefix, const std::string& text)
{
    std::string name = prefix;
    for (char c : text)
        if (c != ' ' && c != '\t') name += c;
    return name;
}

// Two different disciplines can still share a branch if the access name used means the same kind
// of quantity in both. With access "I", two disciplines whose flow access is "I" pass even if
// their potential access names differ. A missing discipline on either side is accepted here.
void checkAccessCompatibility(TreeHost* context, const char* accessName, const Discipline* first,
    const Discipline* second, const char* firstNode, const char* secondNode)
{
    if (!first || !second || first == second) return;
    std::string access = accessText(accessName);
    std::string flow1 = textOf(first->flowAccessName());
    std::string flow2 = textOf(second->flowAccessName());
    std::string potential1 = textOf(first->potentialAccessName());
    std::string potential2 = textOf(second->potentialAccessName());
    // The empty check matters because a missing access name and a missing flow name both become ""
    // and would otherwise count as a match.
    if (!flow1.empty() && access == flow1 && flow2 == access) return;
    if (!potential1.empty() && access == potential1 && potential2 == access) return;
    raiseErrorAtName(context, firstNode, VLX_MSG(IncompatibleAccessSpecifiersAccess),
        access.c_str(), textOf(firstNode), textOf(secondNode));
}

// Gives a name a lifetime beyond the caller's buffer, which symbols and node names held as plain
// pointers need. The design's string pool is preferred; without a design the module's own set
// holds the text, and an equal text gets the pointer already stored.
const char* ModuleRep::internName(const std::string& text)
{
    if (Design* design = unitDesign()) return design->internString(text);
    return ownedNames_.insert(text).first->c_str();
}

// Without a parse context the answer is no, so aliasing needs both a context and a setting that
// does not forbid it.
bool ModuleRep::nodeAliasingAllowed() const
{
    TreeHost* parse = context();
    return parse && !parse->session().options().settings().noNodeAliasing();
}

bool ModuleRep::allCurrentsForOutput() const
{
    TreeHost* parse = context();
    return parse && parse->session().allCurrentsForOutput();
}

// Creates the branch, files it under its name and makes the symbol point to it. The access names
// are stored as passed, so the caller has to derive them from a discipline or choose a fallback
// first.
Branch* ModuleRep::newBranch(const std::string& name, const char* first, const char* second,
    const std::string& potentialAccess, const std::string& flowAccess, bool declared)
{
    const char* key = internName(name);
    // declareBranch has already defined the symbol when it gets here, so that one is reused. For
    // an unnamed branch no symbol exists yet and one is defined now.
    auto existing = symbols_.find(name);
    Symbol* symbol = existing != symbols_.end() && existing->second->kind() == SymbolBranch
        ? existing->second.get()
        : defineScopedSymbol(key, SymbolBranch, nullptr, "", nullptr, false);
    // A null node is stored as empty text, the same form getUnnamedBranch uses in its keys for
    // ground.
    auto branch =
        std::make_unique<Branch>(name, textOf(first), textOf(second), potentialAccess, flowAccess);
    branch->setModule(this);
    if (declared) branch->setDeclared();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    Branch* made = branch.get();
    branches_[name] = std::move(branch);
    if (symbol) symbol->setTarget(made);
    return made;
}

// ---------------------------------------------------------------------------------------------
// Declarations
// ---------------------------------------------------------------------------------------------

void ModuleRep::declareVectorBranch(const char* name, const RangePair* range, const char* first,
    GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex)
{
    // A node is "whole" if it names a vector without an index. An index on a scalar node is an
    // error whether or not the branch itself has a range.
    bool firstWhole = false;
    bool secondWhole = false;
    if (first) {
        bool vector = isVectorName(first);
        if (firstIndex && !vector)
            raiseErrorAtName(context(), first, VLX_MSG(AttemptIndexNonVectorQuantity), first);
        firstWhole = vector && !firstIndex;
    }
    if (second) {
        bool vector = isVectorName(second);
        if (secondIndex && !vector)
            raiseErrorAtName(context(), second, VLX_MSG(AttemptIndexNonVectorQuantity), second);
        secondWhole = vector && !secondIndex;
    }
    // A scalar branch cannot connect to a whole vector, and the first node is reported in
    // preference to the second. Its symbol is not defined here, because declareBranch does that.
    if (!range) {
        const char* whole = firstWhole ? first : secondWhole ? second : nullptr;
        if (whole)
            raiseErrorAtName(context(), whole, VLX_MSG(VectorNodeCannotUsed), whole, textOf(name));
        return;
    }
    // For a vector branch only the name and range are recorded. The Branch objects of its elements
    // come later, from resolveAccess.
    defineScopedSymbol(name, SymbolVectorBranch, nullptr, "", nullptr, false);
    setVectorRange(name, range);
}

// A scalar branch is created at once, while a vector branch is only remembered until one of its
// elements is accessed. Range bounds and node indices must be static in both cases.
void ModuleRep::addBranch(const char* name, const RangePair* range, const char* first,
    GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex)
{
    if (range &&
        ((range->left && !range->left->isStatic()) || (range->right && !range->right->isStatic())))
        raiseError(VLX_MSG(VectorBoundsBranchCan), textOf(name));
    if (firstIndex && !firstIndex->isStatic())
        raiseCompileError(firstIndex->location(), VLX_MSG(BoundsVectorNetCaon), textOf(first));
    if (secondIndex && !secondIndex->isStatic())
        raiseCompileError(secondIndex->location(), VLX_MSG(BoundsVectorNetCan), textOf(second));
    // An index on a node is folded into an element name, so declareBranch sees plain node names
    // only. A missing second node stays null.
    if (!range) {
        const char* node1 =
            first ? encodeVectorElementName(first, firstIndex, SourceLocation()) : nullptr;
        const char* node2 =
            second ? encodeVectorElementName(second, secondIndex, SourceLocation()) : nullptr;
        declareBranch(name, node1, node2);
        return;
    }
    // Nodes and indices are kept as written, because the node of each element depends on the
    // element's own index. The expressions are held as plain pointers and have to stay alive as
    // long as elements can still be resolved.
    BranchDecl& declaration = branchDecls_[textOf(name)];
    declaration.node1 = first;
    declaration.node2 = second;
    declaration.index1 = firstIndex;
    declaration.index2 = secondIndex;
}

// Each node given must have a discipline, and two nodes must share the same discipline object.
// This is stricter than for unnamed branches, where checkAccessCompatibility accepts a common
// access name.
Branch* ModuleRep::declareBranch(const char* name, const char* first, const char* second)
{
    defineScopedSymbol(name, SymbolBranch, nullptr, "", nullptr, false);
    const Discipline* discipline1 = nullptr;
    const Discipline* discipline2 = nullptr;
    if (first) {
        discipline1 = nodeDiscipline(first);
        if (!discipline1)
            raiseErrorAtName(context(), first, VLX_MSG(NodesBranchDeclarationDiscipline));
    }
    if (second) {
        discipline2 = nodeDiscipline(second);
        if (!discipline2)
            raiseErrorAtName(context(), second, VLX_MSG(NodesBranchDeclarationDiscipline));
    }
    if (discipline1 && discipline2 && discipline1 != discipline2)
        raiseErrorAtName(context(), name, VLX_MSG(CurrentlyBothNodesBranch));
    // With one node missing, the access names come from the other. With no node at all, both
    // access names are empty.
    const Discipline* discipline = discipline1 ? discipline1 : discipline2;
    std::string potential = discipline ? textOf(discipline->potentialAccessName()) : "";
    std::string flow = discipline ? textOf(discipline->flowAccessName()) : "";
    return newBranch(textOf(name), first, second, potential, flow, true);
}

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

Branch* ModuleRep::findBranch(const std::string& name) const
{
    auto found = branches_.find(name);
    return found == branches_.end() ? nullptr : found->second.get();
}

// Wraps the location so that both overloads share one lookup; the pointer form can also report an
// error without a location.
Branch* ModuleRep::resolveAccess(const char* name, const SourceLocation& location)
{
    return resolveAccess(name, &location);
}

// An existing branch is returned directly. Otherwise the name is decoded as an element of a
// declared vector branch, and that element is created on this first access. declareBranch files it
// in the branch table, so the next access to the same name ends at the first line.
Branch* ModuleRep::resolveAccess(const char* name, const SourceLocation* location)
{
    if (Branch* branch = findBranch(textOf(name))) return branch;
    std::string base;
    const GenericExpr* indexExpression = nullptr;
    int kind = 0;
    long long number = 0;
    if (decodeVectorElementName(name, base, indexExpression, kind, number)) {
        auto declared = branchDecls_.find(base);
        const RangePair* branchRange = findVectorRange(base);
        // An element needs both the stored declaration and a range with a left bound, as offsets
        // are measured from that bound. Anything else falls through to the access error.
        if (declared != branchDecls_.end() && branchRange && branchRange->left) {
            const BranchDecl& declaration = declared->second;
            SourceLocation at = location ? *location : SourceLocation();
            // The element's node: as written with its own index, the element of a vector node
            // at the node range's left bound plus the offset, or the scalar node itself.
            auto elementNode = [&](const char* node, GenericExpr* ownIndex) -> const char* {
                if (!node) return nullptr;
                // A node written with its own index is the same for each element: with n[2] in the
                // declaration, all elements of the branch connect to n[2].
                if (ownIndex) return encodeVectorElementName(node, ownIndex, at);
                if (!isVectorName(node)) return node;
                const RangePair* nodeRange = findVectorRange(plainNodeName(node));
                if (!nodeRange || !nodeRange->left) return node;
                // With literal bounds the node index is computed now. For branch range [0:3] and
                // node range [4:7], element 2 has offset 2 and connects to node 6. For [3:0] and
                // [7:4], element 2 has offset -1 and again connects to node 6.
                if (!indexExpression && branchRange->left->isNumericLiteral() &&
                    nodeRange->left->isNumericLiteral()) {
                    long long offset = number - roundedIndex(branchRange->left->evaluateConstant());
                    long long value = roundedIndex(nodeRange->left->evaluateConstant()) + offset;
                    IntegerConst literal(context(), static_cast<int>(value), at, nullptr);
                    return encodeVectorElementName(node, &literal, at);
                }
                // An index known only as an expression: left bound + (index - branch left),
                // kept with the module because the element name refers to it.
                GenericExpr* index = indexExpression
                    ? indexExpression->clone(SubstitutionMap())
                    : new IntegerConst(context(), static_cast<int>(number), at, nullptr);
                // The bounds are cloned because the ranges keep their own expressions and are
                // needed again for other elements.
                GenericExpr* offset = new SubtractExpr(
                    context(), index, branchRange->left->clone(SubstitutionMap()), at, nullptr);
                GenericExpr* element = new AddExpr(
                    context(), nodeRange->left->clone(SubstitutionMap()), offset, at, nullptr);
                held_.takeExpression(element);
                return encodeVectorElementName(node, element, at);
            };
            const char* node1 = elementNode(declaration.node1, declaration.index1);
            const char* node2 = elementNode(declaration.node2, declaration.index2);
            // The name is interned because it can lie in a temporary buffer, as with the local
            // string getPortBranch passes.
            return declareBranch(internName(textOf(name)), node1, node2);
        }
    }
    if (location) raiseCompileError(*location, VLX_MSG(UnableAccess), textOf(name));
    raiseError(VLX_MSG(UnableAccess), textOf(name));
}

// Keeps one branch for each pair of nodes, whatever order they are written in. The caller must use
// swapped to reverse the sign when the branch found runs the other way.
Branch* ModuleRep::getUnnamedBranch(const char* accessName, const char* first,
    GenericExpr* firstIndex, const char* second, GenericExpr* secondIndex, bool& swapped,
    const SourceLocation& location)
{
    // One index is enough to send both names through the encoder; the node without an index is
    // then passed with a null one.
    if (firstIndex || secondIndex) {
        first = first ? encodeCheckedElementName(first, firstIndex, location) : nullptr;
        second = second ? encodeCheckedElementName(second, secondIndex, location) : nullptr;
    }
    // Ground is turned into null before any lookup, so an access to node a alone and one to a and
    // ground reach the same branch.
    if (isGroundNode(first)) first = nullptr;
    if (isGroundNode(second)) second = nullptr;
    swapped = false;
    const Discipline* discipline1 = first ? nodeDiscipline(first) : nullptr;
    const Discipline* discipline2 = second ? nodeDiscipline(second) : nullptr;
    // A missing discipline is an error only for a node with a visible symbol. Unknown and hidden
    // names pass and use the fallback access names below.
    for (const char* node : {first, second}) {
        if (!node || nodeDiscipline(node)) continue;
        Symbol* symbol = findSymbol(node);
        if (symbol && !symbol->hidden())
            raiseErrorAtName(context(), node, VLX_MSG(NodesWhichAccessedDiscipline));
    }
    if (discipline1 && discipline2 && discipline1 != discipline2)
        checkAccessCompatibility(context(), accessName, discipline1, discipline2, first, second);
    std::string node1 = first ? first : "";
    std::string node2 = second ? second : "";
    auto found = unnamedByPair_.find({node1, node2});
    if (found != unnamedByPair_.end()) return found->second;
    // If a,b was accessed first, the key is {a,b}. A later access to b,a misses on {b,a}, finds
    // {a,b} here and sets swapped.
    found = unnamedByPair_.find({node2, node1});
    if (found != unnamedByPair_.end()) {
        swapped = true;
        return found->second;
    }
    // Node names that contain underscores can meet in one text; the later pair then takes the
    // first free numbered form.
    std::string base = makeCompactName("_ub_",
        (first ? node1 : std::string("_gnd")) + "_" + (second ? node2 : std::string("_gnd")));
    // Nodes a_b and c give _ub_a_b_c, and so do a and b_c; the second pair becomes _ub_a_b_c1.
    // Symbols are checked as well as branches, so a declared name is not taken either.
    std::string name = base;
    for (int suffix = 1; branches_.count(name) || findSymbol(name); ++suffix)
        name = base + std::to_string(suffix);
    // Without any discipline, the access name in use becomes the potential access and "I" the flow
    // access.
    const Discipline* discipline = discipline1 ? discipline1 : discipline2;
    std::string potential =
        discipline ? textOf(discipline->potentialAccessName()) : accessText(accessName);
    std::string flow = discipline ? textOf(discipline->flowAccessName()) : "I";
    Branch* branch = newBranch(name, first, second, potential, flow, false);
    // Only the order written is stored; the second lookup above covers the reverse.
    unnamedByPair_[{node1, node2}] = branch;
    return branch;
}

// A port branch runs from the port to an extra node standing for its outside, named with the
// prefix _Ext_. It is made on the first request and returned by later ones. A name that is not a
// scalar or vector port is an error.
Branch* ModuleRep::getPortBranch(const char* elementName, const SourceLocation& location)
{
    int kind = getSymbolKind(elementName);
    if (kind != SymbolScalarPort && kind != SymbolVectorPort)
        raiseCompileError(location, VLX_MSG(ThereNoPortNamed),
            elementDisplayName(elementName).c_str(), textOf(name()));
    std::string port = textOf(elementName);
    std::string branchName = makeCompactName("_pb_", port);
    if (portBranches_.count(port)) return resolveAccess(branchName.c_str(), &location);
    const char* external = internName(makeCompactName("_Ext_", port));
    // The outside node takes the port's discipline first, because declareBranch rejects a node
    // without one and two nodes that differ.
    if (const Discipline* discipline = nodeDiscipline(elementName))
        declareNode(external, discipline->name(), nullptr, nullptr);
    declareBranch(internName(branchName), internName(port), external);
    Branch* branch = resolveAccess(branchName.c_str(), &location);
    branch->setPortBranch();
    portBranches_[port] = branch;
    return branch;
}

void ModuleRep::createPortBranches()
{
    // Names are collected before any branch is made, since getPortBranch adds symbols to the table
    // being walked here.
    std::vector<std::string> scalars;
    std::vector<std::pair<std::string, const RangePair*>> vectors;
    for (const auto& entry : symbols_) {
        if (entry.second->kind() == SymbolScalarPort) scalars.push_back(entry.first);
        if (entry.second->kind() == SymbolVectorPort)
            vectors.emplace_back(entry.first, findVectorRange(entry.first));
    }
    std::vector<Branch*> made;
    // Key order over scalar and vector ports alike.
    size_t s = 0, v = 0;
    // Merges two sorted lists. Scalars a and c with a vector b[0:1] are handled as a, b[0], b[1],
    // c.
    while (s < scalars.size() || v < vectors.size()) {
        bool takeScalar =
            v == vectors.size() || (s < scalars.size() && scalars[s] < vectors[v].first);
        if (takeScalar) {
            made.push_back(getPortBranch(internName(scalars[s++]), SourceLocation()));
            continue;
        }
        const std::string& name = vectors[v].first;
        const RangePair* range = vectors[v++].second;
        // Vector ports without literal bounds get no branches here. The position was already
        // advanced when the range was read, so skipping cannot stall the loop.
        if (!range || !range->left || !range->right || !range->left->isNumericLiteral() ||
            !range->right->isNumericLiteral())
            continue;
        long long left = roundedIndex(range->left->evaluateConstant());
        long long right = roundedIndex(range->right->evaluateConstant());
        // Elements are taken in ascending order whatever the direction of the range: [3:0] gives
        // 0, 1, 2, 3.
        for (long long i = std::min(left, right); i <= std::max(left, right); ++i) {
            IntegerConst index(context(), static_cast<int>(i), range->left->location(), nullptr);
            index.bindInModule(nullptr, this);
            const char* element =
                encodeCheckedElementName(internName(name), &index, range->left->location());
            made.push_back(getPortBranch(element, range->left->location()));
        }
    }
    for (Branch* branch : made) {
        branch->noteFlowProbe(nullptr);
        branch->addPotentialContribution(nullptr, nullptr);
    }
}

// Only a literal index can be checked at this point; any other expression is encoded unchecked.
const char* ModuleRep::encodeCheckedElementName(
    const char* name, const GenericExpr* index, const SourceLocation& location)
{
    if (index && index->isNumericLiteral()) {
        // This comes before the rounding, because converting a double that does not fit an integer
        // type is undefined.
        if (!roundsIntoInt(index->evaluateConstant()))
            raiseCompileError(
                index->location(), VLX_MSG(IndexOutsideIntegerRange), name ? name : "");
        checkArrayIndex(name, roundedIndex(index->evaluateConstant()));
    }
    return encodeVectorElementName(name, index, location);
}

// Branches are parallel if they join the same two nodes in either direction. Node names are
// compared as text, so missing nodes match each other as empty strings. The branch itself is left
// out by address.
std::vector<Branch*> ModuleRep::parallelBranches(const Branch& branch) const
{
    std::vector<Branch*> parallel;
    for (const auto& entry : branches_) {
        Branch* other = entry.second.get();
        if (other == &branch) continue;
        bool same =
            other->firstNode() == branch.firstNode() && other->secondNode() == branch.secondNode();
        bool reverse =
            other->firstNode() == branch.secondNode() && other->secondNode() == branch.firstNode();
        if (same || reverse) parallel.push_back(other);
    }
    return parallel;
}

// Returns a copy, so the caller may keep or change the set without affecting the module. A null or
// unknown node gives an empty set.
std::set<std::string> ModuleRep::branchesAtNode(const char* node) const
{
    if (!node) return {};
    auto found = branchesAtNode_.find(node);
    return found == branchesAtNode_.end() ? std::set<std::string>() : found->second;
}

} // namespace VLX
