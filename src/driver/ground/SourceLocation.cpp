// Source locations of syntax items.
#include "driver/ground/SourceLocation.h"

#include <mutex>
#include <unordered_map>

namespace {

// The file names of the process. They are few (one per scanned file) and are never released:
// a location may outlive its scanner, its unit and its session (stored messages).
class FileNameRegistry {
public:
    const std::string* keep(std::shared_ptr<const std::string> name)
    {
        if (!name) return nullptr;
        const std::string* key = name.get();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.emplace(key, std::move(name));
        return key;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const std::string*, std::shared_ptr<const std::string>> m_names;
};

FileNameRegistry& registry()
{
    // Never destroyed: locations held by static objects may be read during exit.
    static FileNameRegistry* names = new FileNameRegistry;
    return *names;
}

} // namespace

FileNameRef::FileNameRef(std::shared_ptr<const std::string> name)
    : m_name(registry().keep(std::move(name)))
{
}

FileNameRef FileNameRef::make(const std::string& text)
{
    return FileNameRef(std::make_shared<const std::string>(text));
}

const std::string& SourceLocation::beginFileName() const
{
    static const std::string empty;
    return beginFile ? *beginFile : empty;
}
