// The ledger of the storage texts the slices of the mode passes read.
#include "module/ReadNameLedger.h"

#include "module/ModuleRep.h"

namespace VLX {

void ReadNameLedger::noteRead(const std::string& storageText)
{
    if ((module_.emissionMode() & 4u) == 0) return;
    if (done_.count(storageText) != 0) return;
    queued_.insert(storageText);
}

void ReadNameLedger::clear()
{
    queued_.clear();
    done_.clear();
}

bool ReadNameLedger::takeInQueued()
{
    if (queued_.empty()) return false;
    done_.insert(queued_.begin(), queued_.end());
    queued_.clear();
    return true;
}

} // namespace VLX
