#!/usr/bin/python3
"""Where a throw from the assert wrapper cannot unwind.

The plug-in turns the toolkit's failed assert() into an exception
(--wrap=__assert_fail). The C library declares __assert_fail noexcept, so
the compiler may leave a call to it, or to any function that only reaches
it, out of a function's cleanup table; when that function has a table at
all, the C++ personality routine then calls std::terminate. This lists, for
a linked library, every call on a path to the wrapper whose return address
lies in a function with a cleanup table (LSDA) but outside its call-site
ranges, and the failed check behind each direct call.

  check_assert_unwind.py build/Morvane.clap     (needs python3-pyelftools)

Functions of ours that catch everything they call (the guards' closing
calls and the scopes that close through them, dropping a drawing context,
closing the window) end the paths.
"""
import bisect
import re
import struct
import subprocess
import sys

from elftools.dwarf.callframe import FDE
from elftools.elf.elffile import ELFFile

WRAPPER = '__wrap___assert_fail'
CATCHING = re.compile(r'ClosingCall.*run|FrameRunner[0-9]*drop_context|FrameRunnerD|EditorWindowView[0-9]*closeEv'
                      r'|RuntimeDrawingContextD'
                      r'|(IdScope|FontScope|FieldColours|WindowScope|StyleVarScope|StyleColourScope)D[12]Ev')


def uleb(d, i):
    r = s = 0
    while True:
        b = d[i]
        i += 1
        r |= (b & 0x7f) << s
        s += 7
        if not b & 0x80:
            return r, i


def encoded(d, i, enc, here):
    fmt = enc & 0x0f
    if fmt == 0x01:
        v, i = uleb(d, i)
    elif fmt == 0x03:
        v, i = struct.unpack_from('<I', d, i)[0], i + 4
    elif fmt == 0x0b:
        v, i = struct.unpack_from('<i', d, i)[0], i + 4
    elif fmt == 0x04:
        v, i = struct.unpack_from('<Q', d, i)[0], i + 8
    else:
        raise ValueError('pointer encoding %#x' % enc)
    return (v + here if enc & 0x70 == 0x10 else v), i


def main(path):
    elf = ELFFile(open(path, 'rb'))
    fdes = sorted((e.header['initial_location'], e.header['initial_location'] + e.header['address_range'],
                   getattr(e, 'lsda_pointer', None))
                  for e in elf.get_dwarf_info().EH_CFI_entries() if isinstance(e, FDE))
    starts = [f[0] for f in fdes]

    def fde_of(addr):
        k = bisect.bisect_right(starts, addr) - 1
        return fdes[k] if k >= 0 and fdes[k][0] <= addr < fdes[k][1] else None

    table = elf.get_section_by_name('.gcc_except_table')
    tbase, tdata = table['sh_addr'], table.data()

    def call_sites(start, lsda):
        i = lsda - tbase
        lp_enc = tdata[i]
        i += 1
        lp_start = start
        if lp_enc != 0xff:
            lp_start, i = encoded(tdata, i, lp_enc, tbase + i)
        tt_enc = tdata[i]
        i += 1
        if tt_enc != 0xff:
            _, i = uleb(tdata, i)
        cs_enc = tdata[i]
        i += 1
        length, i = uleb(tdata, i)
        end, out = i + length, []
        while i < end:
            s, i = encoded(tdata, i, cs_enc, 0)
            n, i = encoded(tdata, i, cs_enc, 0)
            _, i = encoded(tdata, i, cs_enc, 0)
            _, i = uleb(tdata, i)
            out.append((lp_start + s, lp_start + s + n))
        return out

    symbols = sorted((s['st_value'], s.name) for s in elf.get_section_by_name('.symtab').iter_symbols()
                     if s['st_info']['type'] == 'STT_FUNC' and s['st_value'])
    sym_addrs = [a for a, _ in symbols]
    wrapper = next(a for a, n in symbols if n == WRAPPER)

    def name(addr):
        k = bisect.bisect_right(sym_addrs, addr) - 1
        return symbols[k][1] if k >= 0 else hex(addr)

    listing = subprocess.run(['objdump', '-d', '--no-show-raw-insn', '-j', '.text', path],
                             capture_output=True, text=True, check=True).stdout.split('\n')
    insn = re.compile(r'^\s+([0-9a-f]+):\s+(\S+)\s*(.*)$')
    calls, rows = [], {}  # (at, next, target, is_call)
    for n, line in enumerate(listing):
        m = insn.match(line)
        if not m:
            continue
        addr = int(m.group(1), 16)
        rows[addr] = n
        if calls and calls[-1][1] is None:
            calls[-1] = (calls[-1][0], addr, calls[-1][2], calls[-1][3])
        t = re.match(r'([0-9a-f]+) <', m.group(3))
        if t and (m.group(2).startswith('call') or m.group(2).startswith('jmp')):
            calls.append((addr, None, int(t.group(1), 16), m.group(2).startswith('call')))

    def start_of(addr):
        f = fde_of(addr)
        return f[0] if f else None

    callers = {}
    for at, after, target, is_call in calls:
        callers.setdefault(start_of(target), []).append((at, after, is_call))
    reach, work = {wrapper}, [wrapper]
    while work:
        for at, _, _ in callers.get(work.pop(), []):
            f = start_of(at)
            if f is not None and f not in reach and not CATCHING.search(name(f)):
                reach.add(f)
                work.append(f)

    readonly = [(s['sh_addr'], s.data()) for s in elf.iter_sections()
                if s['sh_type'] == 'SHT_PROGBITS' and s['sh_flags'] & 2 and not s['sh_flags'] & 5]

    def text_at(addr):
        for base, data in readonly:
            if base <= addr < base + len(data):
                return data[addr - base:data.index(b'\0', addr - base)].decode('utf8', 'replace')
        return '?'

    def check_behind(at):
        n = rows[at]
        for back in listing[max(0, n - 12):n][::-1]:
            t = re.search(r'lea .*,%rdi\s+# ([0-9a-f]+)', back)
            if t:
                return text_at(int(t.group(1), 16))
        return '?'

    total = bad = 0
    for at, after, target, is_call in calls:
        if start_of(target) not in reach or not is_call:
            continue
        f = fde_of(at)
        if not f:
            continue
        total += 1
        if f[2] is None or any(a <= after - 1 < b for a, b in call_sites(f[0], f[2])):
            continue
        bad += 1
        what = check_behind(at) if target == wrapper else 'calls ' + name(target)
        print('terminate: %s at %#x: %s' % (name(f[0]), at, what))
    print('%d calls on paths to the wrapper, %d of them would end in std::terminate' % (total, bad))


if __name__ == '__main__':
    main(sys.argv[1])
