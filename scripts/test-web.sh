#!/bin/sh
# Builds the web pages (scripts/build-web.sh) and runs the browser tests in
# headless Chromium (tests/web/, node's test runner). CHROMIUM names the
# browser when it is not on PATH.
set -e
cd "$(dirname "$0")/.."
scripts/build-web.sh
exec node --test tests/web/
