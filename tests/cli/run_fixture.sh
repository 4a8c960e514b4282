#!/usr/bin/env bash
# Runs one command-line fixture.
#
# A fixture is a folder holding:
#   cmd              a bash snippet run in a private copy of the folder; "$VLXC" is the compiler,
#                    and the arguments after the fixture folder are its positional parameters
#   expected_status  the exit status (default 0)
#   expected_stdout  the exact standard output (optional: not compared when absent)
#   expected_stderr  the exact standard error (optional: not compared when absent)
#   check            an optional bash snippet run afterwards in the copy; it must exit 0
#   needs_corpus     present when the case reads the model corpus (see below)
#   plain_only       present when the case cannot run under a sanitizer (its limits leave the
#                    checker itself no room): a sanitized run skips it (exit 77)
#   parts            optional: one argument a line; the case is then registered once for each,
#                    as cli.<folder>.<first word of the argument's path>, so that the parts run
#                    side by side
# plus any source files the command reads. In the expected texts "@WORK@" stands for the
# absolute path of the private copy and "@HOME@" for the SORVANE_HOME of the run. The build
# step's lines that a module's compile still runs (one every 30 s of it) are left out of a stream
# whose expected text holds none, as their number depends on the machine's load.
# SORVANE_HOME is a private copy of the installation home that the build lays out beside the
# compiler (<build>/home: configuration folder, standard headers, runtime headers and libraries).
# "$VLXC_CORPUS_DIR" names the folder of real model sources beside the checkout,
# "$VLXC_LOAD_LIBRARY_C" the shared loader source (cli/load_library.c: loads a model library with
# every symbol resolved and looks named functions up), and "$VLXC_FIXTURES_DIR" the cli/ folder
# itself, where the files that several cases read lie beside the case folders
# (stored_amp_design.sql: the stored design of a module amp with compiled C text;
# stored_amp_design.sh: what the cases source to file it and edit it into their variants).
#
# The command and the check run in a clean environment: only PATH, HOME (a private, empty
# folder), LANG, VLXC,
# VLXC_CORPUS_DIR, VLXC_LOAD_LIBRARY_C, VLXC_FIXTURES_DIR and SORVANE_HOME are set (and the
# sanitizer settings in a sanitized run); anything else a case needs, its cmd sets itself.
#
# With VLXC_UPDATE_EXPECTED=1 a case whose status or streams differ rewrites the fixture's
# expected files from what the run printed (the paths of the run written back as @WORK@ and
# @HOME@): expected_status when the fixture has one or the status is not 0, and each expected
# stream the fixture already has. The check and a sanitizer report still fail the case.
#
# A case marked needs_corpus is skipped (exit 77, which CTest reports as skipped) when the
# corpus folder is absent, unless VLXC_REQUIRE_CORPUS=1, under which that is a failure.
set -u
VLXC=$1
FIXTURE=$(cd "$2" && pwd)
shift 2
# The model corpus lives beside the checkout, in shared/corpus; VLXC_CORPUS_DIR overrides that.
if [ -z "${VLXC_CORPUS_DIR:-}" ]; then
  VLXC_CORPUS_DIR=$(cd "$(dirname "$0")/../../.." && pwd)/shared/corpus
fi
if [ -f "$FIXTURE/needs_corpus" ] && [ ! -d "$VLXC_CORPUS_DIR" ]; then
  if [ "${VLXC_REQUIRE_CORPUS:-}" = 1 ]; then
    echo "the model corpus is not at $VLXC_CORPUS_DIR, and VLXC_REQUIRE_CORPUS=1 requires it"
    exit 1
  fi
  echo "skipped: the model corpus is not at $VLXC_CORPUS_DIR"
  exit 77
fi

if [ -f "$FIXTURE/plain_only" ] && [ -n "${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-}" ]; then
  echo "skipped under a sanitizer: $(head -n 1 "$FIXTURE/plain_only")"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work="$tmp/work"
