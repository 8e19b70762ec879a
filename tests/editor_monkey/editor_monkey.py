#!/usr/bin/python3
"""A seeded monkey for the editor under a virtual X server.

Drives mvhost --editor with random but reproducible input: clicks, double
and right clicks, drags, wheel steps, keys (Escape, Enter, Tab, Ctrl+Z/Y/A/
C/V/X, Delete, Backspace, letters, digits), typed text, the places that open
every window and popup, and closing and reopening the editor (now and then
in the middle of a drag), or hiding and showing it, also for a while right
after a preset command, so that queued work (a load, Init Patch) comes to
its turn while the editor is away. The instance is active, as in a DAW, so
a preset's pool decodes inside its load. Everything the plug-in writes stays in a folder of
its own: HOME points there, and stand-ins for zenity and xdg-open answer the
file and error dialogs from files in that folder.

The home it starts with holds presets in the preset folder (one with a
backup beside it), audio files and a quantization file that they name, so
the preset list, the arrows, Revert Save, Init Patch and the file pool's
Apply act on real content from the first action on.

It fails on a crash, a sanitizer report, a gesture still open when the
editor closed, a window that stays blank after opening, or an instance that
does not go cleanly at the end.

  editor_monkey.py --mvhost M --plugin P --format clap|vst3 --seconds S [--seed N]

Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import argparse
import collections
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

WIDTH, HEIGHT = 840, 700
# Every wait for an event ends after this many seconds (a loaded machine,
# a sanitizer build), as in the shell tests.
WAIT_SECONDS = float(os.environ.get("WAIT_SECONDS", 90))
# Places that open the windows and popups (window points): the file pool
# button, the quantization row's load, pen and re-read buttons, the gear, the
# power button, the preset bar (arrows, name, list, Save, "...", hints), the
# snapshot buttons, the morph fader and the max-voices knob.
HOTSPOTS = [(86, 500), (598, 372), (641, 372), (685, 372), (665, 70), (272, 47), (187, 644), (227, 644),
            (390, 644), (506, 644), (586, 644), (666, 644), (716, 644), (193, 470), (268, 503), (231, 537),
            (568, 470), (646, 537), (320, 503), (420, 550), (749, 497)]
# The preset bar: the arrows, the name field that opens the preset list
# above it ("Init Patch", "Load From File...", then the three presets that
# prepare() writes), and "..." with the more menu ("Load From File...",
# "Save", "Save As...", "Revert Save").
PRESET_ARROWS = [(187, 644), (227, 644)]
PRESET_LIST = ((390, 644), [(390, 499), (390, 524), (390, 558), (390, 583), (390, 608)])
MORE_MENU = ((666, 644), [(598, 532), (598, 557), (598, 582), (598, 607)])
# The parameter rows: check boxes and sliders in three columns.
COLUMNS = [(42, 60, 250), (310, 328, 527), (568, 586, 785)]
ROWS = [158, 216, 274, 332, 390]
KEYS = ['Escape', 'Return', 'Tab', 'shift+Tab', 'Delete', 'BackSpace', 'Left', 'Right', 'Up', 'Down', 'Home',
        'End', 'ctrl+z', 'ctrl+y', 'ctrl+a', 'ctrl+c', 'ctrl+v', 'ctrl+x', 'ctrl+shift+z', 'space']
TYPED = ['custom1 = [0, 3, 7]\n', 'custom2 = [0, 2, 4, 5, 7, 9, 11]\n', '[[[', ']', '= "x"\n', '# note\n',
         '-1.5e3', '0.25', '12', 'abc', '\n\n', '\t', '{}', 'ü €', '"unterminated']
PARAMETER_COUNT = 438
SANITIZER = re.compile(r'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|'
                       r'terminate called|Assertion .* failed|panic', re.I)

FAKE_ZENITY = r'''#!/bin/sh
# Answers the plug-in's dialogs from the monkey's folder, in turn.
dir=$(dirname "$0")/..
n=$(cat "$dir/dialog_count" 2>/dev/null || echo 0)
echo $((n + 1)) >"$dir/dialog_count"
echo "zenity $*" >>"$dir/dialogs.log"
case " $* " in *" --error "*) exit 0 ;; esac
sep='|'
save=0
for a in "$@"; do
  case "$a" in --separator=*) sep=${a#--separator=} ;; --save) save=1 ;; esac
done
files="$dir/files"
case $((n % 5)) in
  0) exit 1 ;;
  1) if [ $save = 1 ]; then echo "$dir/home/saved_$n"; else echo "$files/grid.toml"; fi ;;
  2) if [ $save = 1 ]; then echo "$dir/home/saved_$n.mvp"; else echo "$files/one.wav${sep}$files/two.wav"; fi ;;
  3) echo "$files/broken_$((n % 3)).mvp" ;;
  4) if [ $save = 1 ]; then echo "$dir/home/no/such/folder/x"; else echo "$files/missing_$n"; fi ;;
esac
exit 0
'''
FAKE_XDG_OPEN = '''#!/bin/sh
echo "xdg-open $*" >>"$(dirname "$0")/../dialogs.log"
exit 0
'''


def wav(path, frames):
    data = b''.join(struct.pack('<h', int(8000 * ((i % 100) / 50 - 1))) for i in range(frames))
    head = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 44100,
                                                                                    88200, 2, 16)
    with open(path, 'wb') as f:
        f.write(head + b'data' + struct.pack('<I', len(data)) + data)


def preset(path, name, params, pool, grid):
    """A preset file as the plug-in writes it: each field holds its value's JSON text."""
    fields = {'flpool': json.dumps(json.dumps([{'path': p, 'on': on} for p, on in pool])),
              'qntcst': json.dumps(grid), 'morphex': json.dumps('[]'), 'bufdir': json.dumps('')}
    with open(path, 'w') as f:
        json.dump({'name': name, 'version': '1.3.1', 'params': params, 'fields': fields}, f, indent=2)


