// The module's noise table: registration order of the sources, the noise analysis that builds
// the coefficient records, and the noise code written from them (set-up, argData slots, load
// additions, the report of the analog stamp).
#include "codegen/NoiseSourceList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The sources the expression reaches, by ascending index.
std::vector<NoiseContrib*> sourcesByIndex(const GenericExpr& expression)
{
    std::vector<NoiseContrib*> sources = expression.noiseSources();
    // Equal pointers have equal indices, so the sort brings repeats of one source together, which
    // std::unique needs. An expression that reaches sources 2, 0 and 2 gives 0, 2, and one
    // coefficient per source.
    std::stable_sort(sources.begin(), sources.end(),
        [](NoiseContrib* a, NoiseContrib* b) { return a->sourceIndex() < b->sourceIndex(); });
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    return sources;
}

// Puts the module's evaluation-block mode back when it goes out of scope.
class EvalModeGuard {
public:
    explicit EvalModeGuard(ModuleRep& module)
        : state_(requireWritingState(module)), block_(module, EmitBlock::Evaluation),
          savedAnalogBlock_(state_.emittingAnalogBlock)
    {
    }
    // This body runs before the members are destroyed: the flag goes back first, then block_ ends
    // the evaluation scope.
    ~EvalModeGuard() { state_.emittingAnalogBlock = savedAnalogBlock_; }
    EvalModeGuard(const EvalModeGuard&) = delete;
    EvalModeGuard& operator=(const EvalModeGuard&) = delete;

private:
    ModuleEmissionState& state_;
    EmitBlockScope block_;
    // The flag as found at construction. Guards nest, since analyze() holds one while
    // coefficientText() makes another, and each puts back what it found.
    bool savedAnalogBlock_;
};

// A coefficient is written where its contribution or operator is: in the evaluation block of the
// evaluation-optimised form, else in the load function. Both write the analog block's text, whose
// storage (parameters and variables of the evaluation data, temporaries of the block) differs
// from that of the other functions.
std::string coefficientText(ModuleRep& module, const GenericExpr& derivative)
{
    EvalModeGuard guard(module);
    // The guard saves the flag but does not set it, so it is set here. The returned text is
    // complete before the guard's destructor runs.
    requireWritingState(module).emittingAnalogBlock = true;
    return derivative.toCText();
}

// The factor for a contribution's noise amplitude. Density goes with the square of the amplitude,
// so a multiplicity of 4 gives the factor 2 and four times the density.
std::string multiplicityText(const ModuleRep& module)
{
    return "sqrt(" + module.getMangledSymbolName("$mfactor", nullptr) + ")";
}

// Noise added to an analog operator's argument reaches the terminals through the operator's
// Jacobian entries, which the multiplicity scales: its amplitude is divided by the square root of
// the multiplicity, so that m devices give m times the density of one, as a contribution's noise
// does. No device (a multiplicity of 0) has no noise.
std::string operatorMultiplicityText(const ModuleRep& module)
{
    // With m = 4 the factor is 1/2; the Jacobian entries scaled by 4 turn it into 2, the same as
    // sqrt(m) for a contribution. The zero test is part of the generated C, because the
    // multiplicity is a run-time value there.
    const std::string m = module.getMangledSymbolName("$mfactor", nullptr);
    return "(" + m + " != 0.0 ? 1.0/sqrt(" + m + ") : 0.0)";
}

// The set-up statement of a source, on its line.
void writeSourceSetup(CWriter& out, NoiseContrib& source)
{
    source.emitNoiseSetup(out.text());
    out.line({";"});
}

std::string sourceSlot(const NoiseContrib& source)
{
    return "&(pInst->pNoiseSrcs[" + source.indexText() + "])";
}

} // namespace

// Collects the noise records of the contributions, in the pre-order of the statements.
class NoiseContribFinder : public StmntAction {
public:
    NoiseContribFinder(ModuleRep& module, std::vector<ContribNoiseRecord>& records)
        : module_(module), records_(records)
    {
    }

