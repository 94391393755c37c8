#!/bin/bash
# Builds every fuzz target, fuzz/<name>_fuzz.cpp, with clang and libFuzzer
# and runs each for FUZZ_SECONDS. A target's first lines name what it needs:
#   // fuzz-sources: <repo-relative .cpp files>
#   // fuzz-seeds: <repo-relative folders of seed files>
# Its seeds and its saved regression inputs (fuzz/regressions/<name>/) start
# a corpus that grows in $FUZZ_OUT/corpus/<name> from run to run; whatever
# crashes, hangs (FUZZ_TIMEOUT seconds for one input), runs out of memory or
# leaks lands in $FUZZ_OUT/findings/<name>/, to be copied into
# fuzz/regressions/<name>/, where the normal test suite replays it.
#
# Writes one table row a target (executions, coverage, findings) to
# $FUZZ_OUT/summary.md and, when FUZZ_DOC names a file, into the table of
# that file between its fuzz-table marks. Exits 1 when a target did not
# build or found something.
#
#   FUZZ_SECONDS=60 FUZZ_TARGETS="bmp cp932" FUZZ_DOC=docs/reliability.md fuzz/run.sh
set -u
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_OUT:-build-fuzz}
cxx=${FUZZ_CXX:-clang++}
timeout=${FUZZ_TIMEOUT:-10}
only=${FUZZ_TARGETS:-}
doc=${FUZZ_DOC:-}
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)

mkdir -p "$out/bin" "$out/logs"
rows="$out/rows.md"
: >"$rows"
passed=0
failed=0

# The words after "// <key>:" in the first lines of a target.
header() { sed -n "1,10s|^// $2:[[:space:]]*||p" "$1" | head -1; }

for src in fuzz/*_fuzz.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" _fuzz.cpp)
  if [ -n "$only" ] && ! [[ " $only " == *" $name "* ]]; then continue; fi
  read -r -a sources <<<"$(header "$src" fuzz-sources)"
  read -r -a seeds <<<"$(header "$src" fuzz-seeds)"
  bin="$out/bin/${name}_fuzz"
  log="$out/logs/$name.log"
  corpus="$out/corpus/$name"
  findings="$out/findings/$name"
  mkdir -p "$corpus" "$findings"

  echo "fuzz: building $name"
  if ! "$cxx" "${flags[@]}" "$src" "${sources[@]}" -o "$bin" >"$out/logs/$name.build.log" 2>&1; then
    cat "$out/logs/$name.build.log" >&2
    echo "| \`$name\` | $seconds | 0 | | | | did not build |" >>"$rows"
    failed=$((failed + 1))
    continue
  fi

  dirs=()
  for d in "${seeds[@]}" "fuzz/regressions/$name"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  before=$(find "$findings" -type f | wc -l)
  echo "fuzz: running $name for ${seconds} s"
  "$bin" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${dirs[@]}" >"$log" 2>&1
  status=$?

  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # The last status line: "#N DONE cov: C ft: F corp: K/..." (or the last
  # one reached before a finding).
  last=$(grep -E '^#[0-9]+[[:space:]].*cov: ' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  new=$(($(find "$findings" -type f | wc -l) - before))
  if [ "$status" -eq 0 ] && [ "$new" -eq 0 ]; then
    result="none"
    passed=$((passed + 1))
  else
    result="$(find "$findings" -type f -newer "$bin" -printf '%f ' | sed 's/ $//')"
    [ -n "$result" ] || result="exit $status, see $log"
    failed=$((failed + 1))
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 >&2
  fi
  echo "| \`$name\` | $seconds | ${executions:-0} | ${cov:-?} | ${ft:-?} | ${corp:-?} | $result |" >>"$rows"
  echo "fuzz: $name: ${executions:-0} executions, coverage ${cov:-?} edges, findings: $result"
done

{
  echo "Fuzzing run of $(date -u +%Y-%m-%d), $("$cxx" --version | head -1), ${seconds} s a target:"
  echo
  echo "| Target | Seconds | Executions | Coverage (edges) | Features | Corpus | Findings |"
  echo "|---|---|---|---|---|---|---|"
  cat "$rows"
} >"$out/summary.md"

# The document's table has a row a target: its name, what it parses (kept
# as written there), then this run's figures and date. Rows of targets this
# run did not reach stay as they were.
if [ -n "$doc" ] && [ -f "$doc" ] && grep -q '<!-- fuzz-table -->' "$doc"; then
  merged="$out/doc-rows.md"
  awk -F'|' -v date="$(date -u +%Y-%m-%d)" '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    FNR == NR { fresh[trim($2)] = $0; next }
    /<!-- fuzz-table -->/ { inside = 1; next }
    /<!-- fuzz-table-end -->/ { inside = 0; next }
    inside && /^\| *`/ { k = trim($2); parses[k] = trim($3); row[k] = $0 }
    END {
      for (k in row) if (!(k in fresh)) print row[k]
      for (k in fresh) {
        figures = fresh[k]
        sub(/^\|[^|]*\|/, "", figures)
        print "| " k " | " parses[k] " |" figures " " date " |"
      }
    }' "$rows" "$doc" | LC_ALL=C sort >"$merged"
  awk -v merged="$merged" '
    /<!-- fuzz-table -->/ {
      print
      print "| Target | Parses | Seconds | Executions | Coverage (edges) | Features | Corpus | Findings | Date |"
      print "|---|---|---|---|---|---|---|---|---|"
      while ((getline line < merged) > 0) print line
      skip = 1
      next
    }
    /<!-- fuzz-table-end -->/ { skip = 0 }
    !skip { print }
  ' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
fi

cat "$out/summary.md"
echo
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