def prepare(work):
    for d in ('home', 'bin', 'files'):
        os.makedirs(os.path.join(work, d), exist_ok=True)
    for name, text in (('bin/zenity', FAKE_ZENITY), ('bin/xdg-open', FAKE_XDG_OPEN)):
        path = os.path.join(work, name)
        with open(path, 'w') as f:
            f.write(text)
        os.chmod(path, 0o755)
    files = os.path.join(work, 'files')
    wav(os.path.join(files, 'one.wav'), 4410)
    wav(os.path.join(files, 'two.wav'), 2205)
    contents = {'grid.toml': 'custom1 = [0, 3, 7]\n', 'broken_0.mvp': '', 'broken_1.mvp': '{"version": "1", "par',
                'broken_2.mvp': '{"version": "1", "params": {"amp": {"f32": "loud"}}}'}
    for name, text in contents.items():
        with open(os.path.join(files, name), 'w') as f:
            f.write(text)
    # The user's own: sounds, a quantization file and presets that name them.
    home = os.path.join(work, 'home')
    sounds = os.path.join(home, 'Sounds')
    presets = os.path.join(home, 'Documents', 'Brenvolt', 'Morvane', 'Presets')
    for d in (sounds, presets):
        os.makedirs(d, exist_ok=True)
    wav(os.path.join(sounds, 'pad.wav'), 8820)
    wav(os.path.join(sounds, 'keys.wav'), 3000)
    grid = os.path.join(home, 'scales.toml')
    with open(grid, 'w') as f:
        f.write('custom1 = [0, 2, 4, 7, 9]\ncustom2 = [0, 3, 5, 7, 10]\n')
    pad, keys = os.path.join(sounds, 'pad.wav'), os.path.join(sounds, 'keys.wav')
    preset(os.path.join(presets, 'Pad.mvp'), 'Pad', {'gain': {'f32': 0.3}, 'densty': {'f32': 20.0}},
           [(pad, True), (keys, False)], grid)
    preset(os.path.join(presets, 'Warm.mvp'), 'Warm', {'gain': {'f32': 0.8}, 'quant': {'i32': 3}},
           [(keys, True)], '')
    preset(os.path.join(presets, 'Keys.mvp'), 'Keys', {'pan': {'f32': 0.4}}, [(pad, True), (keys, True)], grid)
    preset(os.path.join(presets, 'Keys.mvp.bak'), 'Keys', {'pan': {'f32': -0.4}}, [(keys, True)], '')


class Failure(Exception):
    pass


