/* Runtime services: table models, noise sources, AC stimuli, messages and
 * text, $simparam. Table models and noise-table files are kept in a registry so that an object
 * that a clone shares with its source is never freed twice. */
#include "VLX_SupportLib.h"

#include <stdarg.h>
#include <time.h>

/* ---- Shared objects: table models and noise-table files ---------------------------------------- */

/* A clone copies its source's private data flat, so both hold the same object and both
 * destroy it. Destroying only marks the object retired, so a holder that is still alive
 * keeps a valid object; each retired object is freed exactly once, by
 * VLX_releaseRetiredObjects or when the library unloads. */
typedef struct SharedObject {
    void *p;
    void (*release)(void *p); /* frees what the object holds besides itself */
    int released;
    struct SharedObject *pNext;
} SharedObject;

static SharedObject *g_shared = 0;

static void *registerShared(size_t size, void (*release)(void *))
{
    SharedObject *s = VLX_CALLOC(SharedObject, 1, 0, 0, 0);
    s->p = VLX_calloc(size, 1, 0, 0, 0);
    s->release = release;
    s->pNext = g_shared;
    g_shared = s;
    return s->p;
}

static void freeShared(SharedObject *s)
{
    if (s->release)
        s->release(s->p);
    free(s->p);
    free(s);
}

static void releaseShared(void *p)
{
    if (!p)
        return;
    for (SharedObject *s = g_shared; s; s = s->pNext)
        if (s->p == p) {
            s->released = 1;
            return;
        }
    /* Unknown pointer (already freed or not ours): nothing to do. */
}

void VLX_releaseRetiredObjects(void)
{
    SharedObject **link = &g_shared;
    while (*link) {
        SharedObject *s = *link;
        if (s->released) {
            *link = s->pNext;
            freeShared(s);
        } else {
            link = &s->pNext;
        }
    }
}

__attribute__((destructor)) static void releaseAtUnload(void)
{
    while (g_shared) {
        SharedObject *next = g_shared->pNext;
        freeShared(g_shared);
        g_shared = next;
    }
    VLX_releaseSlots();
}

/* ---- Table models ------------------------------------------------------------------------------- */

/* How one input dimension is interpolated: degree 1 to 3 (0 for the closest sample) and the
 * extrapolation below and above the samples: 'C' constant, 'L' linear, 'E' an error. */
typedef struct TableDim {
    int degree;
    char below, above;
} TableDim;

/* The samples of one input dimension: its sorted distinct coordinates and, for each, either
 * the output (the last dimension) or the table of the remaining dimensions at that coordinate
 * (the samples need not form a full grid: each coordinate has its own isolines). */
typedef struct TableNode {
    int count;
    double *coords;
    double *values;
    struct TableNode *children;
} TableNode;

typedef struct TableModel {
    VLX_DeviceInst *pInst;
    int numInputs;
    int numSources;
    VLX_Array **sources[8]; /* array form: the input arrays, then the output array */
    char *control;
    char *fileName;         /* file form: the file the data came from */
    TableDim *dims;
    TableNode root;
    int loaded;
    int failed;
    int reportedBounds;
} TableModel;

static void freeTableNode(TableNode *node, int depth)
{
    if (!node)
        return;
    if (node->children)
        for (int k = 0; k < node->count; ++k)
            freeTableNode(&node->children[k], depth + 1);
    free(node->children);
    free(node->coords);
    free(node->values);
    memset(node, 0, sizeof *node);
}

static void releaseTableModel(void *p)
{
    TableModel *t = (TableModel *)p;
    freeTableNode(&t->root, 0);
    free(t->dims);
    free(t->control);
    free(t->fileName);
}

static void tableError(TableModel *t, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "Error: $table_model%s%s%s: ", t->fileName ? " of file '" : "", t->fileName ? t->fileName : "",
            t->fileName ? "'" : "");
    vfprintf(stderr, format, ap);
    if (t->pInst && t->pInst->name)
        fprintf(stderr, " (instance %s)", t->pInst->name);
    fputc('\n', stderr);
    va_end(ap);
    VLX_GetTerminateRequest(t->pInst)->type = VLX_STOP;
}

/* The control string: one entry per input, separated by commas, each an interpolation character
 * (1, 2, 3 or D) followed by none, one (both sides) or two extrapolation characters. An empty
 * entry stands for "1L". */
