/* Files of the analog block: $fopen and its descriptors, the writing tasks, $fgets, $fscanf,
 * $sscanf, $feof, $ferror, $fflush and $fclose. A $fopen with a type answers a file descriptor
 * (bit 31 set; 0x80000000 to 0x80000002 are the standard input, output and error), one without a
 * type a channel of a multichannel descriptor (bit 0 is the standard output). A $fopen call that
 * opened a file answers the same descriptor when it runs again for the same name, so evaluating
 * it at every Newton iteration opens the file once. A file opened only for reading goes back to
 * where it stood at the last accepted point at each evaluation (VLX_positionFileDescs), so the
 * iterations of one time point read the same text. */
#include "VLX_SupportLib.h"

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>

#define VLX_FD_BIT 0x80000000u
#define VLX_MAX_FILES 64

typedef struct OpenFile {
    FILE *f;
    char *name;
    int readOnly;
    int channel;      /* multichannel descriptor bit, 0 for a file descriptor */
    long acceptedPos; /* a read-only file's position at the last accepted point */
    int error;        /* errno of the last failed operation */
    VLX_DeviceInst *pInst;
    int callIndex;
} OpenFile;

/* Slot k holds descriptor VLX_FD_BIT | k (k >= 3) or channel k (1 <= k <= 30). */
static OpenFile g_files[VLX_MAX_FILES];

__attribute__((destructor)) static void closeFilesAtUnload(void)
{
    for (int k = 0; k < VLX_MAX_FILES; ++k)
        if (g_files[k].f) {
            fclose(g_files[k].f);
            free(g_files[k].name);
            memset(&g_files[k], 0, sizeof g_files[k]);
        }
}

static int validMode(const char *mode)
{
    static const char *modes[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "rb+", "wb+", "ab+", "r+b", "w+b",
                                  "a+b"};
    for (size_t k = 0; k < sizeof modes / sizeof modes[0]; ++k)
        if (strcmp(mode, modes[k]) == 0)
            return 1;
    return 0;
}

static OpenFile *fileOfDescriptor(int fd)
{
    unsigned int u = (unsigned int)fd;
    if (!(u & VLX_FD_BIT))
        return 0;
    unsigned int k = u & ~VLX_FD_BIT;
    if (k < 3 || k >= VLX_MAX_FILES || !g_files[k].f || g_files[k].channel)
        return 0;
    return &g_files[k];
}

int VLX_FileOpen(VLX_DeviceInst *pInst, const char *name, const char *mode, int index)
{
    if (!name || !*name) {
        fprintf(stderr, "Warning: $fopen without a file name.\n");
        return 0;
    }
    if (mode && !validMode(mode)) {
        fprintf(stderr, "Error: $fopen of '%s' with the type \"%s\", which is no file type.\n", name, mode);
        return 0;
    }
    int channel = mode == 0;
    for (int k = 1; k < VLX_MAX_FILES; ++k) {
        OpenFile *o = &g_files[k];
        if (o->f && o->pInst == pInst && o->callIndex == index && o->channel == (channel ? k : 0) &&
            strcmp(o->name, name) == 0)
            return channel ? (int)(1u << k) : (int)(VLX_FD_BIT | (unsigned int)k);
    }
    int first = channel ? 1 : 3, last = channel ? 30 : VLX_MAX_FILES - 1;
    int slot = -1;
    for (int k = first; k <= last; ++k)
        if (!g_files[k].f) {
            slot = k;
            break;
        }
    if (slot < 0) {
        fprintf(stderr, "Error: $fopen of '%s': too many files are open.\n", name);
        return 0;
    }
    FILE *f = fopen(name, mode ? mode : "w");
    if (!f) {
        fprintf(stderr, "Warning: $fopen cannot open '%s': %s.\n", name, strerror(errno));
        return 0;
    }
    OpenFile *o = &g_files[slot];
    o->f = f;
    o->name = VLX_strdup(name, 0, pInst);
    o->readOnly = mode && mode[0] == 'r' && !strchr(mode, '+');
    o->channel = channel ? slot : 0;
    o->acceptedPos = ftell(f);
    o->error = 0;
    o->pInst = pInst;
    o->callIndex = index;
    return channel ? (int)(1u << slot) : (int)(VLX_FD_BIT | (unsigned int)slot);
}

