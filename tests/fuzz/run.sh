#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# run.sh TARGET SEEDS SECONDS: runs a fuzz target from the seeds for a bounded time.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$1" -seed=1 -max_total_time="$3" -print_final_stats=1 "$scratch" "$2"
