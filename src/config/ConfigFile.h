// The reader of "ams.cfg" files: key = value lines with comments, continuation lines, an end
// marker, self-references to a key's earlier value, and folding of dotted keys.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigError.h"

class ConfigFile {
public:
    // Raised when a listed file cannot be opened; carries the file name.
    class file_not_found : public ConfigError {
    public:
        explicit file_not_found(const std::string& fileName);
        std::string filename;
    };

    // Reads each file in order, then the text when it is not empty, then folds dotted keys.
    ConfigFile(const std::vector<std::string>& files, const std::string& text,
        const std::string& delimiter = "=", const std::string& comment = "#",
        const std::string& sentry = "EndConfigFile");

    // The stored value (not expanded), or the default when the key is absent; answers whether
    // the key was present.
    bool getString(std::string& out, const std::string& key, const std::string& defaultValue) const;
    // The stored value read as a stream reads a number (0 when it does not begin with one).
    bool getInt(int& out, const std::string& key, int defaultValue) const;
    bool getDouble(double& out, const std::string& key, double defaultValue) const;
    // The stored value, or nullptr when the key is absent.
    const std::string* find(const std::string& key) const;
    // The file whose line gave the key its value; empty for the text and for an absent key.
    std::string originOf(const std::string& key) const;

    // Removes leading and trailing " \n\t\v\r\f".
    static void trim(std::string& text);

    const std::map<std::string, std::string>& contents() const { return contents_; }

private:
    void readLines(const std::vector<std::string>& lines, const std::string& origin);
    void storeLine(const std::string& line);
    void substituteSelfReference(const std::string& key, std::string& value) const;
    void foldDottedKeys();
    void cutComment(std::string& line) const;

    std::string delimiter_;
    std::string comment_;
    std::string sentry_;
    std::map<std::string, std::string> contents_;
    std::map<std::string, std::string> origins_;
};
