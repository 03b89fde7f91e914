#!/usr/bin/python3
# SPDX-License-Identifier: ISC
"""What a real 386 pays for the .COM programs: each instruction that runs under the emulator is
charged the clocks of the 80386's real-mode timing table below, and each data access the bus
cycles it takes, so the figures are clocks, not DOSBox's cycles (about one an instruction, or one
a string iteration, whatever it is). The int 21h calls are left out: they are DOS's time and the
disk's, the same for any program.

Usage: dos_clocks.py BUILD [--size KIB] [--check] [--profile PROGRAM SHAPE]
  BUILD holds the .COM programs in dos/ (with their maps) and bench/BLOCKCPY.COM.
  --check   only runs the model on a few loops counted by hand, and fails if it disagrees.
  --profile prints where one program's clocks go on one shape, on a 386DX.

The table's clocks take the prefetch queue as full (no wait for code) and each operand as one
bus cycle of 2 clocks. The bus then adds what the table leaves out: a 386DX has a 32-bit bus, so
a word or double word that crosses a 4-byte boundary takes a second cycle; a 386SX has a 16-bit
bus, so a double word takes two and one at an odd address three, and a word at an odd address
two. Each cycle past the first costs 2 clocks more. For the record, each bus also runs with one
wait state, one clock more for every cycle, as memory without a cache had it; the headline is
the 386DX with none. Prefixes cost nothing of their own on a 386, but count in the m of a jump
to them.
"""

import multiprocessing
import random
import re
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
# The emulator and the texts of the tests; the emulator is skipped without unicorn and capstone.
import dos_text  # noqa: E402
from dos_start import BASE, I386, Program, Run, listed  # noqa: E402
from capstone import CS_ARCH_X86, CS_MODE_16, Cs  # noqa: E402
from capstone.x86 import X86_OP_IMM, X86_OP_MEM, X86_OP_REG  # noqa: E402
from unicorn.x86_const import UC_X86_REG_ECX  # noqa: E402

# The 80386's clocks in real mode, by mnemonic and operand form: r a register, m memory, i an
# immediate, in the order of the operands (so "rm" loads, "mr" stores or updates memory).
ALU = {"rr": 2, "rm": 6, "mr": 7, "ri": 2, "mi": 7}
SHIFT = {"ri": 3, "rr": 3, "mi": 7, "mr": 7}
MULTIPLY = {"r": 22, "m": 25, "rr": 22, "rm": 25, "rri": 22, "rmi": 25}  # 16 bits, no early out
TIMINGS = {
    "mov": {"rr": 2, "rm": 4, "mr": 2, "ri": 2, "mi": 2},
    "movzx": {"rr": 3, "rm": 6}, "movsx": {"rr": 3, "rm": 6},
    "lea": {"rm": 2},
    "xchg": {"rr": 3, "rm": 5, "mr": 5},
    **{name: ALU for name in ("add", "adc", "sub", "sbb", "and", "or", "xor")},
    "cmp": {"rr": 2, "rm": 6, "mr": 5, "ri": 2, "mi": 5},
    "test": {"rr": 2, "rm": 5, "mr": 5, "ri": 2, "mi": 5},
    **{name: {"r": 2, "m": 6} for name in ("inc", "dec", "neg", "not")},
    **{name: SHIFT for name in ("shl", "sal", "shr", "sar", "rol", "ror")},
    **{name: {"rri": 3, "rrr": 3, "mri": 7, "mrr": 7} for name in ("shld", "shrd")},
    "bt": {"rr": 3, "ri": 3},
    "imul": MULTIPLY, "mul": MULTIPLY,
    "div": {"r": 38, "m": 41}, "idiv": {"r": 43, "m": 46},
    "cbw": {"": 3}, "cwde": {"": 3}, "cwd": {"": 2}, "cdq": {"": 2},
    "push": {"r": 2, "i": 2, "m": 5}, "pop": {"r": 4, "m": 5},
    "pushf": {"": 4}, "pushfd": {"": 4}, "popf": {"": 5}, "popfd": {"": 5},
    "pushal": {"": 18}, "popal": {"": 24}, "pusha": {"": 18}, "popa": {"": 24},
    "setcc": {"r": 4, "m": 5},
    "leave": {"": 4}, "nop": {"": 3},
    **{name: {"": 2} for name in ("clc", "stc", "cmc", "cld", "std", "lahf")},
    "cli": {"": 3}, "sti": {"": 3}, "sahf": {"": 3},
}
# An effective address made of a base and an index register takes one clock more.
BASE_AND_INDEX = 1
# Transfers: clocks when taken, plus m, the components of the instruction jumped to (each
# byte one, a displacement or an immediate one in all); clocks when not taken.
BRANCHES = {"jcc": (7, 3), "jcxz": (9, 5), "loop": (11, 11), "jmp": (7, None),
            "call": (7, None), "ret": (10, None)}
