/* Runtime arrays, concatenation initialisers, bit selects, logic values and strings. */
#include "VLX_SupportLib.h"

#include <stdarg.h>

/* ---- Arrays ---------------------------------------------------------------------------------- */

static VLX_Array *newArray(int kind, const char *name)
{
    VLX_Array *a = VLX_CALLOC(VLX_Array, 1, 0, 0, 0);
    a->type = (kind == VLX_INT_ARRAY) ? VLX_INT_ARRAY : VLX_REAL_ARRAY;
    a->name = VLX_strdup(name, 0, 0);
    return a;
}

/* Resizes the storage to n elements, keeping what fits and zeroing the rest. */
static void resize(VLX_Array *a, int n)
{
    if (!a)
        return;
    if (n < 0)
        n = 0;
    double *r = 0;
    int *i = 0;
    if (a->type == VLX_REAL_ARRAY) {
        r = VLX_CALLOC(double, n, 0, 0, 0);
        if (a->realData)
            memcpy(r, a->realData, sizeof(double) * (size_t)(a->size < n ? a->size : n));
    } else {
        i = VLX_CALLOC(int, n, 0, 0, 0);
        if (a->intData)
            memcpy(i, a->intData, sizeof(int) * (size_t)(a->size < n ? a->size : n));
    }
    free(a->realData);
    free(a->intData);
    a->realData = r;
    a->intData = i;
    a->size = n;
}

VLX_Array *VLX_createArray(int kind, const char *name, VLX_SimInterface *pSimInterface)
{
    (void)pSimInterface;
    return newArray(kind, name);
}

VLX_Array *VLX_createArrayVar(int kind, const char *name, VLX_SimInterface *pSimInterface)
{
    (void)pSimInterface;
    return newArray(kind, name);
}

static void copyShape(VLX_Array *to, const VLX_Array *from)
{
    free(to->bounds);
    to->bounds = 0;
    to->numDims = from->numDims;
    if (from->numDims > 0 && from->bounds) {
        to->bounds = VLX_CALLOC(int, 2 * from->numDims, 0, 0, 0);
        memcpy(to->bounds, from->bounds, sizeof(int) * 2 * (size_t)from->numDims);
    }
}

VLX_Array *VLX_createTempArray(VLX_Array *pShape, const char *name)
{
    VLX_Array *a = newArray(pShape ? pShape->type : VLX_REAL_ARRAY, name);
    if (pShape) {
        copyShape(a, pShape);
        resize(a, pShape->size);
    }
    return a;
}

VLX_Array *VLX_cloneArray(VLX_Array *pArray)
{
    if (!pArray)
        return 0;
    VLX_Array *a = newArray(pArray->type, pArray->name);
    VLX_assignArray(a, pArray);
    return a;
}

void VLX_freeArray(VLX_Array *pArray)
{
    if (!pArray)
        return;
    free(pArray->name);
    free(pArray->realData);
    free(pArray->intData);
    free(pArray->bounds);
    free(pArray);
}

void VLX_assignArray(VLX_Array *pTarget, VLX_Array *pSource)
{
    if (!pTarget || !pSource || pTarget == pSource)
        return;
    pTarget->type = pSource->type;
    free(pTarget->realData);
    free(pTarget->intData);
    pTarget->realData = 0;
    pTarget->intData = 0;
    pTarget->size = 0;
    resize(pTarget, pSource->size);
    if (pSource->type == VLX_REAL_ARRAY && pSource->realData)
        memcpy(pTarget->realData, pSource->realData, sizeof(double) * (size_t)pSource->size);
    if (pSource->type == VLX_INT_ARRAY && pSource->intData)
        memcpy(pTarget->intData, pSource->intData, sizeof(int) * (size_t)pSource->size);
    copyShape(pTarget, pSource);
    pTarget->_contentsModified = 1;
}

void VLX_resetArray(VLX_Array *pArray)
{
    if (!pArray)
        return;
    if (pArray->realData)
        memset(pArray->realData, 0, sizeof(double) * (size_t)pArray->size);
    if (pArray->intData)
        memset(pArray->intData, 0, sizeof(int) * (size_t)pArray->size);
    pArray->_contentsModified = 1;
}

void VLX_setArrayBounds(VLX_Array *pArray, int left, int right)
{
    if (!pArray)
        return;
    free(pArray->bounds);
    pArray->bounds = VLX_CALLOC(int, 2, 0, 0, 0);
    pArray->bounds[0] = left;
    pArray->bounds[1] = right;
    pArray->numDims = 1;
    resize(pArray, abs(right - left) + 1);
}