static int parseTableControl(TableModel *t)
{
    t->dims = VLX_CALLOC(TableDim, t->numInputs, 0, t->pInst, 0);
    const char *c = t->control ? t->control : "";
    for (int k = 0; k < t->numInputs; ++k) {
        TableDim *d = &t->dims[k];
        d->degree = 1;
        d->below = d->above = 'L';
        while (*c == ' ')
            ++c;
        if (*c && *c != ',') {
            switch (*c) {
            case '1': d->degree = 1; break;
            case '2': d->degree = 2; break;
            case '3': d->degree = 3; break;
            case 'D': d->degree = 0; break;
            default:
                tableError(t, "the control string \"%s\" has interpolation '%c', which this simulator does not know",
                           t->control, *c);
                return 0;
            }
            ++c;
            char ext[2];
            int n = 0;
            while (*c && *c != ',' && *c != ' ') {
                if ((*c != 'C' && *c != 'L' && *c != 'E') || n == 2) {
                    tableError(t, "the control string \"%s\" has an extrapolation '%c' it cannot take", t->control,
                               *c);
                    return 0;
                }
                ext[n++] = *c++;
            }
            if (n >= 1)
                d->below = d->above = ext[0];
            if (n == 2)
                d->above = ext[1];
        }
        while (*c == ' ')
            ++c;
        if (*c == ',')
            ++c;
        else if (*c) {
            tableError(t, "the control string \"%s\" is malformed", t->control);
            return 0;
        }
    }
    if (*c) {
        tableError(t, "the control string \"%s\" names more dimensions than the %d inputs", t->control,
                   t->numInputs);
        return 0;
    }
    return 1;
}

typedef struct TablePoint {
    const double *x; /* numInputs coordinates, then the output */
} TablePoint;

static int g_sortDim;

static int comparePoints(const void *a, const void *b)
{
    double u = ((const TablePoint *)a)->x[g_sortDim], v = ((const TablePoint *)b)->x[g_sortDim];
    return u < v ? -1 : (u > v ? 1 : 0);
}

/* Builds the node of dimension dim over the points (sorted here by that dimension). */
static int buildTableNode(TableModel *t, TableNode *node, TablePoint *points, int count, int dim)
{
    g_sortDim = dim;
    qsort(points, (size_t)count, sizeof *points, comparePoints);
    int distinct = 0;
    for (int k = 0; k < count; ++k)
        if (k == 0 || points[k].x[dim] != points[k - 1].x[dim])
            ++distinct;
    node->count = distinct;
    node->coords = VLX_CALLOC(double, distinct, 0, t->pInst, 0);
    int last = dim == t->numInputs - 1;
    if (last)
        node->values = VLX_CALLOC(double, distinct, 0, t->pInst, 0);
    else
        node->children = VLX_CALLOC(TableNode, distinct, 0, t->pInst, 0);
    int at = 0;
    for (int k = 0; k < count;) {
        int end = k + 1;
        while (end < count && points[end].x[dim] == points[k].x[dim])
            ++end;
        node->coords[at] = points[k].x[dim];
        if (last) {
            if (end - k > 1) {
                tableError(t, "two samples share the coordinates ending in %g", points[k].x[dim]);
                return 0;
            }
            node->values[at] = points[k].x[t->numInputs];
        } else if (!buildTableNode(t, &node->children[at], points + k, end - k, dim + 1)) {
            return 0;
        }
        ++at;
        k = end;
    }
    return 1;
}

/* Samples as rows of numInputs + 1 numbers. */
static int buildTable(TableModel *t, const double *rows, int count)
{
    if (count <= 0) {
        tableError(t, "there are no samples");
        return 0;
    }
    for (int k = 0; k < count * (t->numInputs + 1); ++k)
        if (!isfinite(rows[k])) {
            tableError(t, "a sample is not a finite number");
            return 0;
        }
    TablePoint *points = VLX_CALLOC(TablePoint, count, 0, t->pInst, 0);
    for (int k = 0; k < count; ++k)
        points[k].x = rows + k * (t->numInputs + 1);
    int ok = buildTableNode(t, &t->root, points, count, 0);
    free(points);
    return ok;
}

static int loadTableFromArrays(TableModel *t)
{
    if (t->numSources != t->numInputs + 1) {
        tableError(t, "the %d data arrays do not give %d input columns and one output", t->numSources,
                   t->numInputs);
        return 0;
    }
    int count = -1;
    for (int k = 0; k < t->numSources; ++k) {
        VLX_Array *a = t->sources[k] ? *t->sources[k] : 0;
        if (!a) {
            tableError(t, "a data array is missing");
            return 0;
        }
        if (count >= 0 && a->size != count) {
            tableError(t, "the data arrays differ in length (%d and %d)", count, a->size);
            return 0;
        }
        count = a->size;
    }
    double *rows = VLX_CALLOC(double, (size_t)count * (size_t)(t->numInputs + 1), 0, t->pInst, 0);
    for (int k = 0; k < t->numSources; ++k) {
        VLX_Array *a = *t->sources[k];
        for (int i = 0; i < count; ++i)
            rows[i * (t->numInputs + 1) + k] = a->type == VLX_REAL_ARRAY ? a->realData[i] : (double)a->intData[i];
    }
    int ok = buildTable(t, rows, count);
    free(rows);
    return ok;
}

