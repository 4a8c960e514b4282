// The runtime's data calls as generated code makes them: random numbers with their seed
// semantics, table models over arrays and data files, and the file tasks on real files.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace runtime_data_test {

// ---- Random numbers ----

TEST(RuntimeRandom, ASeedVariableIsUpdatedByEachCallAndRepeatsFromTheSameSeed)
{
    // Descriptors created with 1 are used here with a seed passed by address, while the next test
    // creates one with 0 and passes the seed by value to VLX_random2.
    VLX_RandomDesc* desc = VLX_createRandomDesc(1, nullptr);
    int seed = 5;
    std::vector<int> first;
    for (int k = 0; k < 4; ++k) {
        const int before = seed;
        first.push_back(VLX_random(desc, &seed, 0));
        EXPECT_NE(seed, before) << "call " << k;
    }
    // A set drops duplicates, so equal sizes mean the four draws are pairwise different.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), first.size());
    seed = 5;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(VLX_random(desc, &seed, 0), first[k]) << "call " << k;
    // The distributions draw from the same variable.
    seed = 5;
    const double a = VLX_rdist_normal(desc, &seed, 0.0, 1.0, 0);
    // The seed left behind is compared as well as the number drawn: a repeat has to advance the
    // variable by the same amount, or the draws after it would differ.
    const int afterNormal = seed;
    seed = 5;
    // Exact comparison of doubles is right here, because the same computation from the same seed
    // has to give the same bits.
    EXPECT_EQ(VLX_rdist_normal(desc, &seed, 0.0, 1.0, 0), a);
    EXPECT_EQ(seed, afterNormal);
    VLX_free(desc);
}

// A seed value starts the descriptor's own sequence, which goes back to the last accepted
// point at each evaluation (Newton iterations repeat their numbers) and starts over at a reset.
TEST(RuntimeRandom, ASeedValueStartsASequenceThatMovesAtAcceptedPoints)
{
    VLX_RandomDesc* desc = VLX_createRandomDesc(0, nullptr);
    int seed = 7;
    // The reference numbers come from the seed variable form without a descriptor. The value form
    // has to produce the same sequence from 7, so s1 and s2 are its first two numbers.
    const int s1 = VLX_random(nullptr, &seed, 0), s2 = VLX_random(nullptr, &seed, 0);
    VLX_randomInitPoint(desc);
    EXPECT_EQ(VLX_random2(desc, 7, 0), s1);
    VLX_randomInitPoint(desc); // another iteration of the same point
    EXPECT_EQ(VLX_random2(desc, 7, 0), s1);
    // Accepting makes the position reached by the draws so far the one VLX_randomInitPoint goes
    // back to. Without this call the next evaluation would answer s1 again instead of s2.
    VLX_randomAcceptPoint(desc);
    VLX_randomInitPoint(desc); // the next point
    EXPECT_EQ(VLX_random2(desc, 7, 0), s2);
    // One point has been accepted by now, so getting s1 after this call shows that the reset also
    // discards accepted progress, not just the draws of the current point.
    VLX_randomResetSeed(desc);
    VLX_randomInitPoint(desc);
    EXPECT_EQ(VLX_random2(desc, 7, 0), s1);
    VLX_free(desc);
}

// The draw takes only the seed's address, with the distribution's parameters fixed inside each
// lambda, so one loop can measure real and integer distributions alike. The deviation is the
// standard deviation, not the variance.
struct DistributionCase {
    const char* name;
    std::function<double(int*)> draw;
    double mean, deviation;
};