class Host:
    """mvhost with its editor, commands in, lines out (counted as they come)."""

    def __init__(self, args, env, work):
        self.lines = collections.deque(maxlen=300)
        self.errors = collections.deque(maxlen=300)
        self.counts = collections.Counter()
        self.answers = collections.deque()
        self.begins_in_a_row = 0  # Init Patch: all 438 gestures in one frame
        self.sanitizer = None
        self.lock = threading.Condition()
        self.err_log = open(os.path.join(work, 'err'), 'w')
        self.proc = subprocess.Popen([args.mvhost, '--format', args.format, '--plugin', args.plugin, '--editor',
                                      '--commands', '--active'], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env, text=True, errors='replace')
        self.threads = [threading.Thread(target=self._read_out, daemon=True),
                        threading.Thread(target=self._read_err, daemon=True)]
        for t in self.threads:
            t.start()

    def _read_out(self):
        for line in self.proc.stdout:
            line = line.rstrip('\n')
            with self.lock:
                self.lines.append(line)
                word = line.split(' ', 2)
                key = ' '.join(word[:2]) if word[0] == 'edit' else word[0]
                self.counts[key] += 1
                if key == 'edit begin':
                    self.begins_in_a_row += 1
                    if self.begins_in_a_row == PARAMETER_COUNT:
                        self.counts['init patch'] += 1
                elif word[0] != 'edit':
                    self.begins_in_a_row = 0
                if word[0] == 'pixel':
                    self.answers.append(line)
                self.lock.notify_all()

    def _read_err(self):
        for line in self.proc.stderr:
            self.err_log.write(line)
            with self.lock:
                self.errors.append(line.rstrip('\n'))
                if self.sanitizer is None and SANITIZER.search(line):
                    self.sanitizer = line.rstrip('\n')
                self.lock.notify_all()

    def alive(self):
        return self.proc.poll() is None

    def check(self):
        if self.sanitizer:
            raise Failure('sanitizer or abort report: ' + self.sanitizer)
        if not self.alive():
            raise Failure('mvhost ended with status %d' % self.proc.returncode)

    def send(self, line):
        try:
            self.proc.stdin.write(line + '\n')
            self.proc.stdin.flush()
        except BrokenPipeError:
            self.check()
            raise

    def wait_count(self, key, n, what, timeout=WAIT_SECONDS):
        deadline = time.monotonic() + timeout
        with self.lock:
            while self.counts[key] < n:
                if not self.alive() or self.sanitizer:
                    break
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure('timed out waiting for ' + what)
                self.lock.wait(min(left, 0.5))
        self.check()

    def pixel(self, x, y):
        with self.lock:
            self.answers.clear()
            n = self.counts['pixel']
        self.send('pixel %d %d' % (x, y))
        self.wait_count('pixel', n + 1, 'a pixel')
        with self.lock:
            return self.answers[-1].split(' ', 3)[3] if self.answers else ''

    def gestures(self):
        with self.lock:
            return self.counts['edit begin'], self.counts['edit end']