INDIRECT = 3  # a jump or call through memory
# Strings: one alone; with a REP prefix, a start and a price per iteration (n = 0: the start).
STRINGS = {"movs": (7, 7, 4), "stos": (4, 5, 5), "lods": (5, 5, 6), "scas": (7, 5, 8),
           "cmps": (10, 5, 9)}
CONDITIONS = ("o", "no", "b", "ae", "e", "ne", "be", "a", "s", "ns", "p", "np", "l", "ge", "le",
              "g")

disassembler = Cs(CS_ARCH_X86, CS_MODE_16)
disassembler.detail = True


class Instruction:
    """One decoded instruction: its family, and what the table charges it, or how to charge it
    once the next instruction is known."""

    def __init__(self, address, code):
        i = next(disassembler.disasm(code, address, 1))
        self.address, self.next = address, address + i.size
        self.text = f"{i.mnemonic} {i.op_str}".strip()
        words = i.mnemonic.split()
        self.rep = len(words) > 1 and words[0] in ("rep", "repe", "repne")
        name = words[-1]
        self.m = i.size - max(i.disp_size - 1, 0) - max(i.imm_size - 1, 0)
        form = "".join({X86_OP_REG: "r", X86_OP_MEM: "m", X86_OP_IMM: "i"}[o.type]
                       for o in i.operands)
        if name[:-1] in STRINGS and name[-1] in "bwd":
            self.kind, self.family = "string", name[:-1]
            self.counter_mask = (1 << 8 * i.addr_size) - 1
            return
        if name in ("jcxz", "jecxz"):
            name = "jcxz"
        elif name.startswith("loop"):
            name = "loop"
        elif name[0] == "j" and name != "jmp":
            name = "jcc"
        elif name.startswith("set") and name[3:] in CONDITIONS + ("z", "nz", "c", "nc"):
            name = "setcc"
        self.family = name
        if name == "int":
            self.kind, self.clocks = "dos", 0
        elif name in BRANCHES:
            self.kind = "branch"
            self.extra = INDIRECT if form == "m" else 0
        else:
            self.kind = "plain"
            try:
                self.clocks = TIMINGS[name][form]
            except KeyError:
                raise SystemExit(f"the timing table has no {name} with operands {form or 'none'}: "
                                 f"{self.text} at {address:04X}h") from None
            self.clocks += BASE_AND_INDEX * sum(1 for o in i.operands if o.type == X86_OP_MEM
                                                and o.mem.base and o.mem.index)


# Each bus: its width in bytes, and its wait states a cycle.
BUSES = {"386DX": (4, 0), "386SX": (2, 0), "386DX, 1 wait state": (4, 1),
         "386SX, 1 wait state": (2, 1)}
BUS_CYCLE = 2


def cycles(width, offset, size):
    """The bus cycles of one access: one for each aligned piece of the bus's width it touches."""
    return (offset % width + size + width - 1) // width


