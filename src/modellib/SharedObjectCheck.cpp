// The check of a linked model library: an ELF reader of the dynamic symbol table and the
// dynamic section, and the search of the shared libraries a library names, in the order the
// dynamic loader searches them. Every offset and size read from a file is checked against the
// file before it is used: a damaged file is refused, never read past.
#include "modellib/SharedObjectCheck.h"

#include <elf.h>
#include <glob.h>
#include <link.h>

#include <memory>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <filesystem>

namespace fs = std::filesystem;

namespace VLX {

namespace {

using Ehdr = ElfW(Ehdr);
using Shdr = ElfW(Shdr);
using Sym = ElfW(Sym);
using Dyn = ElfW(Dyn);

// The machine the compiler runs on, which is the machine the simulator loads the library on.
constexpr unsigned char kHostClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kHostData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
constexpr int kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kHostMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kHostMachine = EM_386;
#elif defined(__arm__)
constexpr int kHostMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kHostMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kHostMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr int kHostMachine = EM_S390;
#else
constexpr int kHostMachine = -1; // not compared
#endif

// What one ELF file tells the check.
struct SharedObject {
    std::string path;
    std::vector<std::string> needed;
    // DT_RPATH (searched before LD_LIBRARY_PATH, and only without DT_RUNPATH) and DT_RUNPATH.
    std::vector<std::string> rpath;
    std::vector<std::string> runpath;
    bool hasRunpath = false;
    // Global symbols referred to but not defined (weak references may stay unresolved).
    std::vector<std::string> undefined;
    std::unordered_set<std::string> defined;
};

class ElfReader {
public:
    explicit ElfReader(std::vector<char> bytes) : bytes_(std::move(bytes)) { }

    template <class T>
    bool readAt(std::uint64_t offset, T& out) const
    {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
        std::memcpy(&out, bytes_.data() + offset, sizeof(T));
        return true;
    }

    // The zero-terminated text at `index` of a string table that lies in the file.
    bool stringAt(const Shdr& table, std::uint64_t index, std::string& out) const
    {
        if (index >= table.sh_size) return false;
        const char* begin = bytes_.data() + table.sh_offset + index;
        const char* end = bytes_.data() + table.sh_offset + table.sh_size;
        const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(end - begin));
        if (nul == nullptr) return false;
        out.assign(begin, static_cast<const char*>(nul));
        return true;
    }

