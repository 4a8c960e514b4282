// Support for the scanner tests: a private directory with source files, a session built from a
// command line, and the token stream or preprocessed text of one file read through its parse
// context, with every message the session sends collected.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/ground/PathHelpers.h"
#include "driver/run/RunDriver.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "lexer/Scanner.h"
#include "lexer/TextBufferNode.h"
#include "parser/ParseContext.h"
#include "parser/SemanticValue.h"
#include "lexer/Tokens.h"

namespace scannertest {

namespace fs = std::filesystem;

inline std::string& collectedMessages()
{
    static std::string messages;
    return messages;
}

inline void collectMessage(const std::string& text)
{
    collectedMessages() += text;
}

// A fresh directory under the system's temporary directory, removed at the end; the working
// directory is restored at the end too.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "vlxc-scanner-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_dir = ::mkdtemp(buffer.data());
        m_start = fs::current_path();
        fs::create_directories(m_dir / "home");
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::current_path(m_start, ec);
        fs::remove_all(m_dir, ec);
    }
    void write(const std::string& name, const std::string& text) const
    {
        fs::path path = m_dir / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    const fs::path& path() const { return m_dir; }
    std::string file(const std::string& name) const { return (m_dir / name).string(); }

private:
    fs::path m_dir;
    fs::path m_start;
};

struct Token {
    int code;
    std::string text; // the match as delivered
    std::string value; // interned text or integer value, empty for tokens without one

    bool operator==(const Token& other) const
    {
        return code == other.code && text == other.text && value == other.value;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Token& token)
{
    return out << "{" << VLX::tokenName(token.code) << ", \"" << token.text << "\", \""
               << token.value << "\"}";
}

inline bool carriesText(int code)
{
    return code >= VLX::TOKEN_FIRST_NAMED && code <= VLX::TOKEN_LAST_NAMED &&
        code != VLX::LXN_UNSIGNED_INT && code != VLX::LXN_UN_INT && code != VLX::LXN_LOGIC &&
        !(code >= VLX::LXOP_CONTRIB && code <= VLX::LXOP_EVENT_ALL && code != VLX::LXOP_LIT_EQ &&
            code != VLX::LXOP_LIT_NOTEQ && code != VLX::LXOP_POWER &&
            code != VLX::LXOP_ASHIFT_LEFT && code != VLX::LXOP_ASHIFT_RIGHT) &&
        code != VLX::LXT_PATHPULSE;
}

// One session, one compilation unit and one source file of a private directory.
class ScanSession {
public:
    // The options are the words of a command line after the program name, the input excluded.
    explicit ScanSession(const TempDir& dir, std::vector<std::string> options = {}) : m_dir(dir)
    {
        collectedMessages().clear();
        m_callbacks.message = &collectMessage;
        std::vector<std::string> words = {"vlxc", "-N"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back("input.va");
        std::vector<const char*> argv;
        for (const std::string& word : words) argv.push_back(word.c_str());
        std::string home = dir.file("home");
        fs::current_path(dir.path());
        m_session = createSession(static_cast<int>(argv.size()), argv.data(), home,
            dir.file("home"), &m_callbacks, false, false);
        m_session->options().parse(static_cast<int>(argv.size()), argv.data());
        m_session->prepare();
        m_unit = std::make_unique<CompilationUnit>(m_session.get());
        m_unit->prepare();
    }

    Session& session() { return *m_session; }
    CompilationUnit& unit() { return *m_unit; }

    // The parse context of a file (named relative to the directory), created once per name.
    ParseContext& context(const std::string& name, bool newPreprocessor = false)
    {
        std::string path = makeAbsolutePath(m_dir.file(name));
        m_files.push_back(std::make_unique<SourceFile>(m_unit.get(), name, path, newPreprocessor));
        m_contexts.push_back(std::make_unique<ParseContext>(m_files.back().get()));
        ParseContext& ctx = *m_contexts.back();
        ctx.openSource(m_files.back()->textBuffer());
        return ctx;
    }

    // Every token of the file as the parser would receive it; a keywords version may be set
    // before scanning.
    std::vector<Token> tokens(const std::string& name, const char* keywordsVersion = nullptr)
    {
        ParseContext& ctx = context(name);
        if (keywordsVersion != nullptr) ctx.beginKeywords(keywordsVersion);
        return drain(ctx);
    }

    static std::vector<Token> drain(ParseContext& ctx)
    {
        std::vector<Token> result;
        ctx.rootScanner()->open();
        for (;;) {
            VLX::SemanticValue value;
            value.pointer = nullptr;
            SourceLocation location;
            int code = ctx.nextToken(&value, &location);
            if (code == VLX::TOKEN_END) break;
            Token token {code, ctx.currentScanner()->deliveredText(), ""};
            if (code == VLX::LXN_UNSIGNED_INT)
                token.value = std::to_string(value.integer);
            else if (carriesText(code) && value.text != nullptr)
                token.value = value.text;
            result.push_back(token);
        }
        ctx.rootScanner()->close();
        return result;
    }

    // The preprocessed text of the file (the -E text).
    std::string preprocessed(const std::string& name)
    {
        std::ostringstream out;
        context(name).writePreprocessed(out);
        return out.str();
    }

    // The text of the compile error raised while scanning the file, or "" when none is raised.
    std::string scanError(const std::string& name, const char* keywordsVersion = nullptr)
    {
        try {
            tokens(name, keywordsVersion);
        } catch (const VLX::CompilerError& error) {
            return error.what();
        }
        return "";
    }

private:
    const TempDir& m_dir;
    HostCallbacks m_callbacks;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CompilationUnit> m_unit;
    std::vector<std::unique_ptr<SourceFile>> m_files;
    std::vector<std::unique_ptr<ParseContext>> m_contexts;
};

} // namespace scannertest