    void operator()(StatementRep& statement, int phase) override
    {
        // The traversal passes a phase with each call; taking phase 0 alone keeps a statement from
        // being recorded again in another phase.
        if (phase != 0) return;
        // The contribution class is final: the statement's type is compared, not cast to.
        if (typeid(statement) != typeid(BranchContribStmnt)) return;
        auto* contribution = static_cast<BranchContribStmnt*>(&statement);
        if (contribution->value() == nullptr) return;
        GenericExpr& value = *contribution->value();
        ContribNoiseRecord record;
        record.statement = contribution;
        for (NoiseContrib* source : sourcesByIndex(value)) {
            // The derivative is a new expression owned here and needed just until its text is
            // made. A null result means that the value has no term for this source, so no entry is
            // written.
            std::unique_ptr<GenericExpr> derivative(value.derivative(source));
            if (!derivative) continue;
            NoiseCoeffEntry entry;
            entry.source = source;
            // The entry's name stays empty here. analyze() fills it in a later pass, when all
            // contribution records are known and clashes can be seen.
            entry.coefficient = coefficientText(module_, *derivative);
            record.entries.push_back(std::move(entry));
        }
        // A contribution without entries gets no record, so its noise entry stays null after the
        // analysis.
        if (!record.entries.empty()) records_.push_back(std::move(record));
    }

private:
    ModuleRep& module_;
    std::vector<ContribNoiseRecord>& records_;
};

// The list belongs to the module and is not copied, so a source registered after this table was
// made is seen too.
const std::vector<NoiseContrib*>& NoiseSourceList::sources() const
{
    return owner_->noiseSourceList();
}

// Statements and operators hold pointers into the two vectors. They are set to null before the
// vectors are emptied, or they would point at destroyed records. The destructor takes this path
// too, so the module's statements and operators must still exist then.
void NoiseSourceList::clearRecords()
{
    for (ContribNoiseRecord& record : contribRecords_) record.statement->setNoiseEntry(nullptr);
    for (OpNoiseRecord& record : opRecords_) record.op->setNoiseEntry(nullptr);
    contribRecords_.clear();
    opRecords_.clear();
}

// Works in a fixed order: drop the old records, collect those of the contributions and operators,
// name the contribution entries, and last hand out the record addresses. The emitters that walk
// the records write nothing for them until this has run.
void NoiseSourceList::analyze()
{
    clearRecords();
    if (sources().empty()) return;
    ModuleRep& module = *owner_;
    // Keeps the evaluation block in force for the whole analysis, the traversal and the
    // derivatives included, and restores the former mode on every way out, an exception among
    // them.
    EvalModeGuard saved(module);
    if (StatementRep* block = module.analogBlock()) {
        NoiseContribFinder finder(module, contribRecords_);
        block->traverse(finder);
    }
    for (const auto& item : module.analogOperators()) {
        AnalogOperator* op = item.second;
        GenericExpr* operand = op ? op->operand() : nullptr;
        if (operand == nullptr) continue;
        // transition, slew and the z-domain filters write no noise code: a source in their
        // operand would be lost without a word.
        if ((dynamic_cast<const SimpleOperator*>(op) || dynamic_cast<const Z_Call*>(op)) &&
            !sourcesByIndex(*operand).empty())
            raiseCompileError(op->location(), VLX_MSG(NoiseSourcesNotCarriedByOperator),
                op->operatorName().c_str());
        OpNoiseRecord record;
        record.op = op;
        for (NoiseContrib* source : sourcesByIndex(*operand)) {
            std::unique_ptr<GenericExpr> derivative(operand->derivative(source));
            if (!derivative) continue;
            NoiseCoeffEntry entry;
            entry.source = source;
            // An operator's entry is named at once: the name holds the operator's own index. It
            // starts with "_op", so it cannot meet a contribution's name, which starts with
            // "_contrib", and the clash test below leaves it out.
            entry.name = opNoiseCoeffName(*op, *source);
            entry.coefficient = coefficientText(module, *derivative);
            record.entries.push_back(std::move(entry));
        }
        if (!record.entries.empty()) opRecords_.push_back(std::move(record));
    }
    // Two records on one right-hand-side pair with the same source would share an enumerator:
    // a name already given gets the position of its record appended.
    std::set<std::string> given;
    for (std::size_t i = 0; i < contribRecords_.size(); ++i) {
        ContribNoiseRecord& record = contribRecords_[i];
        for (NoiseCoeffEntry& entry : record.entries) {
            // Two contributions to the same pair give the same name for a shared source. If record
            // 0 took "_contrib2S_coeff", with S for the source suffix, record 3 gets
            // "_contrib2S_coeff_3". The loads index argData by this name, so a repeated one would
            // make the C enum invalid.
            std::string name = contribNoiseCoeffName(*record.statement, *entry.source);
            if (given.count(name)) name += "_" + sizeToString(i);
            given.insert(name);
            entry.name = name;
        }
    }
    // Addresses are handed out only now, when both vectors have their final size. An earlier
    // push_back could have moved the records and left the statements and operators with stale
    // pointers.
    for (ContribNoiseRecord& record : contribRecords_) record.statement->setNoiseEntry(&record);
    for (OpNoiseRecord& record : opRecords_) record.op->setNoiseEntry(&record);
}

