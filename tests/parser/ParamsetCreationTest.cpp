// Paramsets as the grammar creates them at `endparamset`: filed in the design under their
// name with their index and lists, and freed with the design.
#include "../lexer/ScannerTestSupport.h"

#include <gtest/gtest.h>

#include "module/Design.h"
#include "parser/ParamsetCreation.h"

namespace paramset_creation_test {

using scannertest::ScanSession;
using scannertest::TempDir;

TEST(ParamsetCreationTest, ParamsetsAreFiledInOrderUnderTheirNames)
{
    TempDir dir;
    dir.write("a.va", "");
    ScanSession session(dir);
    ParseContext& context = session.context("a.va");
    Design& design = *session.unit().design();
    VLX::ParamsetRep* first =
        VLX::createParamset(context, "p", "m", new VLX::ItemList, new VLX::ParamsetStatementList);
    VLX::ParamsetRep* second =
        VLX::createParamset(context, "q", "n", nullptr, new VLX::ParamsetStatementList);
    // A second paramset of a name is kept, but the name still finds the first.
    VLX::ParamsetRep* again =
        VLX::createParamset(context, "p", "n", nullptr, new VLX::ParamsetStatementList);
    ASSERT_EQ(design.paramsets().size(), 3u);
    EXPECT_EQ(first->index(), 0);
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(again->index(), 2);
    EXPECT_STREQ(first->moduleName(), "m");
    EXPECT_NE(first->declarations(), nullptr);
    EXPECT_EQ(second->declarations(), nullptr);
    EXPECT_EQ(first->fileId(), context.sourceFileId());
    EXPECT_EQ(design.findParamset("p"), first);
    EXPECT_EQ(design.findParamset("q"), second);
    EXPECT_TRUE(first->isParamset());
}

} // namespace paramset_creation_test
