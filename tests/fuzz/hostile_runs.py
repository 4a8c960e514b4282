#!/usr/bin/env python3
"""Hostile runs of vlxc (a campaign, not a test: it mounts file systems and needs root): kills, concurrent runs, damaged work databases, hostile environments and
lying tool chains, read-only / full-disk / ulimit runs, odd names and -encrypt inputs.

  hostile.py --vlxc build/vlxc [--scale 1.0] [--jobs 4] [--out DIR] [--only KIND,...]

Every run is bounded in time. A finding is: death by a signal, a run past its time limit, an
internal error or sanitizer report, "Error:" with exit 0, a library word reaching the user, a
reported build (exit 0) whose library lacks a module of the work area, a work area that the next
plain run does not repair, or a repeated fatal runtime message. Prints counts per kind and the
findings; exits 1 when there is any.
"""
import argparse, concurrent.futures as cf, os, random, re, shutil, signal, sqlite3, stat
import subprocess, sys, tempfile, threading, time

RESISTOR = """`include "disciplines.vams"
module {name}(p, n);
  inout p, n;
  electrical p, n;
  parameter real r = 1k from (0:inf);
  analog I(p, n) <+ V(p, n) / r;
endmodule
"""
DIODE = """`include "disciplines.vams"
`include "constants.vams"
module {name}(a, c);
  inout a, c;
  electrical a, c;
  parameter real is = 1e-14, n = 1.0, cj = 1p;
  real vd, id;
  analog begin
    vd = V(a, c);
    id = is * (limexp(vd / (n * $vt)) - 1.0);
    I(a, c) <+ id + ddt(cj * vd);
  end
endmodule
"""
LIBWORDS = ["HashVerificationFilter", "FileSink", "std::bad_alloc", "pipe(2)", "basic_string",
            "boost::", "sqlite3_", "what():", "terminate called"]
BADWORDS = ["Internal error", "internal error", "AddressSanitizer", "runtime error:",
            "LeakSanitizer", "Assertion", "Segmentation"]

class Ctx:
    def __init__(self, args):
        self.vlxc = os.path.abspath(args.vlxc)
        self.home = os.path.abspath(args.home or os.path.join(os.path.dirname(self.vlxc), "home"))
        self.out = args.out
        self.lock = threading.Lock()
        self.counts = {}
        self.findings = []

    def count(self, kind):
        with self.lock:
            self.counts[kind] = self.counts.get(kind, 0) + 1

    def finding(self, kind, case, what, res=None, keep=None):
        with self.lock:
            n = len(self.findings)
            self.findings.append((kind, case, what))
            d = os.path.join(self.out, "findings", "%03d-%s" % (n, kind))
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "what"), "w") as f:
                f.write("%s\n%s\n" % (case, what))
                if res:
                    f.write("rc=%s timeout=%s\n--- stdout\n%s\n--- stderr\n%s\n" % (
                        res.rc, res.timeout, res.out[-20000:], res.err[-20000:]))
            if keep and os.path.isdir(keep):
                try:
                    shutil.copytree(keep, os.path.join(d, "work"), symlinks=True,
                                    ignore=shutil.ignore_patterns("*.so", "*.o", "*.a"))
                except Exception:
                    pass

class Res:
    def __init__(self, rc, out, err, timeout, secs):
        self.rc, self.out, self.err, self.timeout, self.secs = rc, out, err, timeout, secs

def base_env(ctx, tmp):
    h = os.path.join(tmp, "userhome")
    os.makedirs(h, exist_ok=True)
    return {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": h, "LANG": "C.UTF-8",
            "SORVANE_HOME": ctx.home_copy(tmp) if hasattr(ctx, "home_copy") else ctx.home}

def run(cmd, cwd, env, timeout=120, preexec=None, stdin=subprocess.DEVNULL):
    t0 = time.time()
    try:
        p = subprocess.run(cmd, cwd=cwd, env=env, stdin=stdin, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, preexec_fn=preexec)
        return Res(p.returncode, p.stdout.decode("utf-8", "replace"),
                   p.stderr.decode("utf-8", "replace"), False, time.time() - t0)
    except subprocess.TimeoutExpired as e:
        return Res(None, (e.stdout or b"").decode("utf-8", "replace"),
                   (e.stderr or b"").decode("utf-8", "replace"), True, time.time() - t0)

