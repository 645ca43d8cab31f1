#!/usr/bin/env python3
"""Merge benchmark: xinjian against a scripted peer and against the floor.

On a generated workload (a 2 KB GB2312 master with six kind-1 variables and one kind-3 variable,
and a data file of quoted and unquoted fields) three programs write the same copy files:

  xinjian  the headless host, copy way A;
  peer     peer_merge.py, the Python script a user would otherwise write;
  floor    bench_floor, which only creates, writes and closes files of the sizes xinjian wrote.

The programs run alternately (xinjian, peer, floor, xinjian, ...) in fresh folders, and every
timed run's files are checked: xinjian's and the peer's byte for byte against the first run's,
the floor's by name and size. Then a scaling run times xinjian for more copies and for larger
data files (their extra records unread). Figures go out as a table and as one line a figure,
"BENCH <figure> <value>".
"""
import argparse
import hashlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

MASTER = "LETTER.TXT"
DATA = "DATA.DAT"
KEYS = "KEYS.TXT"
SIZES = "SIZES.TXT"
STEM = "LETTER"
INPUTS = (MASTER, DATA, KEYS, SIZES)
MIB = 1024 * 1024

# Targets: xinjian against the floor and the peer, system calls, memory.
MAX_FLOOR_RATIO = 1.25
MIN_PEER_SPEEDUP = 4.0
MAX_CALLS_PER_COPY = 6.0
MAX_RSS_KIB = 4096
# Flat: the spread of the scaling run's figures (a process's peak varies by some 100 KiB from run
# to run with the pages the kernel maps around each fault).
MAX_TIME_PER_COPY_SPREAD = 1.25
MAX_RSS_SPREAD_KIB = 256

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华"
CITIES = ["北京", "上海", "广州", "深圳", "天津", "南京", "杭州", "成都", "武汉", "西安"]
UNITS = ["科技有限公司", "贸易公司", "研究所", "设计院", "出版社", "中学", "医院"]
STREETS = ["建设路", "人民路", "解放路", "中山路", "和平街", "长安街", "友谊路"]


def gb(text):
    return text.encode("gb2312")


def master_file():
    """A master of about 2 KB: declarations, a salutation and lines with references."""
    lines = [
        "@1 NAME,COMPANY,CITY,STREET,POSTCODE,DATE",
        "@3 SENDER,信件处理办公室 (Office 3)",
        "^NAME^先生/女士:",
        "",
    ]
    body = [
        "    您好!我们于^DATE^在^CITY^召开第3次年会, 诚邀^COMPANY^派员参加。",
        "    The meeting starts at 9:00 in Hall B; please reply by fax (010-6543 2100).",
        "    会议地点: ^CITY^市^STREET^, 邮编^POSTCODE^。请携带本函(No. 2027-118)。",
        "    Dear ^NAME^, rooms are booked for two nights; meals are included.",
        "    如有疑问, 请与^SENDER^联系, 电话 010-6543 2101, 传真 010-6543 2100。",
    ]
    text = "\r\n".join(lines) + "\r\n"
    i = 0
    while len(gb(text)) < 1900:
        text += body[i % len(body)] + "\r\n"
        i += 1
    text += "\r\n此致\r\n敬礼\r\n\r\n                                 ^SENDER^\r\n"
    return gb(text) + b"\x1a"


def data_records(count, seed=7):
    """Records of six fields; the company and the street are quoted (they hold commas)."""
    rnd = random.Random(seed)
    records = []
    for n in range(count):
        name = rnd.choice(SURNAMES) + "".join(rnd.choice(GIVEN) for _ in range(rnd.randint(1, 2)))
        company = "'%s%s, 第%d分部'" % (rnd.choice(CITIES), rnd.choice(UNITS), n % 9 + 1)
        street = "'%s%d号, %d单元'" % (rnd.choice(STREETS), rnd.randint(1, 999), rnd.randint(1, 8))
        fields = [name, company, rnd.choice(CITIES), street,
                  "%06d" % rnd.randint(100000, 999999), "2027年%d月%d日" % (n % 12 + 1, n % 28 + 1)]
        records.append(gb(",".join(fields)) + b"\r\n")
    return records


