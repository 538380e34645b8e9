#!/usr/bin/env bash
# A strict Windows syntax check of every product source: clang for the
# x86_64-w64-mingw32 target with MinGW-w64's headers parses our sources
# against Debian's own Qt 6 headers (which then believe they are on Windows).
# POSIX-only headers and functions are errors (scripts/wincheck/), so code
# that would compile for Windows and then fail at run time is caught here.
# The simulator (a Linux tool) and platform/posix/ are left out.
#
# Prints each failing file with its first error and exits 1 on any failure.
# Results are kept in build-win/ with their dependencies: a second run checks
# only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${DALMET_WINCHECK_DIR:-$root/build-win}
jobs=${DALMET_WINCHECK_JOBS:-$(nproc 2>/dev/null || echo 2)}

qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
[ -d "$qt" ] || qt=/usr/include/x86_64-linux-gnu/qt6
mingw_cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$mingw_cxx" ] || ! command -v clang++ >/dev/null; then
  echo "wincheck.sh: needs clang++ and MinGW-w64's C++ headers (scripts/install-deps.sh installs them)" >&2
  exit 2
fi

flags=(--target=x86_64-w64-mingw32 -std=c++20 -Wall -Wextra -Wno-unused-command-line-argument
  -isystem "$mingw_cxx" -isystem "$mingw_cxx/x86_64-w64-mingw32"
  -I"$root/scripts/wincheck/shim" -I"$root"
  # what the build defines for dalmet-cli
  '-DDALMET_VERSION="0"'
  # and for the trend plot's loader (its module's file name, and the way from bin/ to it)
  '-DDALMET_TREND_PLOT_FILE="dalmet_trendplot.dll"' '-DDALMET_TREND_PLOT_FROM_BIN="../lib/dalmet"')
for m in "" QtCore QtGui QtWidgets QtSerialPort QtNetwork QtCharts; do flags+=(-isystem "$qt/$m"); done

sources=$(cd "$root" && git ls-files -co --exclude-standard -- \
    'app/*.cpp' 'cli/*.cpp' 'compare/*.cpp' 'customoutput/*.cpp' 'link/*.cpp' 'params/*.cpp' \
    'platform/*.cpp' 'station/*.cpp' 'ticket/*.cpp' 'transfer/*.cpp' 'trend/*.cpp' 'ui/*.cpp' 'update/*.cpp' \
  | grep -v '^platform/posix/' | sort)

mkdir -p "$out"
# The prelude is precompiled without the strict switch, which it turns on at its end.
cat > "$out/Makefile" <<MAKE
CXX := clang++
FLAGS := $(printf '%q ' "${flags[@]}")
PCH := $out/prelude.pch
all:
\$(PCH): $root/scripts/wincheck/prelude.h
	@\$(CXX) \$(FLAGS) -Xclang -emit-pch -x c++-header \$< -o \$@ -MD -MP -MF \$@.d
-include \$(PCH).d
POISON := -include $root/scripts/wincheck/poison.h
$out/ok/platform/win/%.ok: POISON :=
$out/ok/%.ok: $root/%.cpp \$(PCH) $root/scripts/wincheck/poison.h
	@mkdir -p \$(dir \$@)
	@if \$(CXX) \$(FLAGS) -fsyntax-only -include-pch \$(PCH) \$(POISON) -MD -MP -MF \$@.d -MT \$@ \$< > \$@.log 2>&1; then touch \$@; else echo \$< >> $out/failed; fi
MAKE
oks=""
for s in $sources; do oks+=" $out/ok/${s%.cpp}.ok"; done
echo "all:$oks" >> "$out/Makefile"
for s in $sources; do
  d="$out/ok/${s%.cpp}.ok.d"
  [ -f "$d" ] && echo "-include $d" >> "$out/Makefile"
done
rm -f "$out/failed"
if ! make -s -f "$out/Makefile" "$out/prelude.pch"; then
  echo "wincheck.sh: the prelude (scripts/wincheck/prelude.h) does not compile for Windows" >&2
  exit 1
fi
make -s -k -j"$jobs" -f "$out/Makefile" all

count=$(echo "$sources" | wc -w)
if [ -s "$out/failed" ]; then
  failed=$(sort -u "$out/failed")
  for f in $failed; do
    rel=${f#"$root/"}
    log="$out/ok/${rel%.cpp}.ok.log"
    echo "FAIL $rel"
    # The first error, and for one in a header the line of ours that reached it.
    awk -v root="$root/" '
      /^In file included from / { if (index($0, root "scripts/") == 0) via = $0; next }
      /error:/ { if (via != "") print "  " via; print "  " $0; exit }
      !/^In file included from / { via = "" }' "$log" | sed "s|$root/||g"
  done
  echo "wincheck.sh: $(echo "$failed" | wc -l) of $count sources fail the Windows check" >&2
  exit 1
fi
echo "wincheck.sh: all $count sources pass the Windows check"
