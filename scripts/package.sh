#!/usr/bin/env bash
# Builds the Debian package from source as a distribution does, and checks it:
#   - dpkg-buildpackage -us -uc on an export of the tracked files as they are
#     in this checkout (uncommitted changes included, untracked files not),
#     in build-deb/: the source package and the .deb, with every test run;
#   - lintian on both (the .changes): no error, no warning, pedantic;
#   - hardening-check on the installed programs: every line "yes" (three
#     lines that cannot be, each accepted only on its evidence: see below);
#   - the description the package shows is debian/control's;
#   - desktop-file-validate and appstreamcli on the files in the .deb;
#   - a second build of the same files in another folder, with another umask
#     and time zone and without the tests, gives byte-identical .deb files
#     (diffoscope shows where they differ).
# The .deb is build-deb/dalmet_<version>_<arch>.deb when it passes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

out=build-deb
jobs=$(nproc 2>/dev/null || echo 2)
rm -rf "$out"
mkdir -p "$out"
started=$SECONDS
say() { printf 'package.sh: [%4ss] %s\n' "$(( SECONDS - started ))" "$*"; }
fail() { echo "package.sh: $*" >&2; exit 1; }

# The tracked files as the work tree has them; a tracked file deleted in the
# work tree is left out, as a commit of the tree would.
export_source() { # folder
  mkdir -p "$1"
  git ls-files -z --cached | while IFS= read -r -d '' f; do
    if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
  done | tar --null --no-recursion -T - -cf - | tar -xf - -C "$1"
}

# debhelper gives the build a home of its own, where ccache would start an
# empty cache: keep the one this machine has (the build does not need it).
if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
  CCACHE_DIR=$(ccache --get-config cache_dir)
  export CCACHE_DIR
fi

build() { # folder under $out, then the dpkg-buildpackage options
  local where=$1 log t0
  shift
  log="$out/$where.log"
  t0=$SECONDS
  if ! (cd "$out/$where" && dpkg-buildpackage -us -uc -j"$jobs" "$@") >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    fail "dpkg-buildpackage $* in $out/$where failed (the whole log: $log)"
  fi
  say "built in $out/$where in $(( SECONDS - t0 ))s (log: $log)"
}

say "exporting the tracked files to $out/first/dalmet"
export_source "$out/first/dalmet"
build first/dalmet
changes=("$out"/first/dalmet_*.changes)
debs=("$out"/first/dalmet_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] && [ -f "${changes[0]}" ] ||
  fail "dpkg-buildpackage wrote no single dalmet_*.deb and .changes in $out/first"
deb=${debs[0]}

# Errors and warnings fail; info and pedantic tags are shown, each one is
# fixed or overridden with its reason in debian/.
lintian --fail-on error,warning --display-info --pedantic "${changes[0]}"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"

# Every hardening feature in every program: each line of hardening-check
# says "yes", with three exceptions that are no fault of the build, each
# accepted only on its evidence:
#  - "Stack clash protection: unknown": hardening-check finds the probes only
#    in a function whose frame passes a page, and a program may have none;
#  - "Control flow integrity: no": the linker marks a program only when every
#    object in it is marked, and bookworm's C library start files (Scrt1.o)
#    are not, so no program built here is marked;
#  - "Fortify Source functions: no, only unprotected functions found": the
#    program's only calls that FORTIFY could check are ones whose bounds the
#    compiler proves (dalmet-cli: read() into a local array of sizeof bytes,
#    poll() on one pollfd), so no checked variant is called.
# The evidence: every compile command of the build carries the flag.
build_log="$out/first/dalmet.log"
compiles=$(grep -E ' -o [^ ]+\.o -c ' "$build_log" || true)
[ -n "$compiles" ] || fail "no compile command in $build_log (the build is not verbose?)"
every_compile_has() { ! grep -v -e " $1 " <<<"$compiles" >/dev/null; }
hardening=$(hardening-check "$contents"/usr/bin/*) || true
echo "$hardening"
[ "$(grep -c '^/' <<<"$hardening")" -eq "$(find "$contents/usr/bin" -type f | wc -l)" ] ||
  fail "hardening-check did not check every program"
while IFS= read -r line; do
  case "$line" in
    /*|*": yes"|*": yes "*) ;;
    " Stack clash protection: unknown, no -fstack-clash-protection instructions found")
      every_compile_has -fstack-clash-protection || fail "a compile command lacks -fstack-clash-protection" ;;
    " Control flow integrity: no, not found!")
      every_compile_has -fcf-protection || fail "a compile command lacks -fcf-protection"
      if readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK'; then
        fail "the C library's start files are marked for control flow integrity, but a program is not"
      fi ;;
    " Fortify Source functions: no, only unprotected functions found!")
      every_compile_has -D_FORTIFY_SOURCE=2 || fail "a compile command lacks -D_FORTIFY_SOURCE=2" ;;
    *) fail "a program in $deb is not fully hardened: \"$line\"" ;;
  esac
done <<<"$hardening"

# The description the package shows is debian/control's, as written there.
control_description=$(awk '/^Description:/ {on = 1; sub(/^Description: */, ""); print; next}
  on && /^[ \t]/ {print; next} on {exit}' debian/control)
if ! diff <(dpkg-deb -f "$deb" Description) <(echo "$control_description"); then
  fail "the package's description is not debian/control's"
fi

desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml >/dev/null

# The same files built again: another folder (name and depth), umask and time
# zone; the tests are left out, they change nothing that is installed.
say "exporting the tracked files to $out/second/elsewhere/dalmet-again"
(umask 077 && export_source "$out/second/elsewhere/dalmet-again")
(umask 077 && export TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" &&
  build second/elsewhere/dalmet-again -b -Pnocheck)
compared=0
for first in "$out"/first/*.deb; do
  second="$out/second/elsewhere/$(basename "$first")"
  [ -f "$second" ] || fail "the second build wrote no $(basename "$first")"
  [ "$first" -ef "$second" ] && fail "$first and $second are one file: nothing was compared"
  if ! cmp "$first" "$second"; then
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$first" "$second" || true
    fi
    fail "two builds of the same source gave different $(basename "$first") (diffoscope above)"
  fi
  compared=$(( compared + 1 ))
done
[ "$compared" -ge 1 ] || fail "no .deb to compare"

cp "$deb" "$out/"
say "$out/$(basename "$deb"): lintian, hardening-check, desktop-file-validate and appstreamcli found" \
  "nothing; a second build gave the same $compared .deb file(s) byte for byte"
