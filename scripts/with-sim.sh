#!/usr/bin/env bash
# Runs one command against a simulated KX480 of its own:
#
#   scripts/with-sim.sh build/dalmet-cli monitor --count 5
#
# Starts build/kx480sim (extra options from KX480SIM_ARGS), makes a temporary
# program folder whose Port.Ini puts COM1 on the simulator's pseudo-terminal,
# runs the command with DALMET_HOME set to that folder (so a plain dalmet-cli
# command line finds the simulator), then stops the simulator, removes the
# folder and ends with the command's exit status.
#
# The command also gets KX480SIM_DEVICE (the pseudo-terminal's path) and
# KX480SIM_PID. KX480SIM_LOG names a file for the simulator's log (what it
# receives, what PC mode does); without it the log is dropped.
# Exit status 125: the simulator did not start (the command did not run).
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
  exit 125
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DALMET_BUILD:-$root/build}
sim_program=$build/kx480sim
if [ ! -x "$sim_program" ]; then
  echo "with-sim: $sim_program is missing; build it first (cmake --build build --target kx480sim)" >&2
  exit 125
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/dalmet-with-sim.XXXXXX") || exit 125
sim=""
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
  fi
  rm -rf "$home"
}
# Ctrl+C reaches the command (the simulator, started in the background,
# ignores it): dalmet-cli ends its job cleanly, then the simulator is stopped.
trap cleanup EXIT

# The simulator's line rate, when given, goes into Port.Ini too.
# shellcheck disable=SC2206 # KX480SIM_ARGS holds several options
sim_args=(--rate 10 --weight 12.5 ${KX480SIM_ARGS:-})
baud=115200
for ((i = 0; i < ${#sim_args[@]}; i++)); do
  case ${sim_args[i]} in
  --baud) baud=${sim_args[i + 1]:-} ;;
  --baud=*) baud=${sim_args[i]#--baud=} ;;
  esac
done
case $baud in
2400) baud_index=0 ;; 4800) baud_index=1 ;; 9600) baud_index=2 ;; 19200) baud_index=3 ;;
38400) baud_index=4 ;; 57600) baud_index=5 ;; *) baud_index=6 ;;
esac
mode=0
for a in "${sim_args[@]}"; do
  [ "$a" = --demand ] && mode=1
done

"$sim_program" "${sim_args[@]}" >"$home/kx480sim.out" 2>"${KX480SIM_LOG:-/dev/null}" </dev/null &
sim=$!

device=""
for _ in $(seq 1 100); do
  device=$(head -n 1 "$home/kx480sim.out" 2>/dev/null)
  [ -n "$device" ] && break
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "with-sim: the simulator did not start (options: ${sim_args[*]})" >&2
    exit 125
  fi
  sleep 0.1
done
if [ -z "$device" ]; then
  echo "with-sim: the simulator printed no device path" >&2
  exit 125
fi

# COM1 is the simulator: no parity, the simulator's rate and mode.
printf '%s\r\n' "[Scale Port]" "Port=1" "Baud=$baud_index" "Parity=1" "Data Bits=0" "Stop Bits=0" "Mode=$mode" \
  "[Advanced]" "Version=0" "Custom Outputs=2" "[Devices]" "COM1=$device" >"$home/Port.Ini"

DALMET_HOME="$home" KX480SIM_DEVICE="$device" KX480SIM_PID="$sim" "$@"
exit $?