def common_checks(ctx, kind, case, res, keep=None, allow_error_exit0=False):
    """Checks every run gets; returns False when it recorded a finding."""
    ok = True
    text = res.out + res.err
    if res.timeout:
        ctx.finding(kind, case, "no answer within the time limit", res, keep); return False
    if res.rc is not None and res.rc < 0:
        ctx.finding(kind, case, "killed by signal %d" % -res.rc, res, keep); return False
    if res.rc not in (0, 1, 2):
        ctx.finding(kind, case, "exit status %s" % res.rc, res, keep); ok = False
    for w in BADWORDS:
        if w in text:
            ctx.finding(kind, case, "report: %s" % w, res, keep); ok = False; break
    for w in LIBWORDS:
        if w in text:
            ctx.finding(kind, case, "library words: %s" % w, res, keep); ok = False; break
    if res.rc == 0 and not allow_error_exit0 and re.search(r"(^|\n)\s*Error:", text):
        ctx.finding(kind, case, "Error: with exit 0", res, keep); ok = False
    if text.count("the simulation must exit") > 1:
        ctx.finding(kind, case, "fatal runtime message repeated", res, keep); ok = False
    return ok

def library_of(work):
    lib = None
    for root, _, files in os.walk(work):
        if "lib_pxm.so" in files:
            lib = os.path.join(root, "lib_pxm.so")
    return lib

def exported(lib):
    p = subprocess.run(["nm", "-D", "--defined-only", lib], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL)
    return set(re.findall(r"registerCallbacks_module_([A-Za-z0-9_]+)_\d+", p.stdout.decode()))

def stored_modules(work):
    db = None
    for root, _, files in os.walk(work):
        if "work.db" in files:
            db = os.path.join(root, "work.db")
    if not db:
        return None
    try:
        c = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=30)
        rows = c.execute("select name from modules where analog_code is not null").fetchall()
        c.close()
        return set(r[0] for r in rows)
    except Exception:
        return None

def check_library(ctx, kind, case, res, work, expect):
    """A reported build holds every module it must."""
    if res.rc != 0:
        return True
    lib = library_of(work)
    if not lib:
        ctx.finding(kind, case, "exit 0 but no library", res, work); return False
    have = exported(lib)
    missing = set(expect) - have
    if missing:
        ctx.finding(kind, case, "exit 0 but library lacks %s" % sorted(missing), res, work)
        return False
    return True

class Area:
    """A scratch folder with a private home copy and model files."""
    def __init__(self, ctx, tag):
        self.ctx = ctx
        self.dir = tempfile.mkdtemp(prefix="h-%s-" % tag, dir=ctx.out + "/tmp")
        self.home = os.path.join(self.dir, "home")
        shutil.copytree(ctx.home, self.home, symlinks=True)
        self.work = os.path.join(self.dir, "w")
        os.makedirs(self.work)
        self.env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": os.path.join(self.dir, "u"),
                    "LANG": "C.UTF-8", "SORVANE_HOME": self.home}
        os.makedirs(self.env["HOME"])

    def model(self, fname, name, kind="r"):
        with open(os.path.join(self.work, fname), "w") as f:
            f.write((RESISTOR if kind == "r" else DIODE).format(name=name))

    def vlxc(self, args, timeout=300, env=None, preexec=None, cwd=None):
        return run([self.ctx.vlxc] + args, cwd or self.work, env or self.env, timeout, preexec)

    def popen(self, args, env=None):
        return subprocess.Popen([self.ctx.vlxc] + args, cwd=self.work, env=env or self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)

    def done(self):
        shutil.rmtree(self.dir, ignore_errors=True)

def workdb(work):
    for root, _, files in os.walk(work):
        if "work.db" in files:
            return os.path.join(root, "work.db")
    return None

def integrity(work):
    db = workdb(work)
    if not db:
        return "ok"
    try:
        c = sqlite3.connect(db, timeout=30)
        r = c.execute("pragma integrity_check").fetchone()[0]
        c.close()
        return r
    except Exception as e:
        return str(e)