/* A data file: one sample a line, the inputs then the output; '#' starts a comment. */
static int loadTableFromFile(TableModel *t, const char *fileName)
{
    t->fileName = VLX_strdup(fileName, 0, t->pInst);
    FILE *f = fopen(fileName, "r");
    if (!f) {
        tableError(t, "the file cannot be opened");
        return 0;
    }
    int width = t->numInputs + 1, count = 0, cap = 64, lineNo = 0, ok = 1;
    double *rows = VLX_CALLOC(double, (size_t)cap * (size_t)width, 0, t->pInst, 0);
    char line[4096];
    while (ok && fgets(line, sizeof line, f)) {
        ++lineNo;
        char *hash = strchr(line, '#');
        if (hash)
            *hash = '\0';
        char *c = line;
        double values[64];
        int n = 0;
        for (;;) {
            while (*c == ' ' || *c == '\t' || *c == ',' || *c == '\r' || *c == '\n')
                ++c;
            if (!*c)
                break;
            char *end;
            double v = strtod(c, &end);
            if (end == c) {
                tableError(t, "line %d holds '%s', which is not a number", lineNo, c);
                ok = 0;
                break;
            }
            if (n < 64)
                values[n] = v;
            ++n;
            c = end;
        }
        if (!ok || n == 0)
            continue;
        if (n < width) {
            tableError(t, "line %d holds %d numbers, fewer than the %d inputs and the output", lineNo, n,
                       t->numInputs);
            ok = 0;
            break;
        }
        if (count == cap) {
            double *grown = VLX_CALLOC(double, (size_t)cap * 2 * (size_t)width, 0, t->pInst, 0);
            memcpy(grown, rows, sizeof(double) * (size_t)cap * (size_t)width);
            free(rows);
            rows = grown;
            cap *= 2;
        }
        memcpy(rows + count * width, values, sizeof(double) * (size_t)width);
        ++count;
    }
    fclose(f);
    if (ok)
        ok = buildTable(t, rows, count);
    free(rows);
    return ok;
}

static int ensureTableLoaded(TableModel *t, const char *fileName)
{
    if (t->loaded)
        return 1;
    if (t->failed)
        return 0;
    int ok = parseTableControl(t);
    if (ok)
        ok = t->numSources > 0 ? loadTableFromArrays(t) : (fileName ? loadTableFromFile(t, fileName) : 0);
    if (ok)
        t->loaded = 1;
    else
        t->failed = 1;
    return ok;
}

/* The interpolation weights of the samples k .. k + n - 1 at x (Lagrange) and their
 * derivatives. */
static void lagrangeWeights(const double *c, int k, int n, double x, double *w, double *dw)
{
    for (int i = 0; i < n; ++i) {
        double wi = 1.0, dwi = 0.0;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            double denom = c[k + i] - c[k + j];
            double factor = (x - c[k + j]) / denom;
            dwi = dwi * factor + wi / denom;
            wi *= factor;
        }
        w[i] = wi;
        dw[i] = dwi;
    }
}

/* The output of the node at the inputs from dimension dim on, and its derivatives against
 * those inputs (in grad[dim ..]); 0 after an extrapolation error. */
static int evalTableNode(TableModel *t, const TableNode *node, const double *x, int dim, double *value, double *grad)
{
    const TableDim *d = &t->dims[dim];
    int n = node->count;
    double xi = x[dim];
    int first, used;
    double w[4], dw[4];
    if (n == 1) {
        first = 0, used = 1, w[0] = 1.0, dw[0] = 0.0;
    } else if (xi < node->coords[0] || xi > node->coords[n - 1]) {
        char how = xi < node->coords[0] ? d->below : d->above;
        int low = xi < node->coords[0];
        if (how == 'E') {
            tableError(t, "input %d (%g) lies outside the samples [%g, %g]", dim + 1, xi, node->coords[0],
                       node->coords[n - 1]);
            return 0;
        }
        if (how == 'C' || d->degree == 0) {
            first = low ? 0 : n - 1, used = 1, w[0] = 1.0, dw[0] = 0.0;
        } else {
            first = low ? 0 : n - 2, used = 2;
            lagrangeWeights(node->coords, first, 2, xi, w, dw);
        }
    } else if (d->degree == 0) {
        int k = 0;
        while (k + 1 < n && fabs(node->coords[k + 1] - xi) < fabs(node->coords[k] - xi))
            ++k;
        first = k, used = 1, w[0] = 1.0, dw[0] = 0.0;
    } else {
        int k = 0;
        while (k + 2 < n && node->coords[k + 1] <= xi)
            ++k;
        used = d->degree + 1 < n ? d->degree + 1 : n;
        /* The stencil around the interval [k, k + 1], kept inside the samples. */
        first = k - (used - 1) / 2;
        if (used == 3 && xi - node->coords[k] > node->coords[k + 1] - xi)
            first = k;
        if (first < 0)
            first = 0;
        if (first + used > n)
            first = n - used;
        lagrangeWeights(node->coords, first, used, xi, w, dw);
    }
    int last = dim == t->numInputs - 1;
    double sum = 0.0, dsum = 0.0;
    double sub[16];
    for (int k = dim + 1; k < t->numInputs; ++k)
        grad[k] = 0.0;
    for (int i = 0; i < used; ++i) {
        double v;
        if (last) {
            v = node->values[first + i];
        } else {
            memset(sub, 0, sizeof sub);
            if (!evalTableNode(t, &node->children[first + i], x, dim + 1, &v, sub))
                return 0;
            for (int k = dim + 1; k < t->numInputs; ++k)
                grad[k] += w[i] * sub[k];
        }
        sum += w[i] * v;
        dsum += dw[i] * v;
    }
    *value = sum;
    grad[dim] = dsum;
    return 1;
}

