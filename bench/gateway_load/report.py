#!/usr/bin/env python3
"""Prints the gateway load table from bench-gateway-load's result lines.

usage: report.py RESULTS

RESULTS: one run a line, tab-separated: server ("tavro" or "floor"), session
count, round, the generator's output line. Figures are medians [min-max] over
the rounds; ratios Tavro/floor are medians of same-round pairs.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from report_common import number as num, print_table, spread  # noqa: E402

FIGURES = [  # name in the line, heading, digits, target text
    ("identify_per_s", "identifications/s", 0, ">= 0.5x floor"),
    ("bytes_per_session", "bytes per idle session", 0, "<= 20000"),
    ("p50_ms", "delivery p50 ms", 1, ""),
    ("p99_ms", "delivery p99 ms", 1, "<= 100 (2,000 members)"),
    ("max_ms", "delivery max ms", 1, ""),
]


def read(path):
    runs = {}  # (server, count) -> {round: figures}
    with open(path) as f:
        for line in f:
            if not line.strip():
                continue
            server, count, rnd, output = line.rstrip("\n").split("\t", 3)
            figures = dict(p.split("=", 1) for p in output.split() if "=" in p)
            runs.setdefault((server, int(count)), {})[int(rnd)] = figures
    return runs


def ratio_text(ratios):
    if not ratios:
        return "-"
    ratio = statistics.median(ratios)
    return f"{ratio:.2f}x" if ratio >= 0.1 else f"{ratio:.4f}x"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    runs = read(sys.argv[1])
    counts = sorted({c for _, c in runs})
    header = ["figure", "sessions", "Tavro", "floor", "Tavro/floor", "target"]
    rows = []
    for count in counts:
        tavro = {r: f for r, f in runs.get(("tavro", count), {}).items() if "error" not in f}
        floor = {r: f for r, f in runs.get(("floor", count), {}).items() if "error" not in f}
        for name, heading, digits, target in FIGURES:
            values = lambda rs: [v for v in (num(f, name) for f in rs.values()) if v is not None]
            ratios = [num(f, name) / num(floor[r], name) for r, f in tavro.items()
                      if r in floor and num(f, name) is not None and num(floor[r], name)]
            rows.append([heading, f"{count:,} ({len(tavro)} runs)", spread(values(tavro), digits),
                         spread(values(floor), digits),
                         ratio_text(ratios), target])
        sent = [f for f in tavro.values()]
        if sent:
            expected = statistics.median(num(f, "expected") or 0 for f in sent)
            missing = sum(num(f, "missing") or 0 for f in sent)
            identified = statistics.median(num(f, "identified") or 0 for f in sent)
            rows.append(["Tavro sessions identified / receivers per message",
                         f"{count:,} ({len(tavro)} runs)",
                         f"{identified:.0f} / {expected:.0f}", "", "",
                         f"{missing:.0f} receipts missing"])
    logins = [num(f, "logins_per_s") for rs in runs.values() for f in rs.values()
              if num(f, "logins") and "error" not in f]
    print("Gateway on loopback (bench-gateway-load; medians [min-max] over the runs, "
          "ratios from same-round pairs)")
    print_table(header, rows)
    if logins:
        print(f"  HTTP sign-ins (POST /api/auth/login, Argon2id, 8 connections): "
              f"{spread(logins, 1)} per s")
    errors = [(s, c, f["error"]) for (s, c), rs in runs.items() for f in rs.values() if "error" in f]
    for server, count, error in errors:
        print(f"  failed run: {server} with {count:,} sessions: {error}")


if __name__ == "__main__":
    main()