std::string contribNoiseCoeffName(const BranchContribStmnt& statement, const NoiseContrib& source)
{
    // A negative index means that the contribution has no right-hand-side pair, and it is reported
    // as an internal error. The pairs must therefore be assigned before analyze() runs.
    int pair = statement.rhsPairIndex();
    if (pair < 0)
        raiseCompileError(statement.location(), VLX_MSG(InternalRightHandSideEntry),
            statement.branch() ? statement.branch()->name().c_str() : "");
    return "_contrib" + intToString(pair) + source.noiseNameSuffix() + "_coeff";
}

std::string opNoiseCoeffName(const AnalogOperator& op, const NoiseContrib& source)
{
    // For a ddt operator with index 3 and a source suffix S this gives "_opddt3S_coeff".
    return "_op" + op.operatorName() + std::to_string(op.index()) + source.noiseNameSuffix() +
        "_coeff";
}

// Writes the enumerators that index argData, without the enclosing enum: first the source
// parameters, then the coefficients of contributions and operators. analyze() must have run
// before, or the coefficients are missing and the code that stores and reads them does not
// compile.
void NoiseSourceList::emitEnumEntries(std::string& out) const
{
    CWriter writer(out);
    for (NoiseContrib* source : sources()) {
        writer.line({source->noiseNameSuffix(), "_pwr,"});
        if (dynamic_cast<FlickerNoise*>(source)) writer.line({source->noiseNameSuffix(), "_exp,"});
    }
    for (const ContribNoiseRecord& record : contribRecords_)
        for (const NoiseCoeffEntry& entry : record.entries) writer.line({entry.name, ","});
    for (const OpNoiseRecord& record : opRecords_)
        for (const NoiseCoeffEntry& entry : record.entries) writer.line({entry.name, ","});
}

void NoiseSourceList::emitSourceInfo(std::string& out) const
{
    CWriter writer(out);
    // A source without a name passes the text 0, a null pointer in the generated call.
    for (NoiseContrib* source : sources())
        writer.line({"VLX_setNoiseSrcInfo(", sourceSlot(*source), ", ", source->noiseSourceKind(),
            ", ", source->noiseFlagText(), ", ",
            source->name() ? source->name()->toCText() : std::string("0"), ", pInst);"});
}

