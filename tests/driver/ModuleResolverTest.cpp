// Library search: modules that a unit instantiates but does not define are found in -v files
// and -y directories, compiled into the child set and recorded as dependencies.
#include "DriverTestSupport.h"

#include <sys/stat.h>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"
#include "module/Design.h"

namespace module_resolver_test {

namespace {

// Drives a session from a command line, adds a module with chosen instance masters to a unit's
// design by hand, and compiles the unit's top set. The outcome is then read from the child source
// set under the unit's sources, from the rows of the dependency and files tables, and from the
// collected messages. Each test writes its files, makes the session, creates the units and
// compiles, in that order, before it checks anything.
class ModuleResolverTest : public SessionTest { };

// Compiles the unit's top set with a parsed module "top" that instantiates the given masters.
void compileWithInstances(CompilationUnit& unit, const std::vector<std::string>& masters)
{
    unit.prepare();
    // The instances come from this hand-made module and not from the source text, so the files on
    // disk can hold bare modules while the search still has names to look for.
    auto* top = new VLX::ModuleRep(nullptr, "top", nullptr, SourceLocation());
    for (const std::string& master : masters) top->addChildInstance(master);
    unit.design()->addModule(top);
    // A run that ends early arrives as an exception; catching it turns it into a test failure that
    // shows the collected messages. ASSERT_TRUE and FAIL return from this helper only, so the
    // calling test still goes on to its own checks.
    try {
        ASSERT_TRUE(unit.compileSources(unit.sourceSet(true)));
    } catch (const RunEnded& ended) {
        std::string all;
        for (const std::string& m : SessionTest::messages()) all += m;
        FAIL() << "compile ended with " << ended.status << ":\n" << all;
    }
}

TEST_F(ModuleResolverTest, DirectoryAndFileEntriesGiveDependencyRows)
{
    ASSERT_EQ(mkdir("lib", 0755), 0);
    writeFile("top.va", "module top_file; endmodule\n");
    writeFile("lib/sub.va", "module sub; endmodule\n");
    writeFile("lib/sub.v", "module sub_v; endmodule\n");
    writeFile("cells.va", "module cellmod; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "-V", "2", "-y", "lib", "-libext", ".va",
        "-libext", ".v", "-v", "cells.va", "top.va"});
    auto units = session.createUnits();
    // Of the four masters, "top" is the module just added to the design, so three stay unresolved,
    // which is the size=3 in the message checked below. "sub" has two matches in lib, one for each
    // -libext, and "nowhere" has none.
    compileWithInstances(*units[0], {"sub", "cell", "top", "nowhere"});

    SourceSet* child = units[0]->sourceSet(false)->child(false);
    ASSERT_NE(child, nullptr);
    std::vector<std::string> found;
    for (SourceFile* f : child->files())
        found.push_back(f->path() + "#" + std::to_string(f->dependencyType()));
    // Type 1 marks a file found in a -y directory and type 2 a -v file. The two lib files follow
    // the order of the -libext options. cells.va is taken although its module, cellmod, is none of
    // the names asked for.
    EXPECT_EQ(found,
        (std::vector<std::string> {
            dir_ + "/lib/sub.va#1", dir_ + "/lib/sub.v#1", dir_ + "/cells.va#2"}));
    // File 1 is top.va, the parent in each row; the three library files have ids 2 to 4 in the
    // order of the child set.
    EXPECT_EQ(rows("select parent, fileid, type from dependency order by rowid"),
        (std::vector<std::string> {"1|2|1", "1|3|1", "1|4|2"}));
    EXPECT_EQ(rows("select compiled from files"), (std::vector<std::string> {"1", "1", "1", "1"}));

    std::string tree;
    for (const std::string& m : messages()) tree += m;
    EXPECT_NE(tree.find("\t\t[1] module:top unresolved:sub\n"), std::string::npos);
    EXPECT_NE(tree.find("\nResolving modules [size=3].\n"), std::string::npos);
    EXPECT_NE(tree.find("\n\nSource Dependency Tree\n\t[" + dir_ + "/top.va]\n\t\t[" + dir_ +
                  "/lib/sub.va]\n"),
        std::string::npos);
}

TEST_F(ModuleResolverTest, ExtensionsWithoutEntriesCollectButScanNothing)
{
    writeFile("top.va", "module top_file; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "-V", "2", "-libext", ".va", "top.va"});
    auto units = session.createUnits();
    compileWithInstances(*units[0], {"sub"});
    SourceSet* child = units[0]->sourceSet(false)->child(false);
    ASSERT_NE(child, nullptr);
    // An extension option is enough to create the child set, but with no directory or library file
    // to look in, it stays empty and no dependency is recorded.
    EXPECT_EQ(child->size(), 0u);
    EXPECT_TRUE(rows("select * from dependency").empty());
}

TEST_F(ModuleResolverTest, NoLibrarySearchMeansNoResolution)
{
    writeFile("top.va", "module top_file; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "top.va"});
    auto units = session.createUnits();
    compileWithInstances(*units[0], {"sub"});
    // Without search options the child is null, not an empty set as in the test above.
    EXPECT_EQ(units[0]->sourceSet(false)->child(false), nullptr);
}

TEST_F(ModuleResolverTest, LibraryFileGivenTwiceIsCompiledOnce)
{
    writeFile("top.va", "module top_file; endmodule\n");
    writeFile("cells.va", "module cellmod; endmodule\n");
    Session& session =
        makeSession({"vlxc", "-S", "-V", "2", "-v", "cells.va", "-v", "cells.va", "top.va"});
    auto units = session.createUnits();
    compileWithInstances(*units[0], {"a", "b"});
    EXPECT_EQ(units[0]->sourceSet(false)->child(false)->size(), 1u);
    std::string all;
    for (const std::string& m : messages()) all += m;
    EXPECT_NE(all.find("\t\tIgnoring compiled file:" + dir_ + "/cells.va\n"), std::string::npos);
}

TEST_F(ModuleResolverTest, KeywordNamesAreIgnored)
{
    writeFile("top.va", "module top_file; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "-V", "2", "-libext", ".va", "top.va"});
    auto units = session.createUnits();
    // The name has to be marked before the compile. As it is the only master, nothing is left to
    // resolve, and no child set is made even though -libext is given.
    units[0]->markName("and");
    compileWithInstances(*units[0], {"and"});
    std::string all;
    for (const std::string& m : messages()) all += m;
    EXPECT_NE(all.find("\t\tmodule:top ignoring HDL-Keyword:and\n"), std::string::npos);
    EXPECT_EQ(units[0]->sourceSet(false)->child(false), nullptr);
}

} // namespace

} // namespace module_resolver_test