def xdo(*args):
    subprocess.run(['xdotool'] + [str(a) for a in args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=30)


class Monkey:
    def __init__(self, host, rng, window):
        self.host = host
        self.rng = rng
        self.window = window
        self.actions = 0
        self.reopenings = 0
        self.recent = collections.deque(maxlen=40)
        self.verbose = False

    def point(self):
        r = self.rng.random()
        if r < 0.25:
            x, y = self.rng.choice(HOTSPOTS)
            return x + self.rng.randint(-4, 4), y + self.rng.randint(-4, 4)
        if r < 0.5:
            box, left, right = self.rng.choice(COLUMNS)
            x = box if self.rng.random() < 0.2 else self.rng.randint(left, right)
            return x, self.rng.choice(ROWS) + self.rng.randint(-6, 6)
        if r < 0.7:  # the middle, where the windows and popups open
            return self.rng.randint(200, 640), self.rng.randint(100, 620)
        return self.rng.randint(0, WIDTH - 1), self.rng.randint(0, HEIGHT - 1)

    def at(self, x, y):
        return ['mousemove', '--window', self.window, x, y]

    def act(self):
        kinds = [('click', 30), ('double', 4), ('right', 4), ('drag', 14), ('wheel', 8), ('key', 18),
                 ('type', 12), ('reopen', 2), ('close_in_drag', 1), ('look', 2), ('preset', 8), ('away', 2)]
        kind = self.rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        x, y = self.point()
        detail = ''
        if kind == 'click':
            xdo(*self.at(x, y), 'click', 1)
        elif kind == 'double':
            xdo(*self.at(x, y), 'click', '--repeat', 2, '--delay', 60, 1)
        elif kind == 'right':
            xdo(*self.at(x, y), 'click', 3)
        elif kind == 'drag':
            xdo(*self.drag(x, y), 'mouseup', 1)
        elif kind == 'wheel':
            button = self.rng.choice([4, 5])
            steps = self.rng.randint(1, 6)
            xdo(*self.at(x, y), 'click', '--repeat', steps, '--delay', 20, button)
            detail = '%d x %d' % (steps, button)
        elif kind == 'key':
            detail = self.rng.choice(KEYS + [self.rng.choice('abcxyz0123456789')])
            xdo('key', detail)
        elif kind == 'type':
            detail = self.rng.choice(TYPED)
            xdo('type', '--delay', 8, detail)
        elif kind == 'reopen':
            self.reopen()
        elif kind == 'close_in_drag':
            xdo(*self.drag(x, y))
            self.reopen()
            xdo('mouseup', 1)
        elif kind == 'look':
            self.not_blank()
        elif kind == 'preset':
            x, y, detail = self.preset_command()
            if self.rng.random() < 0.3:
                detail += ', then ' + self.away()
        elif kind == 'away':
            detail = self.away()
        self.actions += 1
        self.recent.append('%s %d %d %s' % (kind, x, y, detail.replace('\n', '\\n')))
        if self.verbose:
            print(self.recent[-1], flush=True)
        self.host.check()

    def preset_command(self):
        """An arrow, or a row of the preset list or the more menu once it shows."""
        if self.rng.random() < 0.3:
            x, y = self.rng.choice(PRESET_ARROWS)
            xdo(*self.at(x, y), 'click', 1)
            return x, y, 'arrow'
        (bx, by), rows = self.rng.choice([PRESET_LIST, MORE_MENU])
        xdo(*self.at(bx, by), 'click', 1)
        self.frames(3)
        # The first row (Init Patch, or Load From File...) twice as often.
        row = self.rng.choice([0] + list(range(len(rows))))
        x, y = rows[row]
        xdo(*self.at(x, y), 'click', 1)
        return x, y, '%s row %d' % ('list' if rows is PRESET_LIST[1] else 'menu', row)

    def frames(self, n):
        """Until the editor has drawn n more frames."""
        with self.host.lock:
            done = self.host.counts['frames']
        self.host.send('frames %d' % n)
        self.host.wait_count('frames', done + 1, 'frames')

    def drag(self, x, y):
        """The xdotool words of a press at x, y and a few moves (no release)."""
        words = self.at(x, y) + ['mousedown', 1]
        for _ in range(self.rng.randint(1, 6)):
            x = min(WIDTH - 1, max(0, x + self.rng.randint(-120, 120)))
            y = min(HEIGHT - 1, max(0, y + self.rng.randint(-40, 40)))
            words += self.at(x, y) + ['sleep', 0.02]
        return words

    def away(self):
        """The editor closed, or its host window unmapped, for a while (work
        queued before may come to its turn meanwhile), then back."""
        dwell = self.rng.uniform(0.0, 1.5)
        if self.rng.random() < 0.5:
            self.reopen(dwell)
            return 'closed %.2f s' % dwell
        with self.host.lock:
            hidden, shown = self.host.counts['hidden'], self.host.counts['shown']
        self.host.send('hide')
        self.host.wait_count('hidden', hidden + 1, 'the editor to hide')
        time.sleep(dwell)
        self.host.send('show')
        self.host.wait_count('shown', shown + 1, 'the editor to show again')
        self.not_blank()
        return 'hidden %.2f s' % dwell

    def reopen(self, dwell=0.0):
        with self.host.lock:
            closed, opened = self.host.counts['closed'], self.host.counts['opened']
        self.host.send('close')
        self.host.wait_count('closed', closed + 1, 'the editor to close')
        begun, ended = self.host.gestures()
        if begun != ended:
            raise Failure('a gesture was left open at close: %d begun, %d ended' % (begun, ended))
        time.sleep(dwell)
        self.host.send('open')
        self.host.wait_count('opened', opened + 1, 'the editor to open again')
        self.reopenings += 1
        self.not_blank()

    def not_blank(self, timeout=WAIT_SECONDS):
        """Some of a grid of pixels differ once the editor has drawn."""
        deadline = time.monotonic() + timeout
        while True:
            seen = {self.host.pixel(x, y) for x in range(20, WIDTH, 160) for y in range(20, HEIGHT, 140)}
            if len(seen) > 2:
                return
            if time.monotonic() > deadline:
                raise Failure('the editor window stayed blank: ' + ', '.join(sorted(seen)))
            time.sleep(0.2)


def start_display(work):
    with open(os.path.join(work, 'display'), 'w') as out, open(os.path.join(work, 'xvfb.log'), 'w') as log:
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(out.fileno()), '-screen', '0', '1280x1024x24',
                                 '-nolisten', 'tcp'], pass_fds=(out.fileno(),), stdout=subprocess.DEVNULL, stderr=log)
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        with open(os.path.join(work, 'display')) as f:
            n = f.read().strip()
        if n:
            return xvfb, ':' + n
        time.sleep(0.05)
    raise Failure('Xvfb did not start')