static void closeSlot(int k)
{
    fclose(g_files[k].f);
    free(g_files[k].name);
    memset(&g_files[k], 0, sizeof g_files[k]);
}

/* The streams a descriptor writes to; 0 when it names none that is open. */
static int streamsOf(int fd, FILE **streams, int cap)
{
    unsigned int u = (unsigned int)fd;
    int n = 0;
    if (u & VLX_FD_BIT) {
        unsigned int k = u & ~VLX_FD_BIT;
        if (k == 1)
            streams[n++] = stdout;
        else if (k == 2)
            streams[n++] = stderr;
        else if (fileOfDescriptor(fd))
            streams[n++] = g_files[k].f;
        return n;
    }
    if (u & 1u)
        streams[n++] = stdout;
    for (int k = 1; k <= 30 && n < cap; ++k)
        if ((u >> k) & 1u) {
            if (!g_files[k].f || !g_files[k].channel)
                return 0;
            streams[n++] = g_files[k].f;
        }
    return n;
}

void VLX_FileClose(VLX_DeviceInst *pInst, int fd)
{
    (void)pInst;
    unsigned int u = (unsigned int)fd;
    if (u & VLX_FD_BIT) {
        if (fileOfDescriptor(fd))
            closeSlot((int)(u & ~VLX_FD_BIT));
        return;
    }
    for (int k = 1; k <= 30; ++k)
        if (((u >> k) & 1u) && g_files[k].f && g_files[k].channel)
            closeSlot(k);
}

void VLX_FileFlush(VLX_DeviceInst *pInst, int fd)
{
    (void)pInst;
    FILE *streams[32];
    int n = streamsOf(fd, streams, 32);
    for (int k = 0; k < n; ++k)
        fflush(streams[k]);
}

int VLX_WriteFile(int fd, VLX_DeviceInst *pInst, const char *format, ...)
{
    if (!format)
        return 0;
    FILE *streams[32];
    int n = streamsOf(fd, streams, 32);
    if (n == 0) {
        fprintf(stderr, "Warning: a write to the file descriptor 0x%x%s%s, which is not open.\n", (unsigned int)fd,
                pInst && pInst->name ? " of instance " : "", pInst && pInst->name ? pInst->name : "");
        return 0;
    }
    int written = 0;
    for (int k = 0; k < n; ++k) {
        va_list ap;
        va_start(ap, format);
        written = vfprintf(streams[k], format, ap);
        va_end(ap);
    }
    return written;
}

/* Read-only files go back to their accepted position at each evaluation, and keep the
 * position they reached when the point is accepted. */
void VLX_initFileDescs(VLX_DeviceInst *pInst)
{
    (void)pInst;
}

void VLX_positionFileDescs(VLX_DeviceInst *pInst)
{
    for (int k = 3; k < VLX_MAX_FILES; ++k) {
        OpenFile *o = &g_files[k];
        if (o->f && o->pInst == pInst && o->readOnly && o->acceptedPos >= 0) {
            clearerr(o->f);
            fseek(o->f, o->acceptedPos, SEEK_SET);
        }
    }
}

void VLX_acceptFileDescs(VLX_DeviceInst *pInst)
{
    for (int k = 3; k < VLX_MAX_FILES; ++k) {
        OpenFile *o = &g_files[k];
        if (o->f && o->pInst == pInst && o->readOnly)
            o->acceptedPos = ftell(o->f);
    }
}

static OpenFile *readableFile(int fd, const char *call)
{
    OpenFile *o = fileOfDescriptor(fd);
    if (!o)
        fprintf(stderr, "Warning: %s from the file descriptor 0x%x, which is not open for reading.\n", call,
                (unsigned int)fd);
    return o;
}

/* $fgets: the next line with its newline; 0 (and the string unchanged) at the end of the
 * file or on an error. */
