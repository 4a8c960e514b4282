// Saving and restoring the state of an instance: a module written the way the compiler writes
// its save and restore functions (memory states, kept variables, a last crossing, operator
// states and events) runs a transient, saves, runs on, restores, and its next evaluation must
// equal the evaluation after the save.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace runtime_state_test {

// The save and restore macros are given bare member names, so these names must fit what the macros
// build: _opidt0 in a macro call stands for the member __opidt0.
struct PrivateInfo {
    double _RV[2];
    int _IV[1];
    double _mem_x;
    char* _mem_s;
    VLX_Array* _mem_a;
    VLX_OpBranch_idt* __opidt0;
    VLX_OpBranch_transition* __optransition1;
    VLX_OpBranch_delay* __opdelay2;
    VLX_LastCrossing* _lastcross_0;
    void* _dbtJ__opidt0;
    void* _dbtJ__opdelay2;
};

// Holds the private values on their way to and from the text. The library gets this struct without
// knowing its type, so keep the callback first. The members that the assign and copy macros handle
// have the same names as in PrivateInfo.
struct SaveState {
    VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst* pInst, void* pvLocalState, VLX_SrlzDirE dir);
    double _mem_x;
    char* _mem_s;
    VLX_Array* _mem_a;
    double _RV[2];
    int _IV[1];
    VLX_LastCrossing svlc[1];
};

// Serves both directions, so one order of fields defines the text for writing and reading; a
// changed order makes earlier texts unreadable. The direction is handed on by address at the end
// and returned, so the caller learns how it ended.
VLX_SrlzDirE serializeState(VLX_DeviceInst* pInst, void* pvLocalState, VLX_SrlzDirE dir)
{
    SaveState* pLocalState = static_cast<SaveState*>(pvLocalState);
    VLX_SRLZ_DOUBLE(pLocalState->_mem_x, pInst, dir);
    VLX_SRLZ_STRING(pLocalState->_mem_s, pInst, dir);
    VLX_SRLZ_VLX_ARRAY(pLocalState->_mem_a, pInst, dir);
    for (int i = 0; i < 2; ++i) VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
    for (int i = 0; i < 1; ++i) VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);
    VLX_serializeLastCrossing(&(pLocalState->svlc[0]), pInst, &dir);
    return dir;
}

// The save and restore functions as the compiler writes them.
const char* saveDeviceState(VLX_DeviceInst* pInst, VLX_DeviceState* pState, int* length)
{
    // The macros below take no struct as argument; they rely on the local names pPrivateInfo,
    // pSavePrivateInfo and pState.
    PrivateInfo* pPrivateInfo = static_cast<PrivateInfo*>(pInst->pPrivateInfo);
    SaveState* pSavePrivateInfo = VLX_CALLOC(SaveState, 1, pInst->pSimInterface, pInst, 0);
    pState->pPrivateInfo = pSavePrivateInfo;
    pSavePrivateInfo->pSerializePrivate = serializeState;
    pState->pDevice = pInst;
    // The operator slots used are 1 to 3 and slot 0 is left null by the allocation, so three
    // operators need a count of 4.
    pState->numOfOperatorStates = 4;
    pState->pOperatorState = VLX_CALLOC(void*, 4, pInst->pSimInterface, pInst, 0);
    pState->numOfEventStates = 2;
    pState->pEventState = VLX_CALLOC(void*, 2, pInst->pSimInterface, pInst, 0);
    VLX_SAVE_ASSIGN(_mem_x);
    VLX_SAVE_ASSIGN(_mem_s);
    VLX_SAVE_COPY_ARRAY(_mem_a);
    for (int i = 0; i < 2; ++i) VLX_SAVE_ASSIGN(_RV[i]);
    for (int i = 0; i < 1; ++i) VLX_SAVE_ASSIGN(_IV[i]);
    VLX_SAVE_OPBRANCH(1, idt, _opidt0);
    VLX_SAVE_OPBRANCH(2, transition, _optransition1);
    VLX_SAVE_OPBRANCH(3, delay, _opdelay2);
    VLX_SAVE_LAST_CROSS(0);
    const char* str = VLX_SaveDeviceState(pState, pInst, length);
    // The temporary struct and pointer tables are needed only until the text exists. The text is
    // returned after they are freed, so it must not lie in them.
    VLX_free(pState->pPrivateInfo);
    VLX_free(pState->pOperatorState);
    VLX_free(pState->pEventState);
    return str;
}

