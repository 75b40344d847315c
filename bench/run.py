#!/usr/bin/env python3
"""Runs every benchmark and prints one table: each figure, its floor measured in the same run,
the ratio, the goal and whether it is met.

    run.py --build DIR [--quick] [--zoom-only | --documents-only] [--json FILE] [--markdown FILE]

Needs a running X display with a window manager (./dev bench starts one with
tools/with-x11-session). Chromium and the Xlib window are optional floors: a figure whose floor
is missing says so instead of a ratio. The ticks at 300 % zoom run in an X session of their own,
on a screen large enough for the zoomed windows; --zoom-only runs only those.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
X11_SESSION = os.path.join(HERE, '..', 'tools', 'with-x11-session')
# The zoom the zoomed ticks are timed at, and a screen that holds both windows whole at it.
ZOOM = 300
ZOOM_SCREEN = '3840x2160x24'


def log(*words):
    print('bench:', *words, file=sys.stderr, flush=True)


class Table:
    def __init__(self):
        self.rows = []

    def section(self, title):
        self.rows.append(('section', title))

    def add(self, figure, value, floor, unit, goal=None, ratio=None, note=''):
        """goal: ('ratio<=', x) compares value/floor; ('value<=', x) compares the value itself;
        ('value>=', x) likewise; None is a figure shown for information."""
        if ratio is None and value is not None and floor not in (None, 0):
            ratio = value / floor
        met = None
        if goal and value is not None:
            kind, limit = goal
            if kind == 'ratio<=':
                met = ratio is not None and ratio <= limit
            elif kind == 'value<=':
                met = value <= limit
            elif kind == 'value>=':
                met = value >= limit
        self.rows.append(('row', figure, value, floor, unit, ratio, goal, met, note))

    @staticmethod
    def number(x):
        if x is None:
            return '-'
        if isinstance(x, str):
            return x
        if abs(x) >= 100:
            return f'{x:,.0f}'
        if abs(x) >= 10:
            return f'{x:.1f}'
        return f'{x:.3g}' if abs(x) < 1 else f'{x:.2f}'

    @staticmethod
    def goal_text(goal):
        if not goal:
            return ''
        kind, limit = goal
        return {'ratio<=': f'ratio <= {limit}', 'value<=': f'<= {limit}',
                'value>=': f'>= {limit}'}[kind]

    def lines(self, markdown=False):
        header = ['figure', 'ours', 'floor', 'unit', 'ratio', 'goal', 'met']
        body = []
        for row in self.rows:
            if row[0] == 'section':
                body.append(('section', row[1]))
                continue
            _, figure, value, floor, unit, ratio, goal, met, note = row
            body.append(('row', [figure, self.number(value), self.number(floor), unit,
                                 '-' if ratio is None else f'{ratio:.2f}x', self.goal_text(goal),
                                 {True: 'yes', False: 'NO', None: ''}[met] + (f' ({note})' if note else '')]))
        if markdown:
            out = ['| ' + ' | '.join(header) + ' |', '|' + '---|' * len(header)]
            for kind, content in body:
                out.append(f'| **{content}** |' + ' |' * (len(header) - 1) if kind == 'section'
                           else '| ' + ' | '.join(content) + ' |')
            return out
        widths = [len(h) for h in header]
        for kind, content in body:
            if kind == 'row':
                widths = [max(w, len(c)) for w, c in zip(widths, content)]
        out = ['  '.join(h.ljust(w) for h, w in zip(header, widths)).rstrip()]
        out.append('  '.join('-' * w for w in widths))
        for kind, content in body:
            out.append(f'\n{content}' if kind == 'section'
                       else '  '.join(c.ljust(w) for c, w in zip(content, widths)).rstrip())
        return out


def run(command, **kwargs):
    log(' '.join(command))
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def google_benchmark(binary, env, repetitions, wrapper=()):
    """The figures of one Google Benchmark program by name; with repetitions, their medians.
    `wrapper` is a command the program runs under."""
    with tempfile.NamedTemporaryFile(suffix='.json') as out:
        command = [*wrapper, binary, f'--benchmark_out={out.name}', '--benchmark_out_format=json']
        if repetitions > 1:
            # The repetitions of all the figures are run in a random order rather than one
            # figure's after another, so that other work on the machine weighs on all alike.
            command += [f'--benchmark_repetitions={repetitions}',
                        '--benchmark_enable_random_interleaving=true',
                        '--benchmark_report_aggregates_only=true']
        run(command, env=env)
        data = json.load(open(out.name))

    def short(name):
        return '/'.join(p for p in name.split('/')
                        if p != 'real_time' and not p.startswith('iterations:'))
    figures = {}
    for b in data['benchmarks']:
        if b.get('run_type') == 'aggregate' and b.get('aggregate_name') != 'median':
            continue
        figures[short(b.get('run_name', b['name']))] = b
    return figures


def spread(ours, floor):
    """The range of each side's runs, for a figure taken as a median of alternating runs."""
    def span(runs):
        return f'{min(runs):.3g}-{max(runs):.3g}'
    return f'runs {span(ours)} vs {span(floor)}'


