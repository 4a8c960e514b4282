/* A small simulator host: loads a model library, sets up one instance of a module from the
 * module's structure text, evaluates it once at a DC operating point and prints every current
 * and conductance the model loads.
 *   host LIBRARY ENTRY STRUCTURE [name=value ...]
 * ENTRY names the module's registration function, STRUCTURE a file holding its structure text;
 * name=value sets a parameter, the potential of a node (volts) or the temperature (kelvin). */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "VLX_Interface.h"

/* Bounds the parameters and the nodes, ports and internal ones together. Indexes read from the
   structure text are compared with it before they are used. */
enum { MAX = 256 };
/* main stores its arguments here so that given() can search them from anywhere. */
static int argCount;
static char** args;
/* Does not return. Callers go on without a check of their own, so it must keep ending the process. */
static void fail(const char* what, const char* name)
{
    fprintf(stderr, "host: %s%s\n", what, name);
    exit(1);
}
/* The value given as name=value on the command line, or null. */
static const char* given(const char* name)
{
    /* The first three arguments are library, entry and structure file, so the search starts at 4,
       and the first match wins. The test for the equals sign keeps "gain" from matching "gain2=3";
       it stays inside the argument because the comparison before it has matched the whole name. */
    for (int k = 4; k < argCount; ++k)
        if (!strncmp(args[k], name, strlen(name)) && args[k][strlen(name)] == '=')
            return args[k] + strlen(name) + 1;
    return NULL;
}
/* The line after the one at `line`. */
static const char* next(const char* line)
{
    /* The loops step past each entry, the last one included, so every section line needs its line
       break. */
    const char* end = strchr(line, '\n');
    if (!end) fail("the structure text ends in the middle of a section", "");
    return end + 1;
}
/* The count on the header line "<name> <count>" of a section, and the section's first line. */
static int section(const char* text, const char* name, const char** lines)
{
    /* Callers pass the name with a line break in front and a blank behind, so that it matches only
       at the start of a line. The search for the first entry starts one character later, since
       next() would otherwise stop at that leading break and return the header line itself. */
    const char* at = strstr(text, name);
    if (!at) fail("the structure text has no section", name);
    *lines = next(at + 1);
    /* For "\nparams 12" the name is 8 characters long and the number is read right behind it.
       Without digits there the count is 0, which is an empty section. */
    return atoi(at + strlen(name));
}

/* A slot of the load: a right-hand-side pair (two nodes) or a Jacobian quartet (equation nodes,
 * then unknown nodes); a null node is ground. The loader adds into its value. */
typedef struct Slot {
    VLX_StateVar* sv[4];
    int quartet;
    double value;
    struct Slot* next;
} Slot;
/* last points at the link to fill next: at first the list head, then the next field of the newest
   slot. Appending thus needs no case for an empty list, and the output follows the order in which
   the slots were requested. */
static Slot *slots, **last = &slots;
static void* newSlot(VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* c, VLX_StateVar* d, int q)
{
    /* Slots are not freed; they must last until main has printed them, and the process ends soon
       after. */
    Slot* slot = malloc(sizeof *slot);
    if (!slot) fail("out of memory", "");
    *slot = (Slot) {{a, b, c, d}, q, 0.0, NULL};
    *last = slot, last = &slot->next;
    return slot;
}
static const char* nameOf(const VLX_StateVar* sv)
{
    /* Ground is a null node, while a node that exists without a name shows as a question mark. */
    return !sv ? "gnd" : sv->name ? sv->name : "?";
}

/* The simulator interface. */
static double temperature(VLX_DeviceInst* i, VLX_SimInterface* sim, void* c)
{
    return sim->temperature;
}
/* Serves for both kinds of pair request, plain and Q; the dependence code is not used. */
static void* pair(VLX_StateVar* a, VLX_StateVar* b, int dep, VLX_DeviceInst* i, void* c)
{
    return newSlot(a, b, NULL, NULL, 0);
}
static void* quartet(VLX_StateVar* a, VLX_StateVar* b, VLX_StateVar* u, VLX_StateVar* v, int kind,
    int dep, VLX_DeviceInst* i, void* c)
{
    return newSlot(a, b, u, v, 1);
}
static void topology(VLX_StateVar* a, VLX_StateVar* b, int t, const char* n, VLX_DeviceInst* i,
    void* c) { }
static void crossDerivatives(VLX_SimEvent* e, size_t count, ...) { }
static int request(const char* r, int code, VLX_DeviceInst* i, VLX_ContribLoader* l,
    VLX_SimInterface* s) { return 0; }
/* There are no other instances to probe, so the answer is the default if there is one, else zero. */
static double probe(int n, const char* a, const char* b, int hasDefault, double d,
    VLX_ContribLoader* l, VLX_DeviceInst* i) { return hasDefault ? d : 0.0; }