int restoreDeviceState(VLX_DeviceInst* pInst, VLX_DeviceState* pState, char* str, int length)
{
    PrivateInfo* pPrivateInfo = static_cast<PrivateInfo*>(pInst->pPrivateInfo);
    SaveState* pSavePrivateInfo = VLX_CALLOC(SaveState, 1, pInst->pSimInterface, pInst, 0);
    pState->pPrivateInfo = pSavePrivateInfo;
    pSavePrivateInfo->pSerializePrivate = serializeState;
    pState->pDevice = pInst;
    pState->numOfOperatorStates = 4;
    pState->pOperatorState = VLX_CALLOC(void*, 4, pInst->pSimInterface, pInst, 0);
    pState->numOfEventStates = 2;
    pState->pEventState = VLX_CALLOC(void*, 2, pInst->pSimInterface, pInst, 0);
    // The struct is first filled from the live instance, just as for saving, and the text is then
    // read over it. Nothing is copied back to the instance until the whole text has been accepted.
    VLX_SAVE_ASSIGN(_mem_x);
    VLX_SAVE_ASSIGN(_mem_s);
    VLX_SAVE_COPY_ARRAY(_mem_a);
    for (int i = 0; i < 2; ++i) VLX_SAVE_ASSIGN(_RV[i]);
    for (int i = 0; i < 1; ++i) VLX_SAVE_ASSIGN(_IV[i]);
    VLX_SAVE_OPBRANCH(1, idt, _opidt0);
    VLX_SAVE_OPBRANCH(2, transition, _optransition1);
    VLX_SAVE_OPBRANCH(3, delay, _opdelay2);
    VLX_SAVE_LAST_CROSS(0);
    // On a refused text the working data are freed and the restore steps below are skipped, which
    // leaves the private variables as they were.
    if (VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR) {
        VLX_free(pState->pPrivateInfo);
        VLX_FreeDeviceStateData(pState);
        VLX_free(pState->pOperatorState);
        VLX_free(pState->pEventState);
        return VLX_ERROR;
    }
    // From here on the text is known to be good, and its values replace those of the instance.
    VLX_RESTORE_ASSIGN(_mem_x);
    VLX_RESTORE_ASSIGN(_mem_s);
    VLX_RESTORE_COPY_ARRAY(_mem_a);
    for (int i = 0; i < 2; ++i) VLX_RESTORE_ASSIGN(_RV[i]);
    for (int i = 0; i < 1; ++i) VLX_RESTORE_ASSIGN(_IV[i]);
    VLX_RESTORE_OPBRANCH(1, idt, _opidt0);
    VLX_RESTORE_OPBRANCH(2, transition, _optransition1);
    VLX_RESTORE_OPBRANCH(3, delay, _opdelay2);
    VLX_RESTORE_LAST_CROSS(0);
    // The events are restored from pState, so this must come before its tables are freed.
    VLX_RestoreEvents(pInst, pState);
    VLX_free(pState->pPrivateInfo);
    // This call works on pState, so it stands before the freeing of the operator and event tables.
    VLX_FreeDeviceStateData(pState);
    VLX_free(pState->pOperatorState);
    VLX_free(pState->pEventState);
    return VLX_OK;
}

