// Noise sources: flicker_noise, white_noise and noise_table(_log), each with an optional name
// (the name argument as written, normally a string constant; a default name when none is
// written).
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericValue.h"

namespace VLX {

class ConcatExpr;

class NoiseContrib : public GenericValue {
public:
    std::string toCText() const override;
    // Zero without derivatives: noise reaches the equations only through the noise code.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    void checkInitialStaticBlock(FlowContext& flow) override;
    // The source's index in decimal, with a leading '-' when negative.
    std::string indexText() const { return std::to_string(sourceIndex_); }
    GenericExpr* name() const { return name_.get(); }
    int sourceIndex() const { return sourceIndex_; }

    const NoiseContrib* asNoiseSource() const override { return this; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    NoiseSourceSet noiseSources() const override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    // Binds the name expression only.
    void bindInModule(StatementRep* scope, TopItem* owner) override;

    // Appends the C statement, without its final ";\n", that loads the source's current
    // parameters into its runtime generator.
    virtual void emitNoiseSetup(std::string& code) = 0;
    virtual std::string noiseSourceKind() const = 0;
    virtual std::string noiseFlagText() const { return "0"; }
    virtual std::string noiseNameSuffix() const { return "_noise" + indexText(); }
    // The bit 8 into the first usage mask of the source's power arguments.
    void propagateFlagsToArguments(const DefinitionTable& definitions) override;
    bool handsFlagsToArguments() const override { return true; }

protected:
    // Takes the name over; without one, a string constant with the default text is made.
    NoiseContrib(TreeHost* context, GenericExpr* name, const char* defaultName,
        const SourceLocation& location, TopItem* owner);
    GenericExpr* cloneName(const SubstitutionMap& map) const;
    void setSourceIndex(int index) { sourceIndex_ = index; }

private:
    int sourceIndex_ = -1;
    std::unique_ptr<GenericExpr> name_;
};

class FlickerNoise : public NoiseContrib {
public:
    bool accept(ExprVisitor& visitor) override;
    FlickerNoise(TreeHost* context, GenericExpr* power, GenericExpr* exponent, GenericExpr* name,
        const SourceLocation& location, TopItem* owner);
    ~FlickerNoise() override;

    GenericExpr* power() const { return power_.get(); }
    GenericExpr* exponent() const { return exponent_.get(); }

    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    void propagateFlagsToArguments(const DefinitionTable& definitions) override;
    std::string displayName() const override { return "flicker_noise()"; }
    std::string noiseSourceKind() const override { return "VLX_FLICKER_NOISE_SRC"; }
    std::string noiseNameSuffix() const override { return "_flicker" + indexText(); }
    void emitNoiseSetup(std::string& code) override;
    // The C text of a static exponent, else the empty text.
    std::string staticExponentText() const;
    void applyPostOrder(ExprAction& action) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void typeCheck() override;

private:
    std::unique_ptr<GenericExpr> power_;
    std::unique_ptr<GenericExpr> exponent_;
};

class WhiteNoise : public NoiseContrib {
public:
    bool accept(ExprVisitor& visitor) override;
    WhiteNoise(TreeHost* context, GenericExpr* power, GenericExpr* name,
        const SourceLocation& location, TopItem* owner);
    ~WhiteNoise() override;

    GenericExpr* power() const { return power_.get(); }

    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    void propagateFlagsToArguments(const DefinitionTable& definitions) override;
    std::string displayName() const override { return "white_noise()"; }
    std::string noiseSourceKind() const override { return "VLX_WHITE_NOISE_SRC"; }
    std::string noiseNameSuffix() const override { return "_white" + indexText(); }
    void emitNoiseSetup(std::string& code) override;
    void applyPostOrder(ExprAction& action) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void typeCheck() override;

private:
    std::unique_ptr<GenericExpr> power_;
};

// The table argument of noise_table as the grammar hands it: an array literal (owned) or the
// name of an array.
struct NoiseTableArgument {
    NoiseTableArgument() = default;
    NoiseTableArgument(const NoiseTableArgument&) = delete;
    NoiseTableArgument& operator=(const NoiseTableArgument&) = delete;
    ~NoiseTableArgument();

    ConcatExpr* arrayLiteral = nullptr; // owned
    const char* arrayName = nullptr; // interned
    // The bounds of a slice name[low:high] of the array; none for the whole array.
    std::unique_ptr<GenericExpr> low;
    std::unique_ptr<GenericExpr> high;
};

class NoiseTable : public NoiseContrib {
public:
    bool accept(ExprVisitor& visitor) override;
    // Table form: takes the argument over.
    NoiseTable(TreeHost* context, NoiseTableArgument* table, GenericExpr* name,
        const SourceLocation& location, int logarithmic, TopItem* owner);
    // File form: the interned file-name text.
    NoiseTable(TreeHost* context, const char* fileName, GenericExpr* name,
        const SourceLocation& location, int logarithmic, TopItem* owner);
    ~NoiseTable() override;

    const NoiseTableArgument* table() const { return table_.get(); }
    ConcatExpr* arrayLiteral() const { return arrayLiteral_; }
    const char* fileName() const { return fileName_; }
    int logarithmic() const { return logarithmic_; }

    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string displayName() const override
    {
        return logarithmic_ == 1 ? "noise_table_log()" : "noise_table()";
    }
    std::string noiseFlagText() const override { return logarithmic_ == 1 ? "1" : "0"; }
    void propagateFlagsToArguments(const DefinitionTable&) override { }
    std::string noiseSourceKind() const override { return "VLX_TABLE_NOISE_SRC"; }
    void emitNoiseSetup(std::string& code) override;
    // The C text of the table array, empty until the node is bound. A named array's storage is
    // asked when the C text is written: where a parameter array lives is decided only once the
    // module is complete.
    std::string tableText() const;
    int tableIndex() const { return tableIndex_; }
    void bindInModule(StatementRep* scope, TopItem* owner) override;

private:
    std::unique_ptr<NoiseTableArgument> table_;
    ConcatExpr* arrayLiteral_ = nullptr; // the table argument's
    const char* fileName_ = nullptr;
    std::string text_; // the registered literal's C text, or the named array's name
    int tableIndex_ = -1;
    int logarithmic_;
};

} // namespace VLX
