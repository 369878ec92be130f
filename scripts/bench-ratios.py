#!/usr/bin/env python3
"""Prints each benchmark of a Google Benchmark JSON file beside its peer: "Name" against "Name_peer"."""
import json
import sys

results = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") != "aggregate"}
for name, bench in results.items():
    if name.endswith("_peer"):
        continue
    peer = results.get(name + "_peer")
    ours = bench["real_time"]
    unit = bench["time_unit"]
    if peer:
        print(f"{name:48} {ours:12.1f} {unit}  peer {peer['real_time']:12.1f} {unit}  ratio {ours / peer['real_time']:6.2f}")
    else:
        print(f"{name:48} {ours:12.1f} {unit}")
