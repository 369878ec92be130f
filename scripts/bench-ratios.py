#!/usr/bin/env python3
"""Prints each benchmark of a Google Benchmark JSON file beside its peer: "Name" against "Name_peer"."""
import json
import sys

STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
            "aggregate_unit", "label", "error_occurred", "error_message"}


def counters(bench):
    extra = [f"{key}={value:g}" for key, value in bench.items() if key not in STANDARD and isinstance(value, (int, float))]
    return ("  " + " ".join(extra)) if extra else ""


results = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") != "aggregate"}
for name, bench in results.items():
    if name.endswith("_peer"):
        continue
    peer = results.get(name + "_peer")
    ours = bench["real_time"]
    unit = bench["time_unit"]
    if peer:
        print(f"{name:48} {ours:12.1f} {unit}  peer {peer['real_time']:12.1f} {unit}  ratio {ours / peer['real_time']:6.2f}{counters(bench)}")
    else:
        print(f"{name:48} {ours:12.1f} {unit}{counters(bench)}")