void *VLX_createTableModelArraySource(VLX_DeviceInst *pInst, int numInputs, int numOutputs, const char *control, ...)
{
    TableModel *t = (TableModel *)registerShared(sizeof(TableModel), releaseTableModel);
    t->pInst = pInst;
    t->numInputs = numInputs;
    t->control = control ? VLX_strdup(control, 0, pInst) : 0;
    int sources = numInputs + numOutputs;
    if (numInputs < 1 || numInputs > 15 || numOutputs < 1 || sources > 8) {
        tableError(t, "a table of %d inputs and %d outputs is beyond this simulator", numInputs, numOutputs);
        t->failed = 1;
        return t;
    }
    va_list ap;
    va_start(ap, control);
    for (int k = 0; k < sources; ++k)
        t->sources[k] = va_arg(ap, VLX_Array **);
    va_end(ap);
    t->numSources = sources;
    return t;
}

void *VLX_createTableModelFileSource(VLX_DeviceInst *pInst, int numInputs, const char *control)
{
    TableModel *t = (TableModel *)registerShared(sizeof(TableModel), releaseTableModel);
    t->pInst = pInst;
    t->numInputs = numInputs;
    t->control = control ? VLX_strdup(control, 0, pInst) : 0;
    if (numInputs < 1 || numInputs > 15) {
        tableError(t, "a table of %d inputs is beyond this simulator", numInputs);
        t->failed = 1;
    }
    return t;
}

static double evalTable(TableModel *t, const char *fileName, const double *x, double *grad)
{
    for (int k = 0; k < t->numInputs; ++k)
        grad[k] = 0.0;
    if (!ensureTableLoaded(t, fileName))
        return NAN;
    double value;
    if (!evalTableNode(t, &t->root, x, 0, &value, grad)) {
        for (int k = 0; k < t->numInputs; ++k)
            grad[k] = NAN;
        return NAN;
    }
    return value;
}

/* The interpolated output at the inputs (numInputs doubles); derivs, when given, receives its
 * derivatives against them. A table that cannot be read answers NaN after its error. */
double VLX_callTableModel(void *pTable, const char *fileName, double *derivs, int numInputs, ...)
{
    TableModel *t = (TableModel *)pTable;
    if (!t) {
        fprintf(stderr, "Internal error: $table_model is called before its table was created.\n");
        abort();
    }
    if (numInputs != t->numInputs) {
        fprintf(stderr, "Internal error: $table_model of %d inputs is called with %d.\n", t->numInputs, numInputs);
        abort();
    }
    double x[16], grad[16];
    va_list ap;
    va_start(ap, numInputs);
    for (int k = 0; k < numInputs; ++k)
        x[k] = va_arg(ap, double);
    va_end(ap);
    double value = evalTable(t, fileName, x, grad);
    if (derivs)
        for (int k = 0; k < numInputs; ++k)
            derivs[k] = grad[k];
    return value;
}

/* The derivative of the output along a direction: (inputs..., their derivatives...). */
double VLX_scalarDerivTableModel(void *pTable, int twiceNumInputs, ...)
{
    TableModel *t = (TableModel *)pTable;
    if (!t || twiceNumInputs != 2 * t->numInputs) {
        fprintf(stderr, "Internal error: the derivative of $table_model is asked with %d arguments.\n",
                twiceNumInputs);
        abort();
    }
    if (!t->loaded && !t->failed && t->numSources == 0) {
        fprintf(stderr, "Internal error: the derivative of a $table_model file is asked before the file is read.\n");
        abort();
    }
    double x[16], dx[16], grad[16];
    va_list ap;
    va_start(ap, twiceNumInputs);
    for (int k = 0; k < t->numInputs; ++k)
        x[k] = va_arg(ap, double);
    for (int k = 0; k < t->numInputs; ++k)
        dx[k] = va_arg(ap, double);
    va_end(ap);
    evalTable(t, 0, x, grad);
    double sum = 0.0;
    for (int k = 0; k < t->numInputs; ++k)
        sum += grad[k] * dx[k];
    return sum;
}

void VLX_destroyTableModel(void *pTable)
{
    releaseShared(pTable);
}

/* ---- Noise ----------------------------------------------------------------------------------------- */

/* A noise table read from a file: (frequency, power) pairs, read at the first use. */
typedef struct NoiseTableFile {
    char *fileName;
    double *pairs;
    int count; /* pairs */
    int loaded;
    int failed;
} NoiseTableFile;

static void releaseNoiseTableFile(void *p)
{
    NoiseTableFile *t = (NoiseTableFile *)p;
    free(t->fileName);
    free(t->pairs);
}

static const char *noiseSourceName(const VLX_NoiseSrc *pSrc)
{
    return pSrc->name ? pSrc->name : "";
}