// An instance of the module: its input is a sine of time; its memory states and variables
// follow what the evaluations saw.
class Instance {
public:
    Instance()
    {
        VLX_initSimInterface(&sim_);
        VLX_initAddingLoader(&ldr_);
        // The interface is attached before the operators and events are created, since those calls
        // receive nothing but the instance.
        inst_.pSimInterface = &sim_;
        inst_.name = "x1";
        inst_.pPrivateInfo = &info_;
        inst_.pEvents = events_;
        events_[0] = VLX_createSimEvent_cross(&inst_);
        events_[1] = VLX_createSimEvent_timer(&inst_);
        // The string has to be a heap copy, not the literal, because accept() later replaces it
        // through VLX_StringAssign.
        info_._mem_s = VLX_strdup("start", nullptr, &inst_);
        info_._mem_a = VLX_createArray(VLX_REAL_ARRAY, "a", nullptr);
        VLX_setArrayBounds(info_._mem_a, 0, 2);
        info_.__opidt0 = VLX_createOpBranch_idt("_opidt0", &inst_);
        info_.__optransition1 = VLX_createOpBranch_transition("_optransition1", &inst_, 0.0);
        info_.__opdelay2 = VLX_createOpBranch_delay("_opdelay2", &inst_);
        info_._lastcross_0 = VLX_createLastCrossing(&inst_);
        // These slots take the derivatives of idt and delay with respect to the input node a_;
        // evaluate() loads them and reads them back.
        info_._dbtJ__opidt0 = VLX_getDerivDoubletOpBranch_idt(
            info_.__opidt0, &a_, nullptr, DC_ENTRY, LIN_DEP, nullptr);
        info_._dbtJ__opdelay2 = VLX_getDerivDoubletOpBranch_delay(
            info_.__opdelay2, &a_, nullptr, DC_ENTRY, LIN_DEP, nullptr);
        VLX_idtSetStamp(info_.__opidt0, nullptr);
        VLX_delaySetStamp(info_.__opdelay2, nullptr);
    }
    ~Instance()
    {
        VLX_destroyOpBranch_idt(info_.__opidt0);
        VLX_destroyOpBranch_transition(info_.__optransition1);
        VLX_destroyOpBranch_delay(info_.__opdelay2);
        VLX_freeArray(info_._mem_a);
        for (VLX_SimEvent* e : events_) VLX_free(e);
        VLX_free(info_._lastcross_0);
        VLX_FreeDeviceSerializer(&inst_);
    }
    // inst_ points at sim_, info_ and events_ of the same object. A copy would point into the
    // original, and both destructors would free the same operators.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    VLX_DeviceInst* inst() { return &inst_; }

    // At the step h = 1e-4 the angle advances by 0.3 rad, so a period takes about 21 steps. The
    // offset keeps the input between -0.8 and 1.2.
    static double input(double t) { return std::sin(3000.0 * t) + 0.2; }