int VLX_fgets(VLX_DeviceInst *pInst, char **pTarget, int fd)
{
    OpenFile *o = readableFile(fd, "$fgets");
    if (!o || !pTarget)
        return 0;
    size_t cap = 256, len = 0;
    char *text = VLX_CALLOC(char, cap, 0, pInst, 0);
    int c;
    while ((c = fgetc(o->f)) != EOF) {
        if (len + 2 > cap) {
            char *grown = VLX_CALLOC(char, cap * 2, 0, pInst, 0);
            memcpy(grown, text, len);
            free(text);
            text = grown;
            cap *= 2;
        }
        text[len++] = (char)c;
        if (c == '\n')
            break;
    }
    if (ferror(o->f))
        o->error = errno ? errno : EIO;
    if (len == 0) {
        free(text);
        return 0;
    }
    text[len] = '\0';
    *pTarget = text;
    return (int)len;
}

int VLX_feof(VLX_DeviceInst *pInst, int fd)
{
    (void)pInst;
    OpenFile *o = readableFile(fd, "$feof");
    return o ? feof(o->f) != 0 : 1;
}

int VLX_ferror(VLX_DeviceInst *pInst, char **pTarget, int fd)
{
    OpenFile *o = fileOfDescriptor(fd);
    int code = o ? o->error : EBADF;
    if (pTarget)
        *pTarget = VLX_strdup(code ? strerror(code) : "", 0, pInst);
    return code;
}

/* ---- Scanning ------------------------------------------------------------------------------------------ */

typedef struct Scanner {
    FILE *f;
    const char *s;
    size_t pos;
} Scanner;

static int scanGet(Scanner *sc)
{
    if (sc->f)
        return fgetc(sc->f);
    return sc->s[sc->pos] ? (unsigned char)sc->s[sc->pos++] : EOF;
}

static void scanUnget(Scanner *sc, int c)
{
    if (c == EOF)
        return;
    if (sc->f)
        ungetc(c, sc->f);
    else
        --sc->pos;
}

static void skipSpace(Scanner *sc)
{
    int c;
    while ((c = scanGet(sc)) != EOF && isspace(c))
        ;
    scanUnget(sc, c);
}

/* Reads the characters of a number that `accepts` allows into buf. */
static int scanToken(Scanner *sc, char *buf, size_t cap, int width, int (*accepts)(int c, const char *sofar))
{
    size_t n = 0;
    int c;
    buf[0] = '\0';
    while ((width <= 0 || (int)n < width) && n + 1 < cap && (c = scanGet(sc)) != EOF) {
        if (!accepts(c, buf)) {
            scanUnget(sc, c);
            break;
        }
        buf[n++] = (char)c;
        buf[n] = '\0';
    }
    return (int)n;
}

static int acceptsInteger(int c, const char *sofar)
{
    return isdigit(c) || ((c == '-' || c == '+') && !*sofar);
}

static int acceptsReal(int c, const char *sofar)
{
    size_t n = strlen(sofar);
    if (isdigit(c) || c == '.')
        return 1;
    if ((c == '-' || c == '+') && (n == 0 || sofar[n - 1] == 'e' || sofar[n - 1] == 'E'))
        return 1;
    return (c == 'e' || c == 'E') && n > 0 && !strchr(sofar, 'e') && !strchr(sofar, 'E');
}

static int acceptsBinary(int c, const char *sofar)
{
    (void)sofar;
    return c == '0' || c == '1' || c == '_';
}

static int acceptsOctal(int c, const char *sofar)
{
    (void)sofar;
    return (c >= '0' && c <= '7') || c == '_';
}

static int acceptsHex(int c, const char *sofar)
{
    (void)sofar;
    return isxdigit(c) || c == '_';
}

static int parseInBase(const char *text, int base, int *out)
{
    unsigned int value = 0;
    int any = 0;
    for (const char *c = text; *c; ++c) {
        if (*c == '_')
            continue;
        int digit = isdigit((unsigned char)*c) ? *c - '0' : tolower((unsigned char)*c) - 'a' + 10;
        value = value * (unsigned int)base + (unsigned int)digit;
        any = 1;
    }
    *out = (int)value;
    return any;
}