void VLX_setArrayBoundLists(VLX_Array *pArray, int numDims, ...)
{
    if (!pArray || numDims < 0 || numDims > 64)
        return;
    va_list ap;
    va_start(ap, numDims);
    free(pArray->bounds);
    pArray->bounds = VLX_CALLOC(int, 2 * numDims, 0, 0, 0);
    int n = 1;
    for (int d = 0; d < numDims; ++d) {
        pArray->bounds[2 * d] = va_arg(ap, int);
        pArray->bounds[2 * d + 1] = va_arg(ap, int);
        n *= abs(pArray->bounds[2 * d + 1] - pArray->bounds[2 * d]) + 1;
    }
    va_end(ap);
    pArray->numDims = numDims;
    resize(pArray, numDims > 0 ? n : 0);
}

void VLX_initRealArray(VLX_Array *pArray, int count, ...)
{
    if (!pArray || count < 0)
        return;
    va_list ap;
    va_start(ap, count);
    if (pArray->size < count)
        resize(pArray, count);
    for (int k = 0; k < count; ++k) {
        double v = va_arg(ap, double);
        if (pArray->type == VLX_REAL_ARRAY)
            pArray->realData[k] = v;
        else
            pArray->intData[k] = VLX_doubleToInt(v);
    }
    va_end(ap);
    pArray->_contentsModified = 1;
}

void VLX_initIntArray(VLX_Array *pArray, int count, ...)
{
    if (!pArray || count < 0)
        return;
    va_list ap;
    va_start(ap, count);
    if (pArray->size < count)
        resize(pArray, count);
    for (int k = 0; k < count; ++k) {
        int v = va_arg(ap, int);
        if (pArray->type == VLX_INT_ARRAY)
            pArray->intData[k] = v;
        else
            pArray->realData[k] = v;
    }
    va_end(ap);
    pArray->_contentsModified = 1;
}

/* ---- Concatenation initialisers -------------------------------------------------------------------- */

struct VLX_ConcatItem {
    int isList;
    double value;
    int times;
    int count;
    VLX_ConcatItem **items;
};

VLX_ConcatItem *VLX_Real(VLX_DeviceInst *pInst, double value)
{
    VLX_ConcatItem *c = VLX_CALLOC(VLX_ConcatItem, 1, 0, pInst, 0);
    c->value = value;
    return c;
}

VLX_ConcatItem *VLX_Int(VLX_DeviceInst *pInst, int value)
{
    return VLX_Real(pInst, (double)value);
}

static VLX_ConcatItem *replicate(VLX_DeviceInst *pInst, int times, int count, va_list ap)
{
    VLX_ConcatItem *c = VLX_CALLOC(VLX_ConcatItem, 1, 0, pInst, 0);
    c->isList = 1;
    c->times = times > 0 ? times : 0;
    c->count = count > 0 ? count : 0;
    c->items = VLX_CALLOC(VLX_ConcatItem *, c->count, 0, pInst, 0);
    for (int k = 0; k < c->count; ++k)
        c->items[k] = va_arg(ap, VLX_ConcatItem *);
    return c;
}

VLX_ConcatItem *VLX_RealReplicate(VLX_DeviceInst *pInst, int times, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    VLX_ConcatItem *c = replicate(pInst, times, count, ap);
    va_end(ap);
    return c;
}

VLX_ConcatItem *VLX_IntReplicate(VLX_DeviceInst *pInst, int times, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    VLX_ConcatItem *c = replicate(pInst, times, count, ap);
    va_end(ap);
    return c;
}

static long flatCount(const VLX_ConcatItem *c, int depth)
{
    if (!c || depth > 64)
        return 0;
    if (!c->isList)
        return 1;
    long n = 0;
    for (int k = 0; k < c->count; ++k)
        n += flatCount(c->items[k], depth + 1);
    return n * c->times;
}

static void flatten(const VLX_ConcatItem *c, VLX_Array *a, int *pos, int depth)
{
    if (!c || depth > 64)
        return;
    if (!c->isList) {
        if (*pos < a->size) {
            if (a->type == VLX_REAL_ARRAY)
                a->realData[*pos] = c->value;
            else
                a->intData[*pos] = VLX_doubleToInt(c->value);
        }
        ++*pos;
        return;
    }
    for (int t = 0; t < c->times; ++t)
        for (int k = 0; k < c->count; ++k)
            flatten(c->items[k], a, pos, depth + 1);
}

