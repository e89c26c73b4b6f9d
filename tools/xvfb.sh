# Gives the windowed tests an X display: reuses $DISPLAY when it answers, otherwise starts
# Xvfb on a free display number for the lifetime of the calling script. Sourced, not run.

start_xvfb_if_needed() {
    if [[ -n "${DISPLAY:-}" ]]; then
        return
    fi
    command -v Xvfb >/dev/null || return 0
    local n
    for n in $(seq 90 120); do
        [[ -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
        export DISPLAY=":$n"
        sleep 0.5
        return
    done
}