    // One evaluation at t: everything it answers and loads, the operators' unknowns set to
    // their values as a simulator's solution would.
    std::vector<double> evaluate(double t, bool first)
    {
        ldr_.analysis = VLX_ANALYSIS_TRAN;
        ldr_.step = first ? VLX_STEP_FIRST : VLX_STEP_NEXT;
        ldr_.time = t;
        const double x = input(t);
        a_.value = x;
        std::vector<double> seen;
        // The first pass leaves the operators' residuals, which correct the unknowns; the second
        // evaluates with the corrected values. Its results alone are kept, since seen is cleared
        // at the start of each pass.
        for (int pass = 0; pass < 2; ++pass) {
            seen.clear();
            // The loader adds to its slots, so without this reset the second pass would contain
            // the loads of the first.
            for (void* s :
                {info_.__opidt0->rowRhs, info_.__opidt0->rowDiag, info_.__opdelay2->rowRhs,
                    info_.__opdelay2->rowDiag, info_._dbtJ__opidt0, info_._dbtJ__opdelay2})
                static_cast<VLX_LoadSlot*>(s)->value = 0.0;
            VLX_idtSetArg3(info_.__opidt0, x, 0.1, &ldr_);
            VLX_idtSetArg_dwrt(info_.__opidt0, info_._dbtJ__opidt0, 1.0, &ldr_);
            // The transition gets a two-level input. It goes high at step 2, where x is about
            // 0.76; at step 1 x is about 0.4955, just below the threshold.
            VLX_transitionSetArg(
                info_.__optransition1, x > 0.5 ? 1.0 : 0.0, 0.0, 2e-4, 2e-4, 0.0, &ldr_);
            VLX_delaySetArg(info_.__opdelay2, x, 3e-4, 0.0, &ldr_);
            VLX_delaySetArg_dwrt(info_.__opdelay2, info_._dbtJ__opdelay2, 1.0, &ldr_);
            VLX_idtGenericLoad(info_.__opidt0, &ldr_);
            VLX_delayGenericLoad(info_.__opdelay2, &ldr_);
            // The unknowns take their solved values for the second pass.
            info_.__opidt0->_branchVar->value -= VLX_slotValue(info_.__opidt0->rowRhs);
            info_.__opdelay2->_branchVar->value -= VLX_slotValue(info_.__opdelay2->rowRhs);
            for (void* s : {info_.__opidt0->rowRhs, info_.__opdelay2->rowRhs, info_._dbtJ__opidt0,
                     info_._dbtJ__opdelay2})
                seen.push_back(VLX_slotValue(s));
            seen.push_back(VLX_IBR_idt(info_.__opidt0, &ldr_));
            seen.push_back(VLX_VAL_transition(info_.__optransition1));
            seen.push_back(VLX_IBR_delay(info_.__opdelay2, &ldr_));
            seen.push_back(
                VLX_crossEventSignal(events_[0], x, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &ldr_));
            seen.push_back(VLX_timerEventSignal(events_[1], 1e-4, 7e-4, 0, 1.0, &ldr_));
            seen.push_back(VLX_LastCrossingVal(info_._lastcross_0, x, 0.0, &ldr_));
        }
        // The module's variables: a counter of crossings, the last input and its history.
        info_._RV[0] = info_._mem_x;
        info_._RV[1] = x;
        // Entry 7 is the cross signal: four slots, then the idt, transition and delay values come
        // before it. Adding an entry ahead of it shifts this index. The counter moves on
        // evaluation, not on acceptance, so evaluating a point twice may count a crossing twice.
        info_._IV[0] += seen[7] != 0.0;
        seen.push_back(info_._mem_x);
        seen.push_back(info_._IV[0]);
        // One sum covers both elements that accept() writes.
        seen.push_back(VLX_getArrayReal(info_._mem_a, 0) + VLX_getArrayReal(info_._mem_a, 2));
        // The results are doubles, so the string is represented by its length: 5 for "start",
        // later the crossing count plus one.
        seen.push_back(std::string(info_._mem_s).size());
        return seen;
    }

    // Commits the point last evaluated. It relies on the time in ldr_ and the input in _RV[1],
    // both left by evaluate(), so an evaluation must come first.
    void accept()
    {
        VLX_idtAcceptTimePoint(info_.__opidt0, &ldr_);
        VLX_transitionAcceptTimePoint(info_.__optransition1, &ldr_);
        VLX_delayAcceptTimePoint(info_.__opdelay2, &ldr_);
        VLX_acceptSimEvent_cross(events_[0], &ldr_);
        VLX_acceptSimEvent_timer(events_[1], &ldr_);
        VLX_acceptLastCrossing(info_._lastcross_0, &ldr_);
        info_._mem_x = info_._RV[1];
        // Element 0 sums the accepted inputs, and element 2 keeps the last accepted time.
        VLX_setArrayReal(info_._mem_a, 0, VLX_getArrayReal(info_._mem_a, 0) + info_._RV[1]);
        VLX_setArrayReal(info_._mem_a, 2, ldr_.time);
        VLX_StringAssign(&info_._mem_s, std::string(info_._IV[0] + 1, 'x').c_str(), &inst_);
    }

    // Both ends are included. Step 0 alone is announced as the first step, so a later range
    // continues the same transient.
    void run(int from, int to)
    {
        for (int k = from; k <= to; ++k) {
            // The time is computed as k * h instead of being summed up, so two instances reach
            // bit-identical times however their runs are divided.
            evaluate(k * h, k == 0);
            accept();
        }
    }

