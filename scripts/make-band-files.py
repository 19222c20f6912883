#!/usr/bin/env python3
"""Writes the band files shipped in data/Bands.

Each group is a set of mutually compatible frequencies: chosen greedily on the
band's tuning grid so that no two lie closer than the spacing and no third- or
fifth-order product of two channels, nor a three-transmitter product, falls
near another channel of the group. The bands are those of the KT7 ("QMVN") and
HB440/W6 ("QMV") series of data/Compatibility/FCSeries.txt, and generic plans
for other series there.

The program tunes the KT7 and W6 receivers, so the engine must offer them only
frequencies they can take: the script also writes those bands' lines of
FCSeries.txt (tuning step, ranges and, for a W6 band, the list of every
frequency of its plan; a W6 receiver tunes only to its plan's channels), and
leaves the rest of that file as it is. The generic plans are groups on their
receivers' tuning grid, which their series' lines keep.

Usage: scripts/make-band-files.py [data folder]   (default: data; writes
<data folder>/Bands and updates <data folder>/Compatibility/FCSeries.txt)
"""
import itertools
import os
import sys

SPACING = 400        # kHz between any two channels of a group
THIRD_ORDER = 100    # kHz from 2a-b to any channel
FIFTH_ORDER = 50     # kHz from 3a-2b to any channel
THREE_TX = 50        # kHz from a+b-c to any channel


def compatible(group, f):
    chans = group + [f]
    for a in group:
        if abs(a - f) < SPACING:
            return False
    products = []
    for a, b in itertools.permutations(chans, 2):
        products.append((2 * a - b, THIRD_ORDER))
        products.append((3 * a - 2 * b, FIFTH_ORDER))
    for a, b in itertools.combinations(chans, 2):
        for c in chans:
            if c != a and c != b:
                products.append((a + b - c, THREE_TX))
    for p, margin in products:
        for c in chans:
            if abs(p - c) < margin:
                return False
    return True


def make_group(ranges, start, grid, size):
    """Greedy set from start (kHz) on the grid, inside the (low, high) ranges."""
    group = []
    f = start
    high = max(r[1] for r in ranges)
    while f <= high and len(group) < size:
        if any(lo <= f <= hi for lo, hi in ranges) and compatible(group, f):
            group.append(f)
        f += grid
    return group


def groups_for(ranges, grid, starts, size):
    """One group per start frequency (kHz)."""
    return [make_group(ranges, start, grid, size) for start in starts]


