// The check of a freshly linked model library before it replaces the previous one: the file must
// be an ELF shared object of the machine the compiler runs on, and every symbol it leaves
// undefined must be defined by a shared library it names (directly or through those libraries),
// found where the dynamic loader looks for it. A library that passes loads with every symbol
// resolved. The check only reads files: nothing of the library, or of the libraries it names,
// runs in the compiler.
#pragma once

#include <string>

namespace VLX {

// An empty text when the file passes; otherwise what is wrong with it, as one sentence.
std::string checkSharedObject(const std::string& path);

} // namespace VLX
