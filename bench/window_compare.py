#!/usr/bin/env python3
"""What the program's window costs a scan and a deletion, side by side with
our own FTP client doing the same commands with no window (both under the
same Wine) and a plain Python ftplib script, on one loopback server, in one
run.

    bench/window_compare.py [--scans N] [--build DIR] [--keep] [--no-log] [--limit S] [--tree-ms MS,MS...]

The tree (about 4,000 folders of 10 files, and a folder "suppr" of 2,000
files that each deletion removes) is made once under build/bench-tmp/.
After each scan through the window comes a deletion of "suppr" through it,
our client's just before it. The
server is the tests' pyftpdlib server (tests/fixture/ftpserver.py). The
Windows side is appwin_vitesse.exe of the Windows build that runs here
(cmake --build --preset win32 --target appwin_vitesse, or win64 where
32-bit programs cannot run), started through tools/wine-run.sh.

Each scan and the deletion through the window is compared with our
client's walk or deletion run just before it, the window idle meanwhile: a
busy machine's pace drifts more over a run than the window costs. The
program's first walk, on a Wine server just started, is not timed.

Prints the times, the ratios (window against client, client against
script), the processor time of the program and of its window thread per
scan, the window thread's time per kind of work and per kind of message,
the memory at start and after each scan, the longest time the
window took to answer a message during the scans and the deletion, the log
pane's worst lag behind the dialogue and its work per scan, how long
Maximize, Restore and the log's Clear took, and last a summary: each
ratio's median and worst, and the memory's trend from scan to scan.
"""

import argparse
import ftplib
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ftp_compare import FewWaitingCloses  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
USER, PASSWORD = 'quorvel', 'secret'
TOP, MIDDLE, LEAF, FILES = 10, 20, 19, 10
SUPPR_FILES = 2000


def make_tree(root):
    done = root + '.done'
    if os.path.exists(done):
        return
    shutil.rmtree(root, ignore_errors=True)
    seed = 0
    for t in range(TOP):
        for m in range(-1, MIDDLE):
            for leaf in range(-1, LEAF if m >= 0 else 0):
                parts = ['top %d' % t]
                if m >= 0:
                    parts.append('middle %d' % m)
                if leaf >= 0:
                    parts.append('leaf %d' % leaf)
                folder = os.path.join(root, *parts)
                os.makedirs(folder, exist_ok=True)
                seed += 1
                for i in range(FILES):
                    with open(os.path.join(folder, 'file %d.dat' % i), 'wb') as f:
                        f.truncate((seed * 7919 + i * 104729) % 5000000)
    make_suppr(root)
    open(done, 'w').close()


def make_suppr(root):
    """Flushed to the disk as the program's own are before each of its
    deletions: the server removes a file not written out yet (delayed
    allocation) many times faster, so every deletion starts from files in
    the same state."""
    folder = os.path.join(root, 'suppr')
    os.makedirs(folder, exist_ok=True)
    for i in range(SUPPR_FILES):
        with open(os.path.join(folder, 'f%04d.bin' % i), 'wb') as f:
            f.write(b'x')
            f.flush()
            os.fsync(f.fileno())


def start_server(root, work):
    port_file = os.path.join(work, 'port')
    cmd = ['/usr/bin/python3', os.path.join(ROOT, 'tests', 'fixture', 'ftpserver.py'), '--root', root,
           '--user', USER, '--password', PASSWORD, '--port-file', port_file,
           '--stderr', os.path.join(work, 'server.log'), '--max-lifetime', '7200']
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL)
    for _ in range(300):
        if os.path.exists(port_file) and open(port_file).read().strip():
            return proc, int(open(port_file).read().strip())
        time.sleep(0.05)
    proc.kill()
    sys.exit('the FTP server did not start (%s)' % os.path.join(work, 'server.log'))