/* A source whose power cannot be had: reported, the run is asked to stop and the power is NaN. */
static double noiseError(const VLX_NoiseSrc *pSrc, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "Error: noise source '%s'", noiseSourceName(pSrc));
    if (pSrc->pInst && pSrc->pInst->name)
        fprintf(stderr, " of instance %s", pSrc->pInst->name);
    fputs(": ", stderr);
    vfprintf(stderr, format, ap);
    fputc('\n', stderr);
    va_end(ap);
    if (pSrc->pInst)
        VLX_GetTerminateRequest(pSrc->pInst)->type = VLX_STOP;
    return NAN;
}

#if defined(__GNUC__)
__attribute__((noreturn))
#endif
static void noiseFault(const char *text)
{
    fprintf(stderr, "Internal error in the noise of a device: %s.\n", text);
    fflush(stderr);
    abort();
}

/* The file: two numbers a line, the frequency and the power; '#' starts a comment. */
static int loadNoiseTableFile(const VLX_NoiseSrc *pSrc, NoiseTableFile *t)
{
    if (t->loaded || t->failed)
        return t->loaded;
    t->failed = 1;
    FILE *f = t->fileName ? fopen(t->fileName, "r") : 0;
    if (!f) {
        noiseError(pSrc, "the noise table file '%s' cannot be opened", t->fileName ? t->fileName : "");
        return 0;
    }
    int cap = 16, lineNo = 0, ok = 1;
    t->pairs = VLX_CALLOC(double, 2 * cap, 0, pSrc->pInst, 0);
    char line[4096];
    while (ok && fgets(line, sizeof line, f)) {
        ++lineNo;
        char *hash = strchr(line, '#');
        if (hash)
            *hash = '\0';
        double values[2];
        int n = 0;
        for (char *c = line;;) {
            while (*c == ' ' || *c == '\t' || *c == ',' || *c == '\r' || *c == '\n')
                ++c;
            if (!*c)
                break;
            char *end;
            double v = strtod(c, &end);
            if (end == c || n == 2) {
                noiseError(pSrc, "line %d of the noise table file '%s' is not a frequency and a power", lineNo,
                           t->fileName);
                ok = 0;
                break;
            }
            values[n++] = v;
            c = end;
        }
        if (!ok || n == 0)
            continue;
        if (n != 2) {
            noiseError(pSrc, "line %d of the noise table file '%s' is not a frequency and a power", lineNo,
                       t->fileName);
            ok = 0;
            break;
        }
        if (t->count == cap) {
            double *grown = VLX_CALLOC(double, 4 * cap, 0, pSrc->pInst, 0);
            memcpy(grown, t->pairs, sizeof(double) * 2 * (size_t)cap);
            free(t->pairs);
            t->pairs = grown;
            cap *= 2;
        }
        t->pairs[2 * t->count] = values[0];
        t->pairs[2 * t->count + 1] = values[1];
        ++t->count;
    }
    fclose(f);
    if (ok)
        t->failed = 0, t->loaded = 1;
    return t->loaded;
}

/* The density of a table of count (frequency, power) pairs at f: piecewise linear, or linear in
 * the logarithms of both, and constant beyond the first and the last frequency. */
static double tablePower(const VLX_NoiseSrc *pSrc, const double *pairs, int count, double f)
{
    if (count < 1)
        return noiseError(pSrc, "the noise table holds no (frequency, power) pair");
    for (int k = 0; k < count; ++k) {
        if (!isfinite(pairs[2 * k]) || !isfinite(pairs[2 * k + 1]))
            return noiseError(pSrc, "the noise table holds a value that is not a finite number");
        if (k > 0 && pairs[2 * k] <= pairs[2 * k - 2])
            return noiseError(pSrc, "the frequencies of the noise table do not ascend (%g after %g)", pairs[2 * k],
                              pairs[2 * k - 2]);
        if (pSrc->flag && (pairs[2 * k] <= 0.0 || pairs[2 * k + 1] <= 0.0))
            return noiseError(pSrc, "a logarithmic noise table needs positive frequencies and powers");
    }
    if (f <= pairs[0])
        return pairs[1];
    if (f >= pairs[2 * count - 2])
        return pairs[2 * count - 1];
    int k = 0;
    while (pairs[2 * k + 2] < f)
        ++k;
    double f0 = pairs[2 * k], p0 = pairs[2 * k + 1], f1 = pairs[2 * k + 2], p1 = pairs[2 * k + 3];
    if (pSrc->flag)
        return exp(log(p0) + (log(p1) - log(p0)) * (log(f) - log(f0)) / (log(f1) - log(f0)));
    return p0 + (p1 - p0) * (f - f0) / (f1 - f0);
}

