# xvfb_start FIRST LAST GEOMETRY LOG [AVOID]: starts Xvfb with a screen of GEOMETRY (WxHxD) on the
# first free display in :FIRST..:LAST other than :AVOID, its output to LOG, and exports DISPLAY.
# The display counts as ours only once the server that holds its lock is the one we started and
# it answers; a busy machine may take a while to bring it up, so each try waits up to 20 s. The
# server's process id is left in xvfb_pid for the caller's cleanup. Returns 1 when none started.
# Shared by the window tests (tests/window/xvfb.sh) and the measuring scripts (scripts/common.sh).
xvfb_start() {
  local first=$1 last=$2 geometry=$3 log=$4 avoid=${5:-} n
  xvfb_pid=
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    [ "$n" = "$avoid" ] && continue
    Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
      if [ -e "/tmp/.X11-unix/X$n" ] &&
        [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ] &&
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    # Taken by someone else in the meantime, or not starting: try the next number.
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
  return 1
}