void NoiseSourceList::emitResetBlock(std::string& out) const
{
    if (sources().empty()) return;
    // The generated test asks the loader at run time whether noise is wanted, and the sources are
    // cleared only then. The text relies on _i, ldr and pInst being in scope where it is placed.
    CWriter(out)
        .open({"if((ldr->pDoNoise)(ldr, pInst))"})
        .line({"for(_i = 0; _i < ", sizeToString(sources().size()),
            "; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));"})
        .close();
}

// The reading half of the optimised form: the coefficients come from argData, where
// emitContribNoiseCoefficients() and emitOpNoiseCoefficients() store them. Those stores must run
// earlier in the simulation than the lines written here.
void NoiseSourceList::emitLoadNoise(std::string& out) const
{
    if (!hasNoiseRecords()) return;
    CWriter writer(out);
    // Every source is set up once, ahead of all additions, since several records may use the same
    // source.
    for (NoiseContrib* source : sources()) writeSourceSetup(writer, *source);
    writer.blankLine();
    const ModuleRep& module = *owner_;
    const std::string mf = multiplicityText(module);
    const std::string opMf = opRecords_.empty() ? std::string() : operatorMultiplicityText(module);
    for (const ContribNoiseRecord& record : contribRecords_) {
        const BranchContribStmnt& statement = *record.statement;
        writer.line({"/* ", statement.branchText(), ": ", statement.branchIndexText(), " */"});
        for (const NoiseCoeffEntry& entry : record.entries)
            writer.line({"VLX_addNoise(", sourceSlot(*entry.source), ", ",
                statement.rhsPairArrayText(), ", ", mf, "*(argData[", entry.name, "]), ldr);"});
        writer.blankLine();
    }
    for (const OpNoiseRecord& record : opRecords_) {
        const AnalogOperator& op = *record.op;
        const std::string state = "pPrivateInfo->_" + op.stateName();
        for (const NoiseCoeffEntry& entry : record.entries) {
            const std::string coefficient = "argData[" + entry.name + "]";
            if (op.isNoiseBranchDdt()) {
                // Noise of such a ddt is added directly to the right-hand sides: one line for each
                // derivative quartet whose third name is this operator's state and whose fourth is
                // "0". The first two names select the pair, and an empty or "0" second name is
                // looked up as null.
                for (const auto& quartet : module.derivQuartets()) {
                    const auto& key = quartet.first;
                    if (key.names[2] != op.stateName() || key.names[3] != "0") continue;
                    const std::string& second = key.names[1];
                    int pair = module.rhsPairIndex(key.names[0].c_str(),
                        second.empty() || second == "0" ? nullptr : second.c_str());
                    if (pair < 0)
                        raiseCompileError(op.location(), VLX_MSG(InternalRightHandSideEntryNoise),
                            op.stateName().c_str());
                    // The Jacobian entry is taken before the multiplicity scales it.
                    writer.line({"VLX_addNoiseForOp_ddt(", sourceSlot(*entry.source), ", ", state,
                        ", pPrivateInfo->_rhsPairArray[", intToString(pair), "], ", mf, "*",
                        coefficient, "*_quartetVal[", intToString(quartet.second.first),
                        "], ldr);"});
                }
                // The quartet lines replace the general operator call; falling through would add
                // the same noise twice.
                continue;
            }
            // The ddt call takes one more argument, a 0 after the state, which the other
            // operators' calls do not have.
            const std::string extra = op.operatorName() == "ddt" ? ", 0 " : "";
            writer.line({"VLX_addNoiseForOp_", op.operatorName(), "(", sourceSlot(*entry.source),
                ", ", state, extra, ", ", opMf, "*", coefficient, ", ldr);"});
        }
    }
}

