// Runs one section reader of a stored module structure over a hand-written text and keeps the
// structure, the reports written to standard output and the text left unread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modellib/ModuleStructure.h"
#include "modellib/SectionReaders.h"
#include "modellib/StructureReader.h"

namespace sectiontest {

const std::string kFatal = "\n Fatal error, the simulation must exit.\n\n";

// The report of one format error as standard output shows it.
inline std::string formatError(const std::string& message)
{
    return "Error: " + message + kFatal;
}

struct SectionRun {
    std::unique_ptr<VLX::ModuleStructure> structure;
    std::vector<std::unique_ptr<VLX::ParamDef>> pending;
    std::string output;
    std::string rest;
};

// Runs the readers in order on one reader whose structure has the given flags.
template <typename... Readers>
SectionRun runSections(const std::string& text, std::vector<int> flags, Readers... readers)
{
    const char* cursor = text.c_str();
    VLX::StructureReader reader(cursor);
    reader.structure = std::make_unique<VLX::ModuleStructure>("m");
    reader.structure->flags = std::move(flags);
    ::testing::internal::CaptureStdout();
    (readers(reader), ...);
    SectionRun run;
    run.output = ::testing::internal::GetCapturedStdout();
    run.structure = std::move(reader.structure);
    run.pending = std::move(reader.pendingParams);
    run.rest = cursor;
    return run;
}

template <typename Reader>
SectionRun runSection(const std::string& text, Reader reader)
{
    return runSections(text, {0, 0, 0, 0, 0, 0}, reader);
}

} // namespace sectiontest

namespace sectiontest {

// A tree as its text followed by its children in brackets: "(+[i{0} p1]".
inline std::string treeText(const VLX::SexprNode& node)
{
    std::string text = node.text;
    if (!node.children.empty()) {
        text += "[";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i) text += " ";
            text += treeText(node.children[i]);
        }
        text += "]";
    }
    return text;
}

inline std::string pairText(const VLX::SexprPair& pair)
{
    return treeText(pair.first) + ":" + treeText(pair.second);
}

} // namespace sectiontest
