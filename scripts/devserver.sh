# Sourced by the demo scripts: starts qrva-devserver on a port the system picks and waits (10 s at
# most) for the line in which it says the port it listens on.
#   start_devserver LOG ARGS...   sets devserver_pid and devserver_port; the server stops on exit.
start_devserver() {
  local log=$1
  shift
  "$bin/qrva-devserver" "$@" --port 0 2>"$log" &
  devserver_pid=$!
  trap 'kill $devserver_pid 2>/dev/null || true; wait $devserver_pid 2>/dev/null || true' EXIT
  devserver_port=""
  for _ in $(seq 100); do
    devserver_port=$(sed -n 's/^devserver: listening on 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$log" 2>/dev/null | head -n 1)
    [ -n "$devserver_port" ] && break
    kill -0 "$devserver_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$devserver_port" ] || [ "$devserver_port" = 0 ]; then
    cat "$log"
    echo "qrva-devserver did not say the port it listens on"
    return 1
  fi
}
