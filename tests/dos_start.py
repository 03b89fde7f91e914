#!/usr/bin/python3
# SPDX-License-Identifier: ISC
"""The .COM programs under an emulated CPU: on the 8086 and the 286, in small memory blocks, and
with command tails that only another program can pass. DOSBox shows none of these: its oldest
CPU is a 386, and it always starts a .COM with SP = FFFEh.

The emulator (unicorn) runs a modern x86 in real mode. Two things make it an older CPU here:
every instruction is checked, before it runs, against what that CPU has; and the FLAGS word
that PUSHF stores gets bits 12 to 15 as that CPU gives them. A small DOS answers int 21h.

Usage: dos_start.py DIR, where DIR holds the .COM programs with their linker maps.
"""

import random
import re
import sys
from pathlib import Path

try:
    from capstone import CS_ARCH_X86, CS_MODE_16, Cs
    from unicorn import (UC_ARCH_X86, UC_HOOK_CODE, UC_HOOK_INTR, UC_HOOK_MEM_READ, UC_HOOK_MEM_WRITE,
                         UC_MODE_16, Uc)
    from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CS, UC_X86_REG_CX,
                                   UC_X86_REG_DS, UC_X86_REG_DX, UC_X86_REG_EAX, UC_X86_REG_EBP,
                                   UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDI, UC_X86_REG_EDX,
                                   UC_X86_REG_EFLAGS, UC_X86_REG_ES, UC_X86_REG_ESI, UC_X86_REG_ESP,
                                   UC_X86_REG_SP, UC_X86_REG_SS)
except ImportError as missing:
    print(f"skipped: no {missing.name} for {sys.executable} (Debian's python3-unicorn and "
          "python3-capstone)")
    sys.exit(77)

import dos_text

PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}
NO_FPU = set(range(0xD8, 0xE0))  # a machine of the day often had no coprocessor
UNDOCUMENTED = {0xD6, 0xF1}
NEW_IN_186 = {0x60, 0x61, 0x62, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0xC0, 0xC1, 0xC8, 0xC9}
NEW_IN_386 = {0x64, 0x65, 0x66, 0x67}


class Cpu:
    """What one CPU has: its prefixes, its one-byte opcodes, its 0Fh opcodes, its FLAGS."""

    def __init__(self, name, lacks, two_byte, pushed_flags):
        self.name = name
        self.lacks = lacks | NO_FPU | UNDOCUMENTED
        self.two_byte = two_byte
        self.pushed_flags = pushed_flags

    def has(self, code):
        i = 0
        while code[i] in PREFIXES:
            if code[i] in self.lacks:
                return False
            i += 1
        if code[i] == 0x0F:
            return code[i + 1] in self.two_byte
        return code[i] not in self.lacks


# The 8086 reads 60h to 6Fh as more conditional jumps, and 0Fh as POP CS.
I8086 = Cpu("8086", NEW_IN_186 | NEW_IN_386 | {0x63, 0x0F}, set(), lambda f: f | 0xF000)
I286 = Cpu("286", NEW_IN_386 | {0x63}, {0x00, 0x01, 0x02, 0x03, 0x05, 0x06}, lambda f: f & 0x0FFF)
I386 = Cpu("386", {0x63},
           {0x00, 0x01, 0x02, 0x03, 0x06, 0x20, 0x21, 0x22, 0x23, 0x24, 0x26, 0xA0, 0xA1, 0xA3, 0xA4,
            0xA5, 0xA8, 0xA9, 0xAB, 0xAC, 0xAD, 0xAF, *range(0x80, 0xA0), *range(0xB2, 0xB8),
            *range(0xBA, 0xC0)},
           lambda f: f)

# Each register whose upper half DOS may leave changed.
JUNK_AFTER_DOS = (UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                  UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP)

SEGMENT = 0x1000
BASE = SEGMENT * 16
STEP_LIMIT = 3_000_000
disassembler = Cs(CS_ARCH_X86, CS_MODE_16)