TEST(RuntimeRandom, DistributionsHaveTheirMeansAndDeviations)
{
    // Expected deviations follow from the textbook variances: (b-a)^2/12 for the uniform, 2k for
    // chi-square (6 for k = 3), n/(n-2) for t (5/3 for n = 5) and mean^2/k for Erlang. The integer
    // uniform over the six values -2 to 3 has (36-1)/12 = 35/12. Rounding a normal draw to an
    // integer adds 1/12 to its variance of 9.
    const DistributionCase cases[] = {
        {"rdist_uniform", [](int* s) { return VLX_rdist_uniform(nullptr, s, 2.0, 4.0, 0); }, 3.0,
            2.0 / std::sqrt(12.0)},
        {"rdist_normal", [](int* s) { return VLX_rdist_normal(nullptr, s, -1.0, 0.5, 0); }, -1.0,
            0.5},
        {"rdist_exponential", [](int* s) { return VLX_rdist_exponential(nullptr, s, 2.0, 0); }, 2.0,
            2.0},
        {"rdist_poisson", [](int* s) { return VLX_rdist_poisson(nullptr, s, 4.0, 0); }, 4.0, 2.0},
        {"rdist_chi_square", [](int* s) { return VLX_rdist_chi_square(nullptr, s, 3.0, 0); }, 3.0,
            std::sqrt(6.0)},
        {"rdist_t", [](int* s) { return VLX_rdist_t(nullptr, s, 5.0, 0); }, 0.0,
            std::sqrt(5.0 / 3.0)},
        {"rdist_erlang", [](int* s) { return VLX_rdist_erlang(nullptr, s, 3.0, 6.0, 0); }, 6.0,
            6.0 / std::sqrt(3.0)},
        {"dist_uniform", [](int* s) { return (double)VLX_dist_uniform(nullptr, s, -2, 3); }, 0.5,
            std::sqrt(35.0 / 12.0)},
        {"dist_normal", [](int* s) { return (double)VLX_dist_normal(nullptr, s, 10, 3); }, 10.0,
            std::sqrt(9.0 + 1.0 / 12.0)},
        {"dist_poisson", [](int* s) { return (double)VLX_dist_poisson(nullptr, s, 6); }, 6.0,
            std::sqrt(6.0)},
    };
    for (const DistributionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same fixed seed, so the samples are the same on every run and
        // the statistical bounds below cannot fail by chance from one run to the next.
        int seed = 12345;
        const int n = 40000;
        double sum = 0.0, squares = 0.0;
        for (int k = 0; k < n; ++k) {
            const double x = c.draw(&seed);
            sum += x;
            squares += x * x;
        }
        // The variance is the mean of the squares minus the square of the mean, which needs just
        // the two running sums and no stored samples.
        const double mean = sum / n, deviation = std::sqrt(squares / n - mean * mean);
        // The bound is four standard errors of the mean. For rdist_normal with deviation 0.5 that
        // is 4 * 0.5 / 200 = 0.01.
        EXPECT_NEAR(mean, c.mean, 4.0 * c.deviation / std::sqrt((double)n) + 1e-12);
        EXPECT_NEAR(deviation, c.deviation, 0.03 * c.deviation);
    }
    // The integer uniform distribution reaches both ends and nothing beyond.
    int seed = 3;
    std::set<int> seen;
    // With six equally likely values, 2000 draws leave practically no chance of missing one, so a
    // missing end points to the range calculation and not to bad luck.
    for (int k = 0; k < 2000; ++k) seen.insert(VLX_dist_uniform(nullptr, &seed, -2, 3));
    EXPECT_EQ(seen, (std::set<int> {-2, -1, 0, 1, 2, 3}));
}

TEST(RuntimeRandom, ParametersOutOfRangeAreReported)
{
    int seed = 1;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(std::isnan(VLX_rdist_exponential(nullptr, &seed, -1.0, 0)));
    // Zero is already outside the range for the degrees of freedom, so this checks the boundary
    // itself, while the call before it uses a negative value.
    EXPECT_TRUE(std::isnan(VLX_rdist_chi_square(nullptr, &seed, 0.0, 0)));
    // One capture covers both calls. The reports are searched for as substrings, so neither their
    // order nor any text around them matters.
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("$rdist_exponential: the mean (-1) is out of range"), std::string::npos)
        << text;
    EXPECT_NE(text.find("$rdist_chi_square: the degrees of freedom (0) is out of range"),
        std::string::npos)
        << text;
}

// ---- Table models ----

VLX_Array* realArray(const std::vector<double>& values)
{
    // The array belongs to the caller, who releases it with VLX_freeArray, as the ArrayTable
    // destructor does.
    VLX_Array* a = VLX_createArray(VLX_REAL_ARRAY, "data", nullptr);
    // Both bounds are inclusive: three values give the indices 0 to 2.
    VLX_setArrayBounds(a, 0, static_cast<int>(values.size()) - 1);
    for (size_t k = 0; k < values.size(); ++k) VLX_setArrayReal(a, static_cast<int>(k), values[k]);
    return a;
}

// A table over arrays as generated code creates it: the addresses of the module's arrays.
struct ArrayTable {
    // The table is given the addresses of this vector's elements, so the vector must not grow once
    // the table exists: a push_back could move the elements and leave those addresses dangling.
    std::vector<VLX_Array*> arrays;
    void* table = nullptr;
    VLX_DeviceInst inst {};
    // The instance points at this member, and a table call that fails leaves its request to stop
    // the run here. The tests read it after each call to tell an answer from a refusal.
    VLX_TerminateRequest terminate {};

    // Columns come with the inputs first and the sampled result last, so two columns make a table
    // of one input and three a table of two. An object has to stay where it was built, since inst
    // holds the address of its own terminate member and the destructor releases raw pointers that
    // a copy would share.
    ArrayTable(const std::vector<std::vector<double>>& columns, const char* control)
    {
        VLX_InitTerminateRequest(&terminate);
        inst.pTerminateRequest = &terminate;
        inst.name = "x1";
        for (const auto& column : columns) arrays.push_back(realArray(column));
        // A count other than 1 takes the two-input branch below, which indexes arrays[2], so
        // callers have to pass exactly two or three columns.
        const int inputs = static_cast<int>(columns.size()) - 1;
        if (inputs == 1)
            table = VLX_createTableModelArraySource(&inst, 1, 1, control, &arrays[0], &arrays[1]);
        else
            table = VLX_createTableModelArraySource(
                &inst, 2, 1, control, &arrays[0], &arrays[1], &arrays[2]);
    }
    ~ArrayTable()
    {
        // The table goes before the arrays because it was created over their addresses.
        VLX_destroyTableModel(table);
        for (VLX_Array* a : arrays) VLX_freeArray(a);
    }
    // The fourth argument tells the variadic call how many inputs follow, and they have to be
    // passed as doubles. The derivative pointer may be null when only the value is wanted.
    double at(double x, double* d = nullptr) { return VLX_callTableModel(table, 0, d, 1, x); }
    // d needs room for two numbers, the partial derivatives by x1 and x2 in that order.
    double at(double x1, double x2, double* d)
    {
        return VLX_callTableModel(table, 0, d, 2, x1, x2);
    }
};

