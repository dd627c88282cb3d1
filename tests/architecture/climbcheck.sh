#!/bin/sh
# An include that climbs a layer must fail to compile, while the same header compiles in the layer
# that owns it (so the failure is the layer's and not a misspelt header).
# Usage: climbcheck.sh CMAKE BUILD_DIR OWN_TARGET CLIMB_TARGET HEADER
cmake=$1 build=$2 own=$3 climb=$4 header=$5
if ! "$cmake" --build "$build" --target "$own" >/dev/null 2>&1; then
    echo "the header $header does not compile in its own layer ($own)"
    exit 1
fi
out=$("$cmake" --build "$build" --target "$climb" 2>&1)
if [ $? -eq 0 ]; then
    echo "$climb compiled: $header is reachable from a lower layer"
    exit 1
fi
if ! printf '%s\n' "$out" | grep -q "$header: No such file"; then
    printf '%s\n' "$out"
    echo "$climb failed, but not because $header was out of its reach"
    exit 1
fi
echo "$header is out of reach of $climb"