def spread(low, high, count, offset):
    """count start frequencies spread over the lower part of low..high, so
    that each group still finds room above its start."""
    width = (high - low) * 2 // 3
    return [low + offset + (width * k // count) // 25 * 25 for k in range(count)]


def mhz(khz):
    return "%.3f" % (khz / 1000.0)


def write(folder, name, lines):
    with open(os.path.join(folder, name), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def generic(folder, name, series, band, description, groups):
    lines = ["#%s,%s,%s" % (series, band, description)]
    for g, group in enumerate(groups, 1):
        lines.append("#G,%02d" % g)
        lines += ["#C,%02d,%d" % (c, f) for c, f in enumerate(group, 1)]
    write(folder, name, lines)


def kt7(folder, name, band, description, tv_plan, chunk, chunk_group, groups):
    start, step, count = chunk
    lines = ["#KT7,%s,%s,%s" % (band, description, tv_plan),
             "#K,%d,%d,%d%s" % (start, step, count, "," + chunk_group if chunk_group else ""),
             "#S,%d" % step]
    for g, group in enumerate(groups, 1):
        lines.append("#G,%d,%02d" % (g, g))
        lines += ["#C,%d,%02d,%d" % (c, c, f) for c, f in enumerate(group, 1)]
    write(folder, name, lines)


def eur_tv(khz):
    return "TV %d" % (21 + (khz // 1000 - 470) // 8)


def bnd(folder, name, band_id, divider, named_groups):
    body = []
    for group_name, group in named_groups:
        body += ["%d,%s,%02d,%s,%s" % (band_id, group_name, c, eur_tv(f), mhz(f))
                 for c, f in enumerate(group, 1)]
    header = "%d,%s" % (len(body), divider) if divider else "%d" % len(body)
    write(folder, name, [header] + body)


def catalogue_band(series, band, step, ranges, frequencies=None):
    """The fields of a band line of the series file that the plan decides."""
    return (series, band, step, ",".join("%d %d" % r for r in ranges),
            ",".join("%d" % f for f in sorted(set(frequencies))) if frequencies else None)


def update_catalogue(path, bands):
    """Rewrites the tuning step, ranges and frequency list of each named band
    line of the series file; the filter letter, the spurs and every other line
    stay as they are."""
    wanted = {(b[0], b[1]): b for b in bands}
    series = None
    lines = []
    with open(path, newline="") as source:
        for line in source.read().split("\n"):
            if line.startswith("series="):
                series = line[len("series="):].split(",")[0].strip()
            elif line.startswith("band={") and line.endswith("}"):
                fields = line[len("band={"):-1].split(";")
                key = (series, fields[0])
                if key in wanted:
                    _, _, step, ranges, frequencies = wanted.pop(key)
                    fields = fields[:10]
                    fields[1] = "%d" % step
                    fields[9] = ranges
                    if frequencies:
                        fields.append(frequencies)
                    line = "band={%s}" % ";".join(fields)
            lines.append(line)
    if wanted:
        sys.exit("%s has no band line for %s" % (path, ", ".join("%s %s" % k for k in sorted(wanted))))
    with open(path, "w", newline="") as out:
        out.write("\n".join(lines))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    folder = os.path.join(data, "Bands")
    os.makedirs(folder, exist_ok=True)
    catalogue = []

    # Generic plans of series without a band manager of their own.
    generic(folder, "MCW_E1.gen", "MCW", "E1", "470.000-518.000MHz",
            groups_for([(470000, 518000)], 25, spread(470000, 518000, 4, 125), 12))
    generic(folder, "NQT715_H.gen", "NQT715", "H", "518.000-578.000MHz",
            groups_for([(518000, 578000)], 25, spread(518000, 578000, 6, 200), 14))
    fixed = [470125, 478375, 486625, 494875, 503125, 511375, 519625, 527875,
             536125, 544375, 552625, 560875, 569125, 577375, 585625, 593875]
    generic(folder, "RN_R1.gen", "RN", "R1", "16fixedfrequencies", [fixed, fixed[::2], fixed[1::2]])
    generic(folder, "HJ_J.gen", "HJ", "J", "566-590/596-608MHz",
            groups_for([(566000, 590000), (596000, 608000)], 50, [566100, 570200, 574300, 578400], 10))

    # KT7 bands; X-A and X-B join into the combined tuning range X. A KT7
    # receiver tunes to every frequency of its band's chunk.
    for name, band, description, tv_plan, chunk, chunk_group, groups in [
            ("QMVN_A.kt7", "A", "470.000-533.975MHz", "USA", (470000, 25, 2560), None,
             groups_for([(470000, 533975)], 25, spread(470000, 533975, 6, 250), 16)),
            ("QMVN_B.kt7", "B", "534.000-597.975MHz", "USA", (534000, 25, 2560), None,
             groups_for([(534000, 597975)], 25, spread(534000, 597975, 6, 250), 16)),
            ("QMVN_X-A.kt7", "X-A$X", "606.000-629.975MHz", "EUR", (606000, 25, 960), "X-A",
             groups_for([(606000, 629975)], 25, spread(606000, 629975, 4, 200), 12)),
            ("QMVN_X-B.kt7", "X-B$X", "630.000-653.975MHz", "EUR", (630000, 25, 960), "X-B",
             groups_for([(630000, 653975)], 25, spread(630000, 653975, 4, 200), 12))]:
        kt7(folder, name, band, description, tv_plan, chunk, chunk_group, groups)
        start, step, count = chunk
        # The engine's candidates stop below a range's high end.
        catalogue.append(catalogue_band("QMVN", band.split("$")[0], step, [(start, start + count * step)]))

    # W6 bands: L1 on a 25 kHz grid with groups A1, A2 from its divider on,
    # M1 on a 125 kHz grid without a divider, N1 with the divider named b1.
    # The lowest two frequencies of each band lie one grid step apart (the
    # second group starts there), which gives the band's tuning steps.
    l1_range, m1_range, n1_range = (470000, 506000), (506000, 542000), (542000, 578000)
    l1 = groups_for([l1_range], 25, [470100, 470125] + spread(*l1_range, 6, 4100)[:6], 12)
    bnd(folder, "QMV_L1.bnd", 1, None,
        [("%02d" % (g + 1), l1[g]) for g in range(6)] + [("A1", l1[6]), ("A2", l1[7])])
    m1 = groups_for([m1_range], 125, [506125, 506250] + spread(*m1_range, 4, 4125), 12)
    bnd(folder, "QMV_M1.bnd", 2, None, [("%02d" % (g + 1), m1[g]) for g in range(6)])
    n1 = groups_for([n1_range], 25, [542100, 542125] + spread(*n1_range, 5, 4100), 12)
    bnd(folder, "QMV_N1.bnd", 3, "b1",
        [("%02d" % (g + 1), n1[g]) for g in range(5)] + [("B1", n1[5]), ("B2", n1[6])])
    write(folder, "index.bnd", ["1,L1", "2,M1", "3,N1"])
    # A W6 receiver is set to a group and channel of its band's plan, whichever
    # group: the engine may offer every frequency of every group, and no other.
    for band, band_range, groups in [("L1", l1_range, l1), ("M1", m1_range, m1), ("N1", n1_range, n1)]:
        catalogue.append(catalogue_band("QMV", band, 0, [band_range], [f for g in groups for f in g]))

    update_catalogue(os.path.join(data, "Compatibility", "FCSeries.txt"), catalogue)


if __name__ == "__main__":
    main()