struct Table1Case {
    const char* control;
    double x, value, derivative;
};

TEST(RuntimeTables, OneDimensionalTablesInterpolateAndExtrapolateByTheirControl)
{
    // y = 10 x^2 sampled at 0, 1, 2 (and 3 for the cubic, y = x^3 there).
    const Table1Case cases[] = {
        {"1L", 0.5, 5.0, 10.0},
        {"1L", 1.5, 25.0, 30.0},
        {"1L", 1.0, 10.0, 30.0},
        {"", 0.25, 2.5, 10.0},
        {"1L", 3.0, 70.0, 30.0},
        {"1L", -1.0, -10.0, 10.0},
        {"1C", 3.0, 40.0, 0.0},
        {"1C", -1.0, 0.0, 0.0},
        {"1CL", 3.0, 70.0, 30.0},
        {"1CL", -1.0, 0.0, 0.0},
        {"D", 1.4, 10.0, 0.0},
        {"D", 1.6, 40.0, 0.0},
        {"2", 1.5, 22.5, 30.0},
        {"2L", 0.5, 2.5, 10.0},
    };
    // The samples (0,0), (1,10), (2,40) give segment slopes of 10 and 30. At the inner sample 1.0
    // the slope of the upper segment counts. With L, x = 3 gives 40 + 30 = 70; with C the end
    // value is held with slope 0. In "1CL" the first letter governs the low end and the second the
    // high end. D takes the nearest sample, so 1.4 gives 10 and 1.6 gives 40. Degree 2 follows the
    // parabola: 10 * 1.5^2 = 22.5.
    for (const Table1Case& c : cases) {
        SCOPED_TRACE(std::string("control \"") + c.control + "\" at " + std::to_string(c.x));
        ArrayTable t({{0.0, 1.0, 2.0}, {0.0, 10.0, 40.0}}, c.control);
        double d = 0.0;
        EXPECT_NEAR(t.at(c.x, &d), c.value, 1e-12);
        EXPECT_NEAR(d, c.derivative, 1e-12);
        // Extrapolating under L or C is an ordinary answer and must not ask for the run to stop.
        EXPECT_EQ(t.terminate.type, VLX_NO_TERMINATE);
    }
    // Four samples fix a cubic, so degree 3 has to return x^3 itself: 1.5^3 = 3.375 with slope 3 *
    // 1.5^2 = 6.75. A natural spline, which forces the second derivative to zero at both ends,
    // would miss these values.
    ArrayTable cubic({{0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 8.0, 27.0}}, "3");
    double d = 0.0;
    EXPECT_NEAR(cubic.at(1.5, &d), 3.375, 1e-12);
    EXPECT_NEAR(d, 6.75, 1e-12);
    // Samples in any order.
    ArrayTable shuffled({{2.0, 0.0, 1.0}, {40.0, 0.0, 10.0}}, "1L");
    // Halfway between (1,10) and (2,40) the answer is 25, as with the ordered samples above.
    // Reading the samples in the order given would pair the wrong neighbours.
    EXPECT_NEAR(shuffled.at(1.5), 25.0, 1e-12);
}

TEST(RuntimeTables, TwoDimensionalTablesInterpolateOnGridsAndIsolines)
{
    // The function is linear in each input separately, so linear interpolation in both directions
    // reproduces it without error and the checks can use 1e-12. Its partial derivatives are 2 + x2
    // and 3 + x1.
    auto f = [](double x1, double x2) { return 2.0 * x1 + 3.0 * x2 + x1 * x2; };
    std::vector<std::vector<double>> grid(3), isolines(3);
    for (double x1 : {0.0, 1.0, 2.0})
        for (double x2 : {0.0, 1.0}) {
            grid[0].push_back(x1);
            grid[1].push_back(x2);
            grid[2].push_back(f(x1, x2));
        }
    // Each x1 with its own x2 samples.
    const std::vector<std::pair<double, std::vector<double>>> lines = {
        {0.0, {0.0, 1.0}}, {1.0, {-1.0, 0.5, 2.0}}, {2.0, {0.0, 0.25, 1.0}}};
    // Every sample repeats the x1 of its line. The middle line has no sample at x2 = 0 or 1, so a
    // lookup has to find the x2 interval on each line by itself.
    for (const auto& line : lines)
        for (double x2 : line.second) {
            isolines[0].push_back(line.first);
            isolines[1].push_back(x2);
            isolines[2].push_back(f(line.first, x2));
        }
    for (const auto* columns : {&grid, &isolines}) {
        SCOPED_TRACE(columns == &grid ? "grid" : "isolines");
        ArrayTable t(*columns, "1L,1L");
        double d[2] = {0.0, 0.0};
        EXPECT_NEAR(t.at(0.5, 0.25, d), f(0.5, 0.25), 1e-12);
        // At (0.5, 0.25) the partial derivatives are 2 + 0.25 = 2.25 and 3 + 0.5 = 3.5.
        EXPECT_NEAR(d[0], 2.25, 1e-12);
        EXPECT_NEAR(d[1], 3.5, 1e-12);
        // The count of 4 covers two inputs followed by one rate for each. The result is the sum of
        // partial derivative times rate: 2.25 * 2 + 3.5 * (-1) = 1.
        EXPECT_NEAR(
            VLX_scalarDerivTableModel(t.table, 4, 0.5, 0.25, 2.0, -1.0), 2.0 * 2.25 - 3.5, 1e-12);
        // This point lies between the lines x1 = 1 and x1 = 2, so the second pair of lines is used
        // as well.
        EXPECT_NEAR(t.at(1.5, 0.75, d), f(1.5, 0.75), 1e-12);
    }
}

