// Runtime services that generated code relies on without checking: allocation and branch
// creation never answer null, shared table models and noise-table files survive a second
// destroy, seams of unfinished generated code stop the run, and the array and loader basics.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(RuntimeServices, CallocReportsAndAbortsInsteadOfAnsweringNull)
{
    // On a 64-bit platform SIZE_MAX / 4 is 2^62 - 1, and eight times that is about twice SIZE_MAX,
    // so the request does not even fit in a size_t. The death test runs the call in a child
    // process and matches the pattern against its stderr.
    EXPECT_DEATH(VLX_calloc(SIZE_MAX / 4, 8, nullptr, nullptr, 0), "Out of memory");
}

TEST(RuntimeServices, CallocOfNothingAnswersAFreeableBlock)
{
    // The C standard lets calloc answer null for a zero size, so the wrapper must not pass that
    // null on or take it for exhausted memory.
    void* p = VLX_CALLOC(double, 0, nullptr, nullptr, 0);
    ASSERT_NE(p, nullptr);
    VLX_free(p);
}

TEST(RuntimeServices, NotYetGeneratedReportsWhatAndAborts)
{
    EXPECT_DEATH(
        VLX_notYetGenerated("The evaluation block"), "The evaluation block is not yet generated");
}

TEST(RuntimeServices, BranchCreationSharesInformationOfTheSameBranch)
{
    // Nodes and the instance serve here as addresses: a branch is found again by its name, its
    // nodes and its instance.
    VLX_DeviceInst inst {};
    VLX_StateVar a {}, b {};
    VLX_StateVar* first =
        VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, &a, &b, &inst, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->pBranchInfo, nullptr);
    // A negative id marks a record that has not been numbered yet. The test then plays the
    // generated code by numbering it 0.
    EXPECT_LT(first->pBranchInfo->id, 0);
    first->pBranchInfo->id = 0;
    VLX_StateVar* again =
        VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, &a, &b, &inst, nullptr);
    // The id written through the first record is seen through the second one, so both use the same
    // branch information. dupCount counts the creations, the first included, hence 2.
    EXPECT_EQ(again->pBranchInfo->id, 0);
    EXPECT_EQ(again->pBranchInfo->dupCount, 2);
    // A null name asks for the unnamed branch between the nodes. It must not be confused with the
    // named branch "br", although both join a and b: the match below accepts the first and rejects
    // the second.
    VLX_StateVar* implicit =
        VLX_CreateBranchStateVar(nullptr, VLX_CURRENT_BRANCH, &a, &b, &inst, nullptr);
    ASSERT_NE(implicit, nullptr);
    EXPECT_TRUE(VLX_UBranchMatch(implicit->pBranchInfo, &a, &b));
    EXPECT_FALSE(VLX_UBranchMatch(first->pBranchInfo, &a, &b));
}

TEST(RuntimeServices, ReleasedBranchesAreCreatedAfreshForTheNextInstanceAtTheAddress)
{
    // A destroyed instance's branches must not be handed to a later instance that a simulator
    // creates at the same address with its nodes at the same addresses: the generated code
    // would take their ids and count them as duplicates.
    VLX_DeviceInst inst {}, other {};
    VLX_StateVar a {}, b {};
    // This record has the same name, type and nodes as the one created next and differs in its
    // instance alone, so it shows whether the release is limited to one instance.
    VLX_StateVar* kept =
        VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, &a, &b, &other, nullptr);
    kept->pBranchInfo->id = 3;
    VLX_StateVar* named =
        VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, &a, &b, &inst, nullptr);
    // The second branch to release has neither a name nor a second node, so the release also has
    // to cope with null in both places.
    VLX_CreateBranchStateVar(nullptr, VLX_VOLTAGE_BRANCH, &a, nullptr, &inst, nullptr);
    named->pBranchInfo->id = 0;
    VLX_ReleaseBranchStateVars(&inst);
    // The cast gives both list elements the type const char*; a bare nullptr would leave the
    // element type of the list undeducible.
    for (const char* name : {"br", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "implicit");
        VLX_StateVar* fresh = VLX_CreateBranchStateVar(
            name, VLX_CURRENT_BRANCH, &a, name ? &b : nullptr, &inst, nullptr);
        // Had the old record of "br" been found, the id would be 0 and the count 2.
        EXPECT_LT(fresh->pBranchInfo->id, 0);
        EXPECT_EQ(fresh->pBranchInfo->dupCount, 1);
    }
    // Another instance's records stay.
    VLX_StateVar* again =
        VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, &a, &b, &other, nullptr);
    // Asking again for an existing branch answers the very same record, with the id 3 set above.
    // This second creation raises its count from 1 to 2.
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->pBranchInfo->id, 3);
    EXPECT_EQ(again->pBranchInfo->dupCount, 2);
    // The loop created new branches for inst, so it needs a second release before the local
    // objects go out of scope. Releasing null is allowed and does nothing visible.
    VLX_ReleaseBranchStateVars(&inst);
    VLX_ReleaseBranchStateVars(&other);
    VLX_ReleaseBranchStateVars(nullptr);
}