    // Whether the section's contents lie in the file.
    bool inFile(const Shdr& section) const
    {
        return section.sh_type != SHT_NOBITS && section.sh_offset <= bytes_.size() &&
            section.sh_size <= bytes_.size() - section.sh_offset;
    }

    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<char> bytes_;
};

std::vector<std::string> searchList(const std::string& text, const std::string& origin)
{
    std::vector<std::string> directories;
    std::string entry;
    std::istringstream in(text);
    while (std::getline(in, entry, ':')) {
        for (const char* name : {"${ORIGIN}", "$ORIGIN"}) {
            std::size_t at;
            while ((at = entry.find(name)) != std::string::npos)
                entry.replace(at, std::strlen(name), origin);
        }
        // An empty entry means the current directory to the loader.
        directories.push_back(entry.empty() ? std::string(".") : entry);
    }
    return directories;
}

// Reads the file's header, dynamic symbols and dynamic section. An empty answer when it is an
// ELF shared object of this machine; otherwise why it is not.
// Reads the whole file and checks that it is an ELF file of this machine of the kind given
// (ET_DYN, ET_REL) with a section table that lies in the file. An empty answer when it is;
// otherwise why it is not.
std::string readElfSections(const std::string& path, int kind, const char* kindName,
    std::unique_ptr<ElfReader>& elf, std::vector<Shdr>& sections)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be read";
    elf = std::make_unique<ElfReader>(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    if (in.bad()) return "it cannot be read";

    Ehdr header;
    if (!elf->readAt(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not an ELF file";
    if (header.e_ident[EI_CLASS] != kHostClass || header.e_ident[EI_DATA] != kHostData ||
        (kHostMachine >= 0 && header.e_machine != kHostMachine))
        return "it is an ELF file for another machine";
    if (header.e_type != kind) return std::string("it is an ELF file but no ") + kindName;
    if (header.e_shentsize != sizeof(Shdr)) return "its section table is damaged";

    // Many sections: the count is kept in the first section header.
    std::uint64_t count = header.e_shnum;
    Shdr first;
    if (count == 0 && header.e_shoff != 0) {
        if (!elf->readAt(header.e_shoff, first)) return "its section table is damaged";
        count = first.sh_size;
    }
    if (header.e_shoff > elf->size() || count > (elf->size() - header.e_shoff) / sizeof(Shdr))
        return "its section table is damaged";
    sections.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < sections.size(); ++i)
        elf->readAt(header.e_shoff + i * sizeof(Shdr), sections[i]);
    return std::string();
}

std::string readSharedObject(const std::string& path, SharedObject& object)
{
    object.path = path;
    std::unique_ptr<ElfReader> reader;
    std::vector<Shdr> sections;
    std::string problem = readElfSections(path, ET_DYN, "shared library", reader, sections);
    if (!problem.empty()) return problem;
    const ElfReader& elf = *reader;

    auto linkedStrings = [&](const Shdr& section, const Shdr*& strings) {
        if (section.sh_link >= sections.size()) return false;
        strings = &sections[section.sh_link];
        return strings->sh_type == SHT_STRTAB && elf.inFile(*strings);
    };

    const Shdr* symbols = nullptr;
    const Shdr* dynamic = nullptr;
    for (const Shdr& section : sections) {
        if (section.sh_type == SHT_DYNSYM && symbols == nullptr) symbols = &section;
        if (section.sh_type == SHT_DYNAMIC && dynamic == nullptr) dynamic = &section;
    }
    if (symbols == nullptr || dynamic == nullptr)
        return "it has no dynamic symbol table or no dynamic section";

    const Shdr* names = nullptr;
    if (!elf.inFile(*symbols) || symbols->sh_entsize != sizeof(Sym) ||
        !linkedStrings(*symbols, names))
        return "its dynamic symbol table is damaged";
    std::set<std::string> undefined;
    for (std::uint64_t offset = symbols->sh_offset + sizeof(Sym);
         offset + sizeof(Sym) <= symbols->sh_offset + symbols->sh_size; offset += sizeof(Sym)) {
        Sym symbol;
        std::string name;
        elf.readAt(offset, symbol);
        if (!elf.stringAt(*names, symbol.st_name, name))
            return "its dynamic symbol table is damaged";
        if (name.empty()) continue;
        unsigned binding = ELF64_ST_BIND(symbol.st_info);
        unsigned type = ELF64_ST_TYPE(symbol.st_info);
        if (symbol.st_shndx == SHN_UNDEF) {
            if (binding == STB_GLOBAL) undefined.insert(name);
            continue;
        }
        unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
        if ((binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE) &&
            type != STT_SECTION && type != STT_FILE && visibility != STV_HIDDEN &&
            visibility != STV_INTERNAL)
            object.defined.insert(name);
    }
    object.undefined.assign(undefined.begin(), undefined.end());

    const Shdr* dynamicStrings = nullptr;
    if (!elf.inFile(*dynamic) || dynamic->sh_entsize != sizeof(Dyn) ||
        !linkedStrings(*dynamic, dynamicStrings))
        return "its dynamic section is damaged";
    std::string origin = fs::path(path).parent_path().string();
    if (origin.empty()) origin = ".";
    for (std::uint64_t offset = dynamic->sh_offset;
         offset + sizeof(Dyn) <= dynamic->sh_offset + dynamic->sh_size; offset += sizeof(Dyn)) {
        Dyn entry;
        elf.readAt(offset, entry);
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RPATH && entry.d_tag != DT_RUNPATH)
            continue;
        std::string text;
        if (!elf.stringAt(*dynamicStrings, entry.d_un.d_val, text))
            return "its dynamic section is damaged";
        if (entry.d_tag == DT_NEEDED) {
            object.needed.push_back(text);
        } else if (entry.d_tag == DT_RPATH) {
            object.rpath = searchList(text, origin);
        } else {
            object.runpath = searchList(text, origin);
            object.hasRunpath = true;
        }
    }
    return std::string();
}

// The directories of the loader's configuration (/etc/ld.so.conf and the files it includes),
// then its built-in ones.
void readLoaderConfiguration(
    const std::string& file, std::vector<std::string>& directories, int depth)
{
    if (depth > 8) return; // includes that include each other
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "include") {
            std::string pattern;
            while (words >> pattern) {
                if (pattern[0] != '/') pattern = fs::path(file).parent_path().string() + "/" + pattern;
                glob_t found;
                if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
                    for (std::size_t i = 0; i < found.gl_pathc; ++i)
                        readLoaderConfiguration(found.gl_pathv[i], directories, depth + 1);
                }
                ::globfree(&found);
            }
        } else if (word[0] == '/') {
            directories.push_back(word);
        }
    }
}

const std::vector<std::string>& systemDirectories()
{
    static const std::vector<std::string> directories = [] {
        std::vector<std::string> list;
        readLoaderConfiguration("/etc/ld.so.conf", list, 0);
        for (const char* builtIn : {"/lib64", "/usr/lib64", "/lib", "/usr/lib"}) list.push_back(builtIn);
        return list;
    }();
    return directories;
}