def script_walk(port):
    def walk(ftp, folder, counts):
        ftp.cwd(folder)
        lines = []
        ftp.retrlines('LIST -a', lines.append)
        counts[0] += 1
        children = []
        for line in lines:
            fields = line.split(None, 8)
            if len(fields) == 9 and line.startswith('d') and fields[8] not in ('.', '..'):
                children.append(folder.rstrip('/') + '/' + fields[8])
        for child in children:
            walk(ftp, child, counts)

    start = time.perf_counter()
    ftp = ftplib.FTP()
    ftp.encoding = 'utf-8'
    ftp.connect('127.0.0.1', port, timeout=15)
    ftp.login(USER, PASSWORD)
    counts = [0]
    walk(ftp, '/', counts)
    seconds = time.perf_counter() - start
    ftp.quit()
    return seconds * 1000, counts[0]


def script_delete(port):
    start = time.perf_counter()
    ftp = ftplib.FTP()
    ftp.connect('127.0.0.1', port, timeout=15)
    ftp.login(USER, PASSWORD)
    ftp.cwd('/suppr')
    for i in range(SUPPR_FILES):
        ftp.delete('f%04d.bin' % i)
    ftp.cwd('/')
    ftp.rmd('/suppr')
    seconds = time.perf_counter() - start
    ftp.quit()
    return seconds * 1000