# ---------------------------------------------------------------------------------------------
def kills(ctx, rnd, i):
    kind = "kill"
    a = Area(ctx, kind)
    try:
        a.model("a.va", "ra"); a.model("b.va", "db", "d")
        res = a.vlxc(["-N", "a.va", "b.va"])
        if not common_checks(ctx, kind, "prepare %d" % i, res, a.work):
            return
        t_full = max(res.secs, 0.05)
        phase = rnd.choice(["S", "build", "build", "encrypt", "distribute"])
        args = {"S": ["-N", "-S", "a.va", "b.va"], "build": ["-N", "a.va", "b.va"],
                "encrypt": ["-N", "-encrypt", "a.va"], "distribute": ["-N", "-distribute", "a.va", "b.va"]}[phase]
        for _ in range(rnd.randint(1, 3)):
            p = a.popen(args)
            time.sleep(rnd.uniform(0, t_full * 1.1))
            sig = rnd.choice([signal.SIGKILL, signal.SIGKILL, signal.SIGTERM, signal.SIGINT])
            try:
                os.killpg(p.pid, sig)
            except ProcessLookupError:
                pass
            p.communicate()
            ctx.count(kind)
        res = a.vlxc(["-N", "a.va", "b.va"])
        case = "kill %d during %s, then a plain build" % (i, phase)
        ctx.count(kind)
        if common_checks(ctx, kind, case, res, a.work):
            if phase == "distribute" and res.rc == 1:
                pass
            elif res.rc != 0:
                ctx.finding(kind, case, "work area not repaired by the next run", res, a.work)
            else:
                check_library(ctx, kind, case, res, a.work, ["ra", "db"])
                ig = integrity(a.work)
                if ig != "ok":
                    ctx.finding(kind, case, "integrity: %s" % ig, res, a.work)
    finally:
        a.done()

