#!/usr/bin/env bash
# Soak and fault run: the real programs against simulated indicators whose
# lines misbehave, for an hour (or --minutes N; --short is 5 minutes).
#
#   scripts/soak.sh [--minutes N] [--short]
#
# - Dalmet (offscreen) shows a stream of 20 frames a second with garbage bytes
#   and split frames; the simulator's device vanishes every few minutes and
#   comes back under the same name, and Dalmet must reopen it by itself.
# - dalmet-cli runs uploads, downloads and firmware updates in a loop against
#   a second simulator, with NAKs, silences, lost bytes, slow pieces, NAKed,
#   unanswered and line-dropping update blocks chosen at random (seeded:
#   SOAK_SEED=n repeats a run; the seed is printed).
#
# Checked: no crash and no sanitizer report, also none that the programs
# print as they end (dalmet-cli runs with leak detection; Dalmet is ended
# with SIGTERM, as a logout ends it, and waited for); every fault was set
# (the simulator's "faults" answer names it) and cleared again; every upload
# received exactly the records the simulator holds (its "held" answer, not
# read back through dalmet-cli), and a download left it holding what was
# sent or, refused, what it held before; a failed upload leaves the earlier
# file byte for byte; every exit code is the one the fault calls for; a
# reported update success had every line taken and the reload done, a
# failure says "Transfer Failed!"; after each return of its device Dalmet
# shows frames again within 20 s; Dalmet's open files do not grow, nor its
# memory (RSS, under 1 MB beyond the 16 bytes the weight trend keeps for
# each frame; judged on a build without sanitizers only).
# Reported: the figures, then "soak: PASS" (exit 0) or "soak: FAIL" (exit 1).
#
# Uses build-san/ (AddressSanitizer and UBSan) when it holds the three
# programs, else build/; SOAK_BUILD names another folder.
set -uo pipefail

minutes=60
while [ $# -gt 0 ]; do
  case $1 in
  --minutes) minutes=${2:-}; shift ;;
  --minutes=*) minutes=${1#--minutes=} ;;
  --short) minutes=5 ;;
  -h | --help) sed -n '2,/^set /p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "soak: unknown option $1 (--minutes N, --short)" >&2; exit 2 ;;
  esac
  shift
done
case $minutes in '' | *[!0-9]* | 0) echo "soak: --minutes takes a whole number above 0" >&2; exit 2 ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOAK_BUILD:-}
if [ -z "$build" ]; then
  build=$root/build
  if [ -x "$root/build-san/dalmet" ] && [ -x "$root/build-san/dalmet-cli" ] && [ -x "$root/build-san/kx480sim" ]; then
    build=$root/build-san
  fi
fi
for program in dalmet dalmet-cli kx480sim; do
  if [ ! -x "$build/$program" ]; then
    echo "soak: $build/$program is missing; build it first" >&2
    exit 2
  fi
done
sanitized=no
grep -q __asan_init "$build/dalmet-cli" 2>/dev/null && sanitized=yes