def write_inputs(folder, copies, data_bytes):
    """The master, a data file of a record a copy (one at least) and more up to `data_bytes`,
    and the keys of a run that makes the copies with copy way A and leaves the program."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, MASTER), "wb") as f:
        f.write(master_file())
    records = data_records(max(copies, 1))
    with open(os.path.join(folder, DATA), "wb") as f:
        f.write(b"".join(records))
        size = sum(map(len, records))
        filler = b"".join(data_records(1000, seed=11))
        while size < data_bytes:
            f.write(filler)
            size += len(filler)
    with open(os.path.join(folder, KEYS), "w") as f:
        f.write("%s<Enter>Y%s<Enter>%d<Enter>A<F1>" % (MASTER, DATA, copies))


def copy_names(copies):
    return ["%s.%03X" % (STEM, n) for n in range(1, copies + 1)]


class Bench:
    def __init__(self, args):
        self.args = args
        self.workspace = tempfile.mkdtemp(prefix="xinjian-bench-", dir=args.dir)
        self.figures = []

    def close(self):
        shutil.rmtree(self.workspace, ignore_errors=True)

    def emit(self, figure, value):
        self.figures.append((figure, value))

    def command(self, program, copies):
        a = self.args
        if program == "xinjian":
            return [a.xinjian, "--keys", KEYS]
        if program == "peer":
            return [a.python, a.peer, MASTER, DATA, str(copies)]
        return [a.floor, SIZES, STEM]

    def fresh_folder(self, inputs):
        run = tempfile.mkdtemp(dir=self.workspace)
        for name in INPUTS:
            src = os.path.join(inputs, name)
            if os.path.exists(src):
                os.link(src, os.path.join(run, name))
        return run

    def run(self, program, inputs, copies, wrap=()):
        """Runs a program in a fresh folder; returns the folder and the launcher's figures."""
        folder = self.fresh_folder(inputs)
        cmd = list(wrap) + self.command(program, copies)
        out = subprocess.run([self.args.measure] + cmd, cwd=folder, capture_output=True,
                             text=True, check=True)
        figures = dict(kv.split("=") for kv in out.stdout.split())
        if figures["status"] != "0":
            raise SystemExit("%s exited with status %s:\n%s" % (program, figures["status"],
                                                              out.stderr))
        return folder, {k: int(v) for k, v in figures.items()}

    @staticmethod
    def outputs(folder):
        return sorted(n for n in os.listdir(folder) if n not in INPUTS and n != "strace.out")

    def check(self, program, folder, expected):
        """Checks the copy files of a run; `expected` maps each name to its digest or size."""
        names = self.outputs(folder)
        if names != sorted(expected):
            raise SystemExit("%s wrote %d files, expected %d" % (program, len(names),
                                                                 len(expected)))
        for name in names:
            path = os.path.join(folder, name)
            if program == "floor":
                if os.path.getsize(path) != expected[name]:
                    raise SystemExit("floor: %s has the wrong size" % name)
            else:
                with open(path, "rb") as f:
                    if hashlib.sha256(f.read()).digest() != expected[name]:
                        raise SystemExit("%s: %s differs from xinjian's" % (program, name))
        shutil.rmtree(folder)

    def reference(self, inputs, copies):
        """Runs xinjian and the peer once and insists that they wrote the same bytes."""
        xj_folder, _ = self.run("xinjian", inputs, copies)
        peer_folder, _ = self.run("peer", inputs, copies)
        digests, sizes = {}, {}
        names = copy_names(copies)
        if self.outputs(xj_folder) != names:
            raise SystemExit("xinjian did not write the %d copy files" % copies)
        for name in names:
            with open(os.path.join(xj_folder, name), "rb") as f:
                mine = f.read()
            try:
                with open(os.path.join(peer_folder, name), "rb") as f:
                    theirs = f.read()
            except FileNotFoundError:
                raise SystemExit("the peer did not write %s" % name)
            if mine != theirs:
                raise SystemExit("the peer's %s differs from xinjian's" % name)
            digests[name] = hashlib.sha256(mine).digest()
            sizes[name] = len(mine)
        shutil.rmtree(xj_folder)
        shutil.rmtree(peer_folder)
        with open(os.path.join(inputs, SIZES), "w") as f:
            f.write("".join("%d\n" % sizes[n] for n in names))
        return {"xinjian": digests, "peer": digests, "floor": sizes}

    def count_calls(self, program, inputs, copies, expected):
        """System calls of one run under strace, and the xinjian ones by name."""
        folder = self.fresh_folder(inputs)
        trace = os.path.join(folder, "strace.out")
        subprocess.run([self.args.strace, "-f", "-c", "-o", trace, "--"] +
                       self.command(program, copies), cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total, by_name = 0, {}
        with open(trace) as f:
            for line in f:
                parts = line.split()
                if len(parts) < 5 or not parts[3].isdigit():
                    continue
                if parts[-1] == "total":
                    total = int(parts[3])
                else:
                    by_name[parts[-1]] = int(parts[3])
        os.remove(trace)
        self.check(program, folder, expected)
        return total, by_name

    def compare(self):
        a = self.args
        copies = a.copies
        inputs = os.path.join(self.workspace, "inputs")
        write_inputs(inputs, copies, 0)
        expected = self.reference(inputs, copies)
        programs = ("xinjian", "peer", "floor")
        walls = {p: [] for p in programs}
        users = {p: [] for p in programs}
        systems = {p: [] for p in programs}
        rss = {p: 0 for p in programs}
        for _ in range(a.rounds):
            for p in programs:
                folder, figures = self.run(p, inputs, copies)
                self.check(p, folder, expected[p])
                walls[p].append(figures["wall_ns"] / 1e9)
                users[p].append(figures["user_ns"] / 1e9)
                systems[p].append(figures["sys_ns"] / 1e9)
                rss[p] = max(rss[p], figures["maxrss_kib"])
        calls = {}
        names = {}
        if a.strace:
            for p in programs:
                total, by_name = self.count_calls(p, inputs, copies, expected[p])
                calls[p] = total / copies
                names[p] = by_name
        median = {p: statistics.median(walls[p]) for p in programs}

        print("\n%d copies, %d rounds (xinjian, peer, floor alternating), median wall time:" %
              (copies, a.rounds))
        print("%-8s %10s %11s %10s %10s %11s %12s" % (
            "program", "wall (s)", "per copy", "user (s)", "sys (s)", "calls/copy", "peak RSS"))
        for p in programs:
            c = "%.2f" % calls[p] if p in calls else "-"
            user, system = statistics.median(users[p]), statistics.median(systems[p])
            print("%-8s %10.4f %8.1f us %10.4f %10.4f %11s %8d KiB" % (
                p, median[p], median[p] / copies * 1e6, user, system, c, rss[p]))
            self.emit(p + ".wall_median_s", "%.6f" % median[p])
            self.emit(p + ".user_median_s", "%.6f" % user)
            self.emit(p + ".sys_median_s", "%.6f" % system)
            self.emit(p + ".wall_per_copy_us", "%.2f" % (median[p] / copies * 1e6))
            if p in calls:
                self.emit(p + ".calls_per_copy", "%.3f" % calls[p])
            self.emit(p + ".peak_rss_kib", rss[p])
        floor_ratio = median["xinjian"] / median["floor"]
        peer_speedup = median["peer"] / median["xinjian"]
        print("xinjian / floor wall time: %.2f    peer / xinjian wall time: %.2f" %
              (floor_ratio, peer_speedup))
        self.emit("ratio.xinjian_to_floor", "%.3f" % floor_ratio)
        self.emit("ratio.peer_to_xinjian", "%.3f" % peer_speedup)
        if "xinjian" in names:
            busiest = sorted(names["xinjian"].items(), key=lambda kv: -kv[1])[:8]
            print("xinjian calls per copy by name: " +
                  ", ".join("%s %.2f" % (n, c / copies) for n, c in busiest))
        else:
            print("calls per copy: not counted, strace is not installed")
        return [
            ("xinjian within %.2f x the floor's wall time" % MAX_FLOOR_RATIO,
             floor_ratio <= MAX_FLOOR_RATIO, "%.2f" % floor_ratio),
            ("xinjian at least %.0f x faster than the peer" % MIN_PEER_SPEEDUP,
             peer_speedup >= MIN_PEER_SPEEDUP, "%.2f" % peer_speedup),
            ("at most %.0f system calls per copy" % MAX_CALLS_PER_COPY,
             calls["xinjian"] <= MAX_CALLS_PER_COPY if "xinjian" in calls else None,
             "%.2f" % calls["xinjian"] if "xinjian" in calls else "strace missing"),
        ], rss["xinjian"]

    def scaling(self):
        """Time per copy and peak memory of xinjian for more copies and larger data files.

        The workloads take turns, round after round, so that the machine's load falls on all of
        them alike. Time per copy is the fastest run's wall time less that of the fastest run
        that makes one copy (start-up, dialogue, exit and the first use of the merge's code and
        buffers), over the copies after the first: a growth with the copies or the data would
        show in the fastest runs too, the load of a busy machine less.
        """
        rounds = self.args.scale_rounds
        print("\nScaling run (xinjian, fastest of %d runs taking turns):" % rounds)
        points = [("copies-%d" % n, n, 0) for n in (500, 1000, 2000, 4000)]
        points += [("data-%dMiB" % mib, self.args.copies, mib * MIB) for mib in (1, 10, 100)]
        plan = []
        for label, copies, data_bytes in points:
            inputs = os.path.join(self.workspace, label)
            write_inputs(inputs, copies, data_bytes)
            plan.append((label, copies, inputs, self.reference(inputs, copies)["xinjian"]))
        # The same inputs, one copy made.
        single = os.path.join(self.workspace, "one-copy")
        write_inputs(single, 1, 0)
        plan.append(("one-copy", 1, single, self.reference(single, 1)["xinjian"]))
        walls = {label: [] for label, _, _, _ in plan}
        rss = {label: 0 for label, _, _, _ in plan}
        for _ in range(rounds):
            for label, copies, inputs, expected in plan:
                folder, figures = self.run("xinjian", inputs, copies)
                self.check("xinjian", folder, expected)
                walls[label].append(figures["wall_ns"] / 1e9)
                rss[label] = max(rss[label], figures["maxrss_kib"])
        start = min(walls["one-copy"])
        print("%-14s %8s %12s %12s" % ("workload", "copies", "per copy", "peak RSS"))
        print("%-14s %8d %12s %8d KiB   (the whole run %.1f ms)" %
              ("one-copy", 1, "-", rss["one-copy"], start * 1e3))
        self.emit("scale.one-copy.wall_fastest_s", "%.6f" % start)
        self.emit("scale.one-copy.peak_rss_kib", rss["one-copy"])
        times, sizes = [], []
        for label, copies, inputs, _ in plan[:-1]:
            per_copy = (min(walls[label]) - start) / (copies - 1) * 1e6
            print("%-14s %8d %9.1f us %8d KiB" % (label, copies, per_copy, rss[label]))
            self.emit("scale.%s.wall_per_copy_us" % label, "%.2f" % per_copy)
            self.emit("scale.%s.peak_rss_kib" % label, rss[label])
            times.append(per_copy)
            sizes.append(rss[label])
            shutil.rmtree(inputs)
        time_spread = max(times) / min(times)
        rss_spread = max(sizes) - min(sizes)
        self.emit("scale.time_per_copy_spread", "%.3f" % time_spread)
        self.emit("scale.peak_rss_spread_kib", rss_spread)
        return [
            ("time per copy flat (largest / smallest <= %.2f)" % MAX_TIME_PER_COPY_SPREAD,
             time_spread <= MAX_TIME_PER_COPY_SPREAD, "%.2f" % time_spread),
            ("peak RSS flat (spread <= %d KiB)" % MAX_RSS_SPREAD_KIB,
             rss_spread <= MAX_RSS_SPREAD_KIB, "%d KiB" % rss_spread),
        ], max(sizes + [rss["one-copy"]])


# The converter against iconv on one list: targets and the size of the list.
MAX_ICONV_RATIO = 1.5
CONVERT_RECORDS = 400000
CONVERT_SMALL_RECORDS = 40000
CONVERT_CITIES = ["北京市", "上海市", "广州市", "深圳市", "天津市", "南京市", "杭州市", "成都市"]


def write_list(folder, records, seed=5):
    """A UTF-8 address list of Chinese text, as a data file's text and as a CSV file with a header;
    400,000 records make 32 MB."""
    rnd = random.Random(seed)
    given = GIVEN + "婧玮"
    data = open(os.path.join(folder, "list.txt"), "w", encoding="utf-8", newline="")
    csv = open(os.path.join(folder, "list.csv"), "w", encoding="utf-8", newline="")
    csv.write("NAME,COMPANY,CITY,STREET,POSTCODE\r\n")
    for _ in range(records):
        fields = [rnd.choice(SURNAMES) + "".join(rnd.choice(given) for _ in range(rnd.randint(1, 2))),
                  rnd.choice(CITIES) + rnd.choice(UNITS), rnd.choice(CONVERT_CITIES),
                  "%s%d号%d单元，%s区" % (rnd.choice(STREETS), rnd.randint(1, 999),
                                        rnd.randint(1, 8), rnd.choice(CITIES)),
                  "%06d" % rnd.randint(100000, 999999)]
        data.write(",".join(fields) + "\n")
        csv.write(",".join(fields) + "\r\n")
    data.close()
    csv.close()


def conversion(args, workspace):
    """xinjian-convert's three ways against iconv on the same files, fastest of the rounds each."""
    folder = os.path.join(workspace, "convert")
    os.makedirs(folder)
    small = os.path.join(workspace, "convert-small")
    os.makedirs(small)
    write_list(folder, CONVERT_RECORDS)
    write_list(small, CONVERT_SMALL_RECORDS)
    tool = os.path.join(os.path.abspath(args.build), "xinjian-convert")
    chars = ["--chars", os.path.join(workspace, "chars.txt")]
    iconv = shutil.which("iconv")

    def timed(cmd, cwd):
        best, rss = None, 0
        for _ in range(args.rounds):
            out = subprocess.run([args.measure] + cmd, cwd=cwd, capture_output=True, text=True,
                                 check=True)
            figures = {k: int(v) for k, v in (kv.split("=") for kv in out.stdout.split())}
            if figures["status"] != 0:
                raise SystemExit("%s failed:\n%s" % (" ".join(cmd), out.stderr))
            best = figures["wall_ns"] if best is None else min(best, figures["wall_ns"])
            rss = max(rss, figures["maxrss_kib"])
        return best / 1e9, rss

    ways = [
        ("to-gb --data", [tool, "to-gb", "--data"] + chars + ["list.txt", "LIST.DAT"],
         ["sh", "-c", "%s -f utf-8 -t gb2312 list.txt > iconv.gb" % iconv]),
        ("to-gb --csv --header", [tool, "to-gb", "--csv", "--header"] + chars +
         ["list.csv", "CSV.DAT"], ["sh", "-c", "%s -f utf-8 -t gb2312 list.csv > iconv.csv" % iconv]),
        ("to-utf8 --data", [tool, "to-utf8", "--data"] + chars + ["LIST.DAT", "back.txt"],
         ["sh", "-c", "%s -f gb2312 -t utf-8 iconv.gb > iconv.txt" % iconv]),
    ]
    size = os.path.getsize(os.path.join(folder, "list.txt"))
    print("\nConversion of a %.1f MB UTF-8 list of %d records (fastest of %d runs):" %
          (size / 1e6, CONVERT_RECORDS, args.rounds))
    print("%-22s %12s %10s %8s %12s %12s" % ("way", "xinjian (s)", "iconv (s)", "ratio",
                                             "peak RSS", "at 1/10"))
    targets = []
    for name, mine, theirs in ways:
        theirs_s, _ = timed(theirs, folder)
        mine_s, rss = timed(mine, folder)
        _, small_rss = timed(mine, small)
        ratio = mine_s / theirs_s
        print("%-22s %12.4f %10.4f %8.2f %8d KiB %8d KiB" % (name, mine_s, theirs_s, ratio, rss,
                                                             small_rss))
        key = name.replace(" ", "").replace("--", ".")
        self_figures = [("convert.%s.wall_s" % key, "%.4f" % mine_s),
                        ("convert.%s.iconv_wall_s" % key, "%.4f" % theirs_s),
                        ("convert.%s.ratio" % key, "%.3f" % ratio),
                        ("convert.%s.peak_rss_kib" % key, rss)]
        targets.append((self_figures,
                        ("%s within %.1f x iconv" % (name, MAX_ICONV_RATIO),
                         ratio <= MAX_ICONV_RATIO, "%.2f" % ratio),
                        ("%s memory flat" % name, rss - small_rss <= MAX_RSS_SPREAD_KIB,
                         "%d KiB" % (rss - small_rss))))
    shutil.rmtree(folder)
    shutil.rmtree(small)
    return targets


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--copies", type=int, default=4000)
    parser.add_argument("--rounds", type=int, default=7, help="alternating rounds (at least 5)")
    parser.add_argument("--scale-rounds", type=int, default=7)
    parser.add_argument("--no-scaling", action="store_true", help="leave the scaling run out")
    parser.add_argument("--no-comparison", action="store_true",
                        help="leave the three-program comparison out")
    parser.add_argument("--no-conversion", action="store_true",
                        help="leave the converter against iconv out")
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                        help="where the runs write their files (default: /dev/shm)")
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("--rounds must be at least 5")
    build = os.path.abspath(args.build)
    args.xinjian = os.path.join(build, "xinjian")
    args.floor = os.path.join(build, "bench", "bench_floor")
    args.measure = os.path.join(build, "bench", "bench_measure")
    args.peer = os.path.join(here, "peer_merge.py")
    args.python = sys.executable
    args.strace = shutil.which("strace")
    if not args.strace:
        print("strace is not installed (Debian package strace): system calls are not counted")

    bench = Bench(args)
    try:
        targets, rss = ([], 0) if args.no_comparison else bench.compare()
        if not args.no_scaling:
            scale_targets, scale_rss = bench.scaling()
            targets += scale_targets
            rss = max(rss, scale_rss)
        targets.append(("xinjian peak RSS under %d KiB in every run" % MAX_RSS_KIB,
                        rss < MAX_RSS_KIB, "%d KiB" % rss))
        if not args.no_conversion:
            for figures, speed, memory in conversion(args, bench.workspace):
                for figure, value in figures:
                    bench.emit(figure, value)
                targets += [speed, memory]
    finally:
        bench.close()

    print("\nTargets:")
    for text, held, value in targets:
        verdict = "n/a " if held is None else "held" if held else "MISS"
        print("  %s  %-50s %s" % (verdict, text, value))
    print()
    for figure, value in bench.figures:
        print("BENCH %s %s" % (figure, value))
    for text, held, _ in targets:
        print("BENCH target.%s %s" % ("_".join(text.split()[:6]),
                                      "n/a" if held is None else "held" if held else "missed"))


if __name__ == "__main__":
    main()