TEST(RuntimeServices, TableModelSharedByACloneIsDestroyedTwiceSafely)
{
    VLX_Array* xs = VLX_createArray(VLX_REAL_ARRAY, "xs", nullptr);
    VLX_Array* ys = VLX_createArray(VLX_REAL_ARRAY, "ys", nullptr);
    VLX_setArrayBounds(xs, 0, 1);
    VLX_initRealArray(xs, 2, 0.0, 1.0);
    VLX_setArrayBounds(ys, 0, 1);
    VLX_initRealArray(ys, 2, 2.0, 4.0);
    // The table maps 0 to 2 and 1 to 4, so halfway, at 0.5, it must give 2 + 0.5 * (4 - 2) = 3.
    void* table = VLX_createTableModelArraySource(nullptr, 1, 1, nullptr, &xs, &ys);
    void* copy = table; // the clone's flat copy of the private data
    VLX_destroyTableModel(table);
    // The clone still interpolates its data.
    EXPECT_EQ(VLX_callTableModel(copy, nullptr, nullptr, 1, 0.5), 3.0);
    VLX_destroyTableModel(copy);
    // The source arrays outlive both destroys and the interpolation, so the test does not depend
    // on whether the table copied them.
    VLX_freeArray(xs);
    VLX_freeArray(ys);
    // Destroying merely retires the table, which is why the clone could still interpolate after
    // the first destroy. Until this call the pointer stays usable for the second destroy.
    VLX_releaseRetiredObjects();
    VLX_destroyTableModel(copy); // already freed: ignored
    VLX_destroyTableModel(nullptr);
}

TEST(RuntimeServices, NoiseTableFileSharedByACloneIsDestroyedTwiceSafely)
{
    VLX_NoiseSrc src {};
    void* file = nullptr;
    // The handle is stored through the second argument, so the caller owns it and must destroy it.
    VLX_setNoiseTableFile(&src, &file, "noise.tbl");
    ASSERT_NE(file, nullptr);
    void* copy = file;
    VLX_destroyNoiseTableFile(file);
    VLX_destroyNoiseTableFile(copy);
    VLX_releaseRetiredObjects();
    // This third destroy comes after the retired objects were released, so the call must cope with
    // an address it no longer holds.
    VLX_destroyNoiseTableFile(copy);
}

// A noise table read from a file: (frequency, power) lines with comments, interpolated
// linearly or in the logarithms and constant beyond its ends; a file that is not such a table
// gives NaN with its error instead of a power.
struct NoiseCapture {
    // A vector rather than a single load, so that a test can check that exactly one arrived.
    std::vector<VLX_NoiseLoad> loads;
};

void captureNoise(const VLX_NoiseLoad* noise, VLX_ContribLoader* ldr, VLX_DeviceInst*)
{
    // The loader carries the capture in pData. The load is copied, so it can be examined after
    // VLX_addNoise has returned.
    static_cast<NoiseCapture*>(ldr->pData)->loads.push_back(*noise);
}

struct NoiseFileCase {
    const char* label;
    const char* text;
    int logarithmic;
    double frequency;
    double power; // NaN: refused
};