/* One conversion of a scan format, as the compiler writes them: '%', an optional positive
 * field width, then d, o, x or X (an integer), c (one character, no width), s (a string, or
 * binary digits in a binary field), b (binary digits), or l and one of e, f, g, E, F and G (a
 * double). Precisions, flags, '*' and other length modifiers are no part of a scan conversion. */
typedef struct ScanConversion {
    int width; /* 0: no width */
    char letter;
} ScanConversion;

#define VLX_SCAN_WIDTH_LIMIT 1000000

/* Reads the conversion whose '%' *pp points at, leaving *pp on its last character; answers 0,
 * or what keeps the scanner from reading it. */
static const char *readScanConversion(const char **pp, int binary, ScanConversion *out)
{
    const char *p = *pp + 1;
    int width = 0, digits = 0;
    if (*p == '*')
        return "suppresses an assignment ('*'), which the scanner does not do";
    if (*p && strchr("-+ #", *p))
        return "has a flag, which a scan conversion does not take";
    for (; isdigit((unsigned char)*p); ++p, ++digits)
        if (width < VLX_SCAN_WIDTH_LIMIT)
            width = width * 10 + (*p - '0');
    if (digits && width == 0)
        return "has a field width of zero";
    if (*p == '.')
        return "has a precision, which a scan conversion does not take";
    int isLong = *p == 'l';
    if (isLong)
        ++p;
    if (!*p)
        return "ends inside a conversion";
    char letter = *p;
    if (strchr("eEfFgG", letter)) {
        if (!isLong)
            return "reads a real without the length 'l' of its double target";
    } else if (isLong || !strchr("doxXcsb", letter)) {
        return "has a conversion the scanner does not read";
    } else if (letter == 'c' && digits) {
        return "gives a character conversion a width";
    }
    if (binary && letter == 's')
        letter = 'b';
    out->width = width;
    out->letter = letter;
    *pp = p;
    return 0;
}

/* Checks the whole format before anything is read; answers 0, or why it cannot be read, with
 * the number of its conversions. */
static const char *checkScanFormat(const char *format, int binary, int *conversions)
{
    *conversions = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ScanConversion conversion;
        const char *reason = readScanConversion(&p, binary, &conversion);
        if (reason)
            return reason;
        ++*conversions;
    }
    return 0;
}

/* A format the scanner cannot read: reported, and the call reads nothing. */
static void reportScanFormat(const char *call, VLX_DeviceInst *pInst, const char *format, const char *reason)
{
    fprintf(stderr, "Error: %s%s%s: the scan format \"%s\" %s; nothing is read.\n", call,
            pInst && pInst->name ? " in instance " : "", pInst && pInst->name ? pInst->name : "", format, reason);
}

/* Scans the input by a format that checkScanFormat accepted, storing the conversions through
 * the targets that next() hands out; answers the number of conversions stored, and sets
 * *failed when one could not be read or a literal did not match. With binary set a %s reads
 * binary digits into an int. */
typedef void *(*NextTarget)(void *context);