class Run:
    """One start of a .COM program in a fresh machine, under the given DOS version.

    The block is the memory that DOS gave the program, counted from the PSP; SP starts 2 below
    its end, or at FFFEh when it holds 64 KiB or more, unless sp says otherwise. With
    overcount=(k, extra), the stub DOS reports extra bytes more than it read on read k; with
    short, each read moves at most the next of its counts, in turn, of what it was asked. With
    junk, every int 21h leaves new junk in the upper halves of the 32-bit registers: DOS keeps
    only the 16-bit ones, and a resident program that runs in the call may change the rest.
    Watch, if given, is called with the emulator, the address and the size of each instruction
    before it runs; watch_memory with the offset and the size of each data access the CPU
    makes."""

    def __init__(self, image, cpu, version=(3, 30), block=0x10000, count=None, tail=b"\r",
                 files=None, device=False, sp=None, overcount=None, steps=STEP_LIMIT, watch=None,
                 watch_memory=None, short=None, junk=False):
        self.cpu, self.version, self.files, self.device = cpu, version, files or {}, device
        self.watch = watch
        assert block % 16 == 0, "DOS gives memory in paragraphs"
        self.block = min(block, 0x10000)
        self.overcount, self.reads = overcount, 0
        self.short = short
        self.image_end = 0x100 + len(image)
        self.count = len(tail) - 1 if count is None else count
        self.status = None  # the exit status, or "int 20h"
        self.calls, self.opened, self.faults = [], [], []
        self.output = bytearray()
        self.writes = []  # the count of each write to standard output
        self.buffers = []  # the offset of each read's and each write's bytes (DX)
        self.junk = random.Random(33) if junk else None
        self.lowest_sp = self.block
        self.pushed = False
        self.verdicts = {}
        self.stray_reads, self.stray_writes = [], []
        self.handles = {}

        uc = self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        uc.mem_map(BASE, 0x10000)
        psp = bytearray(b"Z" * 0x100)  # what lies past the tail is not blank, nor a CR
        psp[0:2] = b"\xcd\x20"
        psp[2:4] = (SEGMENT + (block >> 4)).to_bytes(2, "little")  # the segment past the block
        psp[0x80] = self.count
        psp[0x81:0x81 + len(tail)] = tail[:0x7F]
        uc.mem_write(BASE, bytes(psp))
        uc.mem_write(BASE + 0x100, image)
        uc.mem_write(BASE + self.block - 2, b"\0\0")
        for reg in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
            uc.reg_write(reg, SEGMENT)
        # DOS sets only the 16-bit registers; the upper halves hold whatever was there.
        for reg in (UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                    UC_X86_REG_EDI, UC_X86_REG_EBP):
            uc.reg_write(reg, 0x5A5A0000)
        self.loader_sp = self.block - 2 if sp is None else sp
        uc.reg_write(UC_X86_REG_ESP, 0x5A5A0000 | self.loader_sp)
        uc.hook_add(UC_HOOK_CODE, self.on_instruction)
        uc.hook_add(UC_HOOK_INTR, self.on_interrupt)
        if watch_memory:
            def on_access(uc, access, address, size, value, _):
                watch_memory(address - BASE, size)
            uc.hook_add(UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, on_access)
        # Only the PSP and what lies past the block are watched.
        for begin, end in ((BASE, BASE + 0xFF), (BASE + self.block, BASE + 0xFFFF)):
            if begin <= end:
                uc.hook_add(UC_HOOK_MEM_READ, self.on_read, None, begin, end)
                uc.hook_add(UC_HOOK_MEM_WRITE, self.on_write, None, begin, end)
        try:
            uc.emu_start(0x100, 0x10000, count=steps)
        except Exception as error:  # the CPU faulted: an opcode it lacks, memory not there
            self.fault(f"CPU exception: {error}")
        if self.status is None and not self.faults:
            self.fault(f"did not end within {steps} instructions")
        for verb, offsets, where in (("read", self.stray_reads, "its PSP fields and the block"),
                                     ("wrote", self.stray_writes, "the program's block")):
            if offsets:
                self.faults.append(f"{verb} {len(offsets)} times outside {where}, first at "
                                   f"{offsets[0]:04X}h")

    def fault(self, what):
        self.faults.append(what)
        self.uc.emu_stop()

    def on_instruction(self, uc, address, size, _):
        sp = uc.reg_read(UC_X86_REG_SP)
        if self.pushed:  # the word that the last PUSHF stored, as this CPU stores it
            flags = int.from_bytes(uc.mem_read(BASE + sp, 2), "little")
            uc.mem_write(BASE + sp, self.cpu.pushed_flags(flags).to_bytes(2, "little"))
        # The program's stack, from its first change of SP on: until then SP is the loader's.
        if sp != self.loader_sp:
            self.loader_sp = None
        if sp < self.lowest_sp and self.loader_sp is None:
            self.lowest_sp = sp
        verdict = self.verdicts.get(address)
        if verdict is None:
            verdict = self.verdicts[address] = self.judge(address)
        problem, self.pushed = verdict
        if problem:
            self.fault(problem)
        elif self.watch:
            self.watch(uc, address, size)

    def judge(self, address):
        """What is wrong with the instruction at ADDRESS, if anything; and whether it is PUSHF."""
        offset = address - BASE
        code = bytes(self.uc.mem_read(address, 16))
        text = " ".join(f"{i.mnemonic} {i.op_str}" for i in disassembler.disasm(code, offset, 1))
        if not 0x100 <= offset < self.image_end:
            return f"ran code outside the image at {offset:04X}h: {text}", False
        if not self.cpu.has(code):
            return f"an instruction the {self.cpu.name} lacks at {offset:04X}h: {text}", False
        return None, code[0] == 0x9C

    def on_read(self, uc, access, address, size, value, _):
        offset = address - BASE
        tail_end = 0x81 + min(self.count, 0x7F)
        in_psp = 0x80 <= offset < tail_end or 2 <= offset < 4
        if offset < 0x100 and not in_psp or offset + size > self.block:
            self.stray_reads.append(offset)

    def on_write(self, uc, access, address, size, value, _):
        offset = address - BASE
        if offset < 0x100 or offset + size > self.block:
            self.stray_writes.append(offset)

    def on_interrupt(self, uc, number, _):
        ah = uc.reg_read(UC_X86_REG_AX) >> 8
        if number == 0x20:
            self.status = "int 20h"
            uc.emu_stop()
        elif number != 0x21:
            self.fault(f"int {number:02X}h")
        else:
            self.calls.append(ah)
            self.dos(ah)
            if self.junk:
                for reg in JUNK_AFTER_DOS:
                    low = uc.reg_read(reg) & 0xFFFF
                    uc.reg_write(reg, self.junk.randrange(1, 0x10000) << 16 | low)

    def dos(self, ah):
        uc = self.uc
        ax, bx, cx, dx = (uc.reg_read(r) for r in (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX,
                                                   UC_X86_REG_DX))
        if ah == 0x30:
            major, minor = self.version
            self.answer(major | minor << 8 if major >= 2 else 0)  # DOS 1.x leaves AL at 0
        elif ah == 0x4C:
            self.status = ax & 0xFF
            uc.emu_stop()
        elif ah == 0x3D:
            name = bytes(uc.mem_read(BASE + dx, 0x10000 - dx)).split(b"\0")[0]
            self.opened.append(name)
            if name in self.files:
                handle = 5 + len(self.handles)
                self.handles[handle] = [self.files[name], 0]
                self.answer(handle)
            else:
                self.answer(2, failed=True)
        elif ah == 0x3F and bx in self.handles:
            data, at = self.handles[bx]
            piece = data[at:at + (min(cx, self.short[self.reads % len(self.short)])
                                  if self.short else cx)]
            uc.mem_write(BASE + dx, piece)
            self.buffers.append(dx)
            self.handles[bx][1] += len(piece)
            k, extra = self.overcount or (None, 0)
            self.answer(len(piece) + extra * (self.reads == k) & 0xFFFF)
            self.reads += 1
        elif ah == 0x40 and bx == 1:
            self.output += uc.mem_read(BASE + dx, cx)
            self.buffers.append(dx)
            self.writes.append(cx)
            self.answer(cx)
        elif ah == 0x44 and ax & 0xFF == 0 and bx == 1:
            uc.reg_write(UC_X86_REG_DX, 0x80 if self.device else 0x02)
            self.answer(ax)
        elif ah == 0x3E and (bx == 1 or self.handles.pop(bx, None) is not None):
            self.answer(ax)
        else:
            self.fault(f"int 21h with AX={ax:04X}h BX={bx:04X}h, which this DOS does not answer")

    def answer(self, ax, failed=False):
        self.uc.reg_write(UC_X86_REG_AX, ax)
        flags = self.uc.reg_read(UC_X86_REG_EFLAGS)
        self.uc.reg_write(UC_X86_REG_EFLAGS, flags | 1 if failed else flags & ~1)