home="$tmp/home"
mkdir -p "$work" "$home"
built_home="$(dirname "$VLXC")/home"
[ -d "$built_home" ] && cp -R "$built_home"/. "$home"/
cp -R "$FIXTURE"/. "$work"/
# The user's home folder is private too: the compiler reads an ams.cfg there.
mkdir -p "$tmp/user"
clean_env=(env -i "PATH=$PATH" "HOME=$tmp/user" "LANG=${LANG:-C.UTF-8}"
           "VLXC=$VLXC" "VLXC_CORPUS_DIR=$VLXC_CORPUS_DIR" "SORVANE_HOME=$home"
           "VLXC_LOAD_LIBRARY_C=$(cd "$(dirname "$0")" && pwd)/load_library.c"
           "VLXC_FIXTURES_DIR=$(cd "$(dirname "$0")" && pwd)")
# In a sanitized run (scripts/test.sh, build-san/) the sanitizer settings pass through, and the
# reports go to files, so that a report fails the case even where its command discards stderr.
reports="$tmp/sanitizer"
if [ -n "${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-}" ]; then
  mkdir -p "$reports"
  clean_env+=("ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:log_path=$reports/asan"
              "UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}:log_path=$reports/ubsan")
fi

cd "$work" || exit 1
"${clean_env[@]}" bash ./cmd "$@" >"$tmp/stdout" 2>"$tmp/stderr"
status=$?

expected_status=0
[ -f expected_status ] && expected_status=$(tr -d '[:space:]' < expected_status)

# The run's text with its paths written as the expected files write them.
placeholders() { sed -e "s|$work|@WORK@|g" -e "s|$home|@HOME@|g" "$1"; }
update=0
[ "${VLXC_UPDATE_EXPECTED:-}" = 1 ] && update=1
updated=""

fail=0
if [ "$status" != "$expected_status" ] && [ $update -eq 1 ]; then
  echo "$status" > "$FIXTURE/expected_status"
  updated+=" expected_status"
elif [ "$status" != "$expected_status" ]; then
  echo "exit status: expected $expected_status, got $status"
  fail=1
fi
# The build step says every 30 s of a module's compile that it still runs, as often as the
# machine's load makes it: those lines are compared only where the expected text holds one (a
# case may send the build's progress to its standard output).
still_compiling='^    \[[0-9]*\] .*: compiling, [0-9]* s so far$'
for stream in stdout stderr; do
  if [ -f "expected_$stream" ] && ! grep -q "$still_compiling" "expected_$stream"; then
    sed -e "/$still_compiling/d" "$tmp/$stream" > "$tmp/$stream.kept"
    mv "$tmp/$stream.kept" "$tmp/$stream"
  fi
done
for stream in stdout stderr; do
  if [ -f "expected_$stream" ]; then
    sed -e "s|@WORK@|$work|g" -e "s|@HOME@|$home|g" "expected_$stream" > "$tmp/want_$stream"
    if ! cmp -s "$tmp/want_$stream" "$tmp/$stream" && [ $update -eq 1 ]; then
      placeholders "$tmp/$stream" > "$FIXTURE/expected_$stream"
      updated+=" expected_$stream"
    elif ! cmp -s "$tmp/want_$stream" "$tmp/$stream"; then
      echo "standard ${stream#std} differs (expected, then actual):"
      diff -u "$tmp/want_$stream" "$tmp/$stream" | sed 's/^/  /'
      fail=1
    fi
  fi
done
if [ -f check ]; then
  if ! "${clean_env[@]}" bash ./check; then
    echo "check failed"
    fail=1
  fi
fi
if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer report:"
  cat "$reports"/*
  fail=1
fi
[ -n "$updated" ] && echo "updated in $FIXTURE:$updated"
if [ $fail -ne 0 ]; then
  echo "--- stdout"; cat "$tmp/stdout"; echo "--- stderr"; cat "$tmp/stderr"
fi
exit $fail