class Clock:
    """Charges each instruction as it runs. A string instruction with a REP prefix, and a
    transfer, are charged when the next instruction shows the count or where it went. The bus
    is counted apart, as accesses and the cycles each bus takes for them, so that one run gives
    the clocks of every bus."""

    def __init__(self):
        self.clocks = 0
        self.decoded = {}
        self.pending = None
        self.by_instruction = Counter()
        self.at = None  # the instruction whose accesses come in
        self.accesses = 0
        self.cycles = {4: 0, 2: 0}
        self.split_by_instruction = Counter()

    def total(self, bus="386DX"):
        width, waits = BUSES[bus]
        return (self.clocks + BUS_CYCLE * (self.cycles[width] - self.accesses)
                + waits * self.cycles[width])

    def watch_memory(self, offset, size):
        self.accesses += 1
        for width in self.cycles:
            self.cycles[width] += cycles(width, offset, size)
        self.split_by_instruction[self.at] += BUS_CYCLE * (cycles(4, offset, size) - 1)

    def watch(self, uc, address, size):
        self.at = address
        insn = self.decoded.get(address)
        if insn is None:
            insn = self.decoded[address] = Instruction(address, bytes(uc.mem_read(address, 16)))
        pending = self.pending
        if pending is not None:
            if pending[0] is insn and insn.rep:
                return  # the emulator stops at a REP instruction once for each iteration
            self.settle(uc, pending, insn)
            self.pending = None
        if insn.kind == "plain":
            self.charge(insn, insn.clocks)
        elif insn.kind == "string" and not insn.rep:
            self.charge(insn, STRINGS[insn.family][0])
        elif insn.kind != "dos":
            self.pending = (insn, uc.reg_read(UC_X86_REG_ECX))

    def settle(self, uc, pending, following):
        insn, counter = pending
        if insn.kind == "string":
            n = (counter - uc.reg_read(UC_X86_REG_ECX)) & insn.counter_mask
            _, start, each = STRINGS[insn.family]
            self.charge(insn, start + each * n if n else 5)
            return
        taken_clocks, not_taken = BRANCHES[insn.family]
        if following.address == insn.next and not_taken is not None:
            self.charge(insn, not_taken)
        else:
            self.charge(insn, taken_clocks + insn.extra + following.m)

    def charge(self, insn, clocks):
        self.clocks += clocks
        self.by_instruction[insn.address] += clocks


# Loops counted by hand, from the table and the bus: machine code, what it is, and the clocks it
# must cost on each bus, in the order of BUSES. Each ends with MOV AX,4C00h (2) and INT 21h (not
# charged). The emulated SI starts at 0 and SP at FFFEh.
def same(clocks):
    """The clocks of a case whose bus cycles cost the same on every bus: none, or bytes alone."""
    return (clocks,) * 4


HAND_COUNTED = [
    ("b96400 49 75fd b8004c cd21",
     "MOV CX,100 (2); DEC CX (2) and JNZ back (7+1 taken, 3 not) 100 times",
     same(2 + 100 * 2 + 99 * 8 + 3 + 2)),
    ("be0010 bf0020 b98000 f366a5 b8004c cd21",
     "three MOVs (2 each); REP MOVSD of 128 aligned double words (7+4n): each of the 256 "
     "accesses two cycles on an SX (2 more), and a wait state in each cycle",
     (3 * 2 + 7 + 4 * 128 + 2, 3 * 2 + 7 + 4 * 128 + 2 + 256 * 2,
      3 * 2 + 7 + 4 * 128 + 2 + 256, 3 * 2 + 7 + 4 * 128 + 2 + 256 * 2 + 512)),
    ("c606001101 bf0010 b90004 b001 f2ae b8004c cd21",
     "a 1 stored at 1100h, three MOVs (2 each); REPNE SCASB finds it at the 257th byte (5+8n): "
     "258 byte accesses, a cycle each on either bus",
     (2 + 3 * 2 + 5 + 8 * 257 + 2,) * 2 + (2 + 3 * 2 + 5 + 8 * 257 + 2 + 258,) * 2),
    ("bb0010 e80500 b8004c cd21 668b07 660300 c3",
     "MOV BX (2); CALL (7, m=3) pushes a word at FFFCh; MOV EAX,[BX] (4) and ADD EAX,[BX+SI] "
     "(6+1) at 1000h, each two cycles on an SX; RET (10, m=2) pops the word",
     (2 + 7 + 3 + 4 + 7 + 10 + 2 + 2, 2 + 7 + 3 + 4 + 7 + 10 + 2 + 2 + 2 * 2,
      2 + 7 + 3 + 4 + 7 + 10 + 2 + 2 + 4, 2 + 7 + 3 + 4 + 7 + 10 + 2 + 2 + 2 * 2 + 6)),
    ("b90300 31c0 40 e2fd b8004c cd21",
     "MOV CX,3 (2); XOR AX,AX (2); INC AX (2) 3 times, LOOP back (11+1) twice, then on (11)",
     same(2 + 2 + 3 * 2 + 2 * 12 + 11 + 2)),
    ("bb0110 668b07 894702 8b4701 668b5703 b8004c cd21",
     "MOV BX,1001h (2); MOV EAX,[BX] (4), a double word at 1001h: 2 cycles on a DX, 3 on an SX; "
     "MOV [BX+2],AX (2), a word at 1003h: 2 on either; MOV AX,[BX+1] (4), a word at 1002h: 1 "
     "on either; MOV EDX,[BX+3] (4), a double word at 1004h: 1 on a DX, 2 on an SX",
     (18 + 2 * (6 - 4), 18 + 2 * (8 - 4), 18 + 2 * (6 - 4) + 6, 18 + 2 * (8 - 4) + 8)),
    ("be0210 bf0020 b90400 f366a5 b8004c cd21",
     "three MOVs (2 each); REP MOVSD of 4 double words (7+4n) from 1002h to 2000h: each read 2 "
     "cycles on either bus, each write 1 on a DX and 2 on an SX",
     (31 + 2 * (12 - 8), 31 + 2 * (16 - 8), 31 + 2 * (12 - 8) + 12, 31 + 2 * (16 - 8) + 16)),
    ("6650 6658 b8004c cd21",
     "PUSH EAX (2) and POP EAX (4) with SP at FFFEh: a double word at FFFAh, 2 cycles on either "
     "bus",
     (8 + 2 * 2, 8 + 2 * 2, 8 + 2 * 2 + 4, 8 + 2 * 2 + 4)),
]