def rounds_median(figures):
    """bench_tick times its positions in turn, round after round ('.../round:N'): one figure
    per position, with the median time of its rounds."""
    grouped = {}
    for name, b in figures.items():
        grouped.setdefault('/'.join(p for p in name.split('/') if not p.startswith('round:')),
                           []).append(b)
    merged = {}
    for name, runs in grouped.items():
        runs = sorted(runs, key=lambda b: b['real_time'])
        merged[name] = dict(runs[len(runs) // 2], rounds=len(runs))
    return merged


def ms(b):
    scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
    return b['real_time'] * scale


def bench_window(build, *args):
    # The sample files go to a folder of their own: the programs' file dialog keeps watching the
    # folder it showed, and files that others make and delete in a busy /tmp would wake it.
    with tempfile.TemporaryDirectory(dir=build) as quiet:
        env = dict(os.environ, TMPDIR=quiet)
        output = run([f'{build}/bench/bench_window', *map(str, args)], env=env)
    return json.loads(output.strip().splitlines()[-1])


def startups(build, commands, runs):
    """For each named command, the median exec-to-first-frame in ms and the median peak RSS in
    MB over `runs` starts. The commands are started in turn, round after round, so that other
    work on the machine weighs on all alike; one round first is not counted (it warms the caches
    of fonts and libraries)."""
    samples = {name: [] for name in commands}
    for i in range(runs + 1):
        for name, command in commands.items():
            words = run([f'{build}/bench/bench_launch', *command]).split()
            if i:
                samples[name].append((float(words[1]), int(words[3]) / 1024))
    return {name: (statistics.median(s[0] for s in taken), statistics.median(s[1] for s in taken))
            for name, taken in samples.items()}


def exits(build, programs, files, runs):
    """For each program and each (name, path, close-after ms) of `files`, the median milliseconds
    from the window's closing to the end of its process, as its parent sees it, over `runs`
    starts taken in turn."""
    samples = {}
    for _ in range(runs):
        for program, binary in programs.items():
            for name, path, after in files:
                command = [f'{build}/bench/bench_launch', '--close-after', str(after), binary]
                words = run(command + ([path] if path else [])).split()
                samples.setdefault((program, name), []).append(float(words[5]))
    return {key: statistics.median(taken) for key, taken in samples.items()}


def process_tree(root):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as f:
                    fields = f.read().rsplit(')', 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def tree_pss_kb(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def tree_cpu_seconds(pids):
    tick = os.sysconf('SC_CLK_TCK')
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def chromium_command(url, profile):
    binary = shutil.which('chromium') or shutil.which('chromium-browser')
    if not binary:
        return None
    command = [binary, f'--app={url}', f'--user-data-dir={profile}',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--no-first-run', '--disable-gpu', '--enable-logging=stderr', '--v=0']
    if os.geteuid() == 0:
        command.append('--no-sandbox')
    return command


def chromium_startup(runs):
    """Median launch-to-first-paint in ms and median peak PSS of all its processes in MB."""
    samples = []
    for i in range(runs + 1):
        with tempfile.TemporaryDirectory() as profile:
            command = chromium_command(f'file://{HERE}/crawl.html', profile)
            if not command:
                return None
            log(' '.join(command))
            started = time.time_ns() / 1e6
            p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 text=True, errors='replace')
            lines = []
            reader = threading.Thread(target=lambda: lines.extend(p.stderr), daemon=True)
            reader.start()
            painted, peak, deadline = None, 0, time.monotonic() + 60
            while time.monotonic() < deadline:
                peak = max(peak, tree_pss_kb(process_tree(p.pid)))
                if painted is None:
                    for line in list(lines):
                        if 'first-paint-epoch-ms ' in line:
                            painted = float(line.split('first-paint-epoch-ms ')[1].split('"')[0])
                            deadline = time.monotonic() + 1.0  # what it holds just after painting
                time.sleep(0.02)
            p.terminate()
            p.wait(timeout=10)
            if painted is None:
                log('chromium reported no first paint')
                return None
            if i:
                samples.append((painted - started, peak / 1024))
    return (statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples))


def chromium_cpu(period_ms, seconds):
    with tempfile.TemporaryDirectory() as profile:
        command = chromium_command(f'file://{HERE}/crawl.html?period={period_ms}', profile)
        if not command:
            return None
        log(' '.join(command))
        p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)  # started, painted, and past its first seconds of setting up
        pids = process_tree(p.pid)
        before, wall = tree_cpu_seconds(pids), time.monotonic()
        time.sleep(seconds)
        pids = process_tree(p.pid)
        used = tree_cpu_seconds(pids) - before
        wall = time.monotonic() - wall
        p.terminate()
        p.wait(timeout=10)
        return 100 * used / wall


def zoomed_ticks(t, raw, build, env):
    """A Marquo tick and a Pagrando page turn with the windows at ZOOM %, each beside the bare
    widget at the zoomed box's size and font, in an X session whose screen holds the zoomed
    windows whole."""
    zenv = dict(env, READING_AIDS_BENCH_ZOOM=str(ZOOM), X11_SESSION_SCREEN=ZOOM_SCREEN)
    tick = rounds_median(google_benchmark(f'{build}/bench/bench_tick', zenv, 1,
                                          wrapper=[X11_SESSION]))
    raw['tick_zoomed'] = tick
    width, height = ZOOM_SCREEN.split('x')[:2]
    t.section(f'A tick at {ZOOM} % zoom on a {width} x {height} screen, median of rounds taken in '
              'turn (floor: the bare widget at the zoomed size and font, given the same text)')
    for name in [n for n in tick if n.startswith(f'marquo_tick_zoom{ZOOM}/')]:
        at = name.split(':')[1]
        ours, floor = tick[name], tick[f'lineedit_floor_zoom{ZOOM}/char:{at}']
        t.add(f'Marquo tick at {ZOOM} %, char {int(at):,}', ms(ours) * 1000, ms(floor) * 1000,
              'us', ('ratio<=', 1.2), note=f"{ours['units_given']:.0f} units given")
    for name in [n for n in tick if n.startswith(f'pagrando_tick_zoom{ZOOM}/')]:
        page = name.split(':')[1]
        ours, floor = tick[name], tick[f'plaintext_floor_zoom{ZOOM}/page:{page}']
        t.add(f'Pagrando page turn at {ZOOM} %, page {int(page):,}', ms(ours) * 1000,
              ms(floor) * 1000, 'us', ('ratio<=', 1.2))


def report(t, raw, args):
    lines = t.lines()
    m = raw['machine']
    print(f"Machine: {m['cores']} cores, {m['cpu']}, Qt {m['qt']}, Linux {m['kernel']}; {m['date']}"
          + (' (quick mode: small inputs, short runs; not a measurement)' if args.quick else ''))
    print('\n'.join(lines))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(raw, f, indent=1)
    if args.markdown:
        with open(args.markdown, 'w') as f:
            f.write('\n'.join(t.lines(markdown=True)) + '\n')
    failed = [r for r in t.rows if r[0] == 'row' and r[7] is False]
    print(f'\n{len([r for r in t.rows if r[0] == "row" and r[7] is not None]) - len(failed)} goals met, '
          f'{len(failed)} missed')


def machine():
    model = ''
    with open('/proc/cpuinfo') as f:
        for line in f:
            if line.startswith('model name'):
                model = line.split(':', 1)[1].strip()
                break
    qt = subprocess.run(['dpkg-query', '-W', '-f=${Version}', 'libqt6core6'], capture_output=True,
                        text=True).stdout.strip()
    return {'cores': os.cpu_count(), 'cpu': model, 'qt': qt,
            'date': time.strftime('%Y-%m-%d %H:%M %Z'), 'kernel': os.uname().release}


def documents(t, raw, build, env, quick, cores):
    """A 1,000-page PDF and a 1,000-chapter EPUB: each program's whole Load beside the
    libraries' own extraction on one core, and loading into the real windows."""
    formats = google_benchmark(f'{build}/bench/bench_formats', env, 1 if quick else 5)
    raw['formats'] = formats
    n = int(next(name for name in formats if name.startswith('pdf/floor_poppler/')).split('/')[-1])
    t.section(f'Documents: a {n:,}-page PDF and a {n:,}-chapter EPUB, on {cores} cores, beside '
              'the libraries\' own extraction on one core')
    pdf_floor = ms(formats[f'pdf/floor_poppler/{n}'])
    note = 'floor: Poppler\'s text of every page'
    for program in ('marquo', 'pagrando'):
        t.add(f'PDF: {program.capitalize()} whole Load', ms(formats[f'pdf/{program}_load/{n}']),
              pdf_floor, 'ms', ('ratio<=', 1.2), note=note)
    t.add('PDF: Marquo whole Load on one core', ms(formats[f'pdf/marquo_load_one_core/{n}']),
          pdf_floor, 'ms', note=note + '; two orders of each page read')
    t.add('PDF: the text alone', ms(formats[f'pdf/text/{n}']), pdf_floor, 'ms', note=note)
    epub_floor = ms(formats[f'epub/floor_unzip_parse/{n}'])
    for program in ('marquo', 'pagrando'):
        t.add(f'EPUB: {program.capitalize()} whole Load', ms(formats[f'epub/{program}_load/{n}']),
              epub_floor, 'ms', note='floor: every member unzipped and parsed')
    t.add('EPUB: the text alone', ms(formats[f'epub/text/{n}']), epub_floor, 'ms',
          note='floor: every member unzipped and parsed')

    t.section(f'Documents of {n:,} pages or chapters loading into the real window')
    mb = 1 << 20
    raw['document_load'] = {}
    for kind in ('pdf', 'epub'):
        library = bench_window(build, 'extract-peak', kind, n)['peak_above_empty_bytes']
        # Each thread reading a PDF's pages has a document of its own (PDF_DOCUMENTS_AT_ONCE).
        documents_open = max(1, min(cores, n // 16, 8)) if kind == 'pdf' else 1
        for program in ('marquo', 'pagrando'):
            r = bench_window(build, 'load-document', program, kind, n)
            raw['document_load'][f'{kind}/{program}'] = r
            name = f'{kind.upper()}: {program.capitalize()}'
            t.add(f'{name}: longest gap between frames', r['longest_frame_gap_ms'], None, 'ms',
                  ('value<=', 100.0), note=f"load {r['load_seconds']:.2f} s")
            floor = 3 * r['text_bytes'] + documents_open * library
            t.add(f'{name}: peak memory above the empty state', r['peak_above_empty_bytes'] / mb,
                  floor / mb, 'MB', ('ratio<=', 1.0),
                  note=f"floor: 3 x its text ({r['text_bytes'] / mb:.1f} MB) + {documents_open} x "
                       f"the library's own peak ({library / mb:.1f} MB)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--quick', action='store_true')
    parser.add_argument('--zoom-only', action='store_true',
                        help=f'only the ticks at {ZOOM} %% zoom')
    parser.add_argument('--documents-only', action='store_true',
                        help='only the documents (a PDF and an EPUB)')
    parser.add_argument('--json')
    parser.add_argument('--markdown')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    quick = args.quick
    # The programs keep their zoom in a configuration folder of this run's own, so that what the
    # user chose never reaches the figures.
    config = tempfile.TemporaryDirectory()
    os.environ['XDG_CONFIG_HOME'] = config.name
    env = dict(os.environ)
    if quick:
        env['READING_AIDS_BENCH_QUICK'] = '1'
    raw = {'machine': machine(), 'quick': quick}
    t = Table()
    cores = os.cpu_count() or 2
    if args.zoom_only:
        zoomed_ticks(t, raw, build, env)
        report(t, raw, args)
        return 0
    if args.documents_only:
        documents(t, raw, build, env, quick, cores)
        report(t, raw, args)
        return 0

    # ---- start-up --------------------------------------------------------------------------
    runs = 2 if quick else 20
    t.section('Start-up: exec to first painted maximized frame (median of %d, started in turn)' % runs)
    commands = {
        'marquo': [f'{build}/crawl/Marquo'],
        'pagrando': [f'{build}/pager/Pagrando'],
        'bare_crawl': [f'{build}/bench/bench_barewindow', 'crawl'],
        'bare_pager': [f'{build}/bench/bench_barewindow', 'pager'],
        'fonts_crawl': [f'{build}/bench/bench_barewindow', 'crawl', 'fonts'],
        'fonts_pager': [f'{build}/bench/bench_barewindow', 'pager', 'fonts'],
    }
    if os.path.exists(f'{build}/bench/bench_xlibwindow'):
        commands['xlib'] = [f'{build}/bench/bench_xlibwindow']
    started = startups(build, commands, runs)
    marquo, pagrando = started['marquo'], started['pagrando']
    bare_crawl, bare_pager = started['bare_crawl'], started['bare_pager']
    fonts_crawl, fonts_pager = started['fonts_crawl'], started['fonts_pager']
    xlib = started.get('xlib')
    web = chromium_startup(2 if quick else 5)
    raw['startup'] = {'marquo': marquo, 'pagrando': pagrando, 'bare_crawl': bare_crawl,
                      'bare_pager': bare_pager, 'bare_crawl_program_fonts': fonts_crawl,
                      'bare_pager_program_fonts': fonts_pager, 'xlib': xlib, 'chromium': web}
    t.add('Marquo start-up', marquo[0], bare_crawl[0], 'ms', ('ratio<=', 1.2),
          note='floor: bare Qt window')
    t.add('Pagrando start-up', pagrando[0], bare_pager[0], 'ms', ('ratio<=', 1.2),
          note='floor: bare Qt window')
    if web:
        t.add('Marquo start-up vs web page', marquo[0], web[0], 'ms', ('ratio<=', 0.1),
              note='floor: the crawl page in Chromium')
    else:
        t.add('web page start-up', None, None, 'ms', note='Chromium missing')
    t.add('Marquo peak RSS at first frame', marquo[1], bare_crawl[1], 'MB', ('ratio<=', 1.2))
    t.add('Pagrando peak RSS at first frame', pagrando[1], bare_pager[1], 'MB', ('ratio<=', 1.2))
    t.add('bare window with Marquo\'s fonts', fonts_crawl[0], bare_crawl[0], 'ms',
          note='what the fonts cost')
    t.add('bare window with Pagrando\'s fonts', fonts_pager[0], bare_pager[0], 'ms',
          note='what the fonts cost')
    if xlib:
        t.add('plain Xlib window start-up', xlib[0], None, 'ms', note=f'{xlib[1]:.1f} MB')
    if web:
        t.add('web page first paint', web[0], None, 'ms', note=f'{web[1]:.0f} MB PSS')

    # ---- exit --------------------------------------------------------------------------------
    exit_runs = 2 if quick else 7
    exit_mb = 8 if quick else 1000
    t.section(f'Gone when closed: the window closed, as by Ctrl+Q, to its process ended '
              f'(median of {exit_runs})')
    with tempfile.TemporaryDirectory(dir=build) as files:
        small = os.path.join(files, 'small.txt')
        large = os.path.join(files, 'large.txt')
        with open(small, 'w') as f:
            f.write('Once upon a time there was a file of sixty-six bytes, or nearly.\n')
        with open(large, 'w') as f:
            line = 'Once upon a time there was a reader who read slowly and well. ' * 16 + '\n'
            for _ in range(exit_mb * (1 << 20) // len(line)):
                f.write(line)
        cases = [('no file', None, 100), ('a 66-byte file', small, 100),
                 (f'{exit_mb} MB loaded', large, 1000 if quick else 8000),
                 (f'{exit_mb} MB, closed 300 ms into its load', large, 300)]
        gone = exits(build, {'Marquo': f'{build}/crawl/Marquo',
                             'Pagrando': f'{build}/pager/Pagrando'}, cases, exit_runs)
    raw['exit'] = {f'{p}: {n}': v for (p, n), v in gone.items()}
    for (program, name), value in gone.items():
        t.add(f'{program} gone after closing, {name}', value, None, 'ms', ('value<=', 500))

    # ---- memory ------------------------------------------------------------------------------
    megabytes = 8 if quick else 100
    crawl_ticks = 500 if quick else 72000  # an hour of ticks at the fastest pace, 50 ms
    page_ticks = 50 if quick else 6000  # ten hours of pages at the fastest pace, 6 s
    t.section(f'Memory after loading a {megabytes} MB UTF-8 file, above the empty state')
    mem_m = bench_window(build, 'memory', 'marquo', megabytes, crawl_ticks)
    mem_p = bench_window(build, 'memory', 'pagrando', megabytes, page_ticks)
    raw['memory'] = {'marquo': mem_m, 'pagrando': mem_p}
    mb = 1 << 20
    t.add('Marquo text held', (mem_m['loaded_rss'] - mem_m['empty_rss']) / mb,
          mem_m['file_bytes'] / mb, 'MB', ('ratio<=', 2.5), note='floor: file size')
    t.add('Pagrando capitals held', (mem_p['loaded_rss'] - mem_p['empty_rss']) / mb,
          mem_p['file_bytes'] / mb, 'MB', ('ratio<=', 2.5), note='floor: file size')
    t.add(f'Marquo RSS growth over {crawl_ticks:,} ticks', mem_m['growth_bytes'] / mb, None, 'MB',
          ('value<=', 1.0))
    t.add(f'Pagrando RSS growth over {page_ticks:,} pages', mem_p['growth_bytes'] / mb, None, 'MB',
          ('value<=', 1.0))

    # ---- load --------------------------------------------------------------------------------
    load = google_benchmark(f'{build}/bench/bench_load', env, 1 if quick else 5)
    raw['load'] = load
    sizes = sorted({int(n.split('/')[-1].removesuffix('MB')) for n in load if n.startswith('read/')})
    t.section('Load: readTextFile (read + decode) beside read() + QString::fromUtf8 of the same file')
    for size in sizes:
        for enc in ('utf8', 'utf16', 'cp1252'):
            ours, floor = load[f'read/{enc}/{size}MB'], load[f'read_floor/{enc}/{size}MB']
            t.add(f'read {enc} {size} MB', ms(ours), ms(floor), 'ms', ('ratio<=', 1.5))
    t.section('Decoding alone, the bytes in memory, beside QString::fromUtf8 of the same bytes')
    for size in sizes:
        for enc in ('utf8', 'cp1252'):
            floor = load[f'decode/floor_fromutf8/{enc}/{size}MB']
            t.add(f'decodeText {enc} {size} MB', ms(load[f'decode/ours_decodetext/{enc}/{size}MB']),
                  ms(floor), 'ms', note='ours')
            t.add(f'ICU UTF-8, stray bytes by callback, {enc} {size} MB',
                  ms(load[f'decode/icu_utf8_stray_cp1252/{enc}/{size}MB']), ms(floor), 'ms',
                  note='the library alternative')
        t.add(f'Qt isValidUtf8 + fromUtf8, utf8 {size} MB',
              ms(load[f'decode/qt_isvalid_fromutf8/utf8/{size}MB']),
              ms(load[f'decode/floor_fromutf8/utf8/{size}MB']), 'ms', note='the library alternative')
        for name, row in (('ICU', 'icu_windows1252'), ('Qt', 'qt_windows1252')):
            t.add(f'{name} Windows-1252 alone, cp1252 {size} MB',
                  ms(load[f'decode/{row}/cp1252/{size}MB']),
                  ms(load[f'decode/floor_fromutf8/cp1252/{size}MB']), 'ms',
                  note='reads no UTF-8 character')
    t.section('Load: each program\'s whole Load and its text preparation')
    small, large = sizes[0], sizes[-1]
    for size in sizes:
        t.add(f'Marquo word count + index, {size} MB', ms(load[f'marquo_prepare/{size}MB']),
              ms(load[f'whitespace_scan/{size}MB']), 'ms', note='floor: bare whitespace scan')
        t.add(f'Pagrando capitals + index, {size} MB', ms(load[f'pagrando_prepare/{size}MB']),
              ms(load[f'toupper_floor/{size}MB']), 'ms', note='floor: QLocale::toUpper')
    middle = sorted({int(n.split('/')[-1].removesuffix('MB')) for n in load
                     if n.startswith('marquo_load/')})[1]
    for program in ('marquo', 'pagrando'):
        per_middle = ms(load[f'{program}_load/{middle}MB']) / middle
        per_large = ms(load[f'{program}_load/{large}MB']) / large
        t.add(f'{program.capitalize()} Load per MB, {large} MB vs {middle} MB', per_large,
              per_middle, 'ms/MB', ('ratio<=', 1.3), note='linear')
    t.add(f'Marquo whole Load of {large} MB', ms(load[f'marquo_load/{large}MB']) / 1000, None, 's',
          ('value<=', 1.0 if not quick else 2.0))
    t.add(f'Pagrando whole Load of {large} MB', ms(load[f'pagrando_load/{large}MB']) / 1000, None,
          's')
    # The whole Load, its pieces on every core, beside reading the file and QString::fromUtf8 on
    # one core; the goals hold on 8 cores or more.
    t.section(f'Load on {cores} cores beside read() + QString::fromUtf8 on one core')
    for size in sorted({int(n.split('/')[-1].removesuffix('MB')) for n in load
                        if n.startswith('marquo_load/')} & {100, 1024} or {large}):
        floor = ms(load[f'read_floor/utf8/{size}MB'])
        t.add(f'Marquo whole Load, {size} MB', ms(load[f'marquo_load/{size}MB']), floor, 'ms',
              ('ratio<=', 2.0))
        t.add(f'Pagrando whole Load, {size} MB', ms(load[f'pagrando_load/{size}MB']), floor, 'ms',
              ('ratio<=', 3.0))

    # ---- documents ---------------------------------------------------------------------------
    documents(t, raw, build, env, quick, cores)

    # ---- a gigabyte loading into the window ------------------------------------------------------
    big = 8 if quick else 1024
    t.section(f'A {big} MB file loading into the real window')
    raw['window_load'] = {}
    for program in ('marquo', 'pagrando'):
        r = bench_window(build, 'load', program, big)
        raw['window_load'][program] = r
        name = program.capitalize()
        t.add(f'{name}: longest gap between frames', r['longest_frame_gap_ms'], None, 'ms',
              ('value<=', 100.0), note=f"load {r['load_seconds']:.2f} s")
        t.add(f'{name}: peak memory above the empty state', r['peak_above_empty_bytes'] / mb,
              r['file_bytes'] / mb, 'MB', ('ratio<=', 3.0), note='floor: file size')
        t.add(f'{name}: Ctrl+Q to the window gone, mid-load', r['quit_seconds'], None, 's',
              ('value<=', 0.5), note='' if r['quit_while_loading'] else 'the load was over first')

    # ---- read aloud -------------------------------------------------------------------------
    t.section('Read aloud: the real Pagrando window with speech-dispatcher and espeak-ng')
    session = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools',
                           'with-speech-session')
    r = json.loads(run([session, f'{build}/bench/bench_window', 'voice'], env=env)
                   .strip().splitlines()[-1])
    raw['voice'] = r
    if 'problem' in r:
        t.add('read aloud', None, None, 's', note=f"no voice: {r['problem']}")
    else:
        t.add('from the first F8: longest gap between frames', r['f8_longest_frame_gap_ms'], None,
              'ms', ('value<=', 100.0),
              note=f"first word marked after {r['f8_to_first_mark_seconds']:.2f} s")
        t.add('service stopped: longest gap between frames', r['stopped_longest_frame_gap_ms'],
              None, 'ms', ('value<=', 100.0))
        t.add('service stopped: to the message', r['stop_to_message_seconds'], None, 's',
              ('value<=', 5.0))
        t.add('service stopped: Ctrl+Q to the process\'s exit', r['quit_to_exit_seconds'], None,
              's', ('value<=', 0.5),
              note=f"window gone after {r['quit_to_window_gone_seconds'] * 1000:.1f} ms")

    # ---- ticks -------------------------------------------------------------------------------
    tick = rounds_median(google_benchmark(f'{build}/bench/bench_tick', env, 1))
    raw['tick'] = tick
    t.section('A tick, controller and window, painted, median of rounds taken in turn '
              '(floor: the bare widget given the same text)')
    crawl_times = []
    for name in [n for n in tick if n.startswith('marquo_tick/')]:
        at = name.split(':')[1]
        ours, floor = tick[name], tick[f'lineedit_floor/char:{at}']
        crawl_times.append(ms(ours))
        t.add(f'Marquo tick at char {int(at):,}', ms(ours) * 1000, ms(floor) * 1000, 'us',
              note=f"{ours['units_given']:.0f} units given")
    t.add('Marquo tick, largest / smallest', max(crawl_times) / min(crawl_times), None, 'x',
          ('value<=', 1.2))
    alone = [ms(tick[n]) * 1000 for n in tick if n.startswith('marquo_controller_tick/')]
    t.add('Marquo controller alone, slowest position', max(alone), None, 'us', ('value<=', 5.0))
    page_times = []
    for name in [n for n in tick if n.startswith('pagrando_tick/')]:
        page = name.split(':')[1]
        ours, floor = tick[name], tick[f'plaintext_floor/page:{page}']
        page_times.append(ms(ours))
        t.add(f'Pagrando tick at page {int(page):,}', ms(ours) * 1000, ms(floor) * 1000, 'us')
    t.add('Pagrando tick, largest / smallest', max(page_times) / min(page_times), None, 'x',
          ('value<=', 1.2))
    zoomed_ticks(t, raw, build, env)

    # ---- timer precision and CPU ---------------------------------------------------------------
    seconds = 4 if quick else 60
    t.section(f'The real Marquo window crawling: timer precision over {seconds} s')
    raw['crawl'] = {}
    for period in (50, 200):
        for busy in (0, cores - 1):
            r = bench_window(build, 'crawl', period, seconds, busy)
            raw['crawl'][f'{period}ms_busy{busy}'] = r
            load_text = f'{busy} other cores busy' if busy else 'idle machine'
            t.add(f'{period} ms, {load_text}: median abs(interval - period)',
                  r['median_abs_deviation_ms'], None, 'ms', ('value<=', 0.5),
                  note=f"p99 {r['p99_abs_deviation_ms']:.2f} ms")
            t.add(f'{period} ms, {load_text}: drift', abs(r['drift_ms']), None, 'ms',
                  ('value<=', 2.0))

    # CPU: the program and its floor in turn, several times, and the medians: other work on the
    # machine comes and goes, and this way it falls on both alike.
    pairs, stretch = (1, 3) if quick else (5, 20)
    t.section(f'CPU, median of {pairs} alternating runs of {stretch} s (floor: the bare widget)')
    raw['cpu'] = {}
    for period in (50, 200):
        ours, bare, labelled = [], [], []
        for _ in range(pairs):
            ours.append(bench_window(build, 'crawl', period, stretch)['cpu_percent'])
            bare.append(bench_window(build, 'bare-crawl', period, stretch)['cpu_percent'])
            labelled.append(
                bench_window(build, 'bare-crawl', period, stretch, 'label')['cpu_percent'])
        raw['cpu'][f'crawl_{period}ms'] = {'marquo': ours, 'bare': bare,
                                           'bare_with_label': labelled}
        t.add(f'crawling at {period} ms', statistics.median(ours), statistics.median(bare),
              '% of a core', ('ratio<=', 1.1), note='bare QLineEdit; ' + spread(ours, bare))
        t.add(f'crawling at {period} ms, vs box and time label', statistics.median(ours),
              statistics.median(labelled), '% of a core', ('ratio<=', 1.1),
              note='bare QLineEdit + QLabel; ' + spread(ours, labelled))
        if period == 50:
            web_cpu = chromium_cpu(period, stretch)
            raw['cpu']['crawl_50ms_chromium'] = web_cpu
            if web_cpu is not None:
                t.add('the web page crawling at 50 ms', web_cpu, statistics.median(bare),
                      '% of a core', note='for scale')
    # A page turn every 6 s costs so little that what else the machine does weighs as much:
    # more runs than for the crawl.
    page_pairs, page_stretch = (1, 7) if quick else (5, 40)
    ours, bare = [], []
    for _ in range(page_pairs):
        ours.append(bench_window(build, 'page', page_stretch)['cpu_percent'])
        bare.append(bench_window(build, 'bare-page', page_stretch)['cpu_percent'])
    raw['cpu']['paging'] = {'pagrando': ours, 'bare': bare}
    t.add(f'paging at 6 s ({page_pairs} x {page_stretch} s)', statistics.median(ours),
          statistics.median(bare), '% of a core', ('ratio<=', 1.1),
          note='bare QPlainTextEdit; ' + spread(ours, bare))
    t.section('Stopped')
    idle_seconds = 3 if quick else 20
    raw['idle'] = {}
    for which in ('marquo', 'pagrando', 'bare'):
        r = bench_window(build, 'idle', which, idle_seconds)
        raw['idle'][which] = r
    for which in ('marquo', 'pagrando'):
        t.add(f'{which.capitalize()} stopped: wake-ups', raw['idle'][which]['wakeups_per_second'],
              raw['idle']['bare']['wakeups_per_second'], 'per s', ('value<=', 0.0))

    report(t, raw, args)
    return 0


if __name__ == '__main__':
    sys.exit(main())
