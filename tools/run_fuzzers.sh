#!/usr/bin/env bash
# run_fuzzers.sh BUILD_DIR SECONDS [TARGET...] — runs every fuzz target (or the named ones) of BUILD_DIR for SECONDS each, on a
# corpus of its seeds and regression inputs (kept in BUILD_DIR/corpus between runs), with its
# dictionary, up to inputs of 1 MB. An input that crashes a reader is copied into
# fuzz/regressions/<reader>/, where the normal test suite replays it; the run then fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
seconds="$2"
shift 2
only=("$@")
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for bin in "$dir"/fuzz/fuzz_*; do
    [[ -x "$bin" ]] || continue
    name="$(basename "$bin")"
    input="${name#fuzz_}"
    if ((${#only[@]})) && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
    corpus="$dir/corpus/$input"
    artifacts="$dir/artifacts/$input/"
    mkdir -p "$corpus" "$artifacts"
    for src in "$ROOT/fuzz/seeds/$input" "$ROOT/fuzz/regressions/$input"; do
        [[ -d "$src" ]] && find "$src" -type f ! -name .gitkeep -exec cp -n {} "$corpus/" \;
    done
    dict="$ROOT/fuzz/$input.dict"
    [[ "$input" == scene_* ]] && dict="$ROOT/fuzz/scene.dict"
    dict_arg=()
    [[ -f "$dict" ]] && dict_arg=("-dict=$dict")
    echo "== $name: ${seconds}s"
    "$bin" "${dict_arg[@]}" -max_len=1048576 -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=4096 -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" \
        2>"$dir/$name.log"
    status=$?
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)" \
        "$dir/$name.log"
    echo "corpus: $(find "$corpus" -type f | wc -l) inputs, largest $(find "$corpus" -type f \
        -printf '%s\n' | sort -n | tail -1) bytes"
    if ((status != 0)); then
        failed=1
        mkdir -p "$ROOT/fuzz/regressions/$input"
        find "$artifacts" -type f -exec cp {} "$ROOT/fuzz/regressions/$input/" \;
        echo "$name FAILED (see $dir/$name.log); crashing inputs copied to fuzz/regressions/$input/"
    fi
done
exit $failed
