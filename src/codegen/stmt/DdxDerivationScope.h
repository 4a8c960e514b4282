// The derivatives that ddx requests ask of assignments, kept while one module's code is
// generated: the load, right-hand-side and evaluation forms all write the same derivative
// variables, so each assignment's are derived once and printed by every form.
#pragma once

#include <memory>

namespace VLX {

struct DdxDerivations;

// Keeps the derivations from construction to destruction; a scope inside another keeps its
// own and hands the outer one back at its end.
class DdxDerivationScope {
public:
    DdxDerivationScope();
    ~DdxDerivationScope();
    DdxDerivationScope(const DdxDerivationScope&) = delete;
    DdxDerivationScope& operator=(const DdxDerivationScope&) = delete;

private:
    std::unique_ptr<DdxDerivations> derived_;
    DdxDerivations* outer_;
};

} // namespace VLX
