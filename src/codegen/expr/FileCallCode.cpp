// The file-handle system functions: the runtime calls of $fopen, $feof, $fgets and $ferror.
#include "functions/FileCall.h"

#include "driver/ground/TextHelpers.h"

namespace VLX {

std::string SysCall_fopen::toCText() const
{
    return "(VLX_FileOpen(pInst, " + fileNameArg_->toCText() + ", " +
        (modeArg_ != nullptr ? modeArg_->toCText() : std::string("(char*)0")) + ", " +
        intToString(fileIndex_) + "))";
}

std::string SysCall_feof::toCText() const
{
    return "VLX_feof(pInst, " + fdArg_->toCText() + ")";
}

std::string StringReadCall::toCText() const
{
    return std::string(runtimeName_) + "(pInst, &(" + stringArg_->toCText() + "), " +
        fdArg_->toCText() + ")";
}

} // namespace VLX