std::string NoiseSourceList::emitNoiseReport() const
{
    std::string out;
    CWriter writer(out);
    for (NoiseContrib* source : sources()) {
        auto* flicker = dynamic_cast<FlickerNoise*>(source);
        if (flicker == nullptr) continue;
        // An empty exponent text means that there is nothing static to report for this flicker
        // source, and its line is left out.
        std::string exponent = flicker->staticExponentText();
        if (!exponent.empty())
            writer.line({"VLX_reportStaticFlickerCoeff(pInst, ", source->indexText(), ", ",
                exponent, ");"});
    }
    for (const ContribNoiseRecord& record : contribRecords_) {
        const std::string pair = record.statement->rhsPairArrayText();
        for (const NoiseCoeffEntry& entry : record.entries)
            writer.line({"VLX_reportNoiseContrib(pInst, ", entry.source->indexText(), ", ", pair,
                ", pContext);"});
    }
    for (const OpNoiseRecord& record : opRecords_)
        for (const NoiseCoeffEntry& entry : record.entries)
            writer.line(
                {"VLX_reportNoiseContribForOp_", record.op->operatorName(), "(pPrivateInfo->_",
                    record.op->stateName(), ", ", entry.source->indexText(), ", pContext);"});
    return out;
}

// Here the coefficient stands in the call itself, so argData and the entry names are not used.
// Each set-up comes right before its addition. The brackets around the coefficient keep a sum such
// as a + b whole when it is multiplied.
std::string emitAddNoise(
    const std::vector<NoiseCoeffEntry>& entries, const ModuleRep& module, const std::string& target)
{
    std::string out;
    CWriter writer(out);
    const std::string mf = multiplicityText(module);
    for (const NoiseCoeffEntry& entry : entries) {
        writeSourceSetup(writer, *entry.source);
        writer.line({"VLX_addNoise(", sourceSlot(*entry.source), ", ", target, ", (", mf, ")*(",
            entry.coefficient, "), ldr);"});
    }
    return out;
}

std::string emitAddNoiseForOp(const std::vector<NoiseCoeffEntry>& entries, const ModuleRep& module,
    const std::string& operatorName, const std::string& target)
{
    std::string out;
    // Returns before the multiplicity text is built, so an operator without noise adds nothing to
    // the load.
    if (entries.empty()) return out;
    CWriter writer(out);
    const std::string extra = operatorName == "ddt" ? ", 0" : "";
    const std::string mf = operatorMultiplicityText(module);
    for (const NoiseCoeffEntry& entry : entries) {
        writeSourceSetup(writer, *entry.source);
        writer.line({"VLX_addNoiseForOp_", operatorName, "(", sourceSlot(*entry.source), ", ",
            target, extra, ", ", mf, "*(", entry.coefficient, "), ldr );"});
    }
    return out;
}

std::string emitContribNoiseCoefficients(
    const ContribNoiseRecord& record, const BranchContribStmnt& statement)
{
    std::string out;
    CWriter writer(out);
    writer.line({"/*", statement.branchText(), ": ", statement.branchIndexText(), "*/"});
    for (const NoiseCoeffEntry& entry : record.entries) {
        writeSourceSetup(writer, *entry.source);
        // The coefficient is stored without the multiplicity, which emitLoadNoise() applies when
        // it reads the slot. Scaling it here as well would count it twice.
        writer.line({"argData[", entry.name, "] = ", entry.coefficient, ";"});
    }
    return out;
}

// Stores the operator's coefficients unscaled, like those of a contribution; emitLoadNoise() picks
// the factor that fits the operator. The second parameter is not used.
std::string emitOpNoiseCoefficients(const OpNoiseRecord& record, const AnalogOperator&)
{
    std::string out;
    CWriter writer(out);
    for (const NoiseCoeffEntry& entry : record.entries) {
        writeSourceSetup(writer, *entry.source);
        writer.line({"argData[", entry.name, "] = ", entry.coefficient, ";"});
    }
    return out;
}

} // namespace VLX

namespace VLX {

NoiseSourceList& ModuleCodeGen::noiseTable()
{
    // The table is made on first use and kept in the emission state, so later calls share its
    // records. Making it does not run analyze().
    std::unique_ptr<NoiseSourceList>& table = state().noiseTable;
    if (!table) table = std::make_unique<NoiseSourceList>(&module());
    return *table;
}

} // namespace VLX
