#!/bin/sh
# Builds the web pages (scripts/build-web.sh), runs the framework's tests
# built for node (on the test host, no browser), then the browser tests in
# headless Chromium (tests/web/, node's test runner). CHROMIUM names the
# browser when it is not on PATH; JOBS limits the parallel jobs.
set -e
cd "$(dirname "$0")/.."
scripts/build-web.sh
ctest --test-dir "${BUILD_WEB:-build-web}" --output-on-failure -j "${JOBS:-$(nproc)}"
exec node --test tests/web/
