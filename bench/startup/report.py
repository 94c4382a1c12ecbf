#!/usr/bin/env python3
"""Prints the start-up benchmark's table from the launcher's result lines.

usage: report.py PROGRAMS RESULTS

PROGRAMS: one program a line, tab-separated: key, name, key of the floor it
is compared with (empty for a floor). A key starting with "signed-in" is a
start with a stored session: it gets a table of its own, compared with the
program named as its floor (Tavro's fresh-profile start).
RESULTS: one run a line, tab-separated: launch ("first" or "second"), round
(0 is the warm-up, left out), program key, the launcher's output line.
Ratios are taken round by round against the floor's run of the same round,
then their median, so drift of the machine's speed over the run cancels out.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from report_common import number, print_table, spread  # noqa: E402


def read_programs(path):
    programs = []
    with open(path) as f:
        for line in f:
            if line.strip():
                key, name, floor = (line.rstrip("\n").split("\t") + [""])[:3]
                programs.append({"key": key, "name": name, "floor": floor})
    return programs


def read_results(path):
    runs = {}  # (launch, key) -> {round: figures}
    with open(path) as f:
        for line in f:
            launch, rnd, key, output = line.rstrip("\n").split("\t", 3)
            figures = dict(part.split("=", 1) for part in output.split() if "=" in part)
            if int(rnd) > 0:
                runs.setdefault((launch, key), {})[int(rnd)] = figures
    return runs


def paired_ratio(runs, floor_runs, name):
    ratios = []
    for rnd, figures in runs.items():
        a, b = number(figures, name), number(floor_runs.get(rnd, {}), name)
        if a is not None and b:
            ratios.append(a / b)
    return f"{statistics.median(ratios):.2f}x" if ratios else "-"


def table(programs, runs, launch, title):
    header = ["program", "first window s", "x floor", "first content s", "x floor", "RSS MiB", "x floor",
              "PSS MiB", "CPU s idle", "helpers MiB", "ok"]
    rows = []
    for p in programs:
        if p["key"].startswith("signed-in"):
            continue
        mine = runs.get((launch, p["key"]), {})
        floor = runs.get((launch, p["floor"]), {}) if p["floor"] else {}
        good = {r: f for r, f in mine.items() if "error" not in f}
        values = lambda name: [v for v in (number(f, name) for f in good.values()) if v is not None]
        failed = [f.get("error") for f in mine.values() if "error" in f]
        ok = f"{len(good)}/{len(mine)}" + (f" ({failed[0]})" if failed else "")
        rows.append([
            p["name"],
            spread(values("first_window_s"), 3),
            paired_ratio(good, floor, "first_window_s") if p["floor"] else "1",
            spread(values("first_content_s"), 3),
            paired_ratio(good, floor, "first_content_s") if p["floor"] else "1",
            spread(values("rss_mib"), 0),
            paired_ratio(good, floor, "rss_mib") if p["floor"] else "1",
            spread(values("pss_mib"), 0),
            spread(values("cpu_s"), 2),
            spread(values("helpers_rss_mib"), 0),
            ok,
        ])
    print(title)
    print_table(header, rows)
    print()


def signed_in_table(programs, runs):
    for p in programs:
        if not p["key"].startswith("signed-in"):
            continue
        mine = runs.get(("first", p["key"]), {})
        fresh = runs.get(("first", p["floor"]), {})
        good = {r: f for r, f in mine.items() if "error" not in f}
        values = lambda name: [v for v in (number(f, name) for f in good.values()) if v is not None]
        failed = [f.get("error") for f in mine.values() if "error" in f]

        def against_fresh(name, fresh_name):
            ratios = [number(f, name) / number(fresh[r], fresh_name) for r, f in good.items()
                      if r in fresh and number(f, name) is not None and number(fresh[r], fresh_name)]
            return f"{statistics.median(ratios):.2f}x" if ratios else "-"

        print(f"{p['name']} (medians [min-max]; ratios to the fresh-profile start of the same round)")
        rows = [
            ("first window s", spread(values("first_window_s"), 3),
             against_fresh("first_window_s", "first_window_s")),
            ("READY applied to the workspace store s", spread(values("ready_s"), 3),
             against_fresh("ready_s", "first_content_s") + " its first content"),
            ("shell shows the first channel's newest message s", spread(values("shell_s"), 3),
             against_fresh("shell_s", "first_content_s") + " its first content"),
            ("RSS MiB 10 s after that", spread(values("rss_mib"), 0),
             against_fresh("rss_mib", "rss_mib")),
            ("PSS MiB", spread(values("pss_mib"), 0), ""),
            ("CPU s in those 10 s", spread(values("cpu_s"), 2), ""),
        ]
        for name, value, ratio in rows:
            print(f"  {name:<50} {value:>26}  {ratio}")
        print(f"  runs ok {len(good)}/{len(mine)}" + (f" ({failed[0]})" if failed else ""))
        print()


def median_of(runs, launch, key, name):
    values = [number(f, name) for f in runs.get((launch, key), {}).values() if "error" not in f]
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    programs = read_programs(sys.argv[1])
    runs = read_results(sys.argv[2])
    rounds = max((len(r) for r in runs.values()), default=0)
    table(programs, runs, "first", f"Fresh profile, medians [min-max] of {rounds} rounds; ratios to the floor "
          "are medians of same-round pairs")
    table(programs, runs, "second", "Second launch with the profile kept")
    signed_in_table(programs, runs)

    # The pairs the client is judged by.
    pairs = [(a["key"], a["name"], b["key"], b["name"]) for a in programs for b in programs
             if a.get("key") == "tavro" and b.get("key") == "tavro-module"]
    for a, a_name, b, b_name in pairs:
        mine, other = runs.get(("first", a), {}), runs.get(("first", b), {})
        print(f"{a_name} / {b_name}: first window {paired_ratio(mine, other, 'first_window_s')}, "
              f"first content {paired_ratio(mine, other, 'first_content_s')}, "
              f"RSS {paired_ratio(mine, other, 'rss_mib')}")
    peers = [p for p in programs if p.get("floor") == "floor" and p["key"].startswith("peer-")]
    # The default start against the floor drawn the same way (scripts/bench names it).
    floor_key = next((p["floor"] for p in programs if p["key"] == "tavro" and p["floor"]), "floor")
    tavro, floor = runs.get(("first", "tavro"), {}), runs.get(("first", floor_key), {})
    t_rss = median_of(runs, "first", "tavro", "rss_mib")
    f_rss = median_of(runs, "first", floor_key, "rss_mib")
    if tavro and floor and t_rss is not None and f_rss is not None:
        print(f"Tavro's default start against its targets (fresh profile, same-round pairs, floor "
              f"'{floor_key}'): first window "
              f"{paired_ratio(tavro, floor, 'first_window_s')} the floor, first content "
              f"{paired_ratio(tavro, floor, 'first_content_s')} (target <= 1.5x); RSS {t_rss - f_rss:+.0f} MiB "
              f"over the floor (target <= +40)")
        for figure, what, target in (("first_window_s", "first window", "<= 0.5x"),
                                     ("first_content_s", "first content", "<= 0.5x"),
                                     ("rss_mib", "RSS", "< 1x")):
            ranked = [(median_of(runs, "first", p["key"], figure), p) for p in peers]
            ranked = [x for x in ranked if x[0] is not None]
            if ranked:
                best = min(ranked, key=lambda x: x[0])[1]
                print(f"  {what} {paired_ratio(tavro, runs.get(('first', best['key']), {}), figure)} "
                      f"the best peer at it, {best['name']} (target {target})")

if __name__ == "__main__":
    main()