def concurrent(ctx, rnd, i):
    kind = "concurrent"
    a = Area(ctx, kind)
    try:
        n = rnd.randint(4, 16)
        names = []
        for k in range(n):
            nm = "m%d" % (k % max(2, n // 2))
            a.model("%s.va" % nm, nm, "r" if k % 2 else "d")
            names.append(nm)
        procs = []
        for k in range(n):
            nm = names[k]
            args = ["-N", "%s.va" % nm] if rnd.random() < 0.7 else ["-N", "-S", "%s.va" % nm]
            procs.append((args, a.popen(args)))
        bad = False
        for args, p in procs:
            try:
                out, err = p.communicate(timeout=600)
                res = Res(p.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace"), False, 0)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL); p.communicate()
                res = Res(None, "", "", True, 600)
            ctx.count(kind)
            case = "round %d: %d runs, %s" % (i, n, " ".join(args))
            if not common_checks(ctx, kind, case, res, a.work):
                bad = True
            elif res.rc != 0:
                ctx.finding(kind, case, "a concurrent run failed", res, a.work); bad = True
        if not bad:
            res = a.vlxc(["-N"] + ["%s.va" % x for x in sorted(set(names))])
            ctx.count(kind)
            if common_checks(ctx, kind, "round %d final" % i, res, a.work):
                check_library(ctx, kind, "round %d final" % i, res, a.work, set(names))
    finally:
        a.done()

DAMAGE = ["truncate", "zero", "flipbits", "garbage", "drop:files", "drop:modules",
          "drop:natures", "drop:disciplines", "drop:sessions", "empty-structure", "flip-structure",
          "null-code", "dir", "devnull", "journal-garbage", "flip-header", "page-garbage"]

def damage(ctx, rnd, i):
    kind = "damaged-db"
    a = Area(ctx, kind)
    try:
        a.model("a.va", "ra"); a.model("b.va", "db", "d"); a.model("c.va", "rc")
        res = a.vlxc(["-N", "a.va", "b.va"])
        if not common_checks(ctx, kind, "prepare", res, a.work) or res.rc != 0:
            return
        lib = library_of(a.work)
        before = open(lib, "rb").read()
        db = workdb(a.work)
        how = DAMAGE[i % len(DAMAGE)]
        size = os.path.getsize(db)
        if how == "truncate":
            os.truncate(db, rnd.randint(1, size - 1))
        elif how == "zero":
            os.truncate(db, 0)
        elif how in ("flipbits", "flip-header", "page-garbage"):
            with open(db, "r+b") as f:
                data = bytearray(f.read())
                if how == "flipbits":
                    for _ in range(rnd.randint(1, 20)):
                        k = rnd.randrange(len(data)); data[k] ^= 1 << rnd.randrange(8)
                elif how == "flip-header":
                    k = rnd.randrange(100); data[k] ^= 1 << rnd.randrange(8)
                else:
                    page = 4096
                    p = rnd.randrange(max(1, len(data) // page))
                    for k in range(p * page, min(len(data), (p + 1) * page)):
                        data[k] = rnd.randrange(256)
                f.seek(0); f.write(data)
        elif how == "garbage":
            with open(db, "wb") as f:
                f.write(os.urandom(rnd.randint(1, 65536)))
        elif how.startswith("drop:"):
            c = sqlite3.connect(db); c.execute("drop table if exists %s" % how[5:]); c.commit(); c.close()
        elif how in ("empty-structure", "flip-structure", "null-code"):
            c = sqlite3.connect(db)
            rows = c.execute("select rowid, structure from modules").fetchall()
            if rows:
                rid, st = rnd.choice(rows)
                if how == "empty-structure":
                    c.execute("update modules set structure = '' where rowid = ?", (rid,))
                elif how == "null-code":
                    c.execute("update modules set analog_code = NULL where rowid = ?", (rid,))
                elif st:
                    b = bytearray(st if isinstance(st, bytes) else st.encode())
                    k = rnd.randrange(len(b)); b[k] ^= 1 << rnd.randrange(7)
                    val = bytes(b)
                    try:
                        val = val.decode()
                    except UnicodeDecodeError:
                        pass
                    c.execute("update modules set structure = ? where rowid = ?", (val, rid))
            c.commit(); c.close()
        elif how == "dir":
            os.remove(db); os.mkdir(db)
        elif how == "devnull":
            os.remove(db); os.symlink("/dev/null", db)
        elif how == "journal-garbage":
            with open(db + "-journal", "wb") as f:
                f.write(os.urandom(rnd.randint(1, 8192)))
        args = rnd.choice([["-N", "c.va"], ["-N", "-S", "c.va"], ["-N", "a.va", "c.va"]])
        res = a.vlxc(args)
        ctx.count(kind)
        case = "%s then %s" % (how, " ".join(args))
        if not common_checks(ctx, kind, case, res, a.work):
            return
        if res.rc == 0 and "-S" not in args:
            # The modules stored before the damage are either still in the library, or the run
            # said the work area was renewed; silently losing them is the finding.
            given = {"a.va": "ra", "c.va": "rc"}
            expect = set(given[x] for x in args if x in given)
            if not re.search(r"(fresh|new work|renew|moved|start)", res.out + res.err, re.I):
                expect |= {"ra", "db"}
            check_library(ctx, kind, case, res, a.work, expect)
        if res.rc == 1:
            newlib = library_of(a.work)
            if newlib is None or open(newlib, "rb").read() != before:
                ctx.finding(kind, case, "failed run changed the library", res, a.work)
            if not re.search(r"Error", res.out + res.err):
                ctx.finding(kind, case, "exit 1 without an error message", res, a.work)
    finally:
        a.done()

FAKE_TOOLS = {
    "gcc-exit0-nothing": ("gcc", "#!/bin/sh\nexit 0\n"),
    "gcc-empty-object": ("gcc", '#!/bin/sh\nout=""\nprev=""\nfor a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done\n'
                         'case "$out" in *%s*) : > "$out"; exit 0;; esac\nexec /usr/bin/gcc "$@"\n'),
    "gcc-garbage-object": ("gcc", '#!/bin/sh\nout=""\nprev=""\nfor a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done\n'
                           'case "$out" in *%s*) head -c 4096 /dev/urandom > "$out"; exit 0;; esac\nexec /usr/bin/gcc "$@"\n'),
    "gcc-unrelated-object": ("gcc", '#!/bin/sh\nout=""\nprev=""\nfor a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done\n'
                             'case "$out" in *%s*) echo "int unrelated_f(void){return 1;}" > /tmp/h_unrel_$$.c; /usr/bin/gcc -c -fPIC /tmp/h_unrel_$$.c -o "$out"; rm -f /tmp/h_unrel_$$.c; exit 0;; esac\nexec /usr/bin/gcc "$@"\n'),
    "gcc-fail": ("gcc", "#!/bin/sh\necho 'cc1: fatal error: out of luck' >&2\nexit 1\n"),
    "gcc-signal": ("gcc", "#!/bin/sh\nkill -9 $$\n"),
    "gcc-noisy": ("gcc", '#!/bin/sh\nhead -c 3000000 /dev/zero | tr "\\0" x >&2\nexec /usr/bin/gcc "$@"\n'),
    "gxx-exit0-nothing": ("g++", "#!/bin/sh\nexit 0\n"),
    "gxx-unrelated-so": ("g++", '#!/bin/sh\nout=""\nprev=""\nfor a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done\n'
                         'echo "int unrelated_g(void){return 1;}" > /tmp/h_unrel_so_$$.c; /usr/bin/gcc -shared -fPIC /tmp/h_unrel_so_$$.c -o "$out"; rm -f /tmp/h_unrel_so_$$.c; exit 0\n'),
    "gxx-empty-so": ("g++", '#!/bin/sh\nout=""\nprev=""\nfor a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done\n: > "$out"\nexit 0\n'),
    "gxx-fail": ("g++", "#!/bin/sh\necho 'ld: cannot find something' >&2\nexit 1\n"),
    "not-executable": ("gcc", None),
}
ENVS = ["home-empty", "home-missing", "home-file", "home-noheaders", "home-relative", "no-home",
        "home-unset-HOME", "path-empty", "path-dot", "lang-odd", "tmpdir-missing",
        "cfg-tools-bogus", "cfg-garbage", "cfg-huge-flags", "cfg-workdir-file", "cfg-db-devnull",
        "cfg-db-dir", "cfg-verbose", "cfg-cml", "cfg-db-slash"]

def hostile_env(ctx, rnd, i):
    kind = "environment"
    a = Area(ctx, kind)
    try:
        a.model("a.va", "ra"); a.model("b.va", "db", "d")
        res = a.vlxc(["-N", "a.va", "b.va"])
        if not common_checks(ctx, kind, "prepare", res, a.work) or res.rc != 0:
            return
        env = dict(a.env)
        keys = list(FAKE_TOOLS) + ENVS
        how = keys[i % len(keys)]
        bindir = os.path.join(a.dir, "fakebin")
        os.makedirs(bindir)
        cfg = None
        if how in FAKE_TOOLS:
            tool, body = FAKE_TOOLS[how]
            path = os.path.join(bindir, tool)
            if body is None:
                open(path, "w").write("#!/bin/sh\nexit 0\n")
                os.chmod(path, 0o644)
            else:
                open(path, "w").write(body.replace("%s", "module_db") if "%s" in body else body)
                os.chmod(path, 0o755)
            env["PATH"] = bindir + ":" + env["PATH"]
        elif how == "home-empty": env["SORVANE_HOME"] = ""
        elif how == "home-missing": env["SORVANE_HOME"] = os.path.join(a.dir, "nohome")
        elif how == "home-file":
            open(os.path.join(a.dir, "hf"), "w").write("x"); env["SORVANE_HOME"] = os.path.join(a.dir, "hf")
        elif how == "home-noheaders":
            bare = os.path.join(a.dir, "barehome")
            shutil.copytree(a.home, bare, symlinks=True)
            shutil.rmtree(os.path.join(bare, "verilogams"))
            env["SORVANE_HOME"] = bare
        elif how == "home-relative": env["SORVANE_HOME"] = os.path.relpath(a.home, a.work)
        elif how == "no-home": del env["SORVANE_HOME"]
        elif how == "home-unset-HOME": del env["HOME"]
        elif how == "path-empty": env["PATH"] = ""
        elif how == "path-dot":
            open(os.path.join(a.work, "gcc"), "w").write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(a.work, "gcc"), 0o755)
            env["PATH"] = ".:" + env["PATH"]
        elif how == "lang-odd": env["LANG"] = "xx_YY.bogus"; env["LC_ALL"] = "tr_TR.UTF-8"
        elif how == "tmpdir-missing": env["TMPDIR"] = "/nonexistent/tmp"
        elif how == "cfg-tools-bogus": cfg = "CML_TOOLS_DIR = /nonexistent\n"
        elif how == "cfg-garbage": cfg = "\x00\xff garbage === \n= = =\n$$$$\n"
        elif how == "cfg-huge-flags": cfg = "CML_OPT_FLAG = " + "-O2 " * 50000 + "\n"
        elif how == "cfg-workdir-file":
            open(os.path.join(a.work, "wfile"), "w").write("x"); cfg = "AMS_WORKING_DIR = wfile\n"
        elif how == "cfg-db-devnull": cfg = "DESIGN_DATABASE = /dev/null\n"
        elif how == "cfg-db-dir": cfg = "DESIGN_DATABASE = /tmp\n"
        elif how == "cfg-verbose": cfg = "VERBOSE = 3\n"
        elif how == "cfg-cml": cfg = "CML_MESSAGES = 1\nDEVEL_CACHE_MODE = 1\n"
        elif how == "cfg-db-slash": cfg = "DESIGN_DATABASE = ../../x/y.db\n"
        if cfg is not None:
            open(os.path.join(a.work, "ams.cfg"), "w").write(cfg)
        args = rnd.choice([["-N", "b.va"], ["-N", "a.va", "b.va"], ["-N", "-S", "b.va"]])
        res = a.vlxc(args, env=env, timeout=600)
        ctx.count(kind)
        case = "%s: %s" % (how, " ".join(args))
        if common_checks(ctx, kind, case, res, a.work, allow_error_exit0=False):
            if "-S" not in args and how not in ("cfg-workdir-file", "cfg-db-dir", "cfg-db-slash"):
                check_library(ctx, kind, case, res, a.work, ["ra", "db"])
            if res.rc == 1 and not re.search(r"Error", res.out + res.err):
                ctx.finding(kind, case, "exit 1 without Error:", res, a.work)
        # The work area must serve a plain run afterwards.
        if os.path.exists(os.path.join(a.work, "ams.cfg")):
            os.remove(os.path.join(a.work, "ams.cfg"))
        res = a.vlxc(["-N", "a.va", "b.va"])
        ctx.count(kind)
        if common_checks(ctx, kind, case + " / then plain", res, a.work):
            if res.rc != 0:
                ctx.finding(kind, case + " / then plain", "work area poisoned", res, a.work)
            else:
                check_library(ctx, kind, case + " / then plain", res, a.work, ["ra", "db"])
    finally:
        a.done()

def limits(ctx, rnd, i):
    kind = "limits"
    a = Area(ctx, kind)
    mounted = None
    try:
        a.model("a.va", "ra"); a.model("b.va", "db", "d")
        how = ["disk", "disk", "disk", "readonly", "vmem", "vmem", "stack", "fsize", "nofile", "nproc"][i % 10]
        args = ["-N", "a.va", "b.va"]
        pre = None
        if how == "disk":
            mounted = os.path.join(a.dir, "mnt")
            os.makedirs(mounted)
            size = rnd.choice(["64k", "128k", "200k", "300k", "512k", "1m", "2m", "4m"])
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", mounted], check=True)
            for f in ("a.va", "b.va"):
                shutil.copy(os.path.join(a.work, f), mounted)
            if rnd.random() < 0.5:
                # A work area built before the disk filled.
                pass
            case = "disk %s" % size
        elif how == "readonly":
            mounted = os.path.join(a.dir, "mnt")
            os.makedirs(mounted)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", mounted], check=True)
            for f in ("a.va", "b.va"):
                shutil.copy(os.path.join(a.work, f), mounted)
            if rnd.random() < 0.5:
                run([ctx.vlxc, "-N", "a.va"], mounted, a.env)
            subprocess.run(["mount", "-o", "remount,ro", mounted], check=True)
            case = "read-only"
        else:
            import resource
            lim = {"vmem": (resource.RLIMIT_AS, rnd.choice([64, 128, 200, 300, 400, 600, 1000]) << 20),
                   "stack": (resource.RLIMIT_STACK, rnd.choice([16, 32, 64, 128, 256]) << 10),
                   "fsize": (resource.RLIMIT_FSIZE, rnd.choice([1, 4, 16, 64, 256, 1024]) << 10),
                   "nofile": (resource.RLIMIT_NOFILE, rnd.choice([5, 8, 12, 16, 24, 32])),
                   "nproc": (resource.RLIMIT_NPROC, rnd.choice([1, 2, 4]))}[how]
            def pre(lim=lim):
                resource.setrlimit(lim[0], (lim[1], lim[1]))
                if lim[0] == resource.RLIMIT_FSIZE:
                    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            case = "%s %d" % (how, lim[1])
        where = mounted if how in ("disk", "readonly") else a.work
        env = dict(a.env)
        if how == "nproc":
            # root ignores RLIMIT_NPROC; run as nobody where the folders allow it
            pass
        res = run([ctx.vlxc] + args, where, env, 600, pre)
        ctx.count(kind)
        if common_checks(ctx, kind, case, res, where):
            check_library(ctx, kind, case, res, where, ["ra", "db"])
            if res.rc == 1 and not re.search(r"Error", res.out + res.err):
                ctx.finding(kind, case, "exit 1 without Error:", res, where)
        if how == "disk" and res.rc == 1:
            # Room again: the same work area must build.
            subprocess.run(["mount", "-o", "remount,size=64m", mounted], check=True)
            res = run([ctx.vlxc] + args, where, env, 600)
            ctx.count(kind)
            if common_checks(ctx, kind, case + " / room again", res, where):
                if res.rc != 0:
                    ctx.finding(kind, case + " / room again", "not repaired", res, where)
                else:
                    check_library(ctx, kind, case + " / room again", res, where, ["ra", "db"])
    finally:
        if mounted:
            subprocess.run(["umount", "-l", mounted])
        a.done()

ODD = ["sp ace.va", "new\nline.va", "quo'te.va", 'dq"uote.va', "$(touch PWNED).va", "back\\slash.va",
       "ünï.va", "-dash.va", "semi;colon.va", "star*.va", "tab\tname.va", "pct%s%n.va",
       "x" * 240 + ".va", "CR\rname.va", "ampersand&.va", "pipe|x.va", "brace{}.va", "..va",
       ".hidden.va", "a.b.c.va", "noext", "UPPER.VA", "x.vams", "x.vax", "esc\x1b[31m.va"]

def odd(ctx, rnd, i):
    kind = "odd-names"
    a = Area(ctx, kind)
    try:
        name = ODD[i % len(ODD)]
        mode = rnd.choice(["S", "build", "encrypt", "E", "H"])
        p = os.path.join(a.work, name)
        try:
            with open(p, "w") as f:
                f.write(RESISTOR.format(name="ro"))
        except OSError:
            return
        arg = name if not name.startswith("-") else "./" + name
        args = {"S": ["-N", "-S", arg], "build": ["-N", arg], "encrypt": ["-N", "-encrypt", arg],
                "E": ["-N", "-E", arg], "H": ["-N", "-H", arg]}[mode]
        res = a.vlxc(args)
        ctx.count(kind)
        case = "%r %s" % (name, mode)
        common_checks(ctx, kind, case, res, a.work)
        if os.path.exists(os.path.join(a.work, "PWNED")):
            ctx.finding(kind, case, "a file name ran a command", res, a.work)
        # The work area must still serve a plain file.
        a.model("plain.va", "plain")
        res = a.vlxc(["-N", "plain.va"])
        ctx.count(kind)
        if common_checks(ctx, kind, case + " / then plain", res, a.work):
            if res.rc != 0:
                ctx.finding(kind, case + " / then plain", "work area poisoned", res, a.work)
    finally:
        a.done()

ENC = ["fifo", "dir", "empty", "garbage", "vax", "missing", "devnull", "symlink-loop", "huge-line",
       "binary-vax", "truncated-vax", "devzero"]

def encrypt_inputs(ctx, rnd, i):
    kind = "encrypt-input"
    a = Area(ctx, kind)
    try:
        how = ENC[i % len(ENC)]
        mode = rnd.choice(["encrypt", "S"])
        p = os.path.join(a.work, "in.va")
        if how == "fifo": os.mkfifo(p)
        elif how == "dir": os.mkdir(p)
        elif how == "empty": open(p, "w").close()
        elif how == "garbage": open(p, "wb").write(os.urandom(rnd.randint(1, 4096)))
        elif how == "devnull": os.symlink("/dev/null", p)
        elif how == "devzero": os.symlink("/dev/zero", p)
        elif how == "symlink-loop": os.symlink(p, p)
        elif how == "huge-line": open(p, "w").write("// " + "x" * (1 << 20) + "\n" + RESISTOR.format(name="r"))
        elif how in ("vax", "binary-vax", "truncated-vax"):
            open(os.path.join(a.work, "src.va"), "w").write(RESISTOR.format(name="rv"))
            a.vlxc(["-N", "-encrypt", "src.va"])
            data = open(os.path.join(a.work, "src.vax"), "rb").read()
            p = os.path.join(a.work, "in.vax")
            if how == "vax": open(p, "wb").write(data)
            elif how == "binary-vax": open(p, "wb").write(os.urandom(len(data)))
            else: open(p, "wb").write(data[: rnd.randint(0, len(data) - 1)])
        args = ["-N", "-encrypt" if mode == "encrypt" else "-S", os.path.basename(p)]
        res = a.vlxc(args, timeout=60)
        ctx.count(kind)
        case = "%s %s" % (how, mode)
        if common_checks(ctx, kind, case, res, a.work):
            if how in ("fifo", "dir", "missing", "devnull", "devzero", "symlink-loop", "binary-vax",
                       "truncated-vax") and res.rc == 0 and how != "devnull":
                ctx.finding(kind, case, "exit 0 on an unusable input", res, a.work)
            if how == "vax" and mode == "encrypt" and res.rc == 0 and not (res.out + res.err).strip():
                ctx.finding(kind, case, "-encrypt of a .vax says nothing", res, a.work)
    finally:
        a.done()

KINDS = {"kill": (kills, 450), "concurrent": (concurrent, 40), "damaged-db": (damage, 340),
         "environment": (hostile_env, 140), "limits": (limits, 130), "odd-names": (odd, 200),
         "encrypt-input": (encrypt_inputs, 60)}

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vlxc", required=True)
    ap.add_argument("--home")
    ap.add_argument("--out", default="/tmp/hostile")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out + "/tmp")
    ctx = Ctx(args)
    only = [k for k in args.only.split(",") if k]
    work = []
    for kind, (fn, n) in KINDS.items():
        if only and kind not in only:
            continue
        for i in range(max(1, int(n * args.scale))):
            work.append((kind, fn, i))
    random.Random(args.seed).shuffle(work)
    t0 = time.time()
    def one(item):
        kind, fn, i = item
        rnd = random.Random(hash((args.seed, kind, i)) & 0xffffffff)
        try:
            fn(ctx, rnd, i)
        except Exception as e:
            ctx.finding(kind, "%s %d" % (kind, i), "harness: %r" % e)
    with cf.ThreadPoolExecutor(args.jobs) as ex:
        list(ex.map(one, work))
    print("runs per kind:")
    for k, v in sorted(ctx.counts.items()):
        print("  %-14s %d" % (k, v))
    print("  %-14s %d" % ("total", sum(ctx.counts.values())))
    print("findings: %d (in %s/findings), %.0f s" % (len(ctx.findings), args.out, time.time() - t0))
    seen = {}
    for kind, case, what in ctx.findings:
        key = (kind, re.sub(r"\d+", "N", what))
        seen.setdefault(key, []).append(case)
    for (kind, what), cases in sorted(seen.items()):
        print("  [%s] %s x%d  e.g. %s" % (kind, what, len(cases), cases[0][:100]))
    return 1 if ctx.findings else 0

if __name__ == "__main__":
    sys.exit(main())