/* The table of an array source, or of a slice of it between two declared indices. */
static double arrayTablePower(const VLX_NoiseSrc *pSrc, double f)
{
    const VLX_Array *a = pSrc->table;
    if (!a)
        noiseFault("a table noise source is evaluated before its table was set");
    int first = 0, last = a->size - 1;
    if (pSrc->hasRange) {
        first = VLX_getArrayIndex_1((VLX_Array *)a, (int)lround(pSrc->low));
        last = VLX_getArrayIndex_1((VLX_Array *)a, (int)lround(pSrc->high));
        if (first < 0 || last < 0 || first >= a->size || last >= a->size)
            return noiseError(pSrc, "the slice [%g:%g] of the noise table lies outside the array", pSrc->low,
                              pSrc->high);
    }
    int step = first <= last ? 1 : -1, n = abs(last - first) + 1;
    if (n % 2 != 0)
        return noiseError(pSrc, "the noise table holds %d numbers, not (frequency, power) pairs", n);
    double *pairs = VLX_CALLOC(double, n, 0, pSrc->pInst, 0);
    for (int k = 0; k < n; ++k) {
        int at = first + k * step;
        pairs[k] = a->type == VLX_REAL_ARRAY ? a->realData[at] : (double)a->intData[at];
    }
    double power = tablePower(pSrc, pairs, n / 2, f);
    free(pairs);
    return power;
}

/* The source's power density at frequency f, as the model set it in this load. */
static double noisePower(const VLX_NoiseSrc *pSrc, double f)
{
    switch (pSrc->kind) {
    case VLX_WHITE_NOISE_SRC:
        return pSrc->power;
    case VLX_FLICKER_NOISE_SRC:
        if (f == 0.0 && pSrc->exponent > 0.0)
            return noiseError(pSrc, "flicker noise has no finite power at frequency 0");
        return pSrc->power / pow(f, pSrc->exponent);
    case VLX_TABLE_NOISE_SRC:
        if (pSrc->tableFile) {
            NoiseTableFile *t = (NoiseTableFile *)pSrc->tableFile;
            if (!loadNoiseTableFile(pSrc, t))
                return NAN;
            return tablePower(pSrc, t->pairs, t->count, f);
        }
        return arrayTablePower(pSrc, f);
    default:
        noiseFault("a noise source of an unknown kind is added");
    }
}

/* Hands one addition of a source to the simulator: the slot and the complex factor by which the
 * source's amplitude enters its right-hand side. */
static void loadNoise(VLX_NoiseSrc *pSrc, void *pPair, VLX_OpBranch *pOp, double coeff, double re, double im,
                      double f, VLX_ContribLoader *ldr)
{
    VLX_NoiseLoad n;
    n.pSrc = pSrc;
    n.freq = f;
    n.power = noisePower(pSrc, f);
    n.pPair = pPair;
    n.pOp = pOp;
    n.coeff = coeff;
    n.re = re;
    n.im = im;
    if (!ldr->pLoadNoise)
        noiseFault("the loader asks for noise but takes none (pLoadNoise)");
    (ldr->pLoadNoise)(&n, ldr, pSrc->pInst);
}

/* The loader's frequency, checked. */
static double noiseFrequency(VLX_NoiseSrc *pSrc, VLX_ContribLoader *ldr)
{
    if (!pSrc)
        noiseFault("a noise source that does not exist is added");
    if (!ldr)
        noiseFault("noise is added without a loader");
    double f = ldr->pGetFreq ? (ldr->pGetFreq)(ldr, pSrc->pInst) : ldr->freq;
    if (!(f >= 0.0))
        noiseFault("the loader's frequency is negative or not a number");
    return f;
}

void VLX_addNoiseToPair(VLX_NoiseSrc *pSrc, void *pPair, double coeff, VLX_ContribLoader *ldr)
{
    double f = noiseFrequency(pSrc, ldr);
    loadNoise(pSrc, pPair, 0, coeff, coeff, 0.0, f, ldr);
}

static void addNoiseThroughOp(VLX_NoiseSrc *pSrc, VLX_OpBranch *pOp, double coeff, VLX_ContribLoader *ldr)
{
    double f = noiseFrequency(pSrc, ldr);
    void *slot = 0;
    double re, im;
    if (VLX_opArgumentEntry(pOp, 2.0 * M_PI * f, &slot, &re, &im))
        re *= coeff, im *= coeff;
    else
        re = im = NAN;
    loadNoise(pSrc, slot, pOp, coeff, re, im, f, ldr);
}

/* Without a right-hand side the noise enters the operator's argument; with one (the ddt noise
 * of a module without a state variable for it) it enters that right-hand side directly, the
 * coefficient holding the contribution's derivative against the operator's scaled value. */
void VLX_addNoiseForOp_ddt(VLX_NoiseSrc *pSrc, VLX_OpBranch_ddt *pOp, void *pPair, double coeff, VLX_ContribLoader *ldr)
{
    if (!pPair) {
        addNoiseThroughOp(pSrc, pOp, coeff, ldr);
        return;
    }
    double f = noiseFrequency(pSrc, ldr);
    loadNoise(pSrc, pPair, pOp, coeff, 0.0, 2.0 * M_PI * f * coeff / VLX_IBR_ddt_scale(pOp), f, ldr);
}

void VLX_addNoiseForOp_idt(VLX_NoiseSrc *pSrc, VLX_OpBranch_idt *pOp, double coeff, VLX_ContribLoader *ldr)
{
    addNoiseThroughOp(pSrc, pOp, coeff, ldr);
}

