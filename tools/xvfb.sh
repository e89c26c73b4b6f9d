# Gives the windowed tests an X display: reuses $DISPLAY when it is set, otherwise starts Xvfb
# on a free display number for the lifetime of the calling script and waits until it answers.
# Fails (non-zero) when no display can be had: window tests never silently skip. Sourced.

start_xvfb_if_needed() {
    if [[ -n "${DISPLAY:-}" ]]; then
        return
    fi
    if ! command -v Xvfb >/dev/null; then
        echo "no DISPLAY and no Xvfb: the window tests cannot run (install xvfb)" >&2
        return 1
    fi
    local n
    for n in $(seq 90 120); do
        [[ -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
        export DISPLAY=":$n"
        # Wait until the server takes connections, so the first window test does not race it.
        local i
        for i in $(seq 50); do
            [[ -e "/tmp/.X$n-lock" && -S "/tmp/.X11-unix/X$n" ]] && return 0
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Taken meanwhile (another run started a server there) or too slow: try the next one.
        kill "$XVFB_PID" 2>/dev/null || true
        trap - EXIT
        unset DISPLAY
    done
    echo "no free X display number for Xvfb" >&2
    return 1
}
