"""Figures and table printing shared by the benchmark reports."""
import statistics


def number(figures, name):
    """The figure as a float, or None when it is missing or not a number."""
    try:
        return float(figures[name])
    except (KeyError, ValueError):
        return None


def spread(values, digits):
    """'median [min-max]' with the given digits, or '-' without values."""
    if not values:
        return "-"
    fmt = f"{{:.{digits}f}}"
    return f"{fmt.format(statistics.median(values))} [{fmt.format(min(values))}-{fmt.format(max(values))}]"


def print_table(header, rows):
    """Columns padded to their widest cell; the first left-aligned, the rest right."""
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for i, row in enumerate([header] + rows):
        print("  " + "  ".join(str(c).ljust(w) if j == 0 else str(c).rjust(w)
                               for j, (c, w) in enumerate(zip(row, widths))))
        if i == 0:
            print("  " + "  ".join("-" * w for w in widths))
