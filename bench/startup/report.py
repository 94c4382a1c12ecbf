#!/usr/bin/env python3
"""Prints the start-up benchmark's table from the launcher's result lines.

usage: report.py PROGRAMS RESULTS

PROGRAMS: one program a line, tab-separated: key, name, key of the floor it
is compared with (empty for a floor).
RESULTS: one run a line, tab-separated: launch ("first" or "second"), round
(0 is the warm-up, left out), program key, the launcher's output line.
Ratios are taken round by round against the floor's run of the same round,
then their median, so drift of the machine's speed over the run cancels out.
"""
import statistics
import sys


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


def number(figures, name):
    try:
        return float(figures[name])
    except (KeyError, ValueError):
        return None


def spread(values, digits):
    if not values:
        return "-"
    fmt = f"{{:.{digits}f}}"
    return f"{fmt.format(statistics.median(values))} [{fmt.format(min(values))}-{fmt.format(max(values))}]"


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
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    print(title)
    for i, row in enumerate([header] + rows):
        print("  " + "  ".join(str(c).ljust(w) if j == 0 else str(c).rjust(w)
                               for j, (c, w) in enumerate(zip(row, widths))))
        if i == 0:
            print("  " + "  ".join("-" * w for w in widths))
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

    # The pairs the client is judged by.
    pairs = [(a["key"], a["name"], b["key"], b["name"]) for a in programs for b in programs
             if a.get("key") == "tavro" and b.get("key") == "tavro-module"]
    for a, a_name, b, b_name in pairs:
        mine, other = runs.get(("first", a), {}), runs.get(("first", b), {})
        print(f"{a_name} / {b_name}: first window {paired_ratio(mine, other, 'first_window_s')}, "
              f"first content {paired_ratio(mine, other, 'first_content_s')}, "
              f"RSS {paired_ratio(mine, other, 'rss_mib')}")
    peers = [p for p in programs if p.get("floor") == "floor" and p["key"].startswith("peer-")]
    tavro, floor = runs.get(("first", "tavro"), {}), runs.get(("first", "floor"), {})
    t_rss = median_of(runs, "first", "tavro", "rss_mib")
    f_rss = median_of(runs, "first", "floor", "rss_mib")
    if tavro and floor and t_rss is not None and f_rss is not None:
        print(f"Tavro against its targets (fresh profile, same-round pairs): first window "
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
