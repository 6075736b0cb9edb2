#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots from the running program: starts the demo
# sites and corvaly on a private X server (Xvfb), drives the windows with
# xdotool and photographs them with ImageMagick's import. Writes
# docs/screenshots/*.png, or into OUT_DIR.
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]   (default build/, built beforehand)
# CORVALY_DEMO_PORT_BASE puts the demo sites on ports of the caller's choice.
# Needs xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${CORVALY_BUILD_DIR:-build}}
out=${2:-docs/screenshots}
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh needs $tool (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A private display, runtime folder, settings and data (the history), so that no running
# instance or user settings come into the pictures.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Demo sites on ports of their own, so that sites another run left on the
# usual ports do not answer; the example settings, moved to those ports.
base=${CORVALY_DEMO_PORT_BASE:-$((20000 + RANDOM % 1000 * 10))}
"$build/tools/demo-sites/corvaly-demo-sites" --port-base "$base" >"$work/demo.log" 2>&1 &
pids+=($!)
sed -E "s/127\.0\.0\.1:1781([0-9])/127.0.0.1:$((base / 10))\1/" data/corvaly.ini >"$work/corvaly.ini"
# An alert channel for the settings window to show, turned off.
printf '\n[notify.phone]\ntype=ntfy\nurl=http://127.0.0.1:%s/corvaly\nenabled=false\n' "$base" >>"$work/corvaly.ini"
chmod 600 "$work/corvaly.ini"  # it names a channel: for its owner only
export CORVALY_CONFIG=$work/corvaly.ini
sites_up=no
for _ in $(seq 50); do
  "$build/src/corvaly-cli" fetch "http://127.0.0.1:$((base + 2))/" >/dev/null 2>&1 && { sites_up=yes; break; }
  sleep 0.1
done
[ $sites_up = yes ] || { cat "$work/demo.log" >&2; echo "the demo sites did not start" >&2; exit 1; }

"$build/src/corvaly" >"$work/corvaly.log" 2>&1 &
pids+=($!)

# The id of the first visible window named $1, once it is shown.
window_named() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window \"$1\" appeared" >&2
  exit 1
}
# Clicks at x y inside window $1.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}
# Photographs the screen where window $1 stands (popups over it included) as $2.png.
shot() {
  sleep "${3:-0.5}"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2.png"
  echo "$out/$2.png"
}

# Positions below are inside the windows, as laid out by src/*/ui/*layout*.cpp
# and timetable_window.cpp.
main=$(window_named "Corvaly")
sleep 1

# Station entry: pinyin typed into 发站 offers the names.
click_in "$main" 95 91
xdotool type --delay 80 beijing
shot "$main" suggestions 1
click_in "$main" 132 91  # the box's clear button
xdotool type --delay 80 "北京"

# 余票: 北京 to 上海 today.
click_in "$main" 243 91
xdotool type --delay 80 "上海"
xdotool key Return
click_in "$main" 752 106
shot "$main" remaining 4

# 时刻表: the timetable window, station to station.
click_in "$main" 220 47
skb=$(window_named "列车时刻表查询")
sleep 0.5
click_in "$skb" 140 85
xdotool type --delay 80 "北京"
click_in "$skb" 300 85
xdotool type --delay 80 "上海"
xdotool key Return
click_in "$skb" 402 85
shot "$skb" timetable 3
click_in "$skb" 770 38

# 搜票: the resale view collecting from the three demo boards, its news of
# new posts (which stands over the grid on a display without a notification
# service or a tray, as here) turned off.
click_in "$main" 142 47
click_in "$main" 516 144
click_in "$main" 116 115
xdotool type --delay 80 "北京"
# The first click may only close the names offered for 北京.
click_in "$main" 276 115
click_in "$main" 276 115
xdotool type --delay 80 "上海"
# Enter in the arrival box starts collecting.
xdotool key Return
shot "$main" resale 6

# 设置 and 有票提醒 from 菜单, by the keyboard: its enabled items begin 终止搜票
# (while collecting), 有票提醒, then 停止有票提醒 while watches run, 设置.
click_in "$main" 671 47
xdotool key Down Down Down Return
settings=$(window_named "^设置$")
shot "$settings" settings 1
xdotool key Escape
# Two saved watches, added beside the settings file: the running program
# takes them from there and runs them.
cli=$build/src/corvaly-cli
"$cli" watches add 北京 上海 "$(date -d '+3 days' +%F)..$(date -d '+5 days' +%F)" --seats 硬卧,软卧 --name 回家 >/dev/null
"$cli" watches add 上海 杭州 "$(date -d '+7 days' +%F)" --train G7501 --depart-after 08:00 --depart-before 12:00 >/dev/null
sleep 20  # the 余票 query above spent the site's budget for a while
click_in "$main" 671 47
xdotool key Down Down Return
watches=$(window_named "^有票提醒$")
shot "$watches" watch-list 2