static void freeItems(VLX_ConcatItem *c, int depth)
{
    if (!c || depth > 64)
        return;
    for (int k = 0; k < c->count; ++k)
        freeItems(c->items[k], depth + 1);
    free(c->items);
    free(c);
}

static void initByConcat(VLX_Array *a, VLX_ConcatItem *items, int setBounds)
{
    if (a) {
        long n = flatCount(items, 0);
        if (n > 1000000000L)
            n = 0;
        if (setBounds)
            VLX_setArrayBounds(a, 0, (int)n - 1);
        else if (a->size < n)
            resize(a, (int)n);
        int pos = 0;
        flatten(items, a, &pos, 0);
        a->_contentsModified = 1;
    }
    freeItems(items, 0);
}

void VLX_initRealArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems)
{
    initByConcat(pArray, pItems, 0);
}

void VLX_initIntArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems)
{
    initByConcat(pArray, pItems, 0);
}

void VLX_initAndSetBoundsOfRealArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems)
{
    initByConcat(pArray, pItems, 1);
}

void VLX_initAndSetBoundsOfIntArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems)
{
    initByConcat(pArray, pItems, 1);
}

/* ---- Element access ------------------------------------------------------------------------------------ */

static int inRange(const VLX_Array *a, int position)
{
    return a && position >= 0 && position < a->size;
}

double VLX_getArrayReal(VLX_Array *pArray, int position)
{
    if (!inRange(pArray, position))
        return 0.0;
    return pArray->type == VLX_REAL_ARRAY ? pArray->realData[position] : (double)pArray->intData[position];
}

int VLX_getArrayInt(VLX_Array *pArray, int position)
{
    if (!inRange(pArray, position))
        return 0;
    return pArray->type == VLX_INT_ARRAY ? pArray->intData[position] : VLX_doubleToInt(pArray->realData[position]);
}

/* Element position of an index within one dimension's bounds. */
static int offsetIn(int left, int right, int index)
{
    return left <= right ? index - left : left - index;
}

static int positionOf(const VLX_Array *a, int count, const int *indices)
{
    if (!a)
        return -1;
    if (a->numDims <= 0 || !a->bounds)
        return count > 0 ? indices[0] : -1;
    int pos = 0;
    for (int d = 0; d < a->numDims && d < count; ++d) {
        int left = a->bounds[2 * d], right = a->bounds[2 * d + 1];
        int off = offsetIn(left, right, indices[d]);
        int width = abs(right - left) + 1;
        if (off < 0 || off >= width)
            return -1;
        pos = pos * width + off;
    }
    return pos;
}

static int readIndices(va_list ap, int count, int *indices)
{
    int n = count < 0 ? 0 : (count > 16 ? 16 : count);
    for (int k = 0; k < n; ++k)
        indices[k] = va_arg(ap, int);
    return n;
}

int VLX_getArrayIndex_1(VLX_Array *pArray, int index)
{
    return positionOf(pArray, 1, &index);
}

int VLX_getArrayIndex(VLX_Array *pArray, int selectKind, int count, ...)
{
    (void)selectKind;
    int indices[16];
    va_list ap;
    va_start(ap, count);
    int n = readIndices(ap, count, indices);
    va_end(ap);
    return positionOf(pArray, n, indices);
}

int VLX_getArrayIntGeneric(VLX_Array *pArray, int selectKind, int count, ...)
{
    (void)selectKind;
    int indices[16];
    va_list ap;
    va_start(ap, count);
    int n = readIndices(ap, count, indices);
    va_end(ap);
    return VLX_getArrayInt(pArray, positionOf(pArray, n, indices));
}

void VLX_setArrayReal(VLX_Array *pArray, int position, double value)
{
    if (!inRange(pArray, position))
        return;
    if (pArray->type == VLX_REAL_ARRAY)
        pArray->realData[position] = value;
    else
        pArray->intData[position] = VLX_doubleToInt(value);
    pArray->_contentsModified = 1;
}

void VLX_setArrayInt(VLX_Array *pArray, int position, int value)
{
    if (!inRange(pArray, position))
        return;
    if (pArray->type == VLX_INT_ARRAY)
        pArray->intData[position] = value;
    else
        pArray->realData[position] = value;
    pArray->_contentsModified = 1;
}

