#!/bin/sh
# Serves the web build (scripts/build-web.sh) on this machine only:
#   scripts/serve-web.sh [port]      then open http://localhost:8025/
#   BUILD_WEB=folder (default build-web)
set -e
cd "$(dirname "$0")/.."
dir="${BUILD_WEB:-build-web}"
port="${1:-8025}"
if [ ! -f "$dir/index.html" ]; then
  echo "serve-web: nothing to serve in $dir; scripts/build-web.sh builds it" >&2
  exit 1
fi
echo "Serving $dir at http://localhost:$port/ (Ctrl+C stops)"
exec python3 - "$dir" "$port" <<'PY'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".sf2": "application/octet-stream"}

    def end_headers(self):
        # A new build is what a reload shows.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

folder, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                         functools.partial(Handler, directory=folder))
server.serve_forever()
PY
