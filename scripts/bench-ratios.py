#!/usr/bin/env python3
"""Prints each benchmark of a Google Benchmark JSON file beside its peer, as a ratio of their times.

The peer of "Name" is "Name_peer"; the peer of a family member "Name/case" is "Name/case_peer", else
"Name_peer/case", else "Name_peer" (with whatever options follow it), which then stands beside every case. A benchmark without one is printed alone with "no peer", and
one that could not run with its reason."""
import json
import sys

STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
            "aggregate_unit", "label", "error_occurred", "error_message"}
NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def counters(bench):
    extra = [f"{key}={value:g}" for key, value in bench.items() if key not in STANDARD and isinstance(value, (int, float))]
    return ("  " + " ".join(extra)) if extra else ""


def time(bench):
    """The real time in the benchmark's own unit, and in nanoseconds."""
    return bench["real_time"], bench["real_time"] * NANOSECONDS.get(bench["time_unit"], 1)


def split(name):
    """The family of a benchmark's name and what follows it: "Name/arguments/real_time" gives "Name" and
    "/arguments/real_time"."""
    at = name.find("/")
    return (name, "") if at < 0 else (name[:at], name[at:])


def is_peer(name):
    return name.endswith("_peer") or split(name)[0].endswith("_peer")


def peer_of(name, results):
    family, rest = split(name)
    for candidate in (name + "_peer", family + "_peer" + rest, family + "_peer"):
        if candidate in results:
            return results[candidate]
    # The peer's own options, such as a manual time, follow its name.
    return next((bench for other, bench in results.items() if split(other)[0] == family + "_peer"), None)


def main(path):
    with open(path) as f:
        text = f.read()
    try:
        runs = json.loads(text)["benchmarks"]
    except json.JSONDecodeError:
        # A binary that stopped midway: the benchmarks it finished, up to the last one closed.
        end = text.rfind("\n    }")
        try:
            runs = json.loads(text[:end + 6] + "]}")["benchmarks"] if end > 0 else []
        except json.JSONDecodeError:
            runs = []
        print(f"(unfinished output: {len(runs)} benchmarks read)")
    results = {b["name"]: b for b in runs if b.get("run_type") != "aggregate"}
    for name, bench in results.items():
        if is_peer(name):
            continue
        if bench.get("error_occurred"):
            print(f"{name:48} skipped: {bench.get('error_message', '')}")
            continue
        ours, ours_ns = time(bench)
        unit = bench["time_unit"]
        peer = peer_of(name, results)
        if peer and not peer.get("error_occurred"):
            theirs, theirs_ns = time(peer)
            print(f"{name:48} {ours:12.1f} {unit}  peer {theirs:12.1f} {peer['time_unit']}"
                  f"  ratio {ours_ns / theirs_ns:6.2f}{counters(bench)}")
        elif peer:
            print(f"{name:48} {ours:12.1f} {unit}  peer skipped: {peer.get('error_message', '')}{counters(bench)}")
        else:
            print(f"{name:48} {ours:12.1f} {unit}  no peer{counters(bench)}")


if __name__ == "__main__":
    main(sys.argv[1])
