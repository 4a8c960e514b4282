// The reader of "ams.cfg" files.
#include "config/ConfigFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "config/ConfigExpansion.h"

namespace {

const char kWhiteSpace[] = " \n\t\v\r\f";

bool isBlank(const std::string& line) {
    return line.find_first_not_of(kWhiteSpace) == std::string::npos;
}

// Splits a text into lines at line feeds. With textMode a carriage return right before a line
// feed is dropped, as reading a file in text mode does.
std::vector<std::string> splitLines(const std::string& text, bool textMode) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t stop = feed;
        if (textMode && stop > start && text[stop - 1] == '\r')
            --stop;
        lines.push_back(text.substr(start, stop - start));
        start = feed + 1;
    }
    return lines;
}

}  // namespace

ConfigFile::file_not_found::file_not_found(const std::string& fileName)
    : ConfigError("Unable to read the configuration file '" + fileName + "'."),
      filename(fileName) {}

ConfigFile::ConfigFile(const std::vector<std::string>& files, const std::string& text,
                       const std::string& delimiter, const std::string& comment,
                       const std::string& sentry)
    : delimiter_(delimiter), comment_(comment), sentry_(sentry) {
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            throw file_not_found(name);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            throw file_not_found(name);
        readLines(splitLines(data, true));
    }
    if (!text.empty())
        readLines(splitLines(text, false));
    foldDottedKeys();
}

void ConfigFile::cutComment(std::string& line) const {
    if (comment_.empty())
        return;
    std::size_t at = line.find(comment_);
    if (at != std::string::npos)
        line.erase(at);
}

void ConfigFile::readLines(const std::vector<std::string>& lines) {
    std::size_t next = 0;
    bool havePending = false;
    std::string pending;
    for (;;) {
        std::string line;
        if (havePending) {
            line = pending;
            havePending = false;
        } else if (next < lines.size()) {
            line = lines[next++];
        } else {
            break;
        }
        cutComment(line);
        if (!sentry_.empty() && line.find(sentry_) != std::string::npos)
            return;
        std::size_t at = line.find(delimiter_);
        if (at == std::string::npos)
            continue;
        std::string key = line.substr(0, at);
        std::string value = line.substr(at + delimiter_.size());

        // The value runs on over the following lines that hold no delimiter.
        while (next < lines.size()) {
            const std::string& ahead = lines[next++];
            if (isBlank(ahead)) {
                pending = ahead;
                havePending = true;
                break;
            }
            std::string cut = ahead;
            cutComment(cut);
            if (cut.find(delimiter_) != std::string::npos ||
                (!sentry_.empty() && cut.find(sentry_) != std::string::npos)) {
                pending = ahead;
                havePending = true;
                break;
            }
            if (!isBlank(cut))
                value += '\n';
            value += cut;
        }

        substituteSelfReference(key, value);
        trim(key);
        trim(value);
        contents_[key] = value;
    }
}

// Replaces references to the key itself by the key's earlier value, so that KEY=$KEY;more
// extends it. The key is the text before the delimiter as written (not trimmed).
void ConfigFile::substituteSelfReference(const std::string& key, std::string& value) const {
    if (value.size() == 1)
        return;
    const std::string* stored = find(key);
    const std::string previous = stored != nullptr ? *stored : std::string();
    std::size_t insertedStart = 0, insertedEnd = 0;  // the last inserted earlier value
    std::size_t pos = 0;
    while (pos + 1 < value.size()) {
        std::size_t dollar = value.find('$', pos);
        if (dollar == std::string::npos)
            break;
        if (dollar > 0 && value[dollar - 1] == '\\') {
            value.erase(dollar - 1, 1);
            if (insertedEnd > dollar - 1)
                --insertedEnd;
            pos = dollar + 1;
            continue;
        }
        std::size_t end = 0;
        std::string name;
        if (!findReference(value, dollar, end, name))
            break;
        if (name == key) {
            // The earlier value holding a reference to the key would be inserted without end.
            if (dollar > insertedStart && dollar < insertedEnd)
                throw ConfigError("The configuration variable '" + key +
                                  "' refers to itself, directly or through other variables.");
            value.replace(dollar, end - dollar, previous);
            insertedStart = dollar;
            insertedEnd = dollar + previous.size();
        }
        pos = dollar + 1;
    }
}

void ConfigFile::foldDottedKeys() {
    for (;;) {
        auto dotted = contents_.begin();
        while (dotted != contents_.end() && dotted->first.find('.') == std::string::npos)
            ++dotted;
        if (dotted == contents_.end())
            return;
        const std::string prefix = dotted->first.substr(0, dotted->first.find('.'));

        std::string result;
        auto take = [&](const std::string& key) {
            auto found = contents_.find(key);
            if (found == contents_.end())
                return false;
            result += found->second;
            result += ' ';
            contents_.erase(found);
            return true;
        };
        take(prefix + "._1");
        if (!take(prefix + ".0")) {
            auto plain = contents_.find(prefix);
            if (plain != contents_.end()) {
                result += plain->second;
                result += ' ';
            }
        }
        take(prefix + ".1");
        contents_[prefix] = result;

        const std::string marker = prefix + ".";
        for (auto it = contents_.begin(); it != contents_.end();) {
            if (it->first.find(marker) != std::string::npos)
                it = contents_.erase(it);
            else
                ++it;
        }
    }
}

const std::string* ConfigFile::find(const std::string& key) const {
    auto found = contents_.find(key);
    return found == contents_.end() ? nullptr : &found->second;
}

bool ConfigFile::getString(std::string& out, const std::string& key,
                           const std::string& defaultValue) const {
    if (const std::string* value = find(key)) {
        out = *value;
        return true;
    }
    out = defaultValue;
    return false;
}

bool ConfigFile::getInt(int& out, const std::string& key, int defaultValue) const {
    if (const std::string* value = find(key)) {
        std::istringstream in(*value);
        int number = 0;
        in >> number;
        out = number;
        return true;
    }
    out = defaultValue;
    return false;
}

bool ConfigFile::getDouble(double& out, const std::string& key, double defaultValue) const {
    if (const std::string* value = find(key)) {
        std::istringstream in(*value);
        double number = 0.0;
        in >> number;
        out = number;
        return true;
    }
    out = defaultValue;
    return false;
}

void ConfigFile::trim(std::string& text) {
    std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    std::size_t last = text.find_last_not_of(kWhiteSpace);
    text = text.substr(first, last - first + 1);
}