TEST(RuntimeServices, NoiseTableFilesGiveTheirInterpolatedPower)
{
    const double nan = std::nan("");
    // At 100 the linear case gives 1e-20 + 3e-20 * 90 / 990, about 1.27e-20. In logarithms 100
    // lies midway between 10 and 1000, so the power is the geometric mean of 1e-20 and 4e-20,
    // which is 2e-20. A zero power has no logarithm, hence NaN.
    const NoiseFileCase cases[] = {
        {"linear between pairs", "# f P\n10 1e-20\n1000 4e-20 # end\n", 0, 100.0,
            1e-20 + 3e-20 * 90.0 / 990.0},
        {"at a pair", "10 1e-20\n1000 4e-20\n", 0, 1000.0, 4e-20},
        {"below the first", "10 1e-20\n1000 4e-20\n", 0, 1.0, 1e-20},
        {"above the last", "10, 1e-20\n\n1000, 4e-20\n", 0, 1e6, 4e-20},
        {"logarithmic", "10 1e-20\n1000 4e-20\n", 1, 100.0, 2e-20},
        {"three numbers a line", "10 1e-20 3\n", 0, 100.0, nan},
        {"not a number", "10 x\n", 0, 100.0, nan},
        {"descending", "1000 1e-20\n10 4e-20\n", 0, 100.0, nan},
        {"empty", "# nothing\n", 0, 100.0, nan},
        {"logarithmic with a zero power", "10 0\n1000 4e-20\n", 1, 100.0, nan},
    };
    // The cases share one path, so each has to be answered from the text just written, not from
    // that of the case before.
    const std::string path = ::testing::TempDir() + "noise_table_file.tbl";
    for (const NoiseFileCase& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The file is closed before the source is given its path, so the text is flushed to
            // disk when it is read.
            std::FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.text, f);
            std::fclose(f);
        }
        VLX_NoiseSrc src {};
        VLX_setNoiseSrcInfo(&src, VLX_TABLE_NOISE_SRC, c.logarithmic, "file", nullptr);
        void* file = nullptr;
        // The clear comes after the source information is set and must keep the logarithmic flag:
        // the logarithmic case expects 2e-20, not the linear 1.27e-20.
        VLX_clearNoiseSrc(&src);
        VLX_setNoiseTableFile(&src, &file, path.c_str());
        NoiseCapture capture;
        VLX_ContribLoader ldr;
        VLX_initAddingLoader(&ldr);
        ldr.pData = &capture;
        ldr.pLoadNoise = captureNoise;
        ldr.freq = c.frequency;
        int slot = 0;
        // The factor 2 arrives as the real part of the load, with a zero imaginary part. It is not
        // multiplied into the power, which stays that of the table.
        VLX_addNoise(&src, &slot, 2, &ldr);
        ASSERT_EQ(capture.loads.size(), 1u);
        const VLX_NoiseLoad& load = capture.loads[0];
        EXPECT_EQ(load.pSrc, &src);
        EXPECT_EQ(load.pPair, &slot);
        EXPECT_EQ(load.freq, c.frequency);
        EXPECT_EQ(load.re, 2.0);
        EXPECT_EQ(load.im, 0.0);
        // NaN compares unequal to everything, itself included, so it needs its own check. The
        // tolerance is relative because an absolute one of 1e-12 would accept any power near
        // 1e-20.
        if (std::isnan(c.power))
            EXPECT_TRUE(std::isnan(load.power)) << load.power;
        else
            EXPECT_NEAR(load.power, c.power, 1e-12 * c.power);
        VLX_destroyNoiseTableFile(file);
    }
    std::remove(path.c_str());
    VLX_releaseRetiredObjects();
}

TEST(RuntimeServices, NoiseWithoutALoaderThatTakesItStopsTheRun)
{
    VLX_NoiseSrc src {};
    VLX_setNoiseSrcInfo(&src, VLX_WHITE_NOISE_SRC, 0, "w", nullptr);
    VLX_setWhiteNoisePwr(&src, 1.0);
    VLX_ContribLoader ldr;
    VLX_initAddingLoader(&ldr);
    int slot = 0;
    // The loader is used as initialised, without a pLoadNoise set by the test. The parentheses are
    // escaped because the message is matched as a regular expression.
    EXPECT_DEATH(VLX_addNoise(&src, &slot, 1.0, &ldr), "takes none \\(pLoadNoise\\)");
}