class CpuSampler:
    """Samples, every 50 ms, the processor time (ms) of the FTP server and
    of the Wine server of the build's prefix, with the system's clock, so
    that their time over any span the program reports can be read."""

    def __init__(self, server_pid, prefix):
        self.pids = {'server': server_pid}
        self.prefix = prefix.encode()
        self.samples = []
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    @staticmethod
    def cpu_ms(pid):
        try:
            with open('/proc/%d/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf('SC_CLK_TCK')
        except (OSError, IndexError, ValueError):
            return None

    def find_wineserver(self):
        for entry in os.listdir('/proc'):
            if not entry.isdigit():
                continue
            try:
                with open('/proc/%s/comm' % entry) as f:
                    if not f.read().startswith('wineserver'):
                        continue
                with open('/proc/%s/environ' % entry, 'rb') as f:
                    if b'WINEPREFIX=' + self.prefix + b'\0' in f.read():
                        return int(entry)
            except OSError:
                continue
        return None

    def run(self):
        last_search = 0
        while not self.done.wait(0.05):
            now = time.time()
            if 'wineserver' not in self.pids and now - last_search >= 0.5:
                last_search = now
                pid = self.find_wineserver()
                if pid:
                    self.pids['wineserver'] = pid
            self.samples.append((now * 1000, {k: self.cpu_ms(p) for k, p in self.pids.items()}))

    def stop(self):
        self.done.set()
        self.thread.join()

    def between(self, who, start_ms, end_ms):
        """who's processor time from start_ms to end_ms (nan when not sampled)."""
        def at(t):
            best = None
            for when, values in self.samples:
                if values.get(who) is not None and (best is None or abs(when - t) < abs(best[0] - t)):
                    best = (when, values[who])
            return best
        a, b = at(start_ms), at(end_ms)
        if a is None or b is None or abs(a[0] - start_ms) > 200 or abs(b[0] - end_ms) > 200:
            return float('nan')
        return b[1] - a[1]


def windows_path(path):
    return 'Z:' + path.replace('/', '\\')


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--scans', type=int, default=5, help='scans through the window (default 5)')
    p.add_argument('--build', help='the Windows build folder (default: the one tools/wine-env.sh picks)')
    p.add_argument('--keep', action='store_true', help='keep the server log and the program output')
    p.add_argument('--timeout', type=int, default=3600,
                   help='the whole program is stopped after this many seconds (default 3600)')
    p.add_argument('--limit', type=int, default=600,
                   help='a scan through the window that takes longer is cancelled (seconds, default 600)')
    p.add_argument('--no-log', action='store_true',
                   help='the FTP dialogue does not reach the log pane (to tell its share of the cost)')
    p.add_argument('--tree-ms',
                   help='the folder tree\'s painting periods during a scan (ms), taken by the scans in turn, to compare'
                        ' them under the same load (default: the program\'s)')
    args = p.parse_args()

    arch = subprocess.run(['bash', '-c', 'source "%s/tools/wine-env.sh" && echo $QUORVEL_WIN_PRESET' % ROOT],
                          capture_output=True, text=True).stdout.strip()
    build = os.path.abspath(args.build or os.path.join(ROOT, 'build', arch))
    exe_dir = os.path.join(build, 'tests', 'app', 'win')
    if not os.path.exists(os.path.join(exe_dir, 'appwin_vitesse.exe')):
        sys.exit('no %s/appwin_vitesse.exe: build it first (cmake --build --preset %s --target appwin_vitesse)'
                 % (exe_dir, arch))

    tree = os.path.join(ROOT, 'build', 'bench-tmp', 'window-tree')
    make_tree(tree)
    if not os.path.exists(os.path.join(tree, 'suppr')):
        make_suppr(tree)
    work = tempfile.mkdtemp(prefix='window-compare-')
    # Each walk leaves some 4,000 closed data connections waiting out their
    # close, which slow every later connect (see FewWaitingCloses).
    waiting = FewWaitingCloses()
    waiting.__enter__()
    server, port = start_server(tree, work)
    try:
        script_scan, folders = script_walk(port)
        script_del = script_delete(port)
        make_suppr(tree)
        env = dict(os.environ)
        env.setdefault('QUORVEL_ROOT', ROOT)
        prefix = subprocess.run(['bash', '-c', 'source "%s/tools/wine-env.sh" && echo $WINEPREFIX' % ROOT],
                                capture_output=True, text=True, env=env).stdout.strip()
        sampler = CpuSampler(server.pid, prefix)
        # What the program printed before a time-out still counts (a
        # window that never comes back from a Maximize, say).
        proc = subprocess.Popen([os.path.join(ROOT, 'tools', 'wine-run.sh'), 'appwin_vitesse.exe', '127.0.0.1',
                                 str(port), USER, PASSWORD, windows_path(tree), str(args.scans)]
                                + (['no-log'] if args.no_log else []) + ['limit=%d' % args.limit]
                                + (['tree=' + args.tree_ms] if args.tree_ms else []),
                                cwd=exe_dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        try:
            out, _ = proc.communicate(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            proc.terminate()
            out, _ = proc.communicate()
            print('the program was stopped after %d s; what it printed before:' % args.timeout)
        sampler.stop()
        if args.keep:
            with open(os.path.join(work, 'program.txt'), 'w') as f:
                f.write(out)
        v = {}
        for line in out.splitlines():
            if '=' in line and ' ' not in line.split('=', 1)[0]:
                key, value = line.split('=', 1)
                try:
                    v[key] = float(value)
                except ValueError:
                    v[key] = value
        if 'client_scan' not in v:
            print(out)
            sys.exit('the program did not start its work (exit status %d)' % proc.returncode)
    finally:
        server.terminate()
        server.wait()
        waiting.__exit__(None, None, None)
        make_suppr(tree)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    nan = float('nan')
    g = lambda key: v.get(key, nan)
    client_scan = v['client_scan']
    client_del = g('client_suppression')
    print('tree: %d folders (script), %d (client), %.0f (window); deletion: %d files and their folder'
          % (folders, v['client_scan_dossiers'], g('fenetre_scan_dossiers_1'), SUPPR_FILES))
    print()
    print('%-26s %10s %10s %10s %12s %12s' % ('', 'script', 'client', 'window', 'window/client', 'client/script'))
    print('%-26s %10s %7.0f ms %10s %12s %12s' % ('walk, not timed (warm-up)', '', g('client_echauffement'), '', '',
                                                  ''))
    print('%-26s %8.0f ms %7.0f ms %10s %12s %12.2f' % ('walk (CWD + LIST each)', script_scan, client_scan, '', '',
                                                       script_scan / client_scan))
    paired = []
    for i in range(1, args.scans + 1):
        w, c = g('fenetre_scan_%d' % i), g('client_scan_%d' % i)
        if w != w:
            print('  scan %d through the window: not reached' % i)
            continue
        if w < 0:
            print('  scan %d through the window: cancelled after %d s, %d folders reached'
                  % (i, args.limit, g('fenetre_scan_dossiers_%d' % i)))
            continue
        paired.append(c / w)
        print('%-26s %10s %7.0f ms %7.0f ms %12.2f' % ('  scan %d, client just before' % i, '', c, w, c / w))
    print('%-26s %8.0f ms %7.0f ms %10s %12s %12.2f' % ('delete 2,000 files + RMD', script_del, client_del, '', '',
                                                       script_del / client_del))
    deletions = []
    for i in range(1, args.scans + 1):
        w, c = g('fenetre_suppression_%d' % i), g('client_suppression_paire_%d' % i)
        if w != w or c != c:
            continue
        deletions.append(c / w)
        print('%-26s %10s %7.0f ms %7.0f ms %12.3f' % ('  after scan %d, client before' % i, '', c, w, c / w))
    if paired:
        print('  worst window/client of the scans: %.2f (each against the client walk just before it; against the'
              ' walk before any window: %s)' % (min(paired), ', '.join(
                  '%.2f' % (client_scan / g('fenetre_scan_%d' % i)) for i in range(1, args.scans + 1))))
    print('  (ratios are speeds: 1.00 is as fast, 0.50 half as fast)')
    print('processor time of the program: client walk %.0f ms; scans through the window %s ms'
          % (g('client_scan_processeur'),
             ', '.join('%.0f' % g('fenetre_scan_processeur_%d' % i) for i in range(1, args.scans + 1))))
    cpu_ratios = [g('fenetre_scan_processeur_%d' % i) / g('client_scan_%d_processeur' % i)
                  for i in range(1, args.scans + 1)]
    print('  per scan against the client walk just before it: %s' % ', '.join('%.2f' % r for r in cpu_ratios))
    print('  deletions (client, window, ms): %s' % ', '.join(
        '%.0f/%.0f' % (g('client_suppression_paire_%d_processeur' % i), g('fenetre_suppression_%d_processeur' % i))
        for i in range(1, args.scans + 1)))
    def others(phase):
        start, end = g('heure_debut_' + phase), g('heure_fin_' + phase)
        return '%.0f / %.0f' % (sampler.between('server', start, end), sampler.between('wineserver', start, end))
    print('processor time of the FTP server / the Wine server (ms): warm-up %s; client walk %s; scans (client just'
          ' before, window) %s; deletions: client %s; window %s' % (
              others('client_echauffement'), others('client_scan'),
              ', '.join('%s, %s' % (others('client_scan_%d' % i), others('scan_%d' % i))
                        for i in range(1, args.scans + 1)),
              ', '.join(others('client_suppression_paire_%d' % i) for i in range(1, args.scans + 1)),
              ', '.join(others('suppression_%d' % i) for i in range(1, args.scans + 1))))
    print('the window thread per scan: processor time, and where its time went (ms, wall clock; each kind'
          ' without the kinds it ran inside it):')
    kinds = ('remises', 'journal', 'arbre', 'statut', 'fichiers', 'graphique')
    names = ('hand-overs', 'log pane', 'tree', 'status bar', 'file list', 'pie+usage')
    print('  %-7s %9s %9s' % ('', 'process', 'thread') + ''.join(' %10s' % n for n in names))
    for i in range(1, args.scans + 1):
        print('  scan %-2d %9.0f %9.0f' % (i, g('fenetre_scan_processeur_%d' % i), g('fenetre_scan_processeur_fil_%d' % i))
              + ''.join(' %10.0f' % g('temps_%s_%d' % (k, i)) for k in kinds)
              + ('  (tree painted every %.0f ms at most)' % v['fenetre_scan_periode_arbre_%d' % i]
                 if 'fenetre_scan_periode_arbre_%d' % i in v else ''))
    for i in range(1, args.scans + 1):
        print('  delete %-2d%9.0f %9.0f' % (i, g('fenetre_suppression_%d_processeur' % i),
                                           g('fenetre_suppression_%d_processeur_fil' % i))
              + ''.join(' %10.0f' % g('temps_%s_suppression_%d' % (k, i)) for k in kinds))
    print('  the message loop by kind of message (ms/messages, wall clock; timer1 on the main window is the scan\'s tick, the'
          ' other timer there the log pane\'s steps; ticks and posted hand-overs hold the kinds above):')
    for i in range(1, args.scans + 1):
        print('    scan %d: %s' % (i, v.get('fenetre_scan_boucle_%d' % i, '-')))
    for i in range(1, args.scans + 1):
        print('    deletion %d: %s' % (i, v.get('fenetre_suppression_%d_boucle' % i, '-')))
    print('the log pane: its worst lag behind the dialogue (the oldest line not shown yet), the time from the end'
          ' to the pane holding its whole record, the lines it laid out and took out, and their time:')
    for i in range(1, args.scans + 1):
        print('  scan %d: lag %.0f ms; whole record %.0f ms after the end; %.0f lines laid out in %.0f ms, %.0f taken'
              ' out in %.0f ms' % (
                  i, g('fenetre_scan_retard_log_%d' % i), g('fenetre_scan_remplissage_%d' % i),
                  g('fenetre_scan_%d_log_posees' % i), g('fenetre_scan_%d_log_ms_pose' % i),
                  g('fenetre_scan_%d_log_coupees' % i), g('fenetre_scan_%d_log_ms_coupe' % i)))
    for i in range(1, args.scans + 1):
        f = 'fenetre_suppression_%d' % i
        print('  deletion %d: lag %.0f ms; whole record %.0f ms after the end; %.0f lines laid out in %.0f ms, %.0f'
              ' taken out in %.0f ms' % (
                  i, g(f + '_retard_log'), g(f + '_remplissage'), g(f + '_log_posees'), g(f + '_log_ms_pose'),
                  g(f + '_log_coupees'), g(f + '_log_ms_coupe')))
    print()
    print('memory (working set): start %.0f MB; after each scan %s; at the end %.0f MB'
          % (g('memoire_debut'), ', '.join('%.0f' % g('memoire_scan_%d' % i) for i in range(1, args.scans + 1)),
             g('memoire_fin')))
    print('longest wait for an answer from the window (a WM_NULL every 50 ms), when it began; waits over 100 ms / probes:')
    for i in range(1, args.scans + 1):
        print('  scan %d: %.0f ms, %.1f s in (%.0f / %.0f)' % (
            i, g('fenetre_scan_attente_%d' % i), v.get('fenetre_scan_attente_a_%d' % i, -1),
            g('fenetre_scan_lentes_%d' % i), g('fenetre_scan_sondes_%d' % i)))
        if v.get('fenetre_scan_messages_%d' % i):
            print('    longest messages: %s' % v['fenetre_scan_messages_%d' % i])
    for i in range(1, args.scans + 1):
        f = 'fenetre_suppression_%d' % i
        print('  deletion %d: %.0f ms, %.1f s in (%d / %d); %d items deleted' % (
            i, v.get(f + '_attente', -1), v.get(f + '_attente_a', -1), v.get(f + '_lentes', -1),
            v.get(f + '_sondes', -1), v.get(f + '_supprimes', -1)))
        if v.get(f + '_messages'):
            print('    longest messages: %s' % v[f + '_messages'])
    print('after the scans and the deletions (%.0f log lines): Maximize %.0f ms, Restore %.0f ms, Clear %.0f ms'
          % (g('lignes_log'), g('agrandir'), g('restaurer'), g('effacer')))
    print()
    print('calls through the socket table (the probe and the window\'s own included):')
    for what, unit in (('client_dossier', 'per folder, client'), ('fenetre_dossier', 'per folder, window (scan 1)'),
                       ('client_fichier', 'per file, client'), ('fenetre_fichier', 'per file, window')):
        if 'appels_' + what not in v:
            continue
        kinds = sorted((k[len('appels_' + what) + 1:], v[k]) for k in v if k.startswith('appels_' + what + '_'))
        print('  %-28s %6.1f  (%s)' % (unit, v['appels_' + what], ', '.join('%s %.1f' % kv for kv in kinds)))
    print()
    summary(args.scans, g, paired, deletions, cpu_ratios, sampler)


def median(values):
    s = sorted(values)
    return float('nan') if not s else (s[len(s) // 2] if len(s) % 2 else (s[len(s) // 2 - 1] + s[len(s) // 2]) / 2)


def slope(values):
    """The least-squares trend of values taken one scan apart (per scan)."""
    n = len(values)
    if n < 2:
        return float('nan')
    mx, my = (n - 1) / 2, sum(values) / n
    return sum((x - mx) * (y - my) for x, y in enumerate(values)) / sum((x - mx) ** 2 for x in range(n))


def summary(scans, g, paired, deletions, cpu_ratios, sampler):
    """What the run shows, each figure as its median and worst: one scan or
    deletion on a busy machine is too short a sample alone. Two yardsticks
    of the machine's own drift go with them: our client's walks against
    each other (the same work minutes apart), and the processor time of the
    FTP server, which does the same work for a walk and a scan, so that a
    change of its time tells a change of the machine's pace."""
    nan = float('nan')
    memory = [g('memoire_scan_%d' % i) for i in range(1, scans + 1)]
    memory = [m for m in memory if m == m]
    lags = [g('fenetre_scan_retard_log_%d' % i) for i in range(1, scans + 1)]
    lags += [g('fenetre_suppression_%d_retard_log' % i) for i in range(1, scans + 1)]
    lags = [x for x in lags if x == x]
    fills = [g('fenetre_scan_remplissage_%d' % i) for i in range(1, scans + 1)]
    fills = [x for x in fills if x == x]
    waits = [g('fenetre_scan_attente_%d' % i) for i in range(1, scans + 1)]
    waits += [g('fenetre_suppression_%d_attente' % i) for i in range(1, scans + 1)]
    waits = [x for x in waits if x == x]
    cpu = [r for r in cpu_ratios if r == r]
    walks = [g('client_scan_%d' % i) for i in range(1, scans + 1)]
    drift = [a / b for a, b in zip(walks, walks[1:]) if a == a and b == b]
    drift = [min(d, 1 / d) for d in drift]
    client_deletions = [g('client_suppression_paire_%d' % i) for i in range(1, scans + 1)]
    drift_del = [a / b for a, b in zip(client_deletions, client_deletions[1:]) if a == a and b == b]
    drift_del = [min(d, 1 / d) for d in drift_del]
    normalised = []
    for i in range(1, scans + 1):
        server_client = sampler.between('server', g('heure_debut_client_scan_%d' % i), g('heure_fin_client_scan_%d' % i))
        server_window = sampler.between('server', g('heure_debut_scan_%d' % i), g('heure_fin_scan_%d' % i))
        r = cpu_ratios[i - 1] * server_client / server_window if server_window else nan
        if r == r:
            normalised.append(r)
    print('summary over %d scans and %d deletions:' % (len(paired), len(deletions)))
    print('  window/client, scans:     median %.2f, worst %.2f' % (median(paired), min(paired or [nan])))
    print('  window/client, deletions: median %.2f, worst %.2f' % (median(deletions), min(deletions or [nan])))
    print('  the client\'s walks, each against the one before (the slower against the faster): median %.2f, worst'
          ' %.2f' % (median(drift), min(drift or [nan])))
    print('  the client\'s deletions, the same way: median %.2f, worst %.2f' % (median(drift_del),
                                                                            min(drift_del or [nan])))
    print('  processor time, window/client per scan: median %.2f, worst %.2f' % (median(cpu), max(cpu or [nan])))
    print('    each against the FTP server\'s time over the same span: median %.2f, worst %.2f (%s)'
          % (median(normalised), max(normalised or [nan]), ', '.join('%.2f' % r for r in normalised)))
    print('  the log pane\'s lag, scans and deletions: worst %.0f ms' % max(lags or [nan]))
    print('  the log pane holding its whole record after a scan\'s end: median %.0f ms, worst %.0f ms'
          % (median(fills), max(fills or [nan])))
    print('  the window\'s longest wait for an answer, scans and deletions (the fill-in after each included):'
          ' worst %.0f ms' % max(waits or [nan]))
    print('  memory after each scan: trend %+.1f MB a scan over scans 1-%d, %+.1f over scans 2-%d'
          % (slope(memory), len(memory), slope(memory[1:]), len(memory)))


if __name__ == '__main__':
    main()
