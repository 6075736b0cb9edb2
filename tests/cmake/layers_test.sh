#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build refuses an include that runs up the layers.
#   layers_test.sh CMAKE GENERATOR MAKE_PROGRAM COMPILER SOURCE_TREE RULES WORK
# First a small tree of layers (layers_fixture/) is built with one line added
# to one file, case by case; then the check runs with the program's own
# layers over a copy of src/ with one include added.
set -u
cmake=$1 generator=$2 make_program=$3 compiler=$4 tree=$5 rules=$6 work=$7
here=$(dirname "$(readlink -f "$0")")
failures=0
rm -rf "$work" && mkdir -p "$work"

# $1 what is tried, $2 the outcome: "builds" or the text the refusal holds;
# the log of the try is in $work/log.
outcome() {
  local ran=$1 name=$2 expected=$3
  if [[ $expected == builds ]]; then
    [[ $ran == 0 ]] && return
    echo "FAIL: $name: refused, expected to build"
  else
    [[ $ran != 0 ]] && grep -qF -- "$expected" "$work/log" && return
    echo "FAIL: $name: expected a refusal naming \"$expected\""
  fi
  sed 's/^/    /' "$work/log"
  failures=$((failures + 1))
}

# name | file that gets the line | the line | tolerated | outcome
while IFS='|' read -r name file line tolerate expected; do
  [[ -z $name ]] && continue
  rm -rf "$work/src" && cp -r "$here/layers_fixture" "$work/src"
  [[ -n $file ]] && echo "$line" >> "$work/src/$file"
  "$cmake" -S "$work/src" -B "$work/build" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
    -DCMAKE_CXX_COMPILER="$compiler" -DCORVALY_LAYERS_MODULE="$tree/cmake/layers.cmake" \
    "-DTOLERATE=$tolerate" > "$work/log" 2>&1 && "$cmake" --build "$work/build" >> "$work/log" 2>&1
  outcome $? "$name" "$expected"
done <<'CASES'
down, through a layer with no folder|high/ui/panel.cpp|#include "low/low.h"||builds
up one layer|low/low.h|#include "high/high.h"||low/low.h: includes high/high.h of layer high, which layer low does not sit on
up by a path from the file|low/low.cpp|#include "../high/high.h"||low/low.cpp: includes ../high/high.h of layer high
up into the folder's own ui|high/high.cpp|#include "high/ui/panel.h"||high/high.cpp: includes high/ui/panel.h of layer views
up into the ui beside the file|high/high.h|#include "ui/panel.h"||high/high.h: includes ui/panel.h of layer views
up, written as a library header|high/high.h|#include <high/ui/panel.h>||high/high.h: includes high/ui/panel.h of layer views
out of every layer|low/low.h|#include "../../outside.h"||includes ../../outside.h, outside every layer
up, and tolerated|low/low.h|#include "high/high.h"|low/low.h:high/high.h|builds
tolerated, but no longer there|||low/low.h:high/high.h|low/low.h:high/high.h: tolerated as an upward include, but it no longer happens
CASES

# The program's own layers: each line added to one file of a copy of src/.
while IFS='|' read -r name file line expected; do
  [[ -z $name ]] && continue
  rm -rf "$work/tree" && cp -r "$tree/src" "$work/tree"
  echo "$line" >> "$work/tree/$file"
  "$cmake" -DRULES="$rules" -DSOURCE_ROOT="$work/tree" -P "$tree/cmake/check_layers.cmake" > "$work/log" 2>&1
  outcome $? "$name" "$expected"
done <<'CASES'
the views see every layer below|app/main_window.h|#include "watch/watch_runner.h"|builds
core sees no fetch but where tolerated|core/clock.h|#include "fetch/http_fetch.h"|core/clock.h: includes fetch/http_fetch.h of layer fetch
fetch sees no feature|fetch/text_cut.h|#include "remaining/remaining_record.h"|fetch/text_cut.h: includes remaining/remaining_record.h of layer features, which layer fetch does not sit on
a feature sees no toolkit|history/history_item.h|#include "widgets/callout.h"|of layer widgets
a feature sees no view|remaining/remaining_record.h|#include "remaining/ui/remaining_view.h"|of layer views
the toolkit sees no fetch|widgets/callout.h|#include "fetch/fetch_scheduler.h"|widgets/callout.h: includes fetch/fetch_scheduler.h of layer fetch, which layer widgets does not sit on
the toolkit sees no feature|widgets/callout.h|#include "watch/saved_watch.h"|of layer features
a view sees no window|watch/ui/watch_editor.h|#include "app/main_window.h"|of layer app
the command line sees no window|cli/output.h|#include "remaining/ui/remaining_view.h"|of layer views
CASES

exit $((failures > 0))
