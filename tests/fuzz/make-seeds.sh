#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves the demo sites' pages as the fuzz targets' seeds in tests/fuzz/corpus.
# $1 = corvaly-demo-sites. Run again when the page builders change.
set -euo pipefail
cd "$(dirname "$0")"
demo=$1
base=17910
"$demo" --port-base "$base" >/dev/null &
server=$!
trap 'kill $server' EXIT
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$base/" && break; sleep 0.1; done

host() { echo "127.0.0.1:$((base + $1))"; }
save() {  # TARGET NAME ADDRESS
  mkdir -p "corpus/$1"
  curl -s --max-time 20 -o "corpus/$1/$2" "$3"
}
# 北京, 上海 and 广州 as GBK.
bj=%B1%B1%BE%A9 sh=%C9%CF%BA%A3 gz=%B9%E3%D6%DD
date=$(date -d tomorrow +%F)
save remaining beijing-shanghai "http://$(host 1)/beijing-shanghai.html?date=$date&checi=&page="
save remaining beijing-shanghai-2 "http://$(host 1)/beijing-shanghai.html?date=$date&checi=&page=2"
save remaining beijing-guangzhou-G "http://$(host 1)/beijing-guangzhou.html?date=$date&checi=G&page="

save timetable_zz guangzhou-beijing "http://$(host 2)/chaxun/result.asp?txtChuFa=$gz&txtDaoDa=$bj"
save timetable_cc G1 "http://$(host 2)/chaxun/resultc.asp?txtCheCi=G1"
save timetable_cc K2 "http://$(host 2)/chaxun/resultc.asp?txtCheCi=K2"
save resale_58 beijing-shanghai "http://$(host 3)/huochepiao/beijing-shanghai"
save resale_58 G1 "http://$(host 3)/huochepiao/G1"
save resale_huoche beijing-shanghai "http://$(host 4)/piao/ticketsearch.php?r=sell&f=$bj&t=$sh"
save resale_huochepiao beijing-shanghai "http://$(host 5)/search.asp?chufa=$bj&daoda=$sh"
save update description "http://$(host 6)/updateInfo.html"