void VLX_addNoiseForOp_delay(VLX_NoiseSrc *pSrc, VLX_OpBranch_delay *pOp, double coeff, VLX_ContribLoader *ldr)
{
    addNoiseThroughOp(pSrc, pOp, coeff, ldr);
}

void VLX_addNoiseForOp_lap(VLX_NoiseSrc *pSrc, VLX_OpBranch_lap *pOp, double coeff, VLX_ContribLoader *ldr)
{
    addNoiseThroughOp(pSrc, pOp, coeff, ldr);
}

/* Each load sets its sources afresh. */
void VLX_clearNoiseSrc(VLX_NoiseSrc *pSrc)
{
    if (pSrc) {
        pSrc->power = 0.0;
        pSrc->exponent = 0.0;
        pSrc->table = 0;
        pSrc->hasRange = 0;
        pSrc->low = pSrc->high = 0.0;
        pSrc->tableFile = 0;
    }
}

void VLX_setNoiseSrcInfo(VLX_NoiseSrc *pSrc, int kind, int flag, const char *name, VLX_DeviceInst *pInst)
{
    if (pSrc) {
        pSrc->kind = kind;
        pSrc->flag = flag;
        pSrc->name = name;
        pSrc->pInst = pInst;
    }
}

double VLX_setWhiteNoisePwr(VLX_NoiseSrc *pSrc, double power)
{
    if (pSrc)
        pSrc->power = power;
    return power;
}

double VLX_setFlickerNoiseExpr(VLX_NoiseSrc *pSrc, double power, double exponent)
{
    if (pSrc) {
        pSrc->power = power;
        pSrc->exponent = exponent;
    }
    return power;
}

double VLX_setNoiseTableArg(VLX_NoiseSrc *pSrc, VLX_Array *pTable)
{
    if (pSrc) {
        pSrc->table = pTable;
        pSrc->hasRange = 0;
        pSrc->tableFile = 0;
    }
    return 0.0;
}

double VLX_setNoiseTableArgs(VLX_NoiseSrc *pSrc, VLX_Array *pTable, double low, double high)
{
    if (pSrc) {
        pSrc->table = pTable;
        pSrc->low = low;
        pSrc->high = high;
        pSrc->hasRange = 1;
        pSrc->tableFile = 0;
    }
    return 0.0;
}

double VLX_setNoiseTableFile(VLX_NoiseSrc *pSrc, void **ppFile, const char *fileName)
{
    if (ppFile && !*ppFile) {
        NoiseTableFile *t = (NoiseTableFile *)registerShared(sizeof(NoiseTableFile), releaseNoiseTableFile);
        t->fileName = fileName ? VLX_strdup(fileName, 0, pSrc ? pSrc->pInst : 0) : 0;
        *ppFile = t;
    }
    if (pSrc) {
        pSrc->tableFile = ppFile ? *ppFile : 0;
        pSrc->table = 0;
    }
    return 0.0;
}

void VLX_destroyNoiseTableFile(void *pFile)
{
    releaseShared(pFile);
}

/* The reports tell a simulator where each source will be added; the additions themselves carry
 * their slots, so the stand-in keeps nothing of them. */
void VLX_reportNoiseContrib(VLX_DeviceInst *pInst, int sourceIndex, void *pPair, void *pContext)
{
    (void)pInst; (void)sourceIndex; (void)pPair; (void)pContext;
}

#define VLX_REPORT_NOISE_OP_(kind)                                                                  \
    void VLX_reportNoiseContribForOp_##kind(VLX_OpBranch_##kind *pOp, int sourceIndex, void *pContext) \
    {                                                                                               \
        (void)pOp; (void)sourceIndex; (void)pContext;                                               \
    }
VLX_REPORT_NOISE_OP_(ddt)
VLX_REPORT_NOISE_OP_(idt)
VLX_REPORT_NOISE_OP_(delay)
VLX_REPORT_NOISE_OP_(lap)
VLX_REPORT_NOISE_OP_(transition)
VLX_REPORT_NOISE_OP_(slew)

void VLX_reportStaticFlickerCoeff(VLX_DeviceInst *pInst, int sourceIndex, double exponent)
{
    (void)pInst; (void)sourceIndex; (void)exponent;
}

/* ---- AC stimuli --------------------------------------------------------------------------------------- */

/* The analyses named (the names are the model's literals); without a name the stimulus belongs
 * to the AC analysis. */
VLX_ACSource *VLX_create_acStim(VLX_DeviceInst *pInst, int index, int numAnalyses, ...)
{
    int n = numAnalyses > 0 ? numAnalyses : 0;
    char *block = (char *)VLX_calloc(sizeof(VLX_ACSource) + sizeof(const char *) * (size_t)n, 1,
                                     pInst ? pInst->pSimInterface : 0, pInst, 0);
    VLX_ACSource *s = (VLX_ACSource *)block;
    s->index = index;
    s->mag = 1.0;
    s->pInst = pInst;
    s->numAnalyses = n;
    s->analyses = (const char **)(block + sizeof(VLX_ACSource));
    va_list ap;
    va_start(ap, numAnalyses);
    for (int k = 0; k < n; ++k) {
        s->analyses[k] = va_arg(ap, const char *);
        s->analysisMask |= VLX_analysisNameMask(s->analyses[k]);
    }
    va_end(ap);
    if (n == 0)
        s->analysisMask = VLX_MASK_AC;
    return s;
}