void VLX_setArrayIntGeneric(VLX_Array *pArray, int value, int selectKind, int count, ...)
{
    (void)selectKind;
    int indices[16];
    va_list ap;
    va_start(ap, count);
    int n = readIndices(ap, count, indices);
    va_end(ap);
    VLX_setArrayInt(pArray, positionOf(pArray, n, indices), value);
}

double *VLX_realRef(VLX_Array *pArray, int position)
{
    static double scratch;
    if (!inRange(pArray, position) || pArray->type != VLX_REAL_ARRAY) {
        scratch = 0.0;
        return &scratch;
    }
    pArray->_contentsModified = 1;
    return &pArray->realData[position];
}

int *VLX_intRef(VLX_Array *pArray, int position)
{
    static int scratch;
    if (!inRange(pArray, position) || pArray->type != VLX_INT_ARRAY) {
        scratch = 0;
        return &scratch;
    }
    pArray->_contentsModified = 1;
    return &pArray->intData[position];
}

/* ---- Bits and logic ------------------------------------------------------------------------------------ */

void VLX_setBits(VLX_DeviceInst *pInst, int *pTarget, int value, int selectKind, int count, ...)
{
    (void)pInst;
    (void)selectKind;
    if (!pTarget)
        return;
    int indices[16];
    va_list ap;
    va_start(ap, count);
    int n = readIndices(ap, count, indices);
    va_end(ap);
    if (n == 1 && indices[0] >= 0 && indices[0] < 32) {
        unsigned mask = 1u << indices[0];
        *pTarget = (int)((value & 1) ? ((unsigned)*pTarget | mask) : ((unsigned)*pTarget & ~mask));
    } else if (n >= 2) {
        int hi = indices[0] > indices[1] ? indices[0] : indices[1];
        int lo = indices[0] > indices[1] ? indices[1] : indices[0];
        if (lo < 0 || hi > 31)
            return;
        unsigned width = (unsigned)(hi - lo + 1);
        unsigned mask = (width >= 32 ? 0xffffffffu : ((1u << width) - 1u)) << lo;
        *pTarget = (int)(((unsigned)*pTarget & ~mask) | (((unsigned)value << lo) & mask));
    }
}

int VLX_extractBits(VLX_DeviceInst *pInst, int value, int selectKind, int count, ...)
{
    (void)pInst;
    (void)selectKind;
    int indices[16];
    va_list ap;
    va_start(ap, count);
    int n = readIndices(ap, count, indices);
    va_end(ap);
    if (n == 1)
        return (indices[0] >= 0 && indices[0] < 32) ? (int)(((unsigned)value >> indices[0]) & 1u) : 0;
    if (n >= 2) {
        int hi = indices[0] > indices[1] ? indices[0] : indices[1];
        int lo = indices[0] > indices[1] ? indices[1] : indices[0];
        if (lo < 0 || hi > 31)
            return 0;
        unsigned width = (unsigned)(hi - lo + 1);
        unsigned mask = width >= 32 ? 0xffffffffu : ((1u << width) - 1u);
        return (int)(((unsigned)value >> lo) & mask);
    }
    return value;
}

/* Concatenated integers are taken as 1-bit items (the generated code does not pass widths). */
int VLX_BitwiseConcatenate(VLX_DeviceInst *pInst, int count, ...)
{
    (void)pInst;
    unsigned result = 0;
    va_list ap;
    va_start(ap, count);
    for (int k = 0; k < count && k < 64; ++k)
        result = (result << 1) | ((unsigned)va_arg(ap, int) & 1u);
    va_end(ap);
    return (int)result;
}

int VLX_BitwiseReplicate(VLX_DeviceInst *pInst, int times, int value)
{
    (void)pInst;
    unsigned result = 0;
    for (int k = 0; k < times && k < 32; ++k)
        result = (result << 1) | ((unsigned)value & 1u);
    return (int)result;
}

LogicNumber VLX_initLogic(int width, unsigned int bits, unsigned int xzMask)
{
    LogicNumber n;
    n.width = width;
    n.bits = bits;
    n.xzMask = xzMask;
    return n;
}

/* Mode 0: case equality (x/z bits must match); 1 and 2: z (and x for 2) bits are wildcards. */
int VLX_compareLogic(LogicNumber a, LogicNumber b, int mode)
{
    unsigned care = 0xffffffffu;
    if (mode != 0)
        care = ~(a.xzMask | b.xzMask);
    else if (a.xzMask != b.xzMask)
        return 0;
    return ((a.bits ^ b.bits) & care) == 0;
}

