// Shared support for driver tests that need a session: a private temporary working directory
// (entered for the test and left afterwards) and a session whose messages are collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/AmsConfig.h"
#include "describe/ModuleDescriptions.h"
#include "driver/session/Session.h"

class SessionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/vlxc_driverXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDir_ = buffer;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        messages().clear();
    }
    void TearDown() override
    {
        session_.reset();
        if (!oldDir_.empty()) (void)chdir(oldDir_.c_str());
        std::string command = "rm -rf '" + dir_ + "'";
        (void)std::system(command.c_str());
    }

    // A session over the words (program name first), its work database opened. The
    // configuration holds its defaults (no "ams.cfg" in the temporary directory).
    Session& makeSession(std::vector<const char*> words)
    {
        auto config = std::make_unique<AmsConfig>();
        EXPECT_TRUE(readConfiguration("", "", ".", {}, "", *config, false, Console()));
        host_.message = &SessionTest::collect;
        session_ =
            std::make_unique<Session>(std::move(config), dir_ + "/home", &host_, false, true);
        session_->setModuleDescriber(&VLX::moduleDescriptions());
        EXPECT_TRUE(session_->options().parse(static_cast<int>(words.size()), words.data()));
        session_->prepare();
        return *session_;
    }

    void writeFile(const std::string& name, const std::string& text)
    {
        std::ofstream out(name, std::ios::binary);
        out << text;
    }

    // Rows of a query, each row's columns joined by "|".
    std::vector<std::string> rows(const std::string& sql)
    {
        std::vector<std::string> result;
        CppSQLite3Query query = session_->workDatabase().connection().execQuery(sql.c_str());
        for (; !query.eof(); query.nextRow()) {
            std::string row;
            for (int i = 0; i < query.numFields(); ++i) {
                if (i) row += "|";
                const char* value = query.getStringField(i, "");
                row += value ? value : "";
            }
            result.push_back(row);
        }
        return result;
    }

    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> collected;
        return collected;
    }
    static void collect(const std::string& text) { messages().push_back(text); }

    std::string dir_;
    std::string oldDir_;
    HostCallbacks host_;
    std::unique_ptr<Session> session_;
};
