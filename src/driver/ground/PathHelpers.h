// Path texts and file-system queries used by the driver, the scanner and the work database.
#pragma once

#include <string>

// True when the name is not empty and ends in "x" (protected source files).
bool isEncryptedSourceName(const char* name);
// True for "/x" (host rule), a drive path "C:/x" or "C:\x", and "//server" or "\\server".
bool isAbsolutePath(const char* path);
bool directoryExists(const char* path);
bool regularFileExists(const char* path);
bool pathExists(const char* path);
// Joins a directory and a name: a drive path name stays unchanged, "/" goes between the parts.
bool joinPath(const char* directory, const char* name, std::string& out);
// Splits a path at its last separator into directory and file-name parts. "/" separates; "\"
// separates only in the Windows forms (a drive path "C:\x", a server path "\\server\x"): in a
// host path it is a character of a name.
void directoryOfPath(const std::string& path, std::string* directory, std::string* file);
// Creates the directory and its missing parents; an empty path counts as success.
bool makeDirectories(const std::string& path);
// The absolute, normalised form of a path ("." and ".." resolved; in the Windows forms "\"
// turned into "/").
std::string makeAbsolutePath(const std::string& path);