TEST(RuntimeTables, AFileTableReadsItsSamplesOnce)
{
    // A writable array is needed because mkstemp replaces the X characters in place with the name
    // it picked.
    char path[] = "/tmp/vlx_table_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted from mkstemp; the stream below opens the file by itself.
    close(fd);
    {
        std::ofstream out(path);
        // The text mixes what the reader has to accept: a comment line, a blank line, a comment
        // after a sample, and both blanks and a tab between columns. The stream's block ends
        // before the table is used, so the data is on disk by then.
        out << "# x y\n0 0\n\n1 10   # the middle\n2\t40\n";
    }
    VLX_DeviceInst inst {};
    VLX_TerminateRequest terminate {};
    inst.pTerminateRequest = &terminate;
    // No file name is given at creation. It comes with each VLX_callTableModel, so the first call
    // is where the file gets read.
    void* table = VLX_createTableModelFileSource(&inst, 1, "1L");
    double d = 0.0;
    EXPECT_NEAR(VLX_callTableModel(table, path, &d, 1, 1.5), 25.0, 1e-12);
    EXPECT_NEAR(d, 30.0, 1e-12);
    std::remove(path);
    // Read once: the file is no longer needed.
    EXPECT_NEAR(VLX_callTableModel(table, path, nullptr, 1, 0.5), 5.0, 1e-12);
    // This call carries no file name and relies on the samples loaded by the earlier calls. The
    // slope 10 at 0.5 times the rate 2 gives 20.
    EXPECT_NEAR(VLX_scalarDerivTableModel(table, 2, 0.5, 2.0), 20.0, 1e-12);
    VLX_destroyTableModel(table);
}

struct TableErrorCase {
    const char* what;
    std::vector<std::vector<double>> columns;
    const char* control;
    double x;
    const char* message;
};

TEST(RuntimeTables, TablesThatCannotAnswerReportAndStopTheRun)
{
    // The duplicate sample sits at x = 1 while the lookup is at 0.5, so a table with bad samples
    // is refused as a whole, not just near the bad spot. Likewise the surplus control dimension is
    // refused although its first part would do.
    const TableErrorCase cases[] = {
        {"extrapolation refused", {{0.0, 1.0}, {0.0, 1.0}}, "1E", 2.0,
            "input 1 (2) lies outside the samples [0, 1]"},
        {"unknown interpolation", {{0.0, 1.0}, {0.0, 1.0}}, "Q", 0.5, "interpolation 'Q'"},
        {"duplicate sample", {{0.0, 1.0, 1.0}, {0.0, 1.0, 2.0}}, "1L", 0.5, "two samples share"},
        {"too many dimensions", {{0.0, 1.0}, {0.0, 1.0}}, "1L,1L", 0.5,
            "more dimensions than the 1 inputs"},
    };
    for (const TableErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        ArrayTable t(c.columns, c.control);
        // Capturing starts after the table has been built, so the report has to come from the
        // lookup and not from the creation.
        testing::internal::CaptureStderr();
        double d = 0.0;
        const double value = t.at(c.x, &d);
        const std::string text = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::isnan(value));
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find("instance x1"), std::string::npos) << text;
        // Besides the NaN, the failure is posted through inst.pTerminateRequest, which is how the
        // run learns that it has to stop.
        EXPECT_EQ(t.terminate.type, VLX_STOP);
    }
    VLX_DeviceInst inst {};
    VLX_TerminateRequest terminate {};
    inst.pTerminateRequest = &terminate;
    void* missing = VLX_createTableModelFileSource(&inst, 1, "1L");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(std::isnan(VLX_callTableModel(missing, "/nonexistent/table.dat", nullptr, 1, 0.5)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "'/nonexistent/table.dat': the file cannot be opened"),
        std::string::npos);
    EXPECT_EQ(terminate.type, VLX_STOP);
    VLX_destroyTableModel(missing);
}

