#!/usr/bin/env bash
# Starts the simulated KX480 and Dalmet wired to it: a demo program folder
# (build/demo-home unless DALMET_HOME is set) whose Port.Ini maps COM1 to the
# simulator's pseudo-terminal. Extra simulator options: KX480SIM_ARGS.
# While it runs, commands typed here go to the simulator ("weight 5",
# "unit kg", "hold on", "help"). Closing Dalmet stops the simulator.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
build=${DALMET_BUILD:-build}
home=${DALMET_HOME:-$build/demo-home}
mkdir -p "$home"
home=$(cd "$home" && pwd)

for program in "$build/dalmet" "$build/kx480sim" "$build/dalmet-cli"; do
  if [ ! -x "$program" ]; then
    echo "demo: $program is missing; build first (./run.sh --demo builds it)" >&2
    exit 1
  fi
done

rm -f "$home/kx480sim.out"
# shellcheck disable=SC2086 # KX480SIM_ARGS holds several options
"$build/kx480sim" --rate 10 --drift --weight 12.5 ${KX480SIM_ARGS:-} \
  >"$home/kx480sim.out" <&0 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT

device=""
for _ in $(seq 1 100); do
  device=$(head -n 1 "$home/kx480sim.out" 2>/dev/null || true)
  [ -n "$device" ] && break
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "demo: the simulator did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$device" ]; then
  echo "demo: the simulator printed no device path" >&2
  exit 1
fi

# COM1 is the simulator, 115200 baud, no parity, CONTINUOUS.
printf '%s\r\n' "[Scale Port]" "Port=1" "Baud=6" "Parity=1" "Data Bits=0" "Stop Bits=0" "Mode=0" \
  "[Advanced]" "Version=0" "Custom Outputs=1" "[Devices]" "COM1=$device" >"$home/Port.Ini"

echo "demo: simulated KX480 on $device; what Dalmet sends it is shown here"
echo "demo: type simulator commands here, e.g. 'weight 5', 'unit kg', 'hold on', 'help'"
# Dalmet holds this simulator's line, so the terminal tool's example starts
# a simulator of its own. Paths as typed from where the demo was started.
here=$root/
[ "$caller" = "$root" ] && here=""
case $build in /*) cli=$build/dalmet-cli ;; *) cli=$here$build/dalmet-cli ;; esac
echo "demo: try the terminal tool: ${here}scripts/with-sim.sh $cli monitor --count 5"
DALMET_HOME="$home" "$build/dalmet" "$@"
