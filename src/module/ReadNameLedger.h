// The storage texts the slices of a run of the mode passes read: the emitters offer each name
// they read to the module, which keeps this ledger from its creation on; the code generator's
// mode passes take the queued names in between their passes and ask which are done.
#pragma once

#include <set>
#include <string>

namespace VLX {

class ModuleRep;

// The names a chain pass (mode bit 4) queued and those the passes have taken in. A name taken in
// is not queued again, so the passes end once the block reads no new name.
class ReadNameLedger final {
public:
    explicit ReadNameLedger(const ModuleRep& module) : module_(module) { }
    ReadNameLedger(const ReadNameLedger&) = delete;
    ReadNameLedger& operator=(const ReadNameLedger&) = delete;

    // Queues the storage text while a chain pass runs, unless it is taken in already.
    void noteRead(const std::string& storageText);
    // True when the passes have already taken the storage text in.
    bool isDone(const std::string& storageText) const { return done_.count(storageText) != 0; }

    // Forgets the queued names and those taken in, for a new run.
    void clear();
    // Takes the queued names in; false when none was queued.
    bool takeInQueued();
    const std::set<std::string>& queued() const { return queued_; }
    const std::set<std::string>& done() const { return done_; }

private:
    const ModuleRep& module_;
    std::set<std::string> queued_;
    std::set<std::string> done_;
};

} // namespace VLX