def listed():
    """The programs of programs/list, as (DOS name, what it should give): its drop set left out,
    and each LF that remains written as CR LF."""
    rows = (Path(__file__).resolve().parent.parent / "programs" / "list").read_text().splitlines()
    for name, drop, _ in (row.split("|") for row in rows if row and not row.startswith("#")):
        drop = bytes(int(value) for value in drop.split())
        yield name.upper(), lambda data, drop=drop: data.translate(None, drop).replace(b"\n", b"\r\n")


def paragraphs(n):
    return (n + 15) & ~15


class Program:
    """One .COM program, with the layout that its linker map gives."""

    def __init__(self, folder, name, convert):
        self.name, self.convert = name, convert
        self.image = (folder / f"{name}.COM").read_bytes()
        assignments = re.findall(r"^\s+0x([0-9a-f]+)\s+(\w+) = ",
                                 (folder / f"{name}.map").read_text(), re.M)
        symbols = {symbol: int(value, 16) for value, symbol in assignments}
        self.bss_end = symbols["__bss_end"]
        # What it needs above the PSP: its image, its BSS and its stack. The least block that
        # holds that and the word that SP starts below, with SP taken down to a multiple of 4,
        # in DOS's 16-byte paragraphs; with SP at FFFEh the stack starts at the block's end,
        # and one paragraph less may do.
        self.need = self.bss_end + symbols["stack_size"]
        self.fits = paragraphs(self.need + 4)
        # The least that DOS loads a .COM into: the PSP, the file and 256 bytes.
        self.least = paragraphs(0x100 + len(self.image) + 0x100)


