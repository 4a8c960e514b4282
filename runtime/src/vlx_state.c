/* Saving and restoring the state of one instance (see "Saved device state" in VLX_Interface.h).
 * The text is binary: a header, then each value with a tag of its type, in the order the
 * module's serializer, the operator states and the events give them, so that a text of another
 * module, a truncated one or one of another layout is refused instead of read astray. */
#include "VLX_SupportLib.h"

#include <stdint.h>



/* Turns the state of one instance into a binary text and back, with each value routine working in
   both directions so that save and restore share one order of values. VLX_SaveDeviceState and
   VLX_RestoreDeviceState run the module's serializer, then the operator states, then the events.
   Each instance has one Serializer in a global list, found again through its instance pointer,
   which holds the text being written or read and the arrays that were read. A restore only fills
   the device state; VLX_RestoreEvents then copies the events into the live instance. A failed read
   sets a flag that stays set, and the restore reports it once at the end. */
static const char kMagic[8] = {'V', 'L', 'X', 'S', 'T', 'A', 'T', '1'};

/* The serializer of an instance: the text it wrote last, or the text it reads. */
typedef struct Serializer {
    /* Key of the list lookup; there is at most one serializer per instance. */
    VLX_DeviceInst *pInst;
    /* Buffer of the last save, owned here and handed out by VLX_SaveDeviceState, so callers must
       not free it. */
    char *text;
    size_t len, cap;
    /* Text of the caller, borrowed for the length of one restore. */
    const char *in;
    size_t inLen, inPos;
    /* Once set, getBytes delivers nothing more until the next save or restore clears it. */
    int bad;
    VLX_Array **arrays; /* arrays read for the instance, freed with the state data */
    int numArrays;
    struct Serializer *pNext;
} Serializer;

static Serializer *g_serializers = 0;

/* Returns the serializer of the instance. If there is none, it adds a new one at the head of the
   list when create is set, and otherwise returns null. */
