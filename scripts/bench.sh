#!/usr/bin/env bash
# Builds the benchmarks for release and runs them five times over; prints the
# median of each. Arguments go to flarnox-bench (--benchmark_filter=Robot, say).
# The whole report, with means and spreads, is left in build-release/bench.json.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}"
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-release}
build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFLARNOX_WERROR=ON -DFLARNOX_BENCH=ON
"$BUILD_DIR/flarnox-bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$BUILD_DIR/bench.json" --benchmark_out_format=json "$@" >/dev/null
echo "Median of 5 repetitions (CPU time per iteration):"
python3 - "$BUILD_DIR/bench.json" <<'EOF'
import json, sys
units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") != "median":
        continue
    counters = "  ".join(f"{k}={run[k]:g}" for k in ("trials", "steps", "wins", "shots") if k in run)
    print(f"  {run['run_name']:<28} {run['cpu_time']:>10.3f} {run['time_unit']:<2}  {counters}")
EOF