TEXT = b"".join(b"line %d of a short text%s" % (i, (b"\n", b"\r\n", b"\r", b"\x1a\n")[i % 4])
                for i in range(300))
WORD = b"D" * 127
# Each byte that a pass stops at or may take for one, and the CR LF that it takes whole, after
# plain runs of every length up to two of the inner step's rounds, so that it lands at every
# place in one; then bytes at random.
RUNS = b"".join(b"a" * n + stop for stop in (b"\n", b"\r\n", b"\r", b"\x1a", b"\0", b"\t",
                                             b"\x0b", b"\x0c", b"\x1b", b"\x8c", b"\x8d",
                                             b"\x9a", b"\x9b", b"\xff")
                for n in range(66))
# The same after runs of a letter of 80h or more, which the exact skip takes.
HIGH_RUNS = b"".join(b"\xe0" * n + stop for stop in (b"\n", b"\r\n", b"\r", b"\x1a", b"\x0c", b"a")
                     for n in range(66))
MIXTURE = RUNS + HIGH_RUNS + random.Random(21).randbytes(3000) + b"\r\n" * 40 + b"x\n" * 40 + b"abc"
# Reads that move less than they were asked, in turn.
SHORT_READS = (512, 100, 1, 37, 511, 3, 300)

# The 12 CRs of the first read leave room for 12 more bytes in TOCRLF's first block, and the
# twelfth of them is a CR whose LF is the first byte past them.
SPLIT = (b"a" * 40 + b"\r\n") * 12 + b"a" * 19 + b"\r\n" + b"b" * 500


def problems(run, status, calls=None, opened=None, output=None):
    found = list(run.faults)
    if run.status != status:
        found.append(f"ended with {run.status!r}, not {status!r}")
    if calls is not None and run.calls != calls:
        asked = " ".join(f"{c:02X}h" for c in run.calls[:8]) + " ..." * (len(run.calls) > 8)
        found.append(f"asked int 21h for {asked or 'nothing'}")
    if opened is not None and run.opened != opened:
        found.append(f"opened {run.opened}, not {opened}")
    if output is not None and run.output != output:
        found.append(f"wrote {len(run.output)} bytes, not the {len(output)} expected")
    return found