// ---- Files ----

std::string temporaryPath(const char* stem)
{
    // The process id keeps test processes running at the same time apart, and the stem keeps the
    // files of one process apart.
    return std::string("/tmp/") + stem + "_" + std::to_string(getpid());
}

// The file is read through a stream of its own, so it shows only what the runtime has already
// flushed or closed. A file that cannot be opened gives an empty string.
std::string contents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RuntimeFiles, WritesGoToTheFileTheDescriptorNames)
{
    VLX_DeviceInst inst {};
    const std::string path = temporaryPath("vlx_out");
    const int fd = VLX_FileOpen(&inst, path.c_str(), "w", 0);
    // Zero is the answer of a failed open, so nothing below would make sense with it.
    ASSERT_NE(fd, 0);
    // The top bit marks a descriptor opened with a mode. Multichannel descriptors are opened with
    // a null mode instead.
    EXPECT_NE(fd & (int)0x80000000, 0);
    VLX_WriteFile(fd, &inst, "k=%d x=%lg\n", 3, 0.5);
    // The same call for the same file at the next evaluation answers the open descriptor.
    EXPECT_EQ(VLX_FileOpen(&inst, path.c_str(), "w", 0), fd);
    VLX_WriteFile(fd, &inst, "%s\n", "more");
    // The file is still open, so its text may sit in a buffer until this flush. Both lines being
    // there afterwards also shows that the repeated open with "w" did not truncate the file.
    VLX_FileFlush(&inst, fd);
    EXPECT_EQ(contents(path), "k=3 x=0.5\nmore\n");
    VLX_FileClose(&inst, fd);
    // Closed: writing reports.
    testing::internal::CaptureStderr();
    EXPECT_EQ(VLX_WriteFile(fd, &inst, "lost\n"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("which is not open"), std::string::npos);
    EXPECT_EQ(contents(path), "k=3 x=0.5\nmore\n");
    // A multichannel descriptor: one bit per file, writes go to every file named.
    const std::string a = temporaryPath("vlx_mcd_a"), b = temporaryPath("vlx_mcd_b");
    const int ma = VLX_FileOpen(&inst, a.c_str(), nullptr, 1),
              mb = VLX_FileOpen(&inst, b.c_str(), nullptr, 2);
    ASSERT_NE(ma, 0);
    ASSERT_NE(mb, 0);
    // A number with a single bit set shares no bit with the number below it: 4 & 3 is 0, while 6 &
    // 5 is 4. Single bits are what allows descriptors to be combined with | below.
    EXPECT_EQ(ma & (ma - 1), 0);
    EXPECT_NE(ma, mb);
    VLX_WriteFile(ma | mb, &inst, "both\n");
    // Closing takes a combined descriptor too, and it has to come before the contents are read, as
    // nothing else flushes these two files.
    VLX_FileClose(&inst, ma | mb);
    EXPECT_EQ(contents(a), "both\n");
    EXPECT_EQ(contents(b), "both\n");
    for (const std::string& p : {path, a, b}) std::remove(p.c_str());
    // A type that is no file type.
    testing::internal::CaptureStderr();
    EXPECT_EQ(VLX_FileOpen(&inst, path.c_str(), "q", 3), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no file type"), std::string::npos);
}

TEST(RuntimeFiles, ReadsScanAndRepeatTheTextOfTheAcceptedPoint)
{
    VLX_DeviceInst inst {};
    const std::string path = temporaryPath("vlx_in");
    {
        std::ofstream out(path);
        out << "12 2.5e-3 word\nsecond line\n-7 ab\n";
    }
    const int fd = VLX_FileOpen(&inst, path.c_str(), "r", 0);
    ASSERT_NE(fd, 0);
    for (int iteration = 0; iteration < 2; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        // Goes back to the position of the last accepted point, here the start of the file.
        // Without it the second iteration would read on after "word".
        VLX_positionFileDescs(&inst);
        int k = 0, fail = 0;
        double x = 0.0;
        char* word = nullptr;
        const int read = VLX_scanSingle(fd, &inst, "%d ", &k, &fail) +
            VLX_scanSingle(fd, &inst, "%lg ", &x, &fail) +
            VLX_scanSingle(fd, &inst, "%s", &word, &fail);
        EXPECT_EQ(read, 3);
        EXPECT_EQ(fail, 0);
        EXPECT_EQ(k, 12);
        EXPECT_EQ(x, 2.5e-3);
        EXPECT_STREQ(word, "word");
    }
    // Accepted: the next point reads on.
    VLX_acceptFileDescs(&inst);
    VLX_positionFileDescs(&inst);
    char* line = nullptr;
    // The result is the number of characters including the newline. After "word" only the newline
    // is left, hence 1, and "second line\n" gives 12.
    EXPECT_EQ(VLX_fgets(&inst, &line, fd), 1); // the rest of the first line
    EXPECT_EQ(VLX_fgets(&inst, &line, fd), 12);
    EXPECT_STREQ(line, "second line\n");
    // A field that does not match fails the scan, and the fields after it read nothing.
    int k = 0, hex = 0, fail = 0;
    // The blank after %d consumes the space in the file, so the next field starts directly at
    // "ab".
    EXPECT_EQ(VLX_scanSingle(fd, &inst, "%d ", &k, &fail), 1);
    EXPECT_EQ(k, -7);
    EXPECT_EQ(VLX_scanSingle(fd, &inst, "%d", &hex, &fail), 0);
    EXPECT_EQ(fail, 1);
    // %s would match "ab", but fail is already 1, so the call answers 0 without touching the file.
    EXPECT_EQ(VLX_scanSingle(fd, &inst, "%s", &line, &fail), 0);
    EXPECT_EQ(VLX_feof(&inst, fd), 0);
    char* rest = nullptr;
    // The three characters are "ab\n", which shows that neither the mismatched field nor the
    // skipped one consumed anything.
    EXPECT_EQ(VLX_fgets(&inst, &rest, fd), 3);
    // A binary field is written %s with an int target.
    VLX_FileClose(&inst, fd);
    {
        std::ofstream out(path);
        out << "1011 z\n";
    }
    const int again = VLX_FileOpen(&inst, path.c_str(), "r", 0);
    int bits = 0;
    fail = 0;
    EXPECT_EQ(VLX_scanSingleBinary(again, &inst, "%s", &bits, &fail), 1);
    // The digits 1011 are read in base 2: 8 + 2 + 1 = 11.
    EXPECT_EQ(bits, 11);
    // The leading blank in the format consumes the space before z is found not to be a binary
    // digit. That is why the line read next is "z\n" and not " z\n".
    EXPECT_EQ(VLX_scanSingleBinary(again, &inst, " %s", &bits, &fail), 0);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(VLX_fgets(&inst, &rest, again), 2);
    EXPECT_STREQ(rest, "z\n");
    VLX_FileClose(&inst, again);
    // Opening the file again after the close gives the same descriptor and starts at the
    // beginning, so the loop below sees the whole line once more.
    const int reopened = VLX_FileOpen(&inst, path.c_str(), "r", 0);
    ASSERT_EQ(reopened, again);
    while (VLX_fgets(&inst, &rest, reopened)) {
    }
    EXPECT_STREQ(rest, "1011 z\n");
    const int fdAtEnd = reopened;
    EXPECT_EQ(VLX_fgets(&inst, &rest, fdAtEnd), 0);
    EXPECT_STREQ(rest, "1011 z\n"); // unchanged at the end of the file
    EXPECT_NE(VLX_feof(&inst, fdAtEnd), 0);
    char* message = nullptr;
    EXPECT_EQ(VLX_ferror(&inst, &message, fdAtEnd), 0);
    VLX_FileClose(&inst, fdAtEnd);
    // The error query also covers a descriptor that has been closed, where it answers nonzero.
    EXPECT_NE(VLX_ferror(&inst, &message, fdAtEnd), 0);
    std::remove(path.c_str());
}

TEST(RuntimeFiles, SscanfReadsTheFieldsOfAString)
{
    // The conversions as the compiler writes them: %g as %lg, %h as %x.
    int k = 0, c = 0, o = 0, h = 0;
    double x = 0.0;
    // Characters are stored as ints, so their target is an int like those of %d, %o and %x, while
    // %lg needs a double. The blank before %c skips the space that %c itself would read. Octal 17
    // is 8 + 7 = 15.
    EXPECT_EQ(VLX_sscanf("42 -1.5e2 Z 17 ff", nullptr, "%d %lg %c %o %x", &k, &x, &c, &o, &h), 5);
    EXPECT_EQ(k, 42);
    EXPECT_EQ(x, -150.0);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(o, 15);
    EXPECT_EQ(h, 255);
    // The result counts the conversions that succeeded before the first mismatch, here only the 7.
    EXPECT_EQ(VLX_sscanf("7 apples", nullptr, "%d %d", &k, &c), 1);
    EXPECT_EQ(k, 7);
}

// The string-valued scan of a literal writes its values by its format: widths are least widths,
// a doubled percent sign is one; a format the scanner would refuse is reported and gives "".
TEST(RuntimeFiles, StringValuedScanWritesItsValuesByItsFormat)
{
    struct WriteCase {
        const char* expected;
        // Each text is allocated by the call that fills the array and released in the loop below,
        // hence the pointer to non-const.
        char* text;
    };
    const WriteCase cases[] = {
        {"  42|A|2.5|ab|%", VLX_ssscanf(nullptr, "%4d|%c|%lg|%s|%%", 42, 65, 2.5, "ab")},
        {"17 ff FF 1.500000e+00 0.250000",
            VLX_ssscanf(nullptr, "%o %x %X %le %lf", 15, 255, 255, 1.5, 0.25)},
        {"no conversions", VLX_ssscanf(nullptr, "no conversions")},
        {"[   x]", VLX_ssscanf(nullptr, "[%4s]", "x")},
        {"", VLX_ssscanf(nullptr, "")},
    };
    for (const WriteCase& c : cases) {
        EXPECT_STREQ(c.text, c.expected);
        VLX_free(c.text);
    }
    testing::internal::CaptureStderr();
    char* refused = VLX_ssscanf(nullptr, "%5.2lg", 1.0);
    EXPECT_STREQ(refused, "");
    // A refused format also returns an allocated string, empty as it is, so it is released like
    // the others.
    VLX_free(refused);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("has a precision"), std::string::npos);
}

// What each conversion of a scan stored, by slot: "i:<int>", "d:<double>" or "-" for a slot
// left as it was (an int slot starts at -99, a double slot at -99.5).
union ScanSlot {
    // The kinds string of a case says which member is in use. Reading the other one would
    // interpret the wrong bytes.
    int i;
    double d;
};

// For the kinds "idi" holding 42, -150 and 90 the text is "i:42 d:-150 i:90". A scan that really
// stored -99 or -99.5 would look untouched, so the cases have to avoid these two values.
std::string storedSlots(const char* kinds, const ScanSlot* slots)
{
    std::string text;
    for (int k = 0; kinds[k]; ++k) {
        std::ostringstream one;
        if (kinds[k] == 'i')
            one << (slots[k].i == -99 ? std::string("-") : "i:" + std::to_string(slots[k].i));
        else if (slots[k].d == -99.5)
            one << "-";
        else
            one << "d:" << slots[k].d;
        text += (text.empty() ? "" : " ") + one.str();
    }
    return text;
}

struct ScanCase {
    const char* format; // as the compiler writes it, or as it never does
    const char* input;
    const char* kinds; // the slots: 'i' an int, 'd' a double
    // The number of conversions stored, or -1 for a refused format. Input that runs out or does
    // not match gives 0, not -1.
    int result;
    const char* stored;
    const char* report; // what the error on standard error says; "" for none
};

// Every conversion with and without a width, literals, "%%" and white space read; a format the
// scanner cannot read (a precision, a flag, '*', a zero width, a length other than the 'l' of a
// real, a width on a character, an unknown conversion, a conversion cut off) is reported with
// the instance, nothing is stored, and the call answers -1: the process goes on.
TEST(RuntimeFiles, SscanfReadsWidthsAndRefusesFormatsItCannotRead)
{
    // A width splits digits: %2d%d on 12345 gives 12 and 345, and %3lg takes "1.2" and leaves the
    // 5. In %02d the zero is part of the width, not a flag. %c skips no white space, so " q" gives
    // 32. A literal that fails after a conversion, as in "x=%d!", does not take back the count. In
    // the last case the first conversion is valid yet stores nothing, so the whole format is
    // checked before any input is read.
    const ScanCase cases[] = {
        {"%d %lg %c", "42 -1.5e2 Z", "idi", 3, "i:42 d:-150 i:90", ""},
        {"%2d%d", "12345", "ii", 2, "i:12 i:345", ""},
        {"%02d", "1234", "i", 1, "i:12", ""},
        {"%3lg%d", "1.25", "di", 2, "d:1.2 i:5", ""},
        {"%4le", "-2e3x", "d", 1, "d:-2000", ""},
        {"%lf,%lE;%lG %lF", "1,2;3 4", "dddd", 4, "d:1 d:2 d:3 d:4", ""},
        {"%2x%X", "fffF", "ii", 2, "i:255 i:255", ""},
        {"%1o%o", "17", "ii", 2, "i:1 i:7", ""},
        {"%d%%%d", "5%6", "ii", 2, "i:5 i:6", ""},
        {"x=%d!", "x=5?", "i", 1, "i:5", ""},
        {"x=%d", "y=5", "i", 0, "-", ""},
        {"  %d", "   7", "i", 1, "i:7", ""},
        {"%c", " q", "i", 1, "i:32", ""},
        {"%d", "", "i", 0, "-", ""},
        {"%d", "-", "i", 0, "-", ""},
        {"%5.2lf!", "1.5!", "d", -1, "-", "has a precision"},
        {"%.3lg", "1.5", "d", -1, "-", "has a precision"},
        {"%5.2d", "1", "i", -1, "-", "has a precision"},
        {"%*d %d", "1 2", "ii", -1, "- -", "suppresses an assignment"},
        {"%-5d", "1", "i", -1, "-", "has a flag"},
        {"%+d", "1", "i", -1, "-", "has a flag"},
        {"% d", "1", "i", -1, "-", "has a flag"},
        {"%#x", "1", "i", -1, "-", "has a flag"},
        {"%0d", "1", "i", -1, "-", "field width of zero"},
        {"%ld", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%hd", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%lld", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%Lf", "1", "d", -1, "-", "conversion the scanner does not read"},
        {"%lc", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%lf", "1", "d", 1, "d:1", ""},
        {"%f", "1", "d", -1, "-", "without the length 'l'"},
        {"%5g", "1", "d", -1, "-", "without the length 'l'"},
        {"%i", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%u", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%n", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%[0-9]", "1", "i", -1, "-", "conversion the scanner does not read"},
        {"%3c", "abc", "i", -1, "-", "gives a character conversion a width"},
        {"%", "1", "i", -1, "-", "ends inside a conversion"},
        {"%12", "1", "i", -1, "-", "ends inside a conversion"},
        {"%l", "1", "d", -1, "-", "ends inside a conversion"},
        {"%d %5.2lf", "1 2.5", "id", -1, "- -", "has a precision"},
    };
    VLX_DeviceInst inst {};
    inst.name = "x1";
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on \"" + c.input + "\"");
        ScanSlot slots[4];
        // Sentinels go into the slots the case uses. The check for the end of kinds comes last, so
        // the terminator's slot is filled too, and a case with four kinds stops at the loop bound
        // before reading past its terminator.
        for (int k = 0; k < 4; ++k) {
            if (c.kinds[k] == 'd')
                slots[k].d = -99.5;
            else
                slots[k].i = -99;
            if (!c.kinds[k]) break;
        }
        testing::internal::CaptureStderr();
        const int result =
            VLX_sscanf(c.input, &inst, c.format, &slots[0], &slots[1], &slots[2], &slots[3]);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(storedSlots(c.kinds, slots), c.stored);
        // A case without an expected report must leave standard error empty, so input that merely
        // fails to match is not treated as an error.
        if (*c.report) {
            EXPECT_NE(report.find(std::string("Error: $sscanf in instance x1: the scan format \"") +
                          c.format + "\""),
                std::string::npos)
                << report;
            EXPECT_NE(report.find(c.report), std::string::npos) << report;
        } else {
            EXPECT_EQ(report, "");
        }
    }
    // A conversion without its target is reported, not written through.
    testing::internal::CaptureStderr();
    // Here the call answers 0, the count of values stored, whereas a format that cannot be read
    // answers -1.
    EXPECT_EQ(VLX_sscanf("5 6", &inst, "%d %d", nullptr, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a conversion without a target"),
        std::string::npos);
    // No format at all.
    testing::internal::CaptureStderr();
    EXPECT_EQ(VLX_sscanf("5", &inst, nullptr), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is missing"), std::string::npos);
}

// A field of $fscanf holds one conversion: a piece the scanner cannot read, one with two
// conversions, or a conversion without a target is reported, answers -1, fails the call (the
// later fields read nothing) and reads nothing of the file; a width limits the field.
TEST(RuntimeFiles, ScanSingleRefusesFieldsItCannotReadAndReadsNothing)
{
    VLX_DeviceInst inst {};
    inst.name = "x2";
    const std::string path = temporaryPath("vlx_fields");
    {
        std::ofstream out(path);
        out << "12345 2.5 rest\n";
    }
    const int fd = VLX_FileOpen(&inst, path.c_str(), "r", 0);
    ASSERT_NE(fd, 0);
    struct Bad {
        const char* format;
        // False passes a null target, which is refused for a field that holds a conversion.
        bool target;
        const char* report;
    };
    const Bad bad[] = {
        {"%5.2lf", true, "has a precision"},
        {"%*d", true, "suppresses an assignment"},
        {"%-3d", true, "has a flag"},
        {"%d %d", true, "holds more than the one conversion of a field"},
        {"%d", false, "has a conversion without a target"},
        {"%q ", true, "conversion the scanner does not read"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.format);
        VLX_positionFileDescs(&inst);
        // Both start afresh for every case: a fail left at 1 by the previous case would make the
        // call answer 0 before its format was looked at.
        int k = -99, fail = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(VLX_scanSingle(fd, &inst, b.format, b.target ? &k : nullptr, &fail), -1);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(std::string("Error: $fscanf in instance x2: the scan format \"") +
                      b.format + "\""),
            std::string::npos)
            << report;
        EXPECT_NE(report.find(b.report), std::string::npos) << report;
        EXPECT_EQ(fail, 1);
        EXPECT_EQ(k, -99);
        // Once failed, the later fields of the call read nothing.
        EXPECT_EQ(VLX_scanSingle(fd, &inst, "%d", &k, &fail), 0);
        EXPECT_EQ(k, -99);
    }
    // Nothing was read: the fields are still there, and a width splits the number.
    VLX_positionFileDescs(&inst);
    int head = 0, tail = 0, fail = 0;
    double x = 0.0;
    EXPECT_EQ(VLX_scanSingle(fd, &inst, "%3d", &head, &fail) +
            VLX_scanSingle(fd, &inst, "%d ", &tail, &fail) +
            VLX_scanSingle(fd, &inst, "%2lg", &x, &fail) +
            VLX_scanSingle(fd, &inst, "5 rest", nullptr, &fail),
        3);
    // The field "5 rest" holds no conversion, so it may come with a null target. It adds nothing
    // to the sum of 3, but a mismatch in its text would show up here.
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(head, 123);
    EXPECT_EQ(tail, 45);
    // The width of 2 limits the number to the characters "2.", which read as 2.0 and leave the 5
    // for the literal field.
    EXPECT_EQ(x, 2.0);
    VLX_FileClose(&inst, fd);
    std::remove(path.c_str());
}

} // namespace runtime_data_test
