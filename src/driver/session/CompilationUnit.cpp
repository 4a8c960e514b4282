// Compilation units: the shared tables of a unit's scanners and parser and the file hash.
#include "driver/session/CompilationUnit.h"

#include <cstdint>
#include <cstring>

#include "driver/session/Session.h"

namespace {

constexpr size_t kLoggedOriginsReserve = 32768;

size_t originHash(const void* name, size_t mask)
{
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

bool CompilationUnit::isAmsMode() const
{
    return session_->isAmsMode();
}

bool CompilationUnit::floatingPointChecking() const
{
    return session_->floatingPointChecking();
}

void CompilationUnit::recordNameOrigin(const void* name, int line, const char* fileName)
{
    const char* copy = fileNameCopy(fileName);
    if (name == nullptr) {
        hasNullOrigin_ = true;
        nullOrigin_ = Origin {line, copy};
        return;
    }
    loggedOrigins_.push_back(OriginSlot {name, Origin {line, copy}});
}

void CompilationUnit::recordNameOrigin(const void* name, int line, const FileNameRef& file)
{
    if (!file) {
        recordNameOrigin(name, line, "");
        return;
    }
    if (file.get() != lastSharedFile_) {
        lastSharedFileCopy_ = fileNameCopy(file->c_str());
        lastSharedFile_ = file.get();
    }
    if (name == nullptr) {
        hasNullOrigin_ = true;
        nullOrigin_ = Origin {line, lastSharedFileCopy_};
        return;
    }
    // A large model logs tens of thousands of names: room for them is made at once rather than
    // moved from one growing buffer to the next.
    if (loggedOrigins_.capacity() == 0) loggedOrigins_.reserve(kLoggedOriginsReserve);
    loggedOrigins_.push_back(OriginSlot {name, Origin {line, lastSharedFileCopy_}});
}

const char* CompilationUnit::fileNameCopy(const char* fileName)
{
    const char* copy = nullptr;
    if (fileName != nullptr && fileName == lastFileName_ &&
        std::strcmp(lastFileCopy_, fileName) == 0) {
        // Names come in runs from one file: its copy is the one just used.
        copy = lastFileCopy_;
    } else if (fileName) {
        auto it = fileNameCopies_.find(fileName);
        // A caller's file-name string may be released and its address reused for the name of
        // a later file: a copy whose text differs belongs to the old file. It stays alive for
        // the origins that point to it; the new name gets its own.
        if (it != fileNameCopies_.end() && std::strcmp(it->second.get(), fileName) != 0) {
            retiredFileNameCopies_.push_back(std::move(it->second));
            fileNameCopies_.erase(it);
            it = fileNameCopies_.end();
        }
        if (it == fileNameCopies_.end()) {
            size_t length = std::strlen(fileName);
            std::unique_ptr<char[]> text(new char[length + 1]);
            std::memcpy(text.get(), fileName, length + 1);
            it = fileNameCopies_.emplace(fileName, std::move(text)).first;
        }
        copy = it->second.get();
        lastFileName_ = fileName;
        lastFileCopy_ = copy;
    }
    return copy;
}

void CompilationUnit::indexLoggedOrigins() const
{
    if (loggedOrigins_.empty()) return;
    // At most half the slots are taken, so that probes stay short: the table is sized once for
    // all the logged names, as if none of them were in it yet. It starts at the size the first
    // names take, not at one that would have a small source touch pages it never fills.
    size_t needed = originSlots_.empty() ? 64 : originSlots_.size();
    while ((originCount_ + loggedOrigins_.size()) * 2 > needed) needed *= 2;
    if (needed != originSlots_.size()) {
        std::vector<OriginSlot> old(needed);
        old.swap(originSlots_);
        size_t mask = originSlots_.size() - 1;
        for (const OriginSlot& slot : old) {
            if (slot.name == nullptr) continue;
            size_t at = originHash(slot.name, mask);
            while (originSlots_[at].name != nullptr) at = (at + 1) & mask;
            originSlots_[at] = slot;
        }
    }
    size_t mask = originSlots_.size() - 1;
    for (const OriginSlot& logged : loggedOrigins_) {
        size_t at = originHash(logged.name, mask);
        while (originSlots_[at].name != nullptr && originSlots_[at].name != logged.name)
            at = (at + 1) & mask;
        if (originSlots_[at].name == nullptr) {
            originSlots_[at].name = logged.name;
            originCount_ += 1;
        }
        originSlots_[at].origin = logged.origin;
    }
    loggedOrigins_.clear();
}

const CompilationUnit::Origin* CompilationUnit::findOriginSlot(const void* name) const
{
    if (name == nullptr) return hasNullOrigin_ ? &nullOrigin_ : nullptr;
    indexLoggedOrigins();
    if (originSlots_.empty()) return nullptr;
    size_t mask = originSlots_.size() - 1;
    for (size_t at = originHash(name, mask); originSlots_[at].name != nullptr; at = (at + 1) & mask)
        if (originSlots_[at].name == name) return &originSlots_[at].origin;
    return nullptr;
}

bool CompilationUnit::findNameOrigin(const void* name, NameOrigin& origin) const
{
    const Origin* found = findOriginSlot(name);
    if (found == nullptr) return false;
    origin.fileName = found->fileName;
    origin.line = found->line;
    return true;
}

void CompilationUnit::clearNameTables()
{
    loggedOrigins_.clear();
    originSlots_.clear();
    originCount_ = 0;
    hasNullOrigin_ = false;
    fileNameCopies_.clear();
    retiredFileNameCopies_.clear();
    lastFileName_ = nullptr;
    lastFileCopy_ = nullptr;
    lastSharedFile_ = nullptr;
    lastSharedFileCopy_ = nullptr;
}

double CompilationUnit::defaultTransition()
{
    if (!pendingDefaultTransitions_.empty()) {
        defaultTransition_ = pendingDefaultTransitions_.rbegin()->second;
        pendingDefaultTransitions_.clear();
    }
    return defaultTransition_;
}

void CompilationUnit::beginHash()
{
    hashText_.clear();
    hashPendingLength_ = 0;
    md5Init(&md5_);
    std::string fingerprint;
    session_->options().fingerprint(fingerprint);
    hashBytes(fingerprint.data(), fingerprint.size());
}

void CompilationUnit::hashBeyondBlock(const char* bytes, size_t length)
{
    flushPendingHash();
    if (length < kHashBlockBytes) {
        std::memcpy(hashPending_.data(), bytes, length);
        hashPendingLength_ = length;
        return;
    }
    digestBytes(bytes, length);
}

void CompilationUnit::flushPendingHash()
{
    digestBytes(hashPending_.data(), hashPendingLength_);
    hashPendingLength_ = 0;
}

void CompilationUnit::digestBytes(const char* bytes, size_t length)
{
    // md5Update takes 32-bit lengths; feed longer texts in pieces.
    while (length > 0) {
        uint32_t piece = length > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(length);
        md5Update(&md5_, bytes, piece);
        bytes += piece;
        length -= piece;
    }
}

void CompilationUnit::hashText(const char* text)
{
    if (text) hashBytes(text, std::strlen(text));
}

const std::string& CompilationUnit::finishHash()
{
    char hex[33];
    flushPendingHash();
    md5FinalHex(&md5_, hex);
    hashText_ = hex;
    return hashText_;
}