def check(verbose):
    """The number of hand-counted loops that the model charges otherwise on some bus; each is
    printed if verbose, and each that fails is."""
    failed = 0
    for code, what, expected in HAND_COUNTED:
        clock = Clock()
        run = Run(bytes.fromhex(code.replace(" ", "")), I386, watch=clock.watch,
                  watch_memory=clock.watch_memory)
        charged = tuple(clock.total(bus) for bus in BUSES)
        good = charged == expected and not run.faults
        failed += not good
        if verbose or not good:
            print(f"{'ok  ' if good else 'FAIL'} {' '.join(f'{c:5}' for c in charged)} clocks "
                  f"({', '.join(BUSES)}), {' '.join(f'{c:5}' for c in expected)} by hand: "
                  f"{what}" + "".join(f"; {f}" for f in run.faults))
    return failed


def language(name, encoding, end):
    return lambda n: dos_text.prose(name, encoding, n, end)


# Each shape of text: its title, how to make n bytes of it, and the kind of goal it has.
SHAPES = [*((title, language(name, encoding, end), "English" if name == "English" else "language")
            for title, name, encoding, end in dos_text.LANGUAGES),
          ("all LF", lambda n: b"\n" * n, "dense"),
          ("`x CR LF` lines", lambda n: (b"x\r\n" * n)[:n], "dense"),
          ("random bytes", lambda n: random.Random(21).randbytes(n), "dense")]
# Clocks a byte on a 386DX, by kind of text, for every program, and for a whole run on an
# empty file.
GOALS = {"English": 8, "language": 10, "dense": 25}
EMPTY_GOAL = 4000


def measure(image, data, convert, short=None):
    clock = Clock()
    # The tail's length takes in its CR, which the block copy reads as the end of the name.
    run = Run(image, I386, count=8, tail=b" IN.TXT\r", files={b"IN.TXT": data},
              steps=200 * len(data) + 10**5, watch=clock.watch, watch_memory=clock.watch_memory,
              short=short)
    if run.faults or run.status != 0 or bytes(run.output) != convert(data):
        raise SystemExit(f"the run went wrong: status {run.status!r}, {'; '.join(run.faults)}; "
                         f"output {'right' if bytes(run.output) == convert(data) else 'wrong'}")
    return clock


def figures(job):
    """The clocks a byte of one program on one shape, on every bus: a job for a worker."""
    image, title, size, name = job
    make = next(s[1] for s in SHAPES if s[0] == title)
    data = make(size)
    clock = measure(image, data, dict(listed()).get(name, lambda d: d))
    return {bus: clock.total(bus) / size for bus in BUSES}