// Finds the library a DT_NEEDED entry names, for the object that names it: a name with a slash
// is a path; otherwise the object's DT_RPATH (without DT_RUNPATH), LD_LIBRARY_PATH, its
// DT_RUNPATH, then the system's directories. A file there for another machine is passed over,
// as the loader passes it over.
bool findLibrary(const std::string& name, const SharedObject& requester, SharedObject& found)
{
    std::vector<std::string> candidates;
    if (name.find('/') != std::string::npos) {
        candidates.push_back(name);
    } else {
        std::vector<std::string> directories;
        if (!requester.hasRunpath)
            directories.insert(directories.end(), requester.rpath.begin(), requester.rpath.end());
        if (const char* environment = std::getenv("LD_LIBRARY_PATH")) {
            std::vector<std::string> list = searchList(environment, ".");
            directories.insert(directories.end(), list.begin(), list.end());
        }
        directories.insert(directories.end(), requester.runpath.begin(), requester.runpath.end());
        const std::vector<std::string>& system = systemDirectories();
        directories.insert(directories.end(), system.begin(), system.end());
        for (const std::string& directory : directories) candidates.push_back(directory + "/" + name);
    }
    for (const std::string& candidate : candidates) {
        std::error_code failure;
        if (!fs::is_regular_file(candidate, failure)) continue;
        SharedObject object;
        if (readSharedObject(candidate, object).empty()) {
            found = std::move(object);
            return true;
        }
    }
    return false;
}

// The names, at most ten of them and the count of the others, separated by commas.
std::string listOfNames(const std::vector<std::string>& names)
{
    constexpr std::size_t kListed = 10;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kListed; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kListed) list += " and " + std::to_string(names.size() - kListed) + " more";
    return list;
}

} // namespace

std::string checkSharedObject(const std::string& path)
{
    return checkSharedObject(path, {});
}

std::string checkSharedObject(const std::string& path, const std::vector<std::string>& exports)
{
    SharedObject library;
    std::string problem = readSharedObject(path, library);
    if (!problem.empty()) return problem;

    std::vector<std::string> missing;
    for (const std::string& name : exports)
        if (!library.defined.count(name)) missing.push_back(name);
    if (!missing.empty()) return "it does not export " + listOfNames(missing);

    // The libraries it names and those they name, each once: the symbols the loader resolves
    // the library's references with.
    std::unordered_set<std::string> defined;
    std::set<std::string> seen;
    std::deque<std::pair<std::string, const SharedObject*>> pending;
    std::deque<SharedObject> loaded;
    for (const std::string& name : library.needed) pending.emplace_back(name, &library);
    while (!pending.empty()) {
        auto [name, requester] = pending.front();
        pending.pop_front();
        if (!seen.insert(name).second) continue;
        loaded.emplace_back();
        if (!findLibrary(name, *requester, loaded.back()))
            return "it needs the shared library '" + name + "', which is not found";
        const SharedObject& dependency = loaded.back();
        defined.insert(dependency.defined.begin(), dependency.defined.end());
        for (const std::string& next : dependency.needed) pending.emplace_back(next, &dependency);
    }

    std::vector<std::string> unresolved;
    for (const std::string& name : library.undefined)
        if (!defined.count(name)) unresolved.push_back(name);
    if (unresolved.empty()) return std::string();
    return "it leaves undefined what no library it needs defines: " + listOfNames(unresolved);
}

std::string checkRelocatableObject(const std::string& path, const std::string& function)
{
    std::unique_ptr<ElfReader> reader;
    std::vector<Shdr> sections;
    std::string problem = readElfSections(path, ET_REL, "relocatable object", reader, sections);
    if (!problem.empty()) return problem;
    const ElfReader& elf = *reader;
    const std::string defines = "it does not define the function " + function;
    for (const Shdr& symbols : sections) {
        if (symbols.sh_type != SHT_SYMTAB) continue;
        if (!elf.inFile(symbols) || symbols.sh_entsize != sizeof(Sym) ||
            symbols.sh_link >= sections.size() || sections[symbols.sh_link].sh_type != SHT_STRTAB ||
            !elf.inFile(sections[symbols.sh_link]))
            return "its symbol table is damaged";
        const Shdr& names = sections[symbols.sh_link];
        bool found = false;
        for (std::uint64_t offset = symbols.sh_offset + sizeof(Sym);
             offset + sizeof(Sym) <= symbols.sh_offset + symbols.sh_size; offset += sizeof(Sym)) {
            Sym symbol;
            std::string name;
            elf.readAt(offset, symbol);
            if (!elf.stringAt(names, symbol.st_name, name)) return "its symbol table is damaged";
            // An object of link-time optimisation holds its functions as compiler text: the
            // check of the linked library finds whether the function came out of it.
            if (name == "__gnu_lto_slim") return std::string();
            if (name != function) continue;
            unsigned binding = ELF64_ST_BIND(symbol.st_info);
            unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            if (symbol.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(symbol.st_info) == STT_FUNC &&
                binding == STB_GLOBAL && visibility != STV_HIDDEN && visibility != STV_INTERNAL)
                found = true;
        }
        return found ? std::string() : defines;
    }
    return defines;
}

} // namespace VLX