def find_window(timeout=WAIT_SECONDS):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(['xdotool', 'search', '--name', 'mvhost editor'], capture_output=True, text=True)
        if out.stdout.split():
            return out.stdout.split()[0]
        time.sleep(0.1)
    raise Failure('no mvhost editor window')


def run(args, work):
    prepare(work)
    xvfb, display = start_display(work)
    env = dict(os.environ)
    env.update(DISPLAY=display, HOME=os.path.join(work, 'home'), XDG_CONFIG_HOME=os.path.join(work, 'home/.config'),
               XDG_DATA_HOME=os.path.join(work, 'home/.local/share'),
               XDG_CACHE_HOME=os.path.join(work, 'home/.cache'),
               XDG_DOCUMENTS_DIR=os.path.join(work, 'home/Documents'),
               PATH=os.path.join(work, 'bin') + os.pathsep + env.get('PATH', ''))
    env.pop('WAYLAND_DISPLAY', None)
    os.environ['DISPLAY'] = display
    host = Host(args, env, work)
    rng = random.Random(args.seed)
    start = time.monotonic()
    monkey = None
    try:
        host.wait_count('opened', 1, 'the editor to open')
        monkey = Monkey(host, rng, find_window())
        monkey.verbose = args.verbose
        monkey.not_blank()
        while time.monotonic() - start < args.seconds:
            monkey.act()
        xdo('mouseup', 1)
        if args.screenshot:
            host.send('screenshot ' + os.path.abspath(args.screenshot))
        monkey.reopen()
        host.send('quit')
        host.proc.stdin.close()
        try:
            host.proc.wait(timeout=120)
        except subprocess.TimeoutExpired:
            raise Failure('mvhost did not end after quit')
        for t in host.threads:
            t.join(timeout=10)
        if host.sanitizer:
            raise Failure('sanitizer or abort report: ' + host.sanitizer)
        if host.proc.returncode != 0:
            raise Failure('mvhost exited with status %d' % host.proc.returncode)
        lines = list(host.lines)
        if 'destroyed' not in lines:
            raise Failure('the instance was not destroyed')
        if 'unloaded threads=0' not in lines:
            raise Failure('the plug-in left threads running')
        begun, ended = host.gestures()
        if begun != ended:
            raise Failure('a gesture was begun and never ended: %d begun, %d ended' % (begun, ended))
        minutes = (time.monotonic() - start) / 60.0
        print('editor monkey %s seed %d: %d actions, %d reopenings, %d gestures, %d Init Patches, %.1f minutes, '
              'no findings' % (args.format, args.seed, monkey.actions, monkey.reopenings, begun,
                               host.counts['init patch'], minutes))
        return 0
    except Failure as e:
        print('FAIL (%s, seed %d): %s' % (args.format, args.seed, e))
        if monkey:
            print('after %d actions; the last ones:' % monkey.actions)
            for a in monkey.recent:
                print('  ' + a)
        print('---- mvhost output (last lines) ----')
        print('\n'.join(list(host.lines)[-60:]))
        print('---- mvhost errors (last lines) ----')
        print('\n'.join(list(host.errors)[-120:]))
        return 1
    finally:
        if host.alive():
            host.proc.kill()
            host.proc.wait()
        xvfb.kill()
        xvfb.wait()


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--mvhost', required=True)
    p.add_argument('--plugin', required=True)
    p.add_argument('--format', choices=['clap', 'vst3'], required=True)
    p.add_argument('--seconds', type=float, default=60.0)
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('--screenshot', help='a picture of the window at the end (PNG)')
    p.add_argument('--verbose', action='store_true', help='print every action')
    args = p.parse_args()
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            print('SKIPPED: %s is not installed (scripts/packages.txt lists it)' % tool)
            return 77
    work = tempfile.mkdtemp(prefix='editor_monkey.')
    try:
        return run(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