static int scanFormat(Scanner *sc, VLX_DeviceInst *pInst, const char *call, const char *format, NextTarget next,
                      void *context, int binary, int *failed)
{
    int stored = 0;
    *failed = 0;
    for (const char *p = format; *p; ++p) {
        if (isspace((unsigned char)*p)) {
            skipSpace(sc);
            continue;
        }
        if (*p != '%' || p[1] == '%') {
            if (*p == '%')
                ++p;
            int c = scanGet(sc);
            if (c != (unsigned char)*p) {
                scanUnget(sc, c);
                *failed = 1;
                return stored;
            }
            continue;
        }
        ScanConversion conversion;
        const char *reason = readScanConversion(&p, binary, &conversion);
        if (reason) {
            fprintf(stderr, "Internal error: %s: the checked scan format \"%s\" %s.\n", call, format, reason);
            *failed = 1;
            return stored;
        }
        const int width = conversion.width;
        char buf[512];
        if (conversion.letter != 'c')
            skipSpace(sc);
        void *target = next(context);
        if (!target) {
            reportScanFormat(call, pInst, format, "has a conversion without a target");
            *failed = 1;
            return stored;
        }
        int ok = 0;
        switch (conversion.letter) {
        case 'd':
            if (scanToken(sc, buf, sizeof buf, width, acceptsInteger) > 0 && strcmp(buf, "-") && strcmp(buf, "+")) {
                *(int *)target = (int)strtol(buf, 0, 10);
                ok = 1;
            }
            break;
        case 'g':
        case 'e':
        case 'f':
        case 'G':
        case 'E':
        case 'F': {
            if (scanToken(sc, buf, sizeof buf, width, acceptsReal) > 0) {
                char *end;
                double v = strtod(buf, &end);
                if (end != buf && *end == '\0') {
                    *(double *)target = v;
                    ok = 1;
                }
            }
            break;
        }
        case 'b':
        case 'o':
        case 'x':
        case 'X': {
            int (*accepts)(int, const char *) =
                conversion.letter == 'b' ? acceptsBinary : (conversion.letter == 'o' ? acceptsOctal : acceptsHex);
            int base = conversion.letter == 'b' ? 2 : (conversion.letter == 'o' ? 8 : 16);
            if (scanToken(sc, buf, sizeof buf, width, accepts) > 0)
                ok = parseInBase(buf, base, (int *)target);
            break;
        }
        case 'c': {
            int c = scanGet(sc);
            if (c != EOF) {
                *(int *)target = c;
                ok = 1;
            }
            break;
        }
        case 's': {
            size_t n = 0;
            int c;
            while ((width <= 0 || (int)n < width) && n + 1 < sizeof buf && (c = scanGet(sc)) != EOF) {
                if (isspace(c)) {
                    scanUnget(sc, c);
                    break;
                }
                buf[n++] = (char)c;
            }
            buf[n] = '\0';
            if (n > 0) {
                VLX_StringAssign((char **)target, buf, pInst);
                ok = 1;
            }
            break;
        }
        default:
            fprintf(stderr, "Internal error: %s: the checked scan format \"%s\" has the conversion '%c'.\n", call,
                    format, conversion.letter);
            break;
        }
        if (!ok) {
            *failed = 1;
            return stored;
        }
        ++stored;
    }
    return stored;
}

static void *singleTarget(void *context)
{
    return context;
}

static int scanFileField(int fd, VLX_DeviceInst *pInst, const char *format, void *target, int binary, int *pFail)
{
    if (pFail && *pFail)
        return 0;
    int conversions = 0;
    const char *reason = format ? checkScanFormat(format, binary, &conversions) : "is missing";
    if (!reason && conversions > 1)
        reason = "holds more than the one conversion of a field";
    if (!reason && conversions == 1 && !target)
        reason = "has a conversion without a target";
    if (reason) {
        reportScanFormat("$fscanf", pInst, format ? format : "", reason);
        if (pFail)
            *pFail = 1;
        return -1;
    }
    OpenFile *o = readableFile(fd, "$fscanf");
    int failed = 1, stored = 0;
    if (o) {
        Scanner sc = {o->f, 0, 0};
        stored = scanFormat(&sc, pInst, "$fscanf", format, singleTarget, target, binary, &failed);
        if (ferror(o->f))
            o->error = errno ? errno : EIO;
    }
    if (failed && pFail)
        *pFail = 1;
    return stored;
}

int VLX_scanSingle(int fd, VLX_DeviceInst *pInst, const char *format, void *target, int *pFail)
{
    return scanFileField(fd, pInst, format, target, 0, pFail);
}

/* A binary field: its conversion is written %s, its target is an int. */
int VLX_scanSingleBinary(int fd, VLX_DeviceInst *pInst, const char *format, void *target, int *pFail)
{
    return scanFileField(fd, pInst, format, target, 1, pFail);
}

typedef struct ArgTargets {
    va_list ap;
} ArgTargets;

static void *argTarget(void *context)
{
    return va_arg(((ArgTargets *)context)->ap, void *);
}

