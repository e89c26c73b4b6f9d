#!/usr/bin/env bash
# soak.sh CURBSIDE LEVELS — drives LEVELS levels with the autopilot in one headless process
# (levels 1 to 35 over and over) and samples its resident memory, open descriptors and threads
# every quarter second. After a warm-up of ten levels each figure must stay within 10% of its value
# at the end of the warm-up. Prints the samples and the verdict; exits 1 when anything grew.
set -uo pipefail
bin="$1"
levels="$2"
warmup=10
list=""
for ((i = 0; i < levels; i++)); do
    list+="${list:+,}$((i % 35 + 1))"
done
work="$(mktemp -d /tmp/curbside-soak-XXXXXX)"
trap 'rm -rf "$work"' EXIT
stdbuf -oL "$bin" --headless --data-dir "$work/data" --autoplay "$list" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
base_rss="" base_fds="" base_threads=""
max_rss=0 max_fds=0 max_threads=0
while kill -0 "$pid" 2>/dev/null; do
    sleep 0.25
    [[ -r /proc/$pid/status ]] || break
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
    threads=$(awk '/^Threads/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
    fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
    [[ -n "$rss" ]] || break
    done_levels=$(grep -cE "^level " "$work/out.txt" || true)
    echo "levels $done_levels  rss ${rss} kB  fds $fds  threads $threads"
    if ((done_levels >= warmup)); then
        if [[ -z "$base_rss" ]]; then
            base_rss=$rss base_fds=$fds base_threads=$threads
        fi
        ((rss > max_rss)) && max_rss=$rss
        ((fds > max_fds)) && max_fds=$fds
        ((threads > max_threads)) && max_threads=$threads
    fi
done
wait "$pid"
status=$?
tail -1 "$work/out.txt"
if ((status != 0)) || [[ -z "$base_rss" ]]; then
    echo "soak FAILED: the run ended with status $status after $(grep -cE '^level ' "$work/out.txt") levels"
    tail -5 "$work/err.txt"
    exit 1
fi
verdict=0
check() {  # name base max
    local limit=$(( $2 + ($2 + 9) / 10 ))
    echo "$1: $2 after warm-up, at most $3 later (limit $limit)"
    (($3 <= limit)) || verdict=1
}
check "resident memory (kB)" "$base_rss" "$max_rss"
check "open descriptors" "$base_fds" "$max_fds"
check "threads" "$base_threads" "$max_threads"
((verdict == 0)) && echo "soak passed" || echo "soak FAILED: a figure grew by more than 10%"
exit $verdict