/* The loader. */
static void add(int count, void** slots, double* values, VLX_ContribLoader* l, VLX_DeviceInst* i)
{
    /* Each handle is a Slot that newSlot returned to the model; the parameter slots hides the list
       of the same name. Values are added, not stored, so several contributions to one slot sum up,
       and null handles are passed over. */
    for (int k = 0; k < count; ++k)
        if (slots[k]) ((Slot*)slots[k])->value += values[k];
}
static int yes(VLX_ContribLoader* l, VLX_DeviceInst* i) { return 1; }
static int no(VLX_ContribLoader* l, VLX_DeviceInst* i) { return 0; }
static void boundStep(double step, int kind, VLX_ContribLoader* l, VLX_DeviceInst* i) { }
static void discontinuity(int d, VLX_ContribLoader* l, VLX_DeviceInst* i, int k, VLX_StateVar* s)
{
}
/* main sets neither time nor frequency in the loader, so both are zero here. */
static double timeOf(VLX_ContribLoader* l, VLX_DeviceInst* i) { return l->time; }
static double frequencyOf(VLX_ContribLoader* l, VLX_DeviceInst* i) { return l->freq; }

int main(int argc, char** argv)
{
    /* These arrays are static because 16 MB of text would not fit on a usual stack, and because
       they then start zeroed: unset parameters are 0 or null, and the pointer arrays keep a null
       entry at their end. */
    static char text[1 << 24], names[MAX][64], *SP[MAX];
    static double RP[MAX];
    static int IP[MAX];
    static unsigned char givenFlags[MAX / 8];
    static VLX_StateVar nodes[MAX], *pPorts[MAX + 1], *pStateVars[MAX + 1];
    argCount = argc, args = argv;
    FILE* file = argc > 3 ? fopen(argv[3], "r") : NULL;
    if (!file) fail("usage: host LIBRARY ENTRY STRUCTURE [name=value ...]", "");
    /* One byte is held back for the terminator, which the string searches below depend on. */
    text[fread(text, 1, sizeof text - 1, file)] = '\0';
    /* Resolving all functions at once makes a missing one fail here with a message, not in the
       middle of the evaluation. */
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) fail("", dlerror());
    void (*entry)(VLX_ModuleDescriptor*) = (void (*)(VLX_ModuleDescriptor*))dlsym(library, argv[2]);
    if (!entry) fail("the library has no function ", argv[2]);
    VLX_ModuleDescriptor md = {0};
    entry(&md);

    /* Each parameter: "<n> p<index> <name> <type> <slot> ... (_default <literal>) ...". */
    const char *line, *value, *literal;
    int count = section(text, "\nparams ", &line);
    for (int k = 0; k < count; ++k, line = next(line)) {
        /* The name starts empty so that the error message can print it even when the line could
           not be read that far. */
        char name[64] = "", type[32];
        int index, slot;
        if (sscanf(line, "%*d p%d %63s %31s %d", &index, name, type, &slot) != 4 || index < 0 ||
            index >= MAX || slot < 0 || slot >= MAX || !(literal = strstr(line, "(_default ")))
            fail("cannot read the line of parameter ", name);
        /* Skips the 10 characters of "(_default ". For a default r{1.5} the literal then starts at
           r, the value two characters later, and the conversion stops at the closing brace. */
        literal += 10;
        /* A value from the command line comes first, so an expression as default is an error only
           if no value is given. The flag is one bit per parameter index: index 11 sets bit 3 of
           byte 1. */
        if ((value = given(name)))
            givenFlags[index / 8] |= 1u << index % 8;
        else if (literal[1] != '{' || !strchr("ris", literal[0]))
            fail("the default is an expression: give a value to ", name);
        else
            value = literal[0] == 's' ? strchr(literal, '"') + 1 : literal + 2;
        /* The type picks the array, and slot counts within that array. A string from the command
           line is taken to its end, a default only up to its closing quote. */
        if (!strcmp(type, "VLX_REAL_PARAM_TYPE"))
            RP[slot] = strtod(value, NULL);
        else if (!strcmp(type, "VLX_INT_PARAM_TYPE"))
            IP[slot] = atoi(value);
        else if (!strcmp(type, "VLX_STRING_PARAM_TYPE"))
            SP[slot] = strndup(value, given(name) ? strlen(value) : strcspn(value, "\""));
        else
            fail("this host sets no array parameter: ", name);
    }
    /* Ports "t<place> <name> ... scalar", internal nodes "n<k> <name> <flags> scalarid_<place>". */
    int ports = section(text, "\nports ", &line), numNodes = ports, place = 0;
    /* Must come before the loop, which writes names and nodes without a further bound check. */
    if (ports > MAX) fail("too many ports", "");
    for (int k = 0; k < ports; ++k, line = next(line)) {
        if (sscanf(line, "t%*d %63s", names[k]) != 1 || !strstr(line, " scalar"))
            fail("this host takes scalar ports only", "");
        pPorts[k] = &nodes[k];
    }
    int internal = section(text, "\nnodes ", &line);
    for (int k = 0; k < internal; ++k, line = next(line)) {
        if (numNodes == MAX ||
            sscanf(line, "n%*d %63s %*d scalarid_%d", names[numNodes], &place) != 2 ||
            place < 0 || place >= MAX)
            fail("this host takes scalar internal nodes only", "");
        /* Internal nodes follow the ports in nodes: with 3 ports the first one is nodes[3]. Their
           position in pStateVars is the place named in the text, not the order of the lines. */
        pStateVars[place] = &nodes[numNodes++];
    }
    /* Filled last, when all names are known; the pointers taken above stay valid because the array
       does not move. A node without a given potential is at 0 volts. */
    for (int k = 0; k < numNodes; ++k)
        nodes[k] = (VLX_StateVar) {.name = names[k], .index = k, .connected = 1,
            .value = (value = given(names[k])) ? atof(value) : 0.0};
    /* The 14 characters skipped are the opening line with both its line breaks. The closing line
       must follow after one empty line, which means that the section holds nothing. */
    const char* check = strstr(text, "\nstatic_check\n");
    if (section(text, "\nvectors ", &line) || !check ||
        strncmp(check + 14, "\nstatic_check_end", 17))
        fail("this host takes no node vectors and no static check", "");
    /* The allocs line: limexp calls, noise sources, ac stimuli, events, files, probes. */
    int a[6];
    const char* allocs = strstr(text, "\nallocs ");
    if (!allocs ||
        sscanf(allocs, " allocs %d %d %d %d %d %d", a, a + 1, a + 2, a + 3, a + 4, a + 5) != 6)
        fail("cannot read the allocs line", "");

    VLX_SimInterface sim = {.pGetTemperature = temperature, .pGetRhsPair = pair,
        .pGetRhsPairQ = pair, .pGetDerivQuartet = quartet, .pReportTopology = topology,
        .pReportDerivForCross = crossDerivatives, .pSystemRequest = request, .pSimProbe = probe,
        .pFormAnalysisQueryMask = dlsym(library, "VLX_formAnalysisQueryMask"),
        .temperature = (value = given("temperature")) ? strtod(value, NULL) : 300.15};
    VLX_ContribLoader ldr = {.pLoadRhsPair = add, .pLoadRhsPairQ = add, .pLoadDerivQuartet = add,
        .pLoadDerivQuartetQ = add, .pEvalOutVarBlock = yes, .pDoNoise = no, .pDoStrobe = yes,
        .pDoDisplay = yes, .pDoBoundStep = boundStep, .pReportDiscontinuity = discontinuity,
        .pGetAnalysisQueryMask = dlsym(library, "VLX_analysisQueryMask"), .pGetTime = timeOf,
        .pGetFreq = frequencyOf, .analysis = VLX_ANALYSIS_DC, .step = VLX_STEP_ONLY};
    /* Model and instance get the same parameter pointers, so both see one set of values. */
    VLX_Model model = {.m_params = {.RP = RP, .IP = IP, .SP = SP}};
    VLX_TerminateRequest terminate = {0};
    VLX_TimeControlData timeControl = {0};
    /* The extra element in each allocation keeps a count of 0 from asking for zero bytes, for
       which calloc may return null and the check below would take that for a failure. */
    VLX_DeviceInst inst = {.pSimInterface = &sim, .pModuleDescriptor = &md,
        .m_params = model.m_params, .m_model = &model, .givenFlag = givenFlags,
        .pPorts = pPorts, .pStateVars = pStateVars, .pVectors = calloc(1, sizeof(VLX_Vector)),
        .pLimexps = calloc(a[0] + 1, sizeof(VLX_Limexp*)),
        .pNoiseSrcs = calloc(a[1] + 1, sizeof(VLX_NoiseSrc)),
        .pAC_Sources = calloc(a[2] + 1, sizeof(VLX_ACSource*)),
        .pEvents = calloc(a[3] + 1, sizeof(VLX_SimEvent*)), .pTimeStepRequests = &timeControl,
        .pTerminateRequest = &terminate, .name = "x1"};
    if (!sim.pFormAnalysisQueryMask || !ldr.pGetAnalysisQueryMask || !inst.pVectors ||
        !inst.pLimexps || !inst.pNoiseSrcs || !inst.pAC_Sources || !inst.pEvents)
        fail("cannot set the instance up", "");

    /* The set-up, in this order, and one load. */
    if (!md.pFinalizeTopology(&inst, NULL)) fail("the topology set-up failed", "");
    md.pCreateSystemStateVars(&inst, NULL);
    md.pCreateBranches(&inst, NULL);
    md.pReportTopology(&inst, NULL);
    md.pSetStamp(&inst, NULL);
    /* The loader can fill only slots that pair and quartet have handed out before. Nothing sets a
       slot back to zero, so a second load would add to the values of the first. */
    md.pGenLoad(&inst, &ldr);
    for (Slot* s = slots; s; s = s->next)
        if (s->quartet)
            printf("dI(%s,%s)/dV(%s,%s) = %.12g\n", nameOf(s->sv[0]), nameOf(s->sv[1]),
                nameOf(s->sv[2]), nameOf(s->sv[3]), s->value);
        else
            printf("I(%s,%s) = %.12g\n", nameOf(s->sv[0]), nameOf(s->sv[1]), s->value);
    /* Comes after the printing, which still reads node names through pointers that the library
       passed in. */
    md.pDestroyDevice(&inst);
    return 0;
}