int VLX_sscanf(const char *source, VLX_DeviceInst *pInst, const char *format, ...)
{
    int conversions = 0;
    const char *reason = format ? checkScanFormat(format, 0, &conversions) : "is missing";
    if (reason) {
        reportScanFormat("$sscanf", pInst, format ? format : "", reason);
        return -1;
    }
    if (!source)
        return 0;
    Scanner sc = {0, source, 0};
    ArgTargets targets;
    va_start(targets.ap, format);
    int failed;
    int stored = scanFormat(&sc, pInst, "$sscanf", format, argTarget, &targets, 0, &failed);
    va_end(targets.ap);
    return stored;
}

/* Text of growing length for the string-valued scan. */
typedef struct TextBuffer {
    char *text;
    size_t length, capacity;
    int failed;
} TextBuffer;

static void textAppend(TextBuffer *b, const char *piece, size_t n)
{
    if (b->failed)
        return;
    if (b->length + n + 1 > b->capacity) {
        size_t capacity = b->capacity ? b->capacity : 64;
        while (b->length + n + 1 > capacity)
            capacity *= 2;
        char *grown = (char *)realloc(b->text, capacity);
        if (!grown) {
            b->failed = 1;
            return;
        }
        b->text = grown;
        b->capacity = capacity;
    }
    memcpy(b->text + b->length, piece, n);
    b->length += n;
    b->text[b->length] = '\0';
}

/* One value written by its conversion; the width is the field's least width. */
static void textAppendValue(TextBuffer *b, const ScanConversion *conversion, va_list *ap)
{
    char spec[16], piece[1100];
    int n = 0;
    switch (conversion->letter) {
    case 'd':
        n = snprintf(piece, sizeof piece, "%*d", conversion->width, va_arg(*ap, int));
        break;
    case 'o':
    case 'x':
    case 'X':
        snprintf(spec, sizeof spec, "%%*%c", conversion->letter);
        n = snprintf(piece, sizeof piece, spec, conversion->width, (unsigned int)va_arg(*ap, int));
        break;
    case 'c':
        n = snprintf(piece, sizeof piece, "%c", (char)va_arg(*ap, int));
        break;
    case 'b': {
        unsigned int v = (unsigned int)va_arg(*ap, int);
        char digits[33];
        int k = 32;
        digits[k] = '\0';
        do {
            digits[--k] = (char)('0' + (v & 1u));
            v >>= 1;
        } while (v);
        n = snprintf(piece, sizeof piece, "%*s", conversion->width, digits + k);
        break;
    }
    case 's': {
        const char *text = va_arg(*ap, const char *);
        if (!text)
            text = "";
        size_t length = strlen(text);
        for (size_t pad = length; pad < (size_t)conversion->width; ++pad)
            textAppend(b, " ", 1);
        textAppend(b, text, length);
        return;
    }
    default: /* e, f, g, E, F, G: a double */
        snprintf(spec, sizeof spec, "%%*l%c", conversion->letter);
        n = snprintf(piece, sizeof piece, spec, conversion->width, va_arg(*ap, double));
        break;
    }
    if (n > 0)
        textAppend(b, piece, (size_t)n < sizeof piece ? (size_t)n : sizeof piece - 1);
}

/* The string-valued scan of a literal: the literal is the format and the targets are its values,
 * so the text is what the format writes with them (a doubled percent sign writes one). */
char *VLX_ssscanf(VLX_DeviceInst *pInst, const char *format, ...)
{
    int conversions = 0;
    const char *reason = format ? checkScanFormat(format, 0, &conversions) : "is missing";
    if (reason) {
        reportScanFormat("$sscanf", pInst, format ? format : "", reason);
        return VLX_strdup("", 0, pInst);
    }
    TextBuffer b = {0, 0, 0, 0};
    textAppend(&b, "", 0);
    va_list ap;
    va_start(ap, format);
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            textAppend(&b, p, 1);
            continue;
        }
        if (p[1] == '%') {
            textAppend(&b, p, 1);
            ++p;
            continue;
        }
        ScanConversion conversion;
        readScanConversion(&p, 0, &conversion);
        textAppendValue(&b, &conversion, &ap);
    }
    va_end(ap);
    char *result = VLX_strdup(b.failed || !b.text ? "" : b.text, 0, pInst);
    free(b.text);
    return result;
}