def unfit(program, cpu, block=0x10000, sp=None):
    """The program ends at once with its own status, having asked DOS only for its version."""
    run = Run(program.image, cpu, block=block, tail=b" IN.TXT\r", files={b"IN.TXT": TEXT}, sp=sp)
    found = problems(run, 3, calls=[0x30, 0x4C])
    if run.lowest_sp < run.block - 2 - 4:
        found.append(f"pushed {run.block - 2 - run.lowest_sp} bytes before it ended")
    return found


def writes(program, text, device):
    """The counts of the writes that convert text: each kept byte on its own to a device, else
    blocks of 512 kept bytes, each in pieces of at most 512 bytes as it leaves."""
    if device:
        return [n for n in (len(program.convert(bytes([b]))) for b in text) if n]
    kept = bytes(b for b in text if program.convert(bytes([b])))
    counts = []
    for at in range(0, len(kept), 512):
        n = len(program.convert(kept[at:at + 512]))
        counts += [min(512, n - piece) for piece in range(0, n, 512)]
    return counts


def converts(program, cpu=I386, block=0x10000, device=False, count=None, tail=b" IN.TXT\r",
             name=b"IN.TXT", sp=None, text=TEXT, short=None, junk=False):
    """The program opens the file named by the tail's first word, and converts it, in the
    writes that its blocks make, each read and write on a multiple of 4."""
    run = Run(program.image, cpu, block=block, count=count, tail=tail, files={name: text},
              device=device, sp=sp, short=short, junk=junk)
    found = problems(run, 0, opened=[name], output=program.convert(text))
    misaligned = sorted({dx for dx in run.buffers if dx % 4})
    if misaligned:
        found.append(f"read or wrote at {', '.join(f'{dx:04X}h' for dx in misaligned)}, not on a "
                     "multiple of 4")
    expected = writes(program, text, device)
    if not found and run.writes != expected:
        at = next((i for i, (n, m) in enumerate(zip(run.writes, expected)) if n != m),
                  min(len(run.writes), len(expected)))
        got, want = (f"{c[at]} bytes" if at < len(c) else "none" for c in (run.writes, expected))
        found.append(f"write {at} of {len(run.writes)} moved {got}, not {want}")
    if run.lowest_sp < program.bss_end:
        found.append(f"the stack reached {run.lowest_sp:04X}h, below the BSS's end")
    return found


def stack_rules(program):
    """Whatever SP the loader leaves, in blocks too small, just big enough and large, nothing is
    written outside the block. The stack's top is the lower of SP (0 being the top of the
    segment) and the block's end, down to a multiple of 4: the program converts if that leaves
    it room, and else ends at once with status 3."""
    found = []
    for block in (program.least, program.fits - 16, program.fits, 0x3000, 0x10000):
        sps = {0, 1, 2, 3, 5, 0x101, program.need - 3, program.need, program.need + 1, block - 2,
               block - 1, block, block + 1, 0xFFFE, 0xFFFF}
        for sp in sorted(sp for sp in sps if sp <= 0xFFFF):
            top = min(sp or 0x10000, block) & ~3
            checks = (converts(program, block=block, sp=sp, text=TEXT[:2000]) if top >= program.need
                      else unfit(program, I386, block, sp))
            found += [f"block {block:05X}h, SP {sp:04X}h: {f}" for f in checks]
    return found


def misread(program, k, extra):
    """Read k reports more bytes than it was asked for: a failed read, after which the bytes of
    the reads before it, and only those, come out."""
    run = Run(program.image, I386, tail=b" IN.TXT\r", files={b"IN.TXT": TEXT}, overcount=(k, extra))
    return problems(run, 255, output=program.convert(TEXT[:512 * k]))


def no_path(program, count, tail):
    return problems(Run(program.image, I386, count=count, tail=tail), 2, opened=[])


