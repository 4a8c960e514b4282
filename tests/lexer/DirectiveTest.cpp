// Compiler directives and macros as the preprocess-only output (-E) shows them: conditional
// compilation, define/undef/resetall, macro uses with arguments, predefined and command-line
// macros, and the directive messages. Each case runs the compiler on a small source file.
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace directive_test {

namespace fs = std::filesystem;

namespace {

// The status keeps -1 unless the compiler exited by itself, so a pipe that could not be made and a
// run killed by a signal both differ from the exit statuses 0 and 1 that the tests expect.
struct RunResult {
    int status = -1;
    std::string out;
};

// Reads until read() returns 0, which happens once no process holds the write end open any more,
// or a negative value. A read error therefore ends the text like the end of the data does. The
// buffer is not null-terminated, so the count n must go to append().
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Runs the compiler in dir with the arguments; standard output and error go to one text.
RunResult runCompiler(const fs::path& dir, const std::vector<std::string>& args)
{
    // The quoted name is an environment variable and the bare one a macro given at build time. The
    // variable wins whenever it is set, even to an empty text, so another compiler binary can be
    // tested without a rebuild.
    const char* binary = std::getenv("VLXC_BINARY");
    std::string program = binary ? binary : VLXC_BINARY;
    int pipeFds[2];
    // The pipe has to exist before the fork so that both processes share it. On failure the result
    // is the default one: status -1 and no text.
    if (::pipe(pipeFds) != 0) return {};
    pid_t pid = ::fork();
    // In the child, descriptors 1 and 2 both become the write end, so messages and preprocessed
    // text arrive in one stream. The two original descriptors are closed after that, as the
    // duplicates are enough.
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // File names in the arguments are relative to dir, so the child must start there. A
        // failure leaves through _exit with 127, which skips the exit handlers and buffered output
        // that the child inherited from the test process.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        // SORVANE_HOME points into the workspace and QUENTAR_DIR is removed, so the values these
        // two variables have in the caller's environment do not reach the compiler.
        std::string home = (dir / "home").string();
        ::setenv("SORVANE_HOME", home.c_str(), 1);
        ::unsetenv("QUENTAR_DIR");
        // The array borrows the characters of program and args, which both live until execv
        // replaces the process. execv takes pointers to non-const char, hence the casts, and it
        // finds the end of the list by the null pointer pushed last.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    RunResult result;
    // The output is drained before the wait: a child that fills the pipe blocks until someone
    // reads, and a parent already in waitpid would then wait forever. The parent's own write end
    // must be closed by this point, or readAll would not see the end of the data.
    result.out = readAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit. A crash becomes -1 and so cannot pass
    // for the error status 1 that many cases expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A fresh directory for one test, made by the constructor and removed with all its contents by the
// destructor. Sources are put in with write() first, then run() starts the compiler inside it, as
// often as the test needs.
class Workspace {
public:
    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "vlxc-directive-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated copy of the pattern rather than the string's constant text.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data());
        // runCompiler hands this subdirectory to the compiler as SORVANE_HOME. It stays empty
        // unless a test writes into it.
        fs::create_directories(dir_ / "home");
    }
    ~Workspace()
    {
        // With an error code argument remove_all reports a failed removal there instead of
        // throwing. An exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text)
    {
        // Binary mode writes the bytes as given, and opening truncates, so a second write to the
        // same name replaces the file; ConditionalsDoNotCrossFiles relies on that. The temporary
        // stream closes at the end of the statement, so the file is complete before a run starts.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    RunResult run(std::vector<std::string> args) const { return runCompiler(dir_, args); }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// One row of a table: a source file, how to run it and what must come out. The title also becomes
// the test's name through caseName. Title, source and options must not be null, while output and
// contains may be; with both null only the status would be checked.
struct DirectiveCase {
    const char* title;
    const char* source; // top.va
    const char* options; // extra options before the file, blank separated ("" for none)
    int status; // exit status
    const char* output; // whole standard output; null: only `contains` is checked
    const char* contains; // a text the output must hold (null: none); "@WORK@": the directory
};

// Splits at blanks and knows no quoting, so an option value that holds a blank cannot be written
// in a table. "-D W=1.5" gives the two words "-D" and "W=1.5"; an empty text gives no words.
std::vector<std::string> splitOptions(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            // A run of blanks, or one at the start, finds the word empty here and adds nothing, so
            // the compiler gets no empty arguments.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it inside the loop.
    if (!word.empty()) words.push_back(word);
    return words;
}

// The fixture holds no state. It lets the single test body below serve both case tables.
class DirectiveTable : public ::testing::TestWithParam<DirectiveCase> { };

TEST_P(DirectiveTable, PreprocessedOutput)
{
    const DirectiveCase& c = GetParam();
    Workspace ws;
    ws.write("top.va", c.source);
    std::vector<std::string> args = splitOptions(c.options);
    // The common options go in front and the file last: options "-D W=1.5" give the command line
    // -N -E -D W=1.5 top.va.
    args.insert(args.begin(), {"-N", "-E"});
    args.push_back("top.va");
    RunResult result = ws.run(args);
    EXPECT_EQ(result.status, c.status) << c.title << "\n" << result.out;
    if (c.output) {
        // Standard error is part of the same text, so an exact match also shows that the run
        // printed no warning or other message.
        EXPECT_EQ(result.out, c.output) << c.title;
    }
    if (c.contains) {
        // "@WORK@" in the expected text stands for the directory the compiler ran in.
        std::string contains = c.contains;
        // The directory name differs in each run, so a table can only hold a marker for it. The 6
        // is the length of "@WORK@". The search goes on from the start of the inserted path, so
        // the loop relies on that path not holding the marker itself.
        for (size_t at = contains.find("@WORK@"); at != std::string::npos;
             at = contains.find("@WORK@", at))
            contains.replace(at, 6, ws.dir().string());
        // The check is for a part of the text, so a row can name one message without fixing the
        // path, source line or expansion printed around it.
        EXPECT_NE(result.out.find(contains), std::string::npos) << c.title << "\n" << result.out;
    }
}

// clang-format off
const DirectiveCase kConditionalCases[] = {
    {"elsif branch taken when only its name is defined",
     "`define B\n`ifdef A\na\n`elsif B\nb\n`else\nc\n`endif\n", "", 0, "\n\n\n\nb\n\n\n\n", nullptr},
    {"first branch taken whatever the elsif name",
     "`define A\n`define B\n`ifdef A\na\n`elsif B\nb\n`else\nc\n`endif\n", "", 0, "\n\n\na\n\n\n\n\n\n", nullptr},
    {"else branch when nothing is defined",
     "`ifdef A\na\n`elsif B\nb\n`else\nc\n`endif\n", "", 0, "\n\n\n\n\nc\n\n", nullptr},
    {"ifndef inverts the test", "`ifndef A\nn\n`else\ny\n`endif\n", "", 0, "\nn\n\n\n\n", nullptr},
    {"nested conditional inside a skipped branch is skipped whole",
     "`define N\n`ifdef A\n`ifdef N\nx\n`else\ny\n`endif\n`else\nz\n`endif\n", "", 0,
     "\n\n\n\n\n\n\n\nz\n\n", nullptr},
    {"__VAMS_ENABLE__ is defined in every unit", "`ifdef __VAMS_ENABLE__\nyes\n`endif\n", "", 0,
     "\nyes\n\n", nullptr},
    {"undef of __VAMS_ENABLE__ makes it undefined (with a warning)",
     "`undef __VAMS_ENABLE__\n`ifdef __VAMS_ENABLE__\nyes\n`else\nno\n`endif\n", "", 0, nullptr,
     "Warning: Undefine of a reserved macro '__VAMS_ENABLE__'. LRM 2.3 reserved macros use the prefix __VAMS_ "
     "and should not be undefined. Undefine is allowed."},
    {"resetall restores a hidden predefined macro",
     "`undef __VAMS_STD__\n`resetall\n`ifdef __VAMS_STD__\nyes\n`endif\n", "", 0, nullptr, "\nyes\n"},
    {"line comments stay in skipped text", "`ifdef A\nx // c\n`endif\n", "", 0, "\n// c\n\n", nullptr},
    {"lone else", "`else\n", "", 1, nullptr, "Error: Unmatched `else."},
    {"elsif without ifdef", "x\n`elsif A\n", "", 1, nullptr, "Error: Unmatched `else."},
    {"else twice", "`ifdef A\n`else\n`else\n`endif\n", "", 1, nullptr, "Error: Duplicate `else."},
    {"elsif after else", "`ifdef A\n`else\n`elsif B\n`endif\n", "", 1, nullptr, "Error: Duplicate `else."},
    {"unmatched endif", "x\n`endif\n", "", 1, nullptr, "Error: Unmatched `endif."},
    {"ifdef open at the end of the file", "`ifdef A\nx\n", "", 1, nullptr,
     "/top.va'.\n"},
    {"ifdef without a name", "`ifdef\nx\n`endif\n", "", 1, nullptr, "Error: Identifier required by `ifdef."},
    {"ifndef without a name", "`ifndef\n", "", 1, nullptr, "Error: Identifier required by `ifndef."},
    {"ifdef followed by a non-name", "`ifdef 3\n", "", 1, nullptr, "Error: Invalid identifier."},
};

const DirectiveCase kMacroCases[] = {
    {"command-line macro in text", "x `W;\n", "-D W=1.5", 0, "x  1.5 ;\n", nullptr},
    {"command-line macro without value is 1", "`W\n", "-D W", 0, " 1 \n", nullptr},
    {"define leaves its newline; a use gets a blank each side", "`define M 5\na=`M;\n", "", 0, "\na=  5 ;\n",
     nullptr},
    {"version macros", "`__VERSION__ `__SUBVERSION__\n", "", 0, " 2.91   2.91.101 \n", nullptr},
    {"macro with arguments", "`define ADD(a,b) a+b\n`ADD(1,(2,3))\n", "", 0, "\n   1 + (2,3)  \n", nullptr},
    {"argument text of names, numbers and other bytes is kept as written",
        "`define ADD(a,b) a+b\n`ADD(x1.y[2], 3.5e-3*k$q)\n", "", 0, "\n   x1.y[2] +  3.5e-3*k$q  \n", nullptr},
    {"in a body, only whole names of a use's arguments are formals",
        "`define F(a,b) a+b\n`define G(x) `F(x+xy, x)\n`G(2)\n", "", 0, "\n\n     2 +xy +   2   \n", nullptr},
    {"nested use inside arguments", "`define SQ(x) x*x\n`define C 4\n`SQ(`C)\n", "", 0, "\n\n    4 *  4  \n",
     nullptr},
    {"a continued body is one definition", "`define C 1 + \\\n 2\nx=`C;\n", "", 0, "\nx=  1 +  2 ;\n", nullptr},
    {"a line comment is not part of a body", "`define D 5 // five\nd=`D;\n", "", 0, "// five\nd=  5  ;\n", nullptr},
    {"macro used in a conditional test", "`define F\n`ifdef F\n`define G 2\n`endif\n`G\n", "", 0,
     "\n\n\n\n  2 \n", nullptr},
    {"undef erases a source macro", "`define U 1\n`undef U\n`ifdef U\nyes\n`endif\n", "", 0, "\n\n\n\n\n", nullptr},
    {"undef hides a command-line macro", "`undef W\n`ifndef W\nno\n`endif\n", "-D W=1", 0, "\n\nno\n\n", nullptr},
    {"-D of a predefined name replaces it", "`__VAMS_ENABLE__\n", "-D __VAMS_ENABLE__=0", 0, nullptr, "\n 0 \n"},
    {"undefined macro with arguments", "x `NOPE(1);\n", "", 1, nullptr, "Error: Macro not defined '`NOPE('."},
    {"undefined macro without arguments is a deferred digital directive in AMS mode", "x `NOPE;\n", "", 0,
     "x ;\n", nullptr},
    {"redefinition warns", "`define R 1\n`define R 2\n`R\n", "", 0, nullptr, "Warning: Redefining macro"},
    {"define of a reserved directive name", "`define ifdef 1\n", "", 1, nullptr,
     "Error: 'ifdef' is a reserved compiler directive."},
    {"define of a reserved prefix warns", "`define __VAMS_X 1\n", "", 0, nullptr,
     "Warning: Macro definition '__VAMS_X', LRM 2.3 reserves the __VAMS_ prefix. Definition is allowed."},
    {"define of a reserved prefix under -strict", "`define __VAMS_X 1\n", "-strict", 1, nullptr,
     "Error: Macro definition '__VAMS_X', LRM 2.3 reserves the macro prefix __VAMS_."},
    {"duplicate formal", "`define D(a,a) a\n", "", 1, nullptr,
     "Error: Duplicate argument name in macro definition 'a'."},
    {"macro with formals used without arguments", "`define F(x) x\n`F\n", "", 1, nullptr,
     "Error: Incorrect argument count in macro expansion."},
    {"wrong argument count", "`define F(x,y) x\n`F(1)\n", "", 1, nullptr,
     "Error: Incorrect argument count in macro expansion."},
    // An empty argument is not recorded, in the last position as in the first: the use closes
    // at its parenthesis, and its count is that of the arguments that are there.
    {"empty last argument: the use closes, one argument short",
     "`define AB(x,y) (x+0 y)\n`AB(1,)\nz\n", "", 1, nullptr,
     "Error: Incorrect argument count in macro expansion.\n"
     "    ['@WORK@/top.va',2]\n    `AB(1,)\n          ^\n"},
    {"empty first argument: one argument short",
     "`define AB(x,y) (x+0 y)\n`AB(,1)\nz\n", "", 1, nullptr,
     "Error: Incorrect argument count in macro expansion.\n"
     "    ['@WORK@/top.va',2]\n    `AB(,1)\n          ^\n"},
    {"empty last and first arguments of a one-formal macro",
     "`define ONE(x) [x]\n`ONE(1,)\n`ONE(,2)\n", "", 0, "\n  [ 1 ] \n  [ 2 ] \n", nullptr},
    {"empty last argument of a use inside a body",
     "`define B(x) `ONE(x,)\n`define ONE(x) [x]\n`B(3)\n", "", 0, "\n\n   [  3  ] \n", nullptr},
    {"inner use rebound to a definition with another argument count", "`define B `A(1)\n`define A(x,y) x\n`B()\n",
     "", 1, nullptr, "Error: Incorrect argument count in macro expansion for definition A."},
    {"inner use bound when defined with too few arguments", "`define A(x,y) x\n`define B `A(1)\n`B\n", "", 1,
     nullptr, "Error: Incorrect argument count in macro expansion for definition A."},
    {"define without a name", "`define\n", "", 1, nullptr, "Error: Syntax error in `define definition 'No identifier found.'."},
    {"define with a bad name", "`define 1x\n", "", 1, nullptr,
     "Error: Syntax error in `define definition 'Invalid identifier'."},
    {"bad byte in the formal list", "`define F(a;b) a\n", "", 1, nullptr,
     "Error: Syntax error in `define definition 'illegal character, ';''."},
    {"undef with two names", "`define A 1\n`define B 2\n`undef A B\n", "", 1, nullptr,
     "Error: `undef accepts a single argument, multiple arguments found."},
    {"undef of a directive name", "`undef define\n", "", 0, nullptr,
     "Warning: Cannot `undef a compiler directive 'define'."},
    {"undef of an unknown name", "`undef Q\n", "", 0, nullptr, "Warning: Macro not defined, `undef ignored 'Q'."},
    {"undef of a reserved macro under -strict", "`undef __VAMS_ENABLE__\n`__VAMS_ENABLE__\n", "-strict", 0, nullptr,
     "Warning: Cannot undefine a reserved macro '__VAMS_ENABLE__'. LRM 2.3 reserved macros use the prefix __VAMS_ "
     "and cannot be undefined."},
    {"macro that expands to itself ends with an error", "`define LOOP `LOOP\n`LOOP\n", "", 1, nullptr,
     "Error: Macro expansion of 'LOOP' is nested more than 200 levels deep"},
    {"macros that each use the one before ten times end with an error",
     "`define L0 xxxxxxxxxx\n"
     "`define L1 `L0`L0`L0`L0`L0`L0`L0`L0`L0`L0\n`define L2 `L1`L1`L1`L1`L1`L1`L1`L1`L1`L1\n"
     "`define L3 `L2`L2`L2`L2`L2`L2`L2`L2`L2`L2\n`define L4 `L3`L3`L3`L3`L3`L3`L3`L3`L3`L3\n"
     "`define L5 `L4`L4`L4`L4`L4`L4`L4`L4`L4`L4\n`define L6 `L5`L5`L5`L5`L5`L5`L5`L5`L5`L5\n"
     "`define L7 `L6`L6`L6`L6`L6`L6`L6`L6`L6`L6\n`define L8 `L7`L7`L7`L7`L7`L7`L7`L7`L7`L7\n"
     "`define L9 `L8`L8`L8`L8`L8`L8`L8`L8`L8`L8\nx=`L9;\n",
     "", 1, nullptr,
     "Error: Macro expansion of 'L9' is longer than 1048576 characters; it cannot be scanned.\n"
     "    ['@WORK@/top.va',11]\n    x=`L9;\n      ^^^\n"},
    {"command-line macro that uses itself ends with an error", "`A\n", "-D A=`A", 1, nullptr,
     "Error: Macro 'A' is used more than 10000 times on one line"},
    {"default_function_type_analog", "`default_function_type_analog\n", "", 1, nullptr,
     "Error: Keyword not implemented '`default_function_type_analog'."},
    {"pragma ends the tokens of the file", "a\n`pragma x\nb\n", "", 0, "a\n\n\n", nullptr},
    {"protect outside the AMS mode is an undefined macro", "`protect\n", "-Xdisable-ams", 1, nullptr,
     "Error: Macro not defined '`protect'."},
    {"protect in the AMS mode is deferred silently while preprocessing", "`protect\nx\n", "", 0, "\nx\n", nullptr},
    {"Verilog 2001 directive outside the AMS mode", "`default_nettype wire\n", "-Xdisable-ams", 1, nullptr,
     "Error: '`default_nettype wire' is a Verilog 2001 directive, currently unsupported in Verilog-A."},
    {"Verilog 2001 directives are ignored in the AMS mode", "`celldefine\n`default_nettype wire\nx\n", "", 0,
     "\n\nx\n", nullptr},
    {"timescale is copied", "`timescale 1ns/1ps\nx\n", "", 0, "`timescale 1ns/1ps\nx\n", nullptr},
    {"line marker is copied", "# 3 \"x.va\"\na\n", "", 0, "# 3 \"x.va\"\na\n", nullptr},
    {"control byte in skipped text warns", "`ifdef A\n\x01\n`endif\n", "", 0, nullptr,
     "Warning: Code in a skipped `ifdef must be syntactically correct '\\x01'."},
};
// clang-format on

void PrintTo(const DirectiveCase& c, std::ostream* out)
{
    // GoogleTest finds this overload through the namespace of DirectiveCase and uses it to show
    // the parameter. Without it the struct would be dumped as raw bytes, which are mostly pointer
    // values.
    lexertest::printReadable(c.title, out);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so other characters
// turn into "_": "lone else" becomes lone_else. Two titles of one table must still differ after
// that, because duplicate names are rejected.
std::string caseName(const ::testing::TestParamInfo<DirectiveCase>& info)
{
    std::string name;
    // The cast matters because isalnum is undefined for a negative value other than EOF, and plain
    // char may be signed.
    for (const char* p = info.param.title; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// ValuesIn takes the whole array, so a new row becomes a test without further changes here. The
// full name reads Conditionals/DirectiveTable.PreprocessedOutput/lone_else, which is what a test
// filter has to match.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, DirectiveTable, ::testing::ValuesIn(kConditionalCases), caseName);
// The separate prefix keeps the names of the two tables apart, so a title has to be unique only
// within its own table.
INSTANTIATE_TEST_SUITE_P(Macros, DirectiveTable, ::testing::ValuesIn(kMacroCases), caseName);

// A conditional must be closed in the file that opened it. The test tries an include in a skipped
// branch, an included file with a stray `endif, and an included file that leaves an `ifdef open.
TEST(DirectiveFiles, ConditionalsDoNotCrossFiles)
{
    Workspace ws;
    ws.write("top.va", "`ifdef A\n`include \"inc.vams\"\n`endif\n");
    ws.write("inc.vams", "`endif\n");
    // The include is in a skipped branch: nothing happens.
    EXPECT_EQ(ws.run({"-N", "-E", "top.va"}).status, 0);

    // A is undefined, so this time the branch is live and inc.vams is read. Its `endif must not
    // close the `ifndef of top.va, although one is open there.
    ws.write("top.va", "`ifndef A\n`include \"inc.vams\"\n`endif\n");
    RunResult endif = ws.run({"-N", "-E", "top.va"});
    EXPECT_EQ(endif.status, 1);
    EXPECT_NE(endif.out.find("Error: Unmatched `endif."), std::string::npos) << endif.out;

    // The reverse case: the included file opens the conditional, and the `endif in top.va comes
    // too late to close it.
    ws.write("inc.vams", "`ifdef B\n");
    ws.write("top.va", "`include \"inc.vams\"\n`endif\n");
    RunResult open = ws.run({"-N", "-E", "top.va"});
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.out.find("Unmatched `ifdef or `ifndef at end of file '"), std::string::npos)
        << open.out;
    // The message must name the file that left the conditional open, not the one that included it.
    // The path before the name varies with the workspace, so the message is checked in two pieces.
    EXPECT_NE(open.out.find("inc.vams'."), std::string::npos) << open.out;
}

// Macros defined in the included file are used by top.va after the include.
TEST(DirectiveFiles, DefinitionsReachIncludedFilesAndBack)
{
    Workspace ws;
    ws.write("defs.vams", "`define WIDTH 8\n`define MAX(a,b) ((a)>(b)?(a):(b))\n");
    ws.write("top.va", "`include \"defs.vams\"\nw=`WIDTH;\nm=`MAX(1,2);\n");
    RunResult result = ws.run({"-N", "-E", "top.va"});
    EXPECT_EQ(result.status, 0) << result.out;
    // The two leading newlines are those of the two `define lines in defs.vams; the `include line
    // adds none of its own. Each formal in the body of MAX is replaced by its argument with a
    // blank on each side, so (a) becomes ( 1 ).
    EXPECT_EQ(result.out, "\n\nw=  8 ;\nm=  (( 1 )>( 2 )?( 1 ):( 2 )) ;\n");
}

// The file name after `include may come from a macro, with or without arguments, whose expansion
// is the quoted string.
TEST(DirectiveFiles, MacroUseNamesTheIncludedFile)
{
    Workspace ws;
    ws.write("inc.vams", "inc\n");
    ws.write("top.va",
        "`define F \"inc.vams\"\n`define G(x) x\n`include `F\n`include `G(\"inc.vams\")\nz\n");
    RunResult result = ws.run({"-N", "-E", "top.va"});
    EXPECT_EQ(result.status, 0) << result.out;
    // The first two newlines belong to the definitions. Each include then gives exactly the text
    // of inc.vams, with no blank or extra newline left over from the macro use.
    EXPECT_EQ(result.out, "\n\ninc\ninc\nz\n");
}

// By default both files are read, in the order written; -strict allows a single file name after
// `include and turns the same line into an error.
TEST(DirectiveFiles, TwoIncludesOnOneLine)
{
    Workspace ws;
    ws.write("a.vams", "a\n");
    ws.write("b.vams", "b\n");
    ws.write("top.va", "`include \"a.vams\" `include \"b.vams\"\nq\n");
    RunResult both = ws.run({"-N", "-E", "top.va"});
    EXPECT_EQ(both.status, 0) << both.out;
    EXPECT_NE(both.out.find("a\n"), std::string::npos) << both.out;
    // Comparing the positions checks the order of the two files and leaves open what else the line
    // may print.
    EXPECT_LT(both.out.find("a\n"), both.out.find("b\n")) << both.out;

    RunResult strict = ws.run({"-N", "-E", "-strict", "top.va"});
    EXPECT_EQ(strict.status, 1) << strict.out;
    EXPECT_NE(
        strict.out.find(
            "Error: `include directive must be followed by a a single quoted string, 2 string(s) "
            "given."),
        std::string::npos)
        << strict.out;
}

TEST(DirectiveFiles, EachUnitHasItsOwnMacros)
{
    // Two inputs are two compilation units: a definition of the first does not reach the
    // second, and the second still has its predefined macros.
    Workspace ws;
    ws.write("u1.va", "`define M 1\n`__VERSION__\n");
    ws.write("u2.va", "`ifdef M\nleak\n`endif\n`__SUBVERSION__\n");
    RunResult result = ws.run({"-N", "-E", "u1.va", "u2.va"});
    EXPECT_EQ(result.status, 0) << result.out;
    // The first unit gives "\n 2.91 \n": the line of its definition, then the version. In the
    // second unit the three lines of the skipped conditional leave one newline each and no "leak",
    // and its last line gives the other version macro.
    EXPECT_EQ(result.out, "\n 2.91 \n\n\n\n 2.91.101 \n");
}

// This run has no -E. The case table shows `protect passing silently with -E, while here the same
// directive must warn.
TEST(DirectiveCompile, WarningsOfTheCompilePass)
{
    // Outside preprocess-only runs the deferred directive warns; a redefinition warns once.
    Workspace ws;
    ws.write("top.va", "`protect\n`define R 1\n`define R 2\nmodule m; endmodule\n");
    RunResult result = ws.run({"-N", "top.va"});
    EXPECT_NE(result.out.find("Warning: Presumed digital directive '`protect' is deferred."),
        std::string::npos)
        << result.out;
    size_t first = result.out.find("Warning: Redefining macro");
    // This has to stop the test when nothing was found: npos + 1 wraps round to 0, and the next
    // search would start again from the beginning.
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Warning: Redefining macro", first + 1), std::string::npos)
        << result.out;
}

TEST(DirectiveCommandLine, LongMacroThatUsesItselfEndsQuickly)
{
    // Every rescan of the expansion makes the line longer; the run still ends with the error of
    // the uses counted on one line, and in far less time than the minutes a rewrite of the whole
    // saved line at every use would take.
    Workspace ws;
    ws.write("top.va", "`A\n");
    auto start = std::chrono::steady_clock::now();
    // The arguments go straight to execv without a shell, so the backquote reaches the compiler
    // unchanged. Each use brings in 300 more characters and the next use, about 3,000,000
    // characters by the time the limit of 10000 uses is met.
    RunResult result = ws.run({"-N", "-E", "-D", "A=" + std::string(300, 'x') + "`A", "top.va"});
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Error: Macro 'A' is used more than 10000 times on one line"),
        std::string::npos);
    // The cast drops fractions of a second, so the test passes up to just under 20 seconds. The
    // steady clock is not moved by changes to the system time.
    EXPECT_LT(seconds.count(), 20);
}

// More macro uses on one line than the limit: the message says which limit was met and, only
// where the macro's text uses the macro again, that it does; the location shows the line around
// the use, not the whole line with its expansions.
TEST(DirectiveCommandLine, UsesOnOneLineAreToldByTheirCause)
{
    // One use more than the limit of 10000.
    std::string manyUses;
    for (int i = 0; i < 10001; ++i) manyUses += "`Z ";
    // Each `A here expands to a use of AB, so 5001 of them make 10002 uses. Uses of A and AB
    // alternate, which makes the 10001st an A, the name the message must give.
    std::string halfUses;
    for (int i = 0; i < 5001; ++i) halfUses += "`A ";
    // The message is the full expected line up to its newline. In the last case the text of A is
    // `AB, which begins with the letter A: the compiler must compare whole names, or it would
    // wrongly report that A uses itself.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string source;
        std::string message;
    } cases[] = {
        {"a macro used on its line only", {}, "`define Z 12345678\nx = " + manyUses + ";\n",
            "Error: Macros are used more than 10000 times on one line, the last of them 'Z': "
            "split the line (or, where macros expand to uses of one another, end that loop).\n"},
        {"a command-line macro whose text names another", {"-D", "Y=1", "-D", "Z=`Y"},
            "x = " + manyUses + ";\n",
            "Error: Macros are used more than 10000 times on one line, the last of them 'Z': "
            "split the line (or, where macros expand to uses of one another, end that loop).\n"},
        {"a command-line macro whose text names itself", {"-D", "A=1+`A"}, "x = `A;\n",
            "Error: Macro 'A' is used more than 10000 times on one line; its expansion uses "
            "itself again.\n"},
        {"a command-line macro whose text names a longer name", {"-D", "A=`AB", "-D", "AB=1"},
            "x = " + halfUses + ";\n",
            "Error: Macros are used more than 10000 times on one line, the last of them 'A': "
            "split the line (or, where macros expand to uses of one another, end that loop).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.write("top.va", c.source);
        std::vector<std::string> arguments = {"-N", "-E"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("top.va");
        RunResult result = ws.run(arguments);
        EXPECT_EQ(result.status, 1);
        size_t at = result.out.find("Error: ");
        // Only the start of the output is shown on failure, as it may hold a very long expansion.
        // The assertion leaves the whole test, so the cases after a failing one do not run.
        ASSERT_NE(at, std::string::npos) << result.out.substr(0, 2000);
        EXPECT_EQ(result.out.substr(at, c.message.size()), c.message);
        // The source line with 10001 uses of three characters has over 30000 characters, so
        // staying below 1500 from the error to the end shows that the line was cut.
        EXPECT_LT(result.out.size() - at, 1500u) << "the location block shows part of the line";
    }
}

// A macro name given with -D follows the rules of a `define in a file, but its messages begin with
// "Command line macro definition". The same name is tried without and with -strict.
TEST(DirectiveCommandLine, ReservedPrefixWarnsOrFailsUnderStrict)
{
    Workspace ws;
    ws.write("top.va", "`__VAMS_X\n");
    RunResult warned = ws.run({"-N", "-E", "-D", "__VAMS_X=1", "top.va"});
    EXPECT_EQ(warned.status, 0) << warned.out;
    EXPECT_NE(warned.out.find(
                  "Warning: Command line macro definition '__VAMS_X', LRM 2.3 reserves the __VAMS_ "
                  "prefix. Definition is allowed."),
        std::string::npos)
        << warned.out;

    RunResult strict = ws.run({"-N", "-E", "-strict", "-D", "__VAMS_X=1", "top.va"});
    EXPECT_EQ(strict.status, 1) << strict.out;
    EXPECT_NE(
        strict.out.find(
            "Error: Command line macro definition '__VAMS_X', LRM 2.3 reserves the macro prefix "
            "__VAMS_."),
        std::string::npos)
        << strict.out;

    // The name of a directive, unlike a reserved prefix, is refused even without -strict.
    RunResult reserved = ws.run({"-N", "-E", "-D", "define=1", "top.va"});
    EXPECT_EQ(reserved.status, 1) << reserved.out;
    EXPECT_NE(
        reserved.out.find("Error: 'define' is a reserved compiler directive."), std::string::npos)
        << reserved.out;
}

} // namespace

} // namespace directive_test
