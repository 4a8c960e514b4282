// Token locations as the parse keeps them: the file names they carry stay readable after the
// scanners that made them are gone, and every token of one scanned file shares one name.
#include "ScannerTestSupport.h"

namespace token_location_test {

using namespace scannertest;
using namespace VLX;

namespace {

std::string lastComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<SourceLocation> tokenLocations(ParseContext& ctx)
{
    std::vector<SourceLocation> result;
    ctx.rootScanner()->open();
    for (;;) {
        SemanticValue value;
        value.pointer = nullptr;
        SourceLocation location;
        if (ctx.nextToken(&value, &location) == TOKEN_END) break;
        result.push_back(location);
    }
    ctx.rootScanner()->close();
    return result;
}

} // namespace

TEST(TokenLocations, FileNamesOutliveTheScanners)
{
    TempDir dir;
    dir.write("top.va", "a\n`include \"inc.va\"\nb c\n");
    dir.write("inc.va", "d\n");
    std::vector<SourceLocation> locations;
    {
        ScanSession session(dir);
        ParseContext& ctx = session.context("top.va");
        locations = tokenLocations(ctx);
        ctx.releaseScanner();
    }
    // Scanners made and dropped afterwards must not disturb the names kept.
    for (int round = 0; round < 3; ++round) {
        ScanSession session(dir);
        tokenLocations(session.context("inc.va"));
    }
    ASSERT_EQ(locations.size(), 4u);
    const char* expected[] = {"top.va", "inc.va", "top.va", "top.va"};
    for (size_t i = 0; i < locations.size(); ++i) {
        EXPECT_EQ(lastComponent(locations[i].beginFileName()), expected[i]) << "token " << i;
        EXPECT_EQ(locations[i].endFile, locations[i].beginFile) << "token " << i;
    }
    // One name per scanned file: the tokens of the outer file share it, the included file's
    // tokens have their own.
    EXPECT_EQ(locations[0].beginFile, locations[2].beginFile);
    EXPECT_EQ(locations[2].beginFile, locations[3].beginFile);
    EXPECT_NE(locations[0].beginFile, locations[1].beginFile);
}

} // namespace token_location_test
