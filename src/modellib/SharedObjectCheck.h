// The check of a freshly linked model library before it replaces the previous one: the file must
// be an ELF shared object of the machine the compiler runs on, and every symbol it leaves
// undefined must be defined by a shared library it names (directly or through those libraries),
// found where the dynamic loader looks for it. A library that passes loads with every symbol
// resolved. The check only reads files: nothing of the library, or of the libraries it names,
// runs in the compiler.
// An object file is checked before the link in the same way: its machine, its kind and the
// registration function it must define.
#pragma once

#include <string>
#include <vector>

namespace VLX {

// An empty text when the file passes; otherwise what is wrong with it, as one sentence.
std::string checkSharedObject(const std::string& path);
// The same, and the library must also export each of the functions named.
std::string checkSharedObject(const std::string& path, const std::vector<std::string>& exports);

// The check of an object file before it is linked into the library: it must be a relocatable
// ELF object of the machine the compiler runs on that defines the global function named. An
// empty text when it passes; otherwise what is wrong with it, as one sentence.
std::string checkRelocatableObject(const std::string& path, const std::string& function);

} // namespace VLX
