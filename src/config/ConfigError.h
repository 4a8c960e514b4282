// The exception raised when the configuration cannot be read (an unreadable file, a reference
// that refers back to itself). readConfiguration reports it and answers false.
#pragma once

#include <stdexcept>
#include <string>

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) { }
};