seed=${SOAK_SEED:-$(($(date +%s) % 100000))}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/dalmet-soak.XXXXXX") || exit 2
pids=()
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  exec 7>&- 8>&- 2>/dev/null
  if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Dalmet and the simulators run without leak detection (Qt's windows keep
# some memory to the end by design); dalmet-cli runs with it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cli_asan_options=${SOAK_CLI_ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$work/run" "$work/config" "$work/a/home" "$work/b/home"
chmod 700 "$work/run"

now() { date +%s; }
start=$(now)
end=$((start + minutes * 60))
# The windowed program's device vanishes every 3 minutes (every minute in a
# short run) for 3 seconds.
vanish_every=180
[ "$minutes" -le 10 ] && vanish_every=60

echo "soak: $(date -u '+%Y-%m-%d %H:%M UTC'), $minutes minutes, seed $seed"
echo "soak: programs from $build (sanitizers: $sanitized)"
echo "soak: machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), load at start $(cut -d' ' -f1-3 /proc/loadavg)"

# Waits for a simulator's first line (its device); echoes it.
device_of() {
  local out=$1 pid=$2 d=""
  for _ in $(seq 1 100); do
    d=$(head -n 1 "$out" 2>/dev/null)
    [ -n "$d" ] && { echo "$d"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

port_ini() { # device -> Port.Ini text: 115200 baud, no parity, CONTINUOUS
  printf '%s\r\n' "[Scale Port]" "Port=1" "Baud=6" "Parity=1" "Data Bits=0" "Stop Bits=0" "Mode=0" \
    "[Advanced]" "Version=0" "Custom Outputs=2" "[Devices]" "COM1=$1"
}

# --- the windowed program --------------------------------------------------
mkfifo "$work/a/console"
exec 8<>"$work/a/console"
"$build/kx480sim" --rate 20 --garbage --split --drift --quiet --link "$work/a/kx480" \
  --vanish-every "$vanish_every" --gone 3 <"$work/a/console" >"$work/a/sim.out" 2>"$work/a/sim.log" &
sim_a=$!
pids+=("$sim_a")
dev_a=$(device_of "$work/a/sim.out" "$sim_a") || { echo "soak: the first simulator did not start" >&2; exit 2; }
port_ini "$dev_a" >"$work/a/home/Port.Ini"
DALMET_HOME=$work/a/home QT_LOGGING_RULES="dalmet.link.debug=true;dalmet.serial.debug=true" \
  QT_MESSAGE_PATTERN="%{category}: %{message}" "$build/dalmet" >"$work/a/dalmet.log" 2>&1 &
dalmet=$!
pids+=("$dalmet")

# --- the terminal tool's simulator, driven through a fifo ------------------
mkfifo "$work/b/console"
exec 7<>"$work/b/console"
"$build/kx480sim" --rate 5 --quiet --link "$work/b/kx480" --gone 3 <"$work/b/console" \
  >"$work/b/sim.out" 2>"$work/b/sim.log" &
sim_b=$!
pids+=("$sim_b")
dev_b=$(device_of "$work/b/sim.out" "$sim_b") || { echo "soak: the second simulator did not start" >&2; exit 2; }
port_ini "$dev_b" >"$work/b/home/Port.Ini"

sim() { echo "$*" >&7; }
# Asks the simulator something; echoes the first reply line starting with $1.
ask() {
  local want=$1; shift
  local before
  before=$(wc -l <"$work/b/sim.log")
  sim "$@"
  for _ in $(seq 1 50); do
    sleep 0.1
    local reply
    reply=$(tail -n +"$((before + 1))" "$work/b/sim.log" | grep -m 1 "^$want")
    [ -n "$reply" ] && { echo "$reply"; return 0; }
  done
  return 1
}
sim loader reload 500

# The records the simulator holds, one a line, as its console prints them
# (not read back through dalmet-cli). Returns 1 when it did not answer.
held_records() {
  local before
  before=$(wc -l <"$work/b/sim.log")
  sim held
  for _ in $(seq 1 50); do
    sleep 0.1
    if tail -n +"$((before + 1))" "$work/b/sim.log" | grep -q "^held end"; then
      tail -n +"$((before + 1))" "$work/b/sim.log" | sed -n '/^held begin/,/^held end/p' | sed '1d;$d'
      return 0
    fi
  done
  return 1
}
# A transfer text as records one a line: no line ends, no clock record.
records_of() { tr -d '\r' <"$1" | grep -v -e '^$' -e '^\[TAD\],'; }

# Sets or clears a fault and reads the simulator's "faults" answer back:
# a fault it did not take cannot pass as tried.
not_applied=0
fault() { # on|off name command words...
  local state=$1 name=$2 reply list has=no; shift 2
  sim "$@"
  reply=$(ask "faults " faults)
  list=", ${reply#faults }, "
  [[ $list == *", $name"[x,]* ]] && has=yes
  if { [ "$state" = on ] && [ "$has" = yes ]; } || { [ "$state" = off ] && [ -n "$reply" ] && [ "$has" = no ]; }; then
    return 0
  fi
  not_applied=$((not_applied + 1))
  fail "the simulator did not take \"$*\" (it answered: ${reply:-nothing})"
  return 1
}

# A firmware update file: 40 data lines and the end-of-file line.
hex=$work/b/KX480.HEX
lines=40
for ((i = 0; i < lines; i++)); do
  data=""
  for ((b = 0; b < 16; b++)); do data+=$(printf '%02X' $(((i * 7 + b * 13) & 255))); done
  printf ':10%04X00%s5A\r\n' $(((i * 16) & 65535)) "$data"
done >"$hex"
printf ':00000001FF\r\n' >>"$hex"
hex_lines=$((lines + 1))

cli_log=$work/b/cli.log
runs=0 hangs=0 wrong=0 crashes=0 differences=0 touched=0 rule_breaks=0
fault_rounds=0 clean_rounds=0
declare -A tally
cli() { # runs dalmet-cli; sets $code; output kept for the checks
  # Every job ends within seconds; one still running after 5 minutes hangs.
  ASAN_OPTIONS=$cli_asan_options DALMET_HOME=$work/b/home timeout -k 10 300 "$build/dalmet-cli" "$@" \
    >"$work/b/out" 2>"$work/b/err"
  code=$?
  runs=$((runs + 1))
  { echo "== dalmet-cli $* -> $code"; cat "$work/b/out" "$work/b/err"; } >>"$cli_log"
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then
    hangs=$((hangs + 1))
    echo "soak: dalmet-cli $* did not end within 5 minutes"
  elif [ "$code" -ge 128 ]; then
    crashes=$((crashes + 1))
    echo "soak: dalmet-cli $* ended by signal $((code - 128))"
  fi
}
fail() { echo "soak: $*"; }
# Whether the simulator holds the records in file $2 (what it was last sent
# and took, or its own); $1 says what is checked.
holds() {
  if ! held_records >"$work/b/held.now"; then
    fail "$1: the simulator did not print the records it holds"
    return 1
  fi
  cmp -s "$work/b/held.now" "$2" && return 0
  fail "$1: the simulator holds other records than expected: $(diff "$2" "$work/b/held.now" | head -n 4 | tr '\n' ' ')"
  return 1
}
# The scale capacity a parameter file holds, read here, not by dalmet-cli.
capacity_of() { tr -d '\r' <"$1" | sed -n 's/^Scale Capacity *= *\([^ ]*\) *$/\1/p'; }
# The first field of the held [CAL] record is the scale capacity.
held_capacity() { sed -n 's/^\[CAL\],\([^,]*\),.*/\1/p' "$work/b/held.now"; }

# The two sets downloads alternate between: the simulator's own, and one
# with another calibration capacity.
set_a=$work/b/set-a.dat set_b=$work/b/set-b.dat stored=$work/b/stored.dat
cli upload "$set_a"
if [ "$code" != 0 ]; then
  echo "soak: the first clean upload failed (exit $code):"; cat "$work/b/err"; exit 1
fi
cp "$set_a" "$stored"
held_records >"$work/b/held.expected" || { echo "soak: the simulator did not print the records it holds"; exit 1; }
records_of "$work/b/home/Upload.Txt" >"$work/b/uploaded"
if ! cmp -s "$work/b/uploaded" "$work/b/held.expected"; then
  echo "soak: the first upload did not receive the records the simulator holds"; exit 1
fi
sed "s/^\\(Scale Capacity *= *\\)5000/\\16000/" "$set_a" >"$set_b"
if cmp -s "$set_a" "$set_b"; then
  echo "soak: could not make a second set from $(basename "$set_a") (no "Scale Capacity=5000")"; exit 1
fi
held=$set_a

check_code() { # what expected
  tally[$1]=$((${tally[$1]:-0} + 1))
  if [ "$code" != "$2" ]; then
    wrong=$((wrong + 1))
    fail "$1: exit $code, the fault calls for $2: $(tail -n 2 "$work/b/err" | tr '\n' ' ')"
  fi
}

upload_round() {
  local faults=(none pc-nak upload-silent no-stx split-records slow-chunks drop-end)
  local codes=(0 1 2 2 0 0 2)
  local k=$((RANDOM % ${#faults[@]}))
  local f=${faults[k]} before after
  before=$(sha256sum <"$stored")
  rm -f "$work/b/home/Upload.Txt"
  if [ "$f" != none ]; then
    fault on "$f" "$f" on || { sim "$f" off; return 0; }
    fault_rounds=$((fault_rounds + 1))
  else
    clean_rounds=$((clean_rounds + 1))
  fi
  cli upload "$stored"
  [ "$f" != none ] && fault off "$f" "$f" off
  check_code "upload/$f" "${codes[k]}"
  after=$(sha256sum <"$stored")
  if [ "$code" != 0 ] && [ "$before" != "$after" ]; then
    touched=$((touched + 1))
    fail "upload/$f failed (exit $code) but changed the stored file"
  fi
  # An upload changes nothing the simulator holds.
  holds "upload/$f" "$work/b/held.expected" || differences=$((differences + 1))
  if [ "$code" = 0 ]; then
    # What was received is what the simulator holds, record for record, and
    # the stored file has its capacity (read here, not by dalmet-cli).
    records_of "$work/b/home/Upload.Txt" >"$work/b/uploaded" 2>/dev/null
    local capacity
    capacity=$(capacity_of "$stored")
    if ! cmp -s "$work/b/uploaded" "$work/b/held.now" || [ "$capacity" != "$(held_capacity)" ]; then
      differences=$((differences + 1))
      fail "upload/$f succeeded but did not store the simulator's records (capacity $capacity, held $(held_capacity))"
    fi
  fi
}

download_round() {
  local faults=(none pc-nak ready-after drop-end)
  # A lost ACK comes after the text went: sent, not verified (5).
  local codes=(0 1 1 5)
  local k=$((RANDOM % ${#faults[@]}))
  local f=${faults[k]} next=$set_a
  [ "$held" = "$set_a" ] && next=$set_b
  rm -f "$work/b/home/Download.Txt"
  if [ "$f" != none ]; then
    fault on "$f" "$f" on || { sim "$f" off; return 0; }
    fault_rounds=$((fault_rounds + 1))
  else
    clean_rounds=$((clean_rounds + 1))
  fi
  cli download --no-backup --no-verify "$next" # the plain download, whose exit codes the faults call for
  [ "$f" != none ] && fault off "$f" "$f" off
  check_code "download/$f" "${codes[k]}"
  # What the simulator did: it takes the set unless it refused or abandoned
  # it (a lost ACK comes after it took it); then it holds what was sent.
  case $f in
  none | drop-end)
    held=$next
    records_of "$work/b/home/Download.Txt" >"$work/b/held.expected" 2>/dev/null
    ;;
  esac
  holds "download/$f" "$work/b/held.expected" || differences=$((differences + 1))
  local capacity
  capacity=$(capacity_of "$held")
  if [ "$capacity" != "$(held_capacity)" ]; then
    differences=$((differences + 1))
    fail "download/$f: the simulator holds capacity $(held_capacity), $(basename "$held") has $capacity"
  fi
}

update_round() {
  local faults=(none nak-once silent-once nak-always drop)
  local k=$((RANDOM % ${#faults[@]}))
  local f=${faults[k]} block=$((1 + RANDOM % hex_lines)) expect reloads_before reloads_after taken state naks_before naks_after
  case $f in
  none) expect=0 ;;
  nak-once) expect=0; fault on "loader-nak $block" loader nak "$block" 1 || { sim loader clear; return 0; } ;;
  silent-once) expect=any; fault on "loader-silent $block" loader silent "$block" 1 || { sim loader clear; return 0; } ;;
  nak-always) expect=1; fault on "loader-nak $block" loader nak "$block" || { sim loader clear; return 0; } ;;
  drop) expect=2; fault on "loader-drop $block" loader drop "$block" || { sim loader clear; return 0; } ;;
  esac
  if [ "$f" = none ]; then clean_rounds=$((clean_rounds + 1)); else fault_rounds=$((fault_rounds + 1)); fi
  state=$(ask "loader " loader)
  reloads_before=$(echo "$state" | sed -n 's/.*reloads \([0-9]*\).*/\1/p')
  naks_before=$(echo "$state" | sed -n 's/.*NAKs \([0-9]*\).*/\1/p')
  cli update "$hex"
  # A NAK for one copy of a block shows in the loader's count of NAKs once an
  # update got past that block: without it, the fault never acted.
  if [ "$code" = 0 ] && [ "$f" = nak-once ]; then
    naks_after=$(ask "loader " loader | sed -n 's/.*NAKs \([0-9]*\).*/\1/p')
    if [ "${naks_after:-0}" -le "${naks_before:-0}" ]; then
      not_applied=$((not_applied + 1))
      fail "update/$f succeeded but the loader sent no NAK for block $block"
    fi
  fi
  sim loader clear
  if [ "$(ask "faults " faults)" != "faults none" ]; then
    not_applied=$((not_applied + 1))
    fail "update/$f: the simulator's loader faults were not cleared"
  fi
  if [ "$expect" = any ]; then
    tally[update/$f]=$((${tally[update/$f]:-0} + 1))
  else
    check_code "update/$f" "$expect"
  fi
  if [ "$code" = 0 ]; then
    # A reported success: every line taken, the reload done.
    for _ in $(seq 1 30); do
      reloads_after=$(ask "loader " loader | sed -n 's/.*reloads \([0-9]*\).*/\1/p')
      [ "${reloads_after:-0}" -gt "${reloads_before:-0}" ] && break
      sleep 0.2
    done
    taken=$(ask "loader lines" loader lines | sed -n 's/loader lines //p')
    if [ "${taken:-0}" != "$hex_lines" ] || [ "${reloads_after:-0}" -le "${reloads_before:-0}" ] \
      || ! grep -q "Transfer Complete!!" "$work/b/out"; then
      rule_breaks=$((rule_breaks + 1))
      fail "update/$f reported success with $taken of $hex_lines lines taken, reloads $reloads_before -> $reloads_after"
    fi
  else
    if ! grep -q "Transfer Failed!" "$work/b/out" "$work/b/err"; then
      rule_breaks=$((rule_breaks + 1))
      fail "update/$f failed (exit $code) without saying \"Transfer Failed!\""
    fi
    # The line came back (after a drop); the indicator sits in its loader
    # until an update completes, as a technician would run it again.
    for _ in $(seq 1 50); do [ -e "$dev_b" ] && break; sleep 0.2; done
    sleep 1
    cli update "$hex"
    check_code "update/again" 0
  fi
}

# --- figures of the windowed program --------------------------------------
tick=$(getconf CLK_TCK)
rss_of() { sed -n 's/^VmRSS:\s*\([0-9]*\) kB/\1/p' "/proc/$1/status" 2>/dev/null; }
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
fds_of() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
frames_shown() { grep -c "frame shown" "$work/a/dalmet.log"; }
# The frames the windowed program's simulator has sent: at most one trend
# reading each.
frames_sent() {
  local before reply
  before=$(wc -l <"$work/a/sim.log")
  echo status >&8
  for _ in $(seq 1 50); do
    sleep 0.1
    reply=$(tail -n +"$((before + 1))" "$work/a/sim.log" | grep -m 1 "^display ")
    [ -n "$reply" ] && { echo "$reply" | sed -n 's/.* frames \([0-9]*\) .*/\1/p'; return 0; }
  done
  echo 0
}
# Open files are counted while the line is up, so a vanished device does
# not count as fewer.
line_up() { [ -e "$dev_a" ] && ! tail -n 3 "$work/a/dalmet.log" | grep -q "line lost"; }
declare -A fig
sample() { # start|middle|end
  for _ in $(seq 1 50); do line_up && break; sleep 0.2; done
  fig[rss_$1]=$(rss_of "$dalmet") fig[fds_$1]=$(fds_of "$dalmet") fig[cpu_$1]=$(cpu_of "$dalmet")
  fig[frames_$1]=$(frames_shown) fig[sent_$1]=$(frames_sent) fig[time_$1]=$(now)
  echo "soak: $1: RSS ${fig[rss_$1]} kB, open files ${fig[fds_$1]}, frames shown ${fig[frames_$1]}"
}

# Each return of the device is judged by what Dalmet shows: frames again
# within 20 s of the device coming back. One line per return in $returns.
returns=$work/a/returns
: >"$returns"
watch_returns() {
  local seen=0 backs at shown
  while :; do
    backs=$(grep -c "device back" "$work/a/sim.log")
    if [ "$backs" -gt "$seen" ]; then
      seen=$backs
      at=$(frames_shown)
      shown=no
      for _ in $(seq 1 100); do
        [ "$(frames_shown)" -gt "$at" ] && { shown=yes; break; }
        sleep 0.2
      done
      echo "return $seen: frames shown again: $shown" >>"$returns"
    fi
    sleep 0.5
  done
}
watch_returns &
watcher=$!
pids+=("$watcher")

warmup=60
[ "$minutes" -le 10 ] && warmup=20
middle_at=$((start + (end - start) / 2))
took_middle=0
sleep "$warmup"
if ! kill -0 "$dalmet" 2>/dev/null; then
  wait "$dalmet"
  echo "soak: Dalmet did not keep running (exit status $?):"; grep -v "frame shown" "$work/a/dalmet.log" | tail -n 20
  exit 1
fi
sample start

while [ "$(now)" -lt "$end" ]; do
  case $((RANDOM % 10)) in
  0 | 1 | 2 | 3) upload_round ;;
  4 | 5 | 6) download_round ;;
  *) update_round ;;
  esac
  if [ "$took_middle" = 0 ] && [ "$(now)" -ge "$middle_at" ]; then
    sample middle
    took_middle=1
  fi
  kill -0 "$dalmet" 2>/dev/null || break
  sleep 1 # keeps the shared machine's load down
done
[ "$took_middle" = 0 ] && sample middle

alive=yes
kill -0 "$dalmet" 2>/dev/null || alive=no
[ "$alive" = yes ] && sample end
# A return still being judged when the run ends is not counted.
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
for s in "$sim_a" "$sim_b"; do kill -0 "$s" 2>/dev/null || crashes=$((crashes + 1)); done

# Dalmet is ended as a logout ends it, and waited for: a fault in its
# shutdown or its destructors (a use after free, say) shows only then.
ended=no
if [ "$alive" = yes ]; then
  kill -TERM "$dalmet"
  for _ in $(seq 1 150); do kill -0 "$dalmet" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$dalmet" 2>/dev/null; then
    echo "soak: Dalmet did not end within 30 s of SIGTERM"; kill -KILL "$dalmet"
    wait "$dalmet"
  else
    wait "$dalmet"
    dalmet_status=$?
    ended=yes
    if [ "$dalmet_status" != 0 ]; then
      crashes=$((crashes + 1))
      echo "soak: Dalmet ended with exit status $dalmet_status:"; grep -v "frame shown" "$work/a/dalmet.log" | tail -n 20
    fi
  fi
else
  crashes=$((crashes + 1))
  wait "$dalmet"
  echo "soak: Dalmet ended (exit status $?):"; grep -v "frame shown" "$work/a/dalmet.log" | tail -n 20
fi
# The terminal tool's simulator is told to quit, so that it ends its own way too.
sim quit
for _ in $(seq 1 50); do kill -0 "$sim_b" 2>/dev/null || break; sleep 0.2; done

sanitizer=$(cat "$work/a/dalmet.log" "$work/a/sim.log" "$work/b/sim.log" "$cli_log" \
  | grep -c -E "ERROR: (Address|Leak)Sanitizer|runtime error:")
gone=$(grep -c "device gone" "$work/a/sim.log")
back=$(grep -c "device back" "$work/a/sim.log")
lost=$(grep -c "line lost" "$work/a/dalmet.log")
judged=$(grep -c "^return" "$returns")
not_shown=$(grep -c "shown again: no" "$returns")
other_runs=$((runs - fault_rounds - clean_rounds))

echo
echo "== soak figures ($(date -u '+%Y-%m-%d %H:%M UTC'), $minutes minutes, seed $seed, $build, sanitizers $sanitized)"
echo "crashes: $crashes"
echo "sanitizer reports (also at exit; dalmet-cli with leak detection): $sanitizer"
echo "Dalmet ended by SIGTERM and waited for: $ended"
echo "dalmet-cli runs that hung: $hangs"
echo "dalmet-cli rounds with a fault: $fault_rounds; without: $clean_rounds; other runs (the first upload, updates run again after a failed one): $other_runs"
for key in $(printf '%s\n' "${!tally[@]}" | sort); do echo "  $key: ${tally[$key]}"; done
echo "faults the simulator did not take or that never acted: $not_applied"
echo "exit codes not matching the fault: $wrong"
echo "uploads or downloads leaving other records than the simulator's own: $differences"
echo "failed uploads that changed the stored file: $touched"
echo "update outcomes breaking the rules (success without every line, failure not said): $rule_breaks"
echo "windowed program: device vanished $gone times, came back $back times; Dalmet lost the line $lost times; returns judged $judged, without frames shown again within 20 s: $not_shown"
status=PASS
if [ "$alive" = yes ]; then
  span=$((fig[time_end] - fig[time_start]))
  [ "$span" -le 0 ] && span=1
  growth=$((fig[rss_end] - fig[rss_start]))
  # The weight trend keeps two hours of readings, 16 bytes each: that much
  # growth is the trend doing its job, not a leak.
  trend_kb=$(((fig[sent_end] - fig[sent_start]) * 16 / 1024))
  [ "$trend_kb" -lt 0 ] && trend_kb=0
  net=$((growth - trend_kb))
  fps=$(awk -v f=$((fig[frames_end] - fig[frames_start])) -v s="$span" 'BEGIN { printf "%.1f", f / s }')
  cpu=$(awk -v c=$((fig[cpu_end] - fig[cpu_start])) -v t="$tick" -v s="$span" 'BEGIN { printf "%.1f", 100 * c / t / s }')
  if [ "$sanitized" = yes ]; then
    # AddressSanitizer keeps freed blocks in its quarantine (up to 256 MB), so
    # a sanitized program's memory grows however sound the code is.
    echo "RSS kB: start ${fig[rss_start]}, middle ${fig[rss_middle]}, end ${fig[rss_end]} (growth $growth kB, of which the trend's readings up to $trend_kb kB; not judged under AddressSanitizer, whose quarantine keeps freed memory: SOAK_BUILD=build judges it)"
  else
    echo "RSS kB: start ${fig[rss_start]}, middle ${fig[rss_middle]}, end ${fig[rss_end]} (growth $growth kB, of which the trend's readings up to $trend_kb kB: net $net kB)"
    [ "$net" -ge 1024 ] && status=FAIL
  fi
  echo "open files: start ${fig[fds_start]}, middle ${fig[fds_middle]}, end ${fig[fds_end]}"
  echo "frames shown per second: $fps (the simulator sends 20; none while its device is away); Dalmet's CPU: $cpu%"
  [ "${fig[fds_end]}" -gt "${fig[fds_start]}" ] && status=FAIL
  [ "$judged" -lt 1 ] && status=FAIL
  [ "$not_shown" -gt 0 ] && status=FAIL
  [ "$ended" = yes ] || status=FAIL
else
  status=FAIL
fi
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ $((crashes + hangs + sanitizer + wrong + differences + touched + rule_breaks + not_applied)) -gt 0 ] && status=FAIL
echo "soak: $status"
[ "$status" = PASS ]
