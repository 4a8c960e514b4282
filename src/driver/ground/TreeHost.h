// What the syntax tree asks of the front end that built it: the run's session, the source file's
// kind and floating-point check flag, interning of the texts that nodes make, the place where the
// scanner produced a name, the allocations of name lists, the smoothed comparisons and the design
// being compiled. Every node keeps the host that created it (VerilogaItem::context); the parse
// context of a source file is the one host, and the tree knows it only through this interface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/ground/NameOrigin.h"
#include "driver/ground/SourceLocation.h"

class CompilationUnit;
class Design;
class Session;

namespace VLX {
class GenericExpr;
class SmoothingMap;
} // namespace VLX

class TreeHost {
public:
    // --- Services of the file being compiled ------------------------------------------------
    virtual Session& session() const = 0;
    virtual CompilationUnit& unit() const = 0;
    // The unit's design while a pass runs; none outside a pass.
    virtual Design* design() const = 0;
    // The SourceFileKind value that the configuration gives the file's name.
    virtual int fileKind() const = 0;
    // The working directory saved when the root scanner changed into the file's directory;
    // empty before it exists.
    virtual const std::string& startDirectory() const = 0;

    // --- Settings of the file ---------------------------------------------------------------
    virtual bool floatingPointChecks() const = 0;
    virtual void setFloatingPointChecks(bool on) = 0;
    // The floating-point check flag, or else the configuration's ENABLE_FP_PROTECTION.
    virtual bool fpChecksEnabled() const = 0;
    // Records that an ac_stim node has been made in this file (built or copied).
    virtual void noteAcStim() = 0;

    // --- Texts and names --------------------------------------------------------------------
    // An interned copy of the text without a recorded origin.
    virtual const char* internText(std::string_view text) = 0;
    // The interned name token text, with the current scanner's line and file as its origin.
    virtual const char* internName(const char* text) = 0;
    // The record of an interned name that the scanner produced; false when none is known.
    virtual bool findNameOrigin(const void* name, NameOrigin& origin) const = 0;
    // The line where the scanner produced the interned name (columns 0); line 0 when unknown.
    virtual SourceLocation nameLocation(const char* name) const = 0;

    // --- Allocations of the unit being parsed -----------------------------------------------
    virtual std::vector<const char*>* newNameList() = 0;
    // The comparisons that smoothed expressions stand for.
    virtual VLX::SmoothingMap& smoothing() = 0;
    // The comparison that the smoothed expression stands for; none when it is not one.
    virtual VLX::GenericExpr* findSmoothedExpr(const VLX::GenericExpr* expression) const = 0;

protected:
    TreeHost() = default;
    TreeHost(const TreeHost&) = default;
    TreeHost& operator=(const TreeHost&) = default;
    ~TreeHost() = default;
};