def table(build, size):
    programs = [Program(build / "dos", name, convert) for name, convert in listed()]
    copy = (build / "bench" / "BLOCKCPY.COM").read_bytes()
    jobs = [(image, title, size, name) for title, _, _ in SHAPES
            for image, name in [(p.image, p.name) for p in programs] + [(copy, "copy")]]
    with multiprocessing.Pool() as pool:
        results = dict(zip(((j[1], j[3]) for j in jobs), pool.map(figures, jobs)))
    missed = []
    for buses in (("386DX", "386SX"), ("386DX, 1 wait state", "386SX, 1 wait state")):
        print(f"| text, {size // 1024} KiB | "
              + " | ".join(f"{p.name}, {bus}" for bus in buses for p in programs)
              + f" | 512-byte block copy, {buses[0]} |")
        print("|---" * (2 * len(programs) + 2) + "|")
        for title, _, kind in SHAPES:
            cells = []
            for bus in buses:
                for p in programs:
                    per_byte = results[title, p.name][bus]
                    goal = GOALS[kind]
                    if bus == "386DX" and per_byte > goal:
                        missed.append(f"{p.name} on {title}: {per_byte:.2f} > {goal}")
                    cells.append(f"{per_byte:.2f}")
            cells.append(f"{results[title, 'copy'][buses[0]]:.2f}")
            print(f"| {title} | {' | '.join(cells)} |")
        print()
    empty = {p.name: measure(p.image, b"", p.convert) for p in programs}
    print("A whole run on an empty file: "
          + "; ".join(f"{name} {clock.total('386DX')} clocks on a 386DX, {clock.total('386SX')} "
                      f"on a 386SX" for name, clock in empty.items()))
    missed += [f"{name} on an empty file: {clock.total('386DX')} > {EMPTY_GOAL}"
               for name, clock in empty.items() if clock.total("386DX") > EMPTY_GOAL]
    sizes = ", ".join(f"{p.name}.COM {len(p.image)} bytes" for p in programs)
    print(f"\n386 clocks per input byte, int 21h apart; {sizes}.")
    print(f"Goals on a 386DX (at most {GOALS['English']} on English prose, {GOALS['language']} on the "
          f"other languages, {GOALS['dense']} on every dense shape, {EMPTY_GOAL} clocks on an empty "
          "file): "
          + ("met" if not missed else "NOT MET: " + "; ".join(missed)))


def profile(build, name, shape, size):
    program = Program(build / "dos", name, dict(listed())[name])
    title, make, _ = next(s for s in SHAPES if s[0].startswith(shape))
    data = make(size)
    clock = measure(program.image, data, program.convert)
    print(f"{name} on {title}: {clock.total() / size:.2f} clocks a byte on a 386DX, "
          f"{(clock.total() - clock.clocks) / size:.2f} of them split bus cycles")
    by_instruction = clock.by_instruction + clock.split_by_instruction
    # The functions, from the map, without their template arguments: each runs from its
    # address to the next one's.
    symbols = re.findall(r"^\s+0x([0-9a-f]+)\s+([A-Za-z_][^=\n]*)$",
                         (build / "dos" / f"{name}.map").read_text(), re.M)
    starts = sorted((int(at, 16), re.sub(r"<.*", "", symbol.split("(")[0]).split()[-1])
                    for at, symbol in symbols if int(at, 16) >= 0x100)
    by_function = Counter()
    for address, clocks in by_instruction.items():
        offset = address - BASE
        by_function[next((f for at, f in reversed(starts) if at <= offset), "?")] += clocks
    for function, clocks in by_function.most_common():
        print(f"{clocks / size:8.3f}  {function}")
    print()
    for address, clocks in by_instruction.most_common(40):
        print(f"{clocks / size:8.3f}  {clock.split_by_instruction[address] / size:6.3f}  "
              f"{address - BASE:04X}h  {clock.decoded[address].text}")

def main(args):
    if "--check" in args:
        return 1 if check(verbose=True) else 0
    build = Path(args[0])
    for image in [f"dos/{name}.COM" for name, _ in listed()] + ["bench/BLOCKCPY.COM"]:
        if not (build / image).is_file():
            print(f"skipped: no {build / image} (the DOS build needs g++-multilib)")
            return 77
    size = int(args[args.index("--size") + 1]) * 1024 if "--size" in args else 256 * 1024
    if check(verbose=False):
        return 1
    if "--profile" in args:
        at = args.index("--profile")
        profile(build, args[at + 1], args[at + 2], size)
    else:
        table(build, size)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