void VLX_set_acStimValues(VLX_ACSource *pSource, double mag, double phase, double arg3, double arg4)
{
    if (!pSource) {
        fprintf(stderr, "Internal error: an ac stimulus that does not exist is set.\n");
        abort();
    }
    pSource->mag = mag;
    pSource->phase = phase;
    pSource->arg3 = arg3;
    pSource->arg4 = arg4;
}

void VLX_acContrib(VLX_ACSource *pSource, VLX_StateVar *pSV1, VLX_StateVar *pSV2, double factor,
                   VLX_ContribLoader *ldr)
{
    if (!pSource || !ldr) {
        fprintf(stderr, "Internal error: an ac stimulus is contributed without its source or a loader.\n");
        abort();
    }
    unsigned long running = ldr->pGetAnalysisQueryMask ? (ldr->pGetAnalysisQueryMask)(ldr, pSource->pInst) : 0ul;
    const unsigned long kinds = VLX_MASK_DC | VLX_MASK_TRAN | VLX_MASK_AC | VLX_MASK_NOISE;
    if (!(running & pSource->analysisMask & kinds))
        return;
    if (!ldr->pLoadAcStim) {
        fprintf(stderr, "Internal error: the loader runs an analysis of an ac stimulus but takes none "
                        "(pLoadAcStim).\n");
        abort();
    }
    VLX_AcLoad a;
    a.pSource = pSource;
    a.pSV1 = pSV1;
    a.pSV2 = pSV2;
    a.factor = factor;
    a.re = factor * pSource->mag * cos(pSource->phase);
    a.im = factor * pSource->mag * sin(pSource->phase);
    (ldr->pLoadAcStim)(&a, ldr, pSource->pInst);
}

/* ---- Messages and text ------------------------------------------------------------------------------------- */

static FILE *streamFor(MessageTypeE type)
{
    return (type == MessageTypeE_ERROR || type == MessageTypeE_WARNING) ? stderr : stdout;
}

int VLX_WriteMsg(MessageTypeE type, VLX_DeviceInst *pInst, const char *format, ...)
{
    (void)pInst;
    if (!format)
        return 0;
    va_list ap;
    va_start(ap, format);
    int n = vfprintf(streamFor(type), format, ap);
    va_end(ap);
    return n;
}

void VLX_Message(VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst, int flags, MessageTypeE type,
                 const char *format, ...)
{
    (void)pSimInterface; (void)pInst; (void)flags;
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    FILE *out = streamFor(type);
    vfprintf(out, format, ap);
    fputc('\n', out);
    va_end(ap);
}

static char *toBinary(unsigned int value, char *buffer, int width)
{
    if (!buffer)
        return 0;
    int w = width > 0 ? (width > 1024 ? 1024 : width) : 32;
    for (int k = 0; k < w; ++k)
        buffer[k] = (k >= w - 32 && ((value >> (w - 1 - k)) & 1u)) ? '1' : '0';
    buffer[w] = '\0';
    return buffer;
}

char *VLX_ConvertToBinary(int value, char *buffer, int width)
{
    return toBinary((unsigned int)value, buffer, width);
}

char *VLX_ConvertToUnsignedBinary(int value, char *buffer, int width)
{
    return toBinary((unsigned int)value, buffer, width);
}

/* Engineering notation with a scale letter; the buffers the generated code passes hold 100 bytes. */
char *VLX_ConvertToEngFormat(double value, char *buffer)
{
    static const char *suffixes[] = {"a", "f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
    if (!buffer)
        return 0;
    int exp3 = 0;
    double mag = fabs(value);
    if (mag != 0.0 && mag == mag && mag < HUGE_VAL) {
        exp3 = (int)floor(log10(mag) / 3.0);
        if (exp3 < -6)
            exp3 = -6;
        if (exp3 > 4)
            exp3 = 4;
    }
    snprintf(buffer, 100, "%g%s", value / pow(10.0, 3.0 * exp3), suffixes[exp3 + 6]);
    return buffer;
}

const char *VLX_GetHierName(VLX_DeviceInst *pInst)
{
    return pInst && pInst->name ? pInst->name : "";
}

const char *VLX_GetConfigName(VLX_DeviceInst *pInst)
{
    (void)pInst;
    return "";
}

double VLX_system_time(double arg)
{
    (void)arg;
    return (double)time(0);
}

static double passThrough(VLX_DeviceInst *pInst, double defaultValue)
{
    (void)pInst;
    return defaultValue;
}

VLX_SimParam *VLX_getSimParamCallback(VLX_DeviceInst *pInst, const char *name)
{
    (void)pInst;
    (void)name;
    return VLX_getSimParamPassThroughCallback();
}

VLX_SimParam *VLX_getSimParamPassThroughCallback(void)
{
    static VLX_SimParam passThroughParam = {passThrough, "pass-through"};
    return &passThroughParam;
}

