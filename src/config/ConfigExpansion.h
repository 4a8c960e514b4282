// Expansion of "$NAME" references in configuration texts (environment first, then other
// configuration keys) and splitting of ";"-separated path lists.
#pragma once

#include <string>
#include <vector>

class ConfigFile;

// The text with its "$NAME", "${NAME}" references replaced. A reference takes the environment
// variable's value; when that is unset or empty and a reader is given, the reader's value for
// the key (itself expanded). A reference that refers back to itself, or a result longer than
// 1 MiB, raises ConfigError; name is the configuration variable the text belongs to (empty when
// there is none: the error then names the reference that made the text too long).
std::string expandVariables(
    const std::string& text, const ConfigFile* reader, const std::string& name = std::string());

// Appends the non-empty ";"-separated pieces of the text, each expanded from the environment.
// With existingDirectoriesOnly only pieces naming an existing directory are kept.
void splitPathList(
    const std::string& text, std::vector<std::string>& list, bool existingDirectoriesOnly);

// Locates the reference that starts at the "$" at position dollar: "${name}" or "$" followed by
// one character of any kind and a run of name characters ("$" at the very end has an empty
// name). Answers false when "{" has no closing "}". On success end is just past the reference.
bool findReference(
    const std::string& text, std::size_t dollar, std::size_t& end, std::string& name);