def cases(p):
    return [
        ("under DOS 1.x on an 8086, int 20h at once",
         lambda: problems(Run(p.image, I8086, version=(1, 10)), "int 20h", calls=[0x30])),
        ("under DOS 1.x on a 286, int 20h at once",
         lambda: problems(Run(p.image, I286, version=(1, 10)), "int 20h", calls=[0x30])),
        ("under DOS 1.x on a 386, int 20h at once",
         lambda: problems(Run(p.image, I386, version=(1, 10)), "int 20h", calls=[0x30])),
        ("on an 8086, status 3 at once", lambda: unfit(p, I8086)),
        ("on a 286, status 3 at once", lambda: unfit(p, I286)),
        ("in a block one paragraph too small, status 3 at once",
         lambda: unfit(p, I386, p.fits - 16)),
        ("in the least block DOS loads it into, status 3 at once", lambda: unfit(p, I386, p.least)),
        ("in the least block that holds it, a conversion", lambda: converts(p, block=p.fits)),
        ("the same to a device", lambda: converts(p, block=p.fits, device=True)),
        ("every stop after every run length, and random bytes", lambda: converts(p, text=MIXTURE)),
        ("a CR LF split between two blocks", lambda: converts(p, text=SPLIT)),
        ("every stop after every run length, with short reads",
         lambda: converts(p, text=MIXTURE, short=SHORT_READS)),
        ("prose in every language, with short reads",
         lambda: [f"{title}: {f}" for title, text in dos_text.language_texts(6 * 1024)
                  for f in converts(p, text=text, short=SHORT_READS)]),
        ("every short length",
         lambda: [f for n in range(1, 40) for f in converts(p, text=MIXTURE[:n])]),
        ("a 12 KiB block with SP at FFFEh, a conversion inside the block",
         lambda: converts(p, block=0x3000, sp=0xFFFE)),
        ("every SP in blocks of every size, nothing written outside the block",
         lambda: stack_rules(p)),
        ("junk in the upper halves of the 32-bit registers after each int 21h, a conversion",
         lambda: converts(p, text=MIXTURE, short=SHORT_READS, junk=True)),
        ("the same to a device",
         lambda: converts(p, text=MIXTURE[:300], device=True, junk=True)),
        ("a block one paragraph too small with SP at FFFEh, status 3 at once",
         lambda: unfit(p, I386, paragraphs(p.need) - 16, sp=0xFFFE)),
        ("the same on an 8086", lambda: unfit(p, I8086, paragraphs(p.need) - 16, sp=0xFFFE)),
        ("the least block with SP at FFFEh, a conversion",
         lambda: converts(p, block=paragraphs(p.need), sp=0xFFFE)),
        ("a first read that counts one byte more than asked, a failure", lambda: misread(p, 0, 1)),
        ("a first read that counts F000h bytes more, a failure", lambda: misread(p, 0, 0xF000)),
        ("a later read that counts one byte more, the bytes before it",
         lambda: misread(p, 3, 1)),
        ("a later read that counts F000h bytes more, the bytes before it",
         lambda: misread(p, 3, 0xF000)),
        ("a full tail without a CR, its one word 127 characters long",
         lambda: converts(p, count=127, tail=WORD, name=WORD)),
        ("a full tail without a CR, a word and then more",
         lambda: converts(p, count=127, tail=b" IN.TXT" + b" MORE" * 24)),
        ("a length byte over 127 reads no further than the tail",
         lambda: converts(p, count=255, tail=WORD, name=WORD)),
        ("the length ends the word before the CR",
         lambda: converts(p, count=7, tail=b" IN.TXTMORE\r")),
        ("a CR ends the word before the length", lambda: converts(p, count=20, tail=b"\tIN.TXT\r")),
        ("a length of 0, with a word behind it", lambda: no_path(p, 0, b"IN.TXT\r")),
        ("a length that covers only blanks", lambda: no_path(p, 3, b" \t IN.TXT\r")),
    ]


def main():
    folder = Path(sys.argv[1])
    passed = failed = 0
    for program in (Program(folder, name, convert) for name, convert in listed()):
        for what, check in cases(program):
            found = check()
            if found:
                failed += 1
                print(f"FAIL {program.name} {what}: {'; '.join(found)}")
            else:
                passed += 1
                print(f"ok   {program.name} {what}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
