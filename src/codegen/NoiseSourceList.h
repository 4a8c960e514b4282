// The module's noise table: its noise sources in registration order and the coefficient records
// that the noise analysis derives from the analog block (one per noisy contribution and per
// noisy analog operator), with the emitters that turn them into set-up, load and report code.
#pragma once

#include <string>
#include <vector>

namespace VLX {

class AnalogOperator;
class BranchContribStmnt;
class ModuleRep;
class NoiseContrib;

// One source reaching one contribution or operand: the C text of the partial derivative of the
// contributed value by the source, and the argData enumerator that carries it.
struct NoiseCoeffEntry {
    NoiseContrib* source = nullptr;
    std::string coefficient;
    std::string name;
};

struct ContribNoiseRecord {
    std::vector<NoiseCoeffEntry> entries;
    BranchContribStmnt* statement = nullptr;
};

struct OpNoiseRecord {
    std::vector<NoiseCoeffEntry> entries;
    AnalogOperator* op = nullptr;
};

class NoiseSourceList {
public:
    explicit NoiseSourceList(ModuleRep* owner) : owner_(owner) { }
    // The statements and operators hand their records back: the table ends with the writing of
    // the module's text, which the module outlives.
    ~NoiseSourceList() { clearRecords(); }
    NoiseSourceList(const NoiseSourceList&) = delete;
    NoiseSourceList& operator=(const NoiseSourceList&) = delete;

    const std::vector<NoiseContrib*>& sources() const;
    std::size_t sourceCount() const { return sources().size(); }
    bool hasNoiseRecords() const { return !contribRecords_.empty() || !opRecords_.empty(); }
    const std::vector<ContribNoiseRecord>& contribRecords() const { return contribRecords_; }
    const std::vector<OpNoiseRecord>& opRecords() const { return opRecords_; }

    // Builds the records and hands each to its statement or operator; a second run rebuilds
    // them. The module's evaluation-block mode is the same afterwards.
    void analyze();

    void emitEnumEntries(std::string& out) const;
    void emitSourceInfo(std::string& out) const;
    void emitResetBlock(std::string& out) const;
    // The evaluation-optimised load function's noise: set-up of every source from argData and
    // the additions of every record.
    void emitLoadNoise(std::string& out) const;
    // The report lines that close the analog stamp.
    std::string emitNoiseReport() const;

private:
    void clearRecords();

    ModuleRep* owner_;
    std::vector<ContribNoiseRecord> contribRecords_;
    std::vector<OpNoiseRecord> opRecords_;
};

// "_contrib" + right-hand-side pair index + source suffix + "_coeff".
std::string contribNoiseCoeffName(const BranchContribStmnt& statement, const NoiseContrib& source);
// The operator's instance name + source suffix + "_coeff".
std::string opNoiseCoeffName(const AnalogOperator& op, const NoiseContrib& source);

// Plain shape: set-up and addition of each entry into the target.
std::string emitAddNoise(const std::vector<NoiseCoeffEntry>& entries, const ModuleRep& module,
    const std::string& target);
// Plain shape of the ddt, idt, delay and lap operators.
std::string emitAddNoiseForOp(const std::vector<NoiseCoeffEntry>& entries, const ModuleRep& module,
    const std::string& operatorName, const std::string& target);
// Evaluation block: the source parameters and coefficients stored into argData.
std::string emitContribNoiseCoefficients(
    const ContribNoiseRecord& record, const BranchContribStmnt& statement);
std::string emitOpNoiseCoefficients(const OpNoiseRecord& record, const AnalogOperator& op);

} // namespace VLX