TEST(RuntimeServices, ArraysKeepBoundsAndElements)
{
    VLX_Array* a = VLX_createArray(VLX_REAL_ARRAY, "a", nullptr);
    // The bounds descend, so declared index 3 is the first element and 0 the last: 3 reads 1.0 and
    // 0 reads 4.0.
    VLX_setArrayBounds(a, 3, 0);
    VLX_initRealArray(a, 4, 1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(VLX_getArrayReal(a, VLX_getArrayIndex_1(a, 3)), 1.0);
    EXPECT_EQ(VLX_getArrayReal(a, VLX_getArrayIndex_1(a, 0)), 4.0);
    // An index outside the bounds becomes -1, and reading element -1 gives 0.0, so the two calls
    // can be chained without a check between them.
    EXPECT_EQ(VLX_getArrayIndex_1(a, 7), -1);
    EXPECT_EQ(VLX_getArrayReal(a, -1), 0.0);
    // The flag is cleared first, so that finding it set afterwards can come from the write alone.
    a->_contentsModified = 0;
    VLX_setArrayReal(a, 1, 9.0);
    EXPECT_TRUE(a->_contentsModified);
    VLX_Array* copy = VLX_cloneArray(a);
    EXPECT_EQ(VLX_getArrayReal(copy, 1), 9.0);
    VLX_freeArray(copy);

    VLX_Array* b = VLX_createArrayVar(VLX_INT_ARRAY, "b", nullptr);
    // Each replication takes its repeat count and then its number of items. The inner one repeats
    // 7 twice, the outer one takes 5 and that pair once, giving 5, 7, 7. The array had no bounds
    // before and gets its size of 3 from the list.
    VLX_initAndSetBoundsOfIntArrayByConcat(b,
        VLX_IntReplicate(nullptr, 1, 2, VLX_Int(nullptr, 5),
            VLX_IntReplicate(nullptr, 2, 1, VLX_Int(nullptr, 7))));
    ASSERT_EQ(b->size, 3);
    EXPECT_EQ(VLX_getArrayInt(b, 0), 5);
    EXPECT_EQ(VLX_getArrayInt(b, 2), 7);
    VLX_freeArray(a);
    VLX_freeArray(b);
}

TEST(RuntimeServices, PureRhsLoaderSkipsJacobianLoads)
{
    VLX_SimInterface sim;
    VLX_initSimInterface(&sim);
    VLX_StateVar a {}, b {};
    void* jac = (sim.pGetDerivQuartet)(&a, &b, &a, &b, DC_ENTRY, LIN_DEP, nullptr, nullptr);
    void* rhs = (sim.pGetRhsPair)(&a, &b, LIN_DEP, nullptr, nullptr);
    VLX_ContribLoader ldr;
    VLX_initAddingLoader(&ldr);
    // The derived loader is a separate value; ldr itself must go on loading derivatives, as the
    // two later calls check.
    VLX_ContribLoader rhsOnly = VLX_getPureRhsLoader(&ldr);
    double one[1] = {1.0};
    (rhsOnly.pLoadDerivQuartet)(1, &jac, one, &rhsOnly, nullptr);
    (rhsOnly.pLoadRhsPair)(1, &rhs, one, &rhsOnly, nullptr);
    (ldr.pLoadDerivQuartet)(1, &jac, one, &ldr, nullptr);
    (ldr.pLoadDerivQuartet)(1, &jac, one, &ldr, nullptr);
    // The two loads through ldr add 1.0 each, while the one through rhsOnly must add nothing;
    // otherwise the slot would hold 3.0. The right-hand side received its single load through
    // rhsOnly.
    EXPECT_EQ(VLX_slotValue(jac), 2.0);
    EXPECT_EQ(VLX_slotValue(rhs), 1.0);
}

} // namespace
