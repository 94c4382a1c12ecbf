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
    t_time = median_of(runs, "first", "tavro", "first_window_s")
    t_rss = median_of(runs, "first", "tavro", "rss_mib")
    f_time = median_of(runs, "first", "floor", "first_window_s")
    f_rss = median_of(runs, "first", "floor", "rss_mib")
    if None not in (t_time, t_rss, f_time, f_rss):
        t_content = median_of(runs, "first", "tavro", "first_content_s")
        f_content = median_of(runs, "first", "floor", "first_content_s")
        content = (f", first content {t_content / f_content:.2f}x" if t_content and f_content else "")
        print(f"Tavro against its targets (medians, fresh profile): first window {t_time / f_time:.2f}x the floor"
              f"{content} (target <= 1.5x); RSS {t_rss - f_rss:+.0f} MiB over the floor (target <= +40)")
        peer_times = [(median_of(runs, "first", p["key"], "first_window_s"), p["name"]) for p in peers]
        peer_rss = [(median_of(runs, "first", p["key"], "rss_mib"), p["name"]) for p in peers]
        peer_times = [x for x in peer_times if x[0] is not None]
        peer_rss = [x for x in peer_rss if x[0] is not None]
        if peer_times:
            fastest = min(peer_times)
            line = f"  first window {t_time / fastest[0]:.2f}x the fastest peer, {fastest[1]}"
            peer_content = [(median_of(runs, "first", p["key"], "first_content_s"), p["name"]) for p in peers]
            peer_content = [x for x in peer_content if x[0] is not None]
            if t_content and peer_content:
                first_drawn = min(peer_content)
                line += f"; first content {t_content / first_drawn[0]:.2f}x the quickest peer, {first_drawn[1]}"
            print(line + " (target <= 0.5x)")
        if peer_rss:
            smallest = min(peer_rss)
            print(f"  RSS {t_rss / smallest[0]:.2f}x the smallest peer, {smallest[1]} (target < 1x)")


if __name__ == "__main__":
    main()