    std::string save()
    {
        VLX_DeviceState state {};
        int length = -1;
        const char* text = saveDeviceState(&inst_, &state, &length);
        EXPECT_GT(length, 0);
        // The copy takes its size from the reported length, so it does not depend on a terminating
        // null.
        return std::string(text, static_cast<size_t>(length));
    }

    // The text is taken by value because restoreDeviceState wants a writable buffer. Even for an
    // empty string &text[0] is a valid address, passed with length 0.
    int restore(std::string text)
    {
        VLX_DeviceState state {};
        return restoreDeviceState(&inst_, &state, &text[0], static_cast<int>(text.size()));
    }

    static constexpr double h = 1e-4;

private:
    VLX_SimInterface sim_ {};
    VLX_ContribLoader ldr_ {};
    VLX_DeviceInst inst_ {};
    PrivateInfo info_ {};
    VLX_SimEvent* events_[2] = {nullptr, nullptr};
    VLX_StateVar a_ {"a", 0, 0.0, nullptr, 1};
};

TEST(RuntimeState, TheLoadAfterARestoreEqualsTheLoadAfterTheSave)
{
    Instance instance;
    instance.run(0, 6);
    const std::string saved = instance.save();
    const std::vector<double> afterSave = instance.evaluate(7 * Instance::h, false);
    instance.accept();
    instance.run(8, 20);
    // Guards the test itself: if the later steps left this evaluation unchanged, the comparison
    // after the restore would prove nothing.
    EXPECT_NE(instance.evaluate(7 * Instance::h, false), afterSave)
        << "the run changed nothing to restore";
    ASSERT_EQ(instance.restore(saved), VLX_OK);
    // Saved again, the restored state gives the same text.
    EXPECT_EQ(instance.save(), saved);
    // The doubles are compared exactly, so the text has to carry them without rounding.
    EXPECT_EQ(instance.evaluate(7 * Instance::h, false), afterSave);
    // And it runs on as it did.
    instance.accept();
    // The input falls through zero between steps 11 and 12, from about 0.04 to -0.24, so the
    // restored run also has to meet a crossing. The reference evaluates each step once, as the
    // restored instance does, which keeps the counters comparable.
    instance.run(8, 12);
    Instance reference;
    reference.run(0, 12);
    EXPECT_EQ(
        instance.evaluate(13 * Instance::h, false), reference.evaluate(13 * Instance::h, false));
}

TEST(RuntimeState, TextsThatAreNoStateOfTheInstanceAreRefusedAndChangeNothing)
{
    Instance instance;
    instance.run(0, 6);
    const std::string saved = instance.save();
    // The instance moves on before the refusals, so that its present state differs from the saved
    // one and a partly applied text would show.
    instance.run(7, 9);
    const std::string now = instance.save();
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"truncated", saved.substr(0, saved.size() - 5)},
        {"longer", saved + "x"},
        {"not a state", std::string(saved.size(), 'q')},
        {"empty", std::string()},
        {"a tag changed",
            [&] {
                std::string t = saved;
                // The length stays right, so the refusal must come from the content. The position
                // belongs to _mem_x, which serializeState handles first.
                t[8] = 'I'; // the first value is a double
                return t;
            }()},
    };
    for (const auto& entry : texts) {
        SCOPED_TRACE(entry.first);
        testing::internal::CaptureStderr();
        EXPECT_EQ(instance.restore(entry.second), VLX_ERROR);
        // The error must name the instance; x1 is the name given in the constructor.
        EXPECT_NE(testing::internal::GetCapturedStderr().find("instance x1"), std::string::npos);
        // Saving again gives the whole state as text, so equality shows that the refused text
        // changed none of it. It also leaves the instance ready for the next entry.
        EXPECT_EQ(instance.save(), now);
    }
}

} // namespace runtime_state_test