int VLX_compareLogInt(LogicNumber a, int b, int mode)
{
    return VLX_compareLogic(a, VLX_initLogic(32, (unsigned)b, 0u), mode);
}

void *VLX_charFromInt(void *ref)
{
    return ref;
}

/* ---- Strings --------------------------------------------------------------------------------------------- */

int VLX_strEqual(const char *a, const char *b)
{
    return strcmp(a ? a : "", b ? b : "") == 0;
}

void VLX_StringAssign(char **pTarget, const char *value, VLX_DeviceInst *pInst)
{
    if (!pTarget)
        return;
    /* The old text is not freed: it may be a literal or belong to the simulator. */
    *pTarget = VLX_strdup(value, 0, pInst);
}

char *VLX_StringConcatenate(VLX_DeviceInst *pInst, size_t count, ...)
{
    va_list ap;
    size_t total = 0;
    va_start(ap, count);
    for (size_t k = 0; k < count; ++k) {
        const char *s = va_arg(ap, const char *);
        total += s ? strlen(s) : 0;
    }
    va_end(ap);
    char *result = VLX_CALLOC(char, total + 1, 0, pInst, 0);
    va_start(ap, count);
    for (size_t k = 0; k < count; ++k) {
        const char *s = va_arg(ap, const char *);
        if (s)
            strcat(result, s);
    }
    va_end(ap);
    return result;
}

char *VLX_StringReplicate(VLX_DeviceInst *pInst, int times, const char *inner)
{
    const char *s = inner ? inner : "";
    size_t len = strlen(s);
    size_t n = times > 0 ? (size_t)times : 0;
    char *result = VLX_CALLOC(char, n * len + 1, 0, pInst, 0);
    for (size_t k = 0; k < n; ++k)
        memcpy(result + k * len, s, len);
    return result;
}

int VLX_WriteString(char **pTarget, VLX_DeviceInst *pInst, const char *format, ...)
{
    if (!pTarget || !format)
        return 0;
    va_list ap;
    va_start(ap, format);
    int len = vsnprintf(0, 0, format, ap);
    va_end(ap);
    if (len < 0)
        return 0;
    char *text = VLX_CALLOC(char, (size_t)len + 1, 0, pInst, 0);
    va_start(ap, format);
    vsnprintf(text, (size_t)len + 1, format, ap);
    va_end(ap);
    *pTarget = text; /* the old text may be a literal: it is not freed */
    return len;
}

int VLX_rfc_len(VLX_DeviceInst *pInst, const char *s)
{
    (void)pInst;
    return s ? (int)strlen(s) : 0;
}

char *VLX_rfc_substr(VLX_DeviceInst *pInst, const char *s, int first, int last)
{
    const char *src = s ? s : "";
    int len = (int)strlen(src);
    if (first < 0 || last < first || first >= len)
        return VLX_strdup("", 0, pInst);
    if (last >= len)
        last = len - 1;
    char *result = VLX_CALLOC(char, (size_t)(last - first + 2), 0, pInst, 0);
    memcpy(result, src + first, (size_t)(last - first + 1));
    return result;
}

int VLX_rfc_atoi(VLX_DeviceInst *pInst, const char *s)
{
    (void)pInst;
    return s ? (int)strtol(s, 0, 10) : 0;
}

double VLX_rfc_atoreal(VLX_DeviceInst *pInst, const char *s)
{
    (void)pInst;
    return s ? strtod(s, 0) : 0.0;
}

double VLX_paramToReal(VLX_ParamValue *pValue, VLX_DeviceInst *pInst)
{
    (void)pInst;
    if (!pValue)
        return 0.0;
    return pValue->paramType == VLX_INT_PARAM ? (double)pValue->paramVal.ival : pValue->paramVal.dval;
}

int VLX_paramToInt(VLX_ParamValue *pValue, VLX_DeviceInst *pInst)
{
    (void)pInst;
    if (!pValue)
        return 0;
    return pValue->paramType == VLX_REAL_PARAM ? VLX_doubleToInt(pValue->paramVal.dval) : pValue->paramVal.ival;
}

char *VLX_paramToStr(VLX_ParamValue *pValue, VLX_DeviceInst *pInst)
{
    (void)pInst;
    static char empty[1];
    if (!pValue || pValue->paramType != VLX_STRING_PARAM || !pValue->paramVal.sval)
        return empty;
    return pValue->paramVal.sval;
}