static Serializer *serializerOf(VLX_DeviceInst *pInst, int create)
{
    for (Serializer *s = g_serializers; s; s = s->pNext)
        if (s->pInst == pInst)
            return s;
    if (!create)
        return 0;
    Serializer *s = VLX_CALLOC(Serializer, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    s->pInst = pInst;
    s->pNext = g_serializers;
    g_serializers = s;
    return s;
}

/* Clears the pointer and the count as well, so that a second call finds nothing to free. */
static void freeReadArrays(Serializer *s)
{
    for (int k = 0; k < s->numArrays; ++k)
        VLX_freeArray(s->arrays[k]);
    free(s->arrays);
    s->arrays = 0;
    s->numArrays = 0;
}

static void freeSerializer(Serializer *s)
{
    freeReadArrays(s);
    free(s->text);
    free(s);
}

/* Runs when the library is unloaded or the process exits, and frees the serializers that were not
   released one by one. */
__attribute__((destructor)) static void releaseSerializersAtUnload(void)
{
    while (g_serializers) {
        /* The link is read first because freeing the serializer destroys it. */
        Serializer *next = g_serializers->pNext;
        freeSerializer(g_serializers);
        g_serializers = next;
    }
}

/* Also ends the life of the text returned by the last save and of the arrays read for this
   instance. Without a serializer it does nothing. */
void VLX_FreeDeviceSerializer(VLX_DeviceInst *pInst)
{
    /* Walks the links rather than the nodes, so unlinking the first entry needs no special case. */
    for (Serializer **link = &g_serializers; *link; link = &(*link)->pNext)
        if ((*link)->pInst == pInst) {
            Serializer *s = *link;
            *link = s->pNext;
            freeSerializer(s);
            return;
        }
}

/* For the value routines, which run only between the start of a save or restore and the release of
   the serializer. It does not create one, since a value without a text has no place to go. */
static Serializer *activeSerializer(VLX_DeviceInst *pInst)
{
    Serializer *s = serializerOf(pInst, 0);
    if (!s) {
        fprintf(stderr, "Internal error: a device-state value is serialized outside a save or restore of its "
                        "instance.\n");
        abort();
    }
    return s;
}

static void putBytes(Serializer *s, const void *bytes, size_t n)
{
    /* Grows by doubling from 256: with 250 bytes used and 20 to add, 270 exceeds 256 and the
       capacity becomes 512. The text may move, so a pointer from an earlier save does not survive
       a later one. */
    if (s->len + n > s->cap) {
        size_t cap = s->cap ? s->cap : 256;
        while (cap < s->len + n)
            cap *= 2;
        char *grown = VLX_CALLOC(char, cap, 0, s->pInst, 0);
        if (s->len)
            memcpy(grown, s->text, s->len);
        free(s->text);
        s->text = grown;
        s->cap = cap;
    }
    memcpy(s->text + s->len, bytes, n);
    s->len += n;
}

/* Copies the next n bytes and advances, or sets bad and zeroes the target when fewer than n are
   left, so that callers never see uninitialised bytes. */
static int getBytes(Serializer *s, void *bytes, size_t n)
{
    if (s->bad || s->inPos + n > s->inLen) {
        s->bad = 1;
        memset(bytes, 0, n);
        return 0;
    }
    memcpy(bytes, s->in + s->inPos, n);
    s->inPos += n;
    return 1;
}

static void putTagged(Serializer *s, char tag, const void *bytes, size_t n)
{
    putBytes(s, &tag, 1);
    putBytes(s, bytes, n);
}

/* A wrong tag stops the read before the payload, so the target keeps its former value; a payload
   cut short leaves it zeroed. */
static int getTagged(Serializer *s, char tag, void *bytes, size_t n)
{
    char found = 0;
    if (!getBytes(s, &found, 1) || found != tag) {
        s->bad = 1;
        return 0;
    }
    return getBytes(s, bytes, n);
}

/* Takes nine bytes, the tag and the eight of the double in the machine's own byte order. */
void VLX_srlzDouble(double *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    Serializer *s = activeSerializer(pInst);
    if (dir == VLX_SRLZ_OUT)
        putTagged(s, 'D', pValue, sizeof *pValue);
    else
        getTagged(s, 'D', pValue, sizeof *pValue);
}

void VLX_srlzInt(int *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    Serializer *s = activeSerializer(pInst);
    /* The text holds 32 bits whatever the width of int. Starting from the present value means that
       a refused tag writes the same value back. */
    int32_t v = (int32_t)*pValue;
    if (dir == VLX_SRLZ_OUT) {
        putTagged(s, 'I', &v, sizeof v);
    } else {
        getTagged(s, 'I', &v, sizeof v);
        *pValue = (int)v;
    }
}

void VLX_srlzChar(char *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    Serializer *s = activeSerializer(pInst);
    if (dir == VLX_SRLZ_OUT)
        putTagged(s, 'C', pValue, 1);
    else
        getTagged(s, 'C', pValue, 1);
}

/* A string is read into a fresh copy, which the restored member then owns. */
void VLX_srlzString(char **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    Serializer *s = activeSerializer(pInst);
    if (dir == VLX_SRLZ_OUT) {
        /* Length -1 stands for a null pointer, so that it stays distinct from an empty string of
           length 0. */
        int32_t n = *pValue ? (int32_t)strlen(*pValue) : -1;
        putTagged(s, 'S', &n, sizeof n);
        if (n > 0)
            putBytes(s, *pValue, (size_t)n);
        return;
    }
    int32_t n = 0;
    /* The length is checked against the bytes left before anything is allocated: with 10 left, a
       length of 12 is refused. On refusal the member keeps its pointer. */
    if (!getTagged(s, 'S', &n, sizeof n) || n < -1 || (size_t)(n > 0 ? n : 0) > s->inLen - s->inPos) {
        s->bad = 1;
        return;
    }
    if (n < 0) {
        *pValue = 0;
        return;
    }
    /* One byte beyond the stored length is for the terminator, which the text does not carry. */
    char *text = VLX_CALLOC(char, (size_t)n + 1, 0, pInst, 0);
    getBytes(s, text, (size_t)n);
    *pValue = text;
}

/* The save-state structure holds copies of the module's arrays: written, each copy is freed;
 * read, it is replaced by the array of the text, which the state data owns until
 * VLX_FreeDeviceStateData. */
void VLX_srlzArray(VLX_Array **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    Serializer *s = activeSerializer(pInst);
    if (dir == VLX_SRLZ_OUT) {
        VLX_Array *a = *pValue;
        /* Type, size and number of dimensions; type -1 marks a null array, and nothing follows it. */
        int32_t head[3] = {a ? (int32_t)a->type : -1, a ? (int32_t)a->size : 0, a ? (int32_t)a->numDims : 0};
        putTagged(s, 'A', head, sizeof head);
        if (!a)
            return;
        /* Two bounds per dimension, with zeros when the array has none, so the reader can derive
           their number from the header. A real array of 3 elements and one dimension takes 1 + 12
           + 8 + 24 = 45 bytes. */
        for (int k = 0; k < 2 * a->numDims; ++k) {
            int32_t b = a->bounds ? (int32_t)a->bounds[k] : 0;
            putBytes(s, &b, sizeof b);
        }
        for (int k = 0; k < a->size; ++k) {
            if (a->type == VLX_REAL_ARRAY) {
                putBytes(s, &a->realData[k], sizeof(double));
            } else {
                int32_t v = (int32_t)a->intData[k];
                putBytes(s, &v, sizeof v);
            }
        }
        VLX_freeArray(a);
        *pValue = 0;
        return;
    }
    int32_t head[3];
    if (!getTagged(s, 'A', head, sizeof head))
        return;
    /* The copy is released once a valid header was read, even if the text holds a null array. */
    VLX_freeArray(*pValue);
    *pValue = 0;
    if (head[0] < 0)
        return;
    /* Limits the allocations below. An element takes at least four bytes, so a size above the
       length of the whole text cannot be genuine. */
    if ((head[0] != VLX_REAL_ARRAY && head[0] != VLX_INT_ARRAY) || head[1] < 0 || head[2] < 0 || head[2] > 64 ||
        (size_t)head[1] > s->inLen) {
        s->bad = 1;
        return;
    }
    VLX_Array *a = VLX_createArray(head[0], "", 0);
    a->numDims = head[2];
    if (a->numDims > 0) {
        a->bounds = VLX_CALLOC(int, 2 * a->numDims, 0, pInst, 0);
        for (int k = 0; k < 2 * a->numDims; ++k) {
            int32_t b = 0;
            getBytes(s, &b, sizeof b);
            a->bounds[k] = (int)b;
        }
    }
    a->size = head[1];
    if (a->type == VLX_REAL_ARRAY) {
        a->realData = VLX_CALLOC(double, a->size, 0, pInst, 0);
        for (int k = 0; k < a->size; ++k)
            getBytes(s, &a->realData[k], sizeof(double));
    } else {
        a->intData = VLX_CALLOC(int, a->size, 0, pInst, 0);
        for (int k = 0; k < a->size; ++k) {
            int32_t v = 0;
            getBytes(s, &v, sizeof v);
            a->intData[k] = (int)v;
        }
    }
    /* The array is recorded even if its elements were cut short, so that freeReadArrays still
       releases it. */
    VLX_Array **grown = VLX_CALLOC(VLX_Array *, s->numArrays + 1, 0, pInst, 0);
    if (s->numArrays)
        memcpy(grown, s->arrays, sizeof(VLX_Array *) * (size_t)s->numArrays);
    free(s->arrays);
    s->arrays = grown;
    s->arrays[s->numArrays++] = a;
    *pValue = a;
}

/* The order of these calls is the layout of the text; changing it makes earlier texts unreadable
   or misread. */
void VLX_serializeLastCrossing(VLX_LastCrossing *pLC, VLX_DeviceInst *pInst, VLX_SrlzDirE *pDir)
{
    VLX_SrlzDirE dir = *pDir;
    VLX_srlzDouble(&pLC->prevValue, pInst, dir);
    VLX_srlzDouble(&pLC->lastCrossTime, pInst, dir);
    VLX_srlzDouble(&pLC->prevTime, pInst, dir);
    VLX_srlzInt(&pLC->valid, pInst, dir);
    VLX_srlzDouble(&pLC->value, pInst, dir);
    VLX_srlzDouble(&pLC->time, pInst, dir);
    VLX_srlzDouble(&pLC->pendingCrossTime, pInst, dir);
}

/* The owner pointer pInst is left out, as an address means nothing in a later run;
   VLX_RestoreEvents keeps the live one. */
static void serializeEvent(VLX_SimEvent *e, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    int mask = (int)e->analysisMask;
    VLX_srlzInt(&e->kind, pInst, dir);
    VLX_srlzDouble(&e->prevValue, pInst, dir);
    VLX_srlzDouble(&e->value, pInst, dir);
    VLX_srlzInt(&e->hasPrev, pInst, dir);
    VLX_srlzInt(&e->fired, pInst, dir);
    VLX_srlzDouble(&e->nextTime, pInst, dir);
    VLX_srlzInt(&e->numAnalyses, pInst, dir);
    VLX_srlzInt(&mask, pInst, dir);
    VLX_srlzDouble(&e->period, pInst, dir);
    VLX_srlzInt(&e->started, pInst, dir);
    VLX_srlzDouble(&e->time, pInst, dir);
    /* Going through unsigned int stops sign extension: a mask of 0x80000000 is negative as an int,
       and would otherwise gain high bits where long has 64. */
    e->analysisMask = (unsigned long)(unsigned int)mask;
}

static VLX_SaveStateHead *saveStateOf(VLX_DeviceState *pState)
{
    VLX_SaveStateHead *head = pState ? (VLX_SaveStateHead *)pState->pPrivateInfo : 0;
    if (!head || !head->pSerializePrivate) {
        fprintf(stderr, "Internal error: a device state is saved or restored without its serializer.\n");
        abort();
    }
    return head;
}

/* Emptying each slot lets VLX_FreeDeviceStateData run after a save that has already freed the
   copies. */
static void freeOperatorStates(VLX_DeviceState *pState)
{
    for (int k = 0; k < pState->numOfOperatorStates && pState->pOperatorState; ++k) {
        VLX_OpBranch *copy = (VLX_OpBranch *)pState->pOperatorState[k];
        if (copy) {
            free(copy->mem);
            free(copy);
            pState->pOperatorState[k] = 0;
        }
    }
}

/* Consumes the operator copies in pState and the arrays that pass through VLX_srlzArray, so a
   state can be saved once. The result may contain zero bytes and must be used with its length. */
const char *VLX_SaveDeviceState(VLX_DeviceState *pState, VLX_DeviceInst *pInst, int *length)
{
    VLX_SaveStateHead *head = saveStateOf(pState);
    Serializer *s = serializerOf(pInst, 1);
    /* Restarts the text but keeps its buffer, which overwrites the result of the previous save. */
    s->len = 0;
    s->in = 0;
    s->bad = 0;
    putBytes(s, kMagic, sizeof kMagic);
    head->pSerializePrivate(pInst, head, VLX_SRLZ_OUT);
    int count = pState->numOfOperatorStates;
    VLX_srlzInt(&count, pInst, VLX_SRLZ_OUT);
    for (int k = 0; k < count; ++k) {
        VLX_OpBranch *copy = pState->pOperatorState ? (VLX_OpBranch *)pState->pOperatorState[k] : 0;
        int present = copy != 0;
        VLX_srlzInt(&present, pInst, VLX_SRLZ_OUT);
        if (copy)
            VLX_serializeOpBranch(copy, pInst, VLX_SRLZ_OUT);
    }
    freeOperatorStates(pState);
    count = pState->numOfEventStates;
    VLX_srlzInt(&count, pInst, VLX_SRLZ_OUT);
    for (int k = 0; k < count; ++k) {
        /* Events are taken from the live instance, not from pState. */
        VLX_SimEvent *e = pInst->pEvents ? pInst->pEvents[k] : 0;
        int present = e != 0;
        VLX_srlzInt(&present, pInst, VLX_SRLZ_OUT);
        if (e)
            serializeEvent(e, pInst, VLX_SRLZ_OUT);
    }
    if (length)
        *length = (int)s->len;
    return s->text;
}

int VLX_RestoreDeviceState(char *str, int length, VLX_DeviceState *pState, VLX_DeviceInst *pInst)
{
    VLX_SaveStateHead *head = saveStateOf(pState);
    /* Refused before the serializer is touched, so arrays from an earlier restore remain valid. */
    if (!str || length < (int)sizeof kMagic || memcmp(str, kMagic, sizeof kMagic) != 0) {
        fprintf(stderr, "Error: the saved state given to instance %s is not a device state.\n",
                pInst && pInst->name ? pInst->name : "");
        return VLX_ERROR;
    }
    Serializer *s = serializerOf(pInst, 1);
    /* Arrays of the previous restore of this instance end here. */
    freeReadArrays(s);
    s->in = str;
    s->inLen = (size_t)length;
    s->inPos = sizeof kMagic;
    s->bad = 0;
    head->pSerializePrivate(pInst, head, VLX_SRLZ_IN);
    int count = 0;
    VLX_srlzInt(&count, pInst, VLX_SRLZ_IN);
    if (count != pState->numOfOperatorStates)
        s->bad = 1;
    for (int k = 0; k < count && !s->bad; ++k) {
        VLX_OpBranch *copy = pState->pOperatorState ? (VLX_OpBranch *)pState->pOperatorState[k] : 0;
        int present = 0;
        VLX_srlzInt(&present, pInst, VLX_SRLZ_IN);
        /* The text must have a branch exactly where the prepared state has one, since the values
           are read into that existing copy. */
        if (present != (copy != 0)) {
            s->bad = 1;
            break;
        }
        if (copy) {
            /* Noted beforehand because the read may overwrite it; a branch of another kind is
               refused. */
            int kind = copy->kind;
            VLX_serializeOpBranch(copy, pInst, VLX_SRLZ_IN);
            if (copy->kind != kind)
                s->bad = 1;
        }
    }
    count = 0;
    VLX_srlzInt(&count, pInst, VLX_SRLZ_IN);
    if (!s->bad && count != pState->numOfEventStates)
        s->bad = 1;
    for (int k = 0; k < count && !s->bad; ++k) {
        int present = 0;
        VLX_srlzInt(&present, pInst, VLX_SRLZ_IN);
        if (!present)
            continue;
        VLX_SimEvent *e = VLX_CALLOC(VLX_SimEvent, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
        if (pState->pEventState)
            pState->pEventState[k] = e;
        /* Read even when there is no slot to keep it, because the position must move past its
           values. */
        serializeEvent(e, pInst, VLX_SRLZ_IN);
        if (!pState->pEventState)
            free(e);
    }
    /* Bytes left over mean another layout, even if every single read succeeded. */
    int bad = s->bad || s->inPos != s->inLen;
    /* The text belongs to the caller while the serializer lives on, so the pointer is dropped. */
    s->in = 0;
    s->inLen = s->inPos = 0;
    if (bad) {
        fprintf(stderr, "Error: the saved state given to instance %s does not fit the instance.\n",
                pInst && pInst->name ? pInst->name : "");
        return VLX_ERROR;
    }
    return VLX_OK;
}

/* Second step of a restore, matching events by index. Slots without a saved or a live event are
   skipped. */
void VLX_RestoreEvents(VLX_DeviceInst *pInst, VLX_DeviceState *pState)
{
    if (!pInst || !pState || !pState->pEventState)
        return;
    for (int k = 0; k < pState->numOfEventStates; ++k) {
        VLX_SimEvent *saved = (VLX_SimEvent *)pState->pEventState[k];
        VLX_SimEvent *e = pInst->pEvents ? pInst->pEvents[k] : 0;
        if (!saved || !e)
            continue;
        if (saved->kind != e->kind) {
            fprintf(stderr, "Internal error: a saved event of kind %d is restored into an event of kind %d.\n",
                    saved->kind, e->kind);
            abort();
        }
        /* The saved event carries no owner, so the live one is kept across the copy of the whole
           structure. */
        VLX_DeviceInst *owner = e->pInst;
        *e = *saved;
        e->pInst = owner;
    }
}

/* The arrays are found through pDevice, so it must still name the instance of the restore. The
   serializer and its saved text stay. */
void VLX_FreeDeviceStateData(VLX_DeviceState *pState)
{
    if (!pState)
        return;
    freeOperatorStates(pState);
    for (int k = 0; k < pState->numOfEventStates && pState->pEventState; ++k) {
        free(pState->pEventState[k]);
        pState->pEventState[k] = 0;
    }
    Serializer *s = serializerOf(pState->pDevice, 0);
    if (s)
        freeReadArrays(s);
}
