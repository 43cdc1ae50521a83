#!/usr/bin/env python3
"""Reads the JSON report of one benchmark program and prints a line a
benchmark for ./bench.sh:

    <name>|<nanoseconds>|          the median real time of its runs
    <name>||<reason>               the benchmark reported an error

The name drops the suffixes of fixed iteration counts and of manual or real
timing. With repetitions the program's own median is taken; a single run is
taken as it is.

Usage: figures.py <report.json>
"""
import json
import re
import statistics
import sys

TIMING_SUFFIX = re.compile(r"/(iterations:\d+|manual_time|real_time)")
NANOSECONDS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def base_name(run):
    return TIMING_SUFFIX.sub("", run.get("run_name") or run["name"])


def nanoseconds(run):
    return float(run["real_time"]) * NANOSECONDS_PER_UNIT[run.get("time_unit", "ns")]


def one_line(text):
    return " ".join(str(text).replace("|", "/").split())


def figures(report):
    """Name -> (nanoseconds or None, reason)."""
    medians, runs, errors = {}, {}, {}
    for run in report.get("benchmarks", []):
        name = base_name(run)
        if run.get("error_occurred"):
            errors[name] = one_line(run.get("error_message") or "the benchmark reported an error")
        elif run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[name] = nanoseconds(run)
        else:
            runs.setdefault(name, []).append(nanoseconds(run))
    result = {name: (None, reason) for name, reason in errors.items()}
    for name, times in runs.items():
        result[name] = (statistics.median(times), "")
    for name, time in medians.items():
        result[name] = (time, "")
    return result


def main(path):
    try:
        with open(path, encoding="utf-8") as report_file:
            report = json.load(report_file)
    except (OSError, ValueError) as error:
        print(f"the program's JSON report is unreadable ({one_line(error)})", file=sys.stderr)
        return 1
    for name, (time, reason) in sorted(figures(report).items()):
        print(f"{name}|{'' if time is None else f'{time:.6g}'}|{reason}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1]))
