#!/usr/bin/env python3
"""Compiler launcher that makes narrow literals code page 932 for compilers
without GCC's -fexec-charset (clang, and so Emscripten).

    cp932_literals.py <cp932_table.inc> <compiler> <arguments...>

For `-c <source> -o <object>` with -DZU_CP932_LITERALS it writes the
translation unit with its includes expanded (clang's -frewrite-includes,
which keeps macros and line markers, so diagnostics and __FILE__ name the
real files and the dependency file is the real one), turns every non-ASCII character of an ordinary string
or character literal into octal escapes of its code page 932 bytes, and
compiles that. Comments, u8/u/U/L literals and identifiers stay as they
are. A translation unit without such literals is compiled as it stands. A
character the code page lacks stops the build, as it does under GCC.
"""
import os
import re
import subprocess
import sys

# Comments, literals (with their prefix), numbers (whose ' separates digits)
# and identifiers; anything else is one character at a time.
TOKEN = re.compile(
    r"""(?P<comment>//(?:[^\n\\]|\\.)*|/\*.*?\*/)"""
    r"""|(?P<raw>(?P<rp>u8|u|U|L)?R"(?P<delim>[^()\\\s"]{0,16})\((?P<body>.*?)\)(?P=delim)")"""
    r"""|(?P<lit>(?P<lp>u8|u|U|L)?(?P<q>["'])(?:[^"'\\\n]|\\.|(?!(?P=q))["'])*(?P=q))"""
    r"""|(?P<num>\.?\d(?:[eEpP][+-]|[\w.'])*)"""
    r"""|(?P<ident>[A-Za-z_]\w*)""",
    re.S)
NON_ASCII = re.compile(r"[^\x00-\x7F]")
LINE_MARKER = re.compile(r'^#\s*(?:line\s+)?(\d+)\s+"((?:[^"\\]|\\.)*)"', re.M)


def load_table(path):
    """Code page 932 bytes of each character, from the table the platform
    layer uses, inverted as it inverts it."""
    text = re.sub(r"//[^\n]*", "", open(path, encoding="ascii").read())

    def array(name):
        m = re.search(name + r"\[[^=]*=\s*\{(.*?)\n\};", text, re.S)
        if not m:
            sys.exit(f"cp932_literals: {path} has no {name}")
        return [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", m.group(1))]

    single, double, encode = array("kCp932Single"), array("kCp932Double"), array("kCp932Encode")
    leads = [b for b in range(0x81, 0xFD) if b <= 0x9F or b >= 0xE0]
    table = {}
    for b, c in enumerate(single, 0x80):
        if c:
            table.setdefault(c, bytes([b]))
    for i, c in enumerate(double):
        if c:
            lead, trail = leads[i // 189], 0x40 + i % 189
            table.setdefault(c, bytes([lead, trail]))
    for c, b in zip(encode[0::2], encode[1::2]):
        if b:
            table[c] = b.to_bytes(2 if b > 0xFF else 1, "big")
        else:
            table.pop(c, None)
    return table


class Converter:
    def __init__(self, table, text):
        self.table = table
        self.text = text

    def where(self, pos):
        """The file and line of a position, from the last line marker before it."""
        file, line, start = "?", 1, 0
        for m in LINE_MARKER.finditer(self.text, 0, pos):
            file, line, start = m.group(2), int(m.group(1)), m.end()
        return f"{file}:{line + self.text.count(chr(10), start, pos) - 1}"

    def cp932(self, ch, pos):
        b = self.table.get(ord(ch))
        if b is None:
            sys.exit(f"{self.where(pos)}: error: U+{ord(ch):04X} '{ch}' has no code page 932 bytes")
        return "".join(f"\\{v:03o}" for v in b)

    def escape(self, body, pos):
        return NON_ASCII.sub(lambda m: self.cp932(m.group(0), pos), body)

    def raw(self, m):
        # No escapes in a raw literal: it becomes ordinary pieces, one a line,
        # so that line numbers stay.
        lines = m.group("body").split("\n")
        pieces = []
        for i, line in enumerate(lines):
            s = line.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\r", "\\r")
            end = "\\n" if i < len(lines) - 1 else ""
            pieces.append('"' + self.escape(s, m.start()) + end + '"')
        return "\n".join(pieces)

    def convert(self):
        out, last, changed = [], 0, False
        for m in TOKEN.finditer(self.text):
            if m.group("raw") and not m.group("rp") and NON_ASCII.search(m.group("body")):
                out += [self.text[last:m.start()], self.raw(m)]
            elif m.group("lit") and not m.group("lp") and NON_ASCII.search(m.group("lit")):
                out += [self.text[last:m.start()], self.escape(m.group("lit"), m.start())]
            else:
                continue
            last, changed = m.end(), True
        out.append(self.text[last:])
        return "".join(out), changed


def main():
    table_path, command = sys.argv[1], sys.argv[2:]
    try:
        c = command.index("-c")
        o = command.index("-o")
        source, obj = command[c + 1], command[o + 1]
    except (ValueError, IndexError):
        os.execvp(command[0], command)
    # Only the units the build marked (see Cp932Literals.cmake); a tool
    # whose texts stay UTF-8 is not.
    if "-DZU_CP932_LITERALS" not in command:
        os.execvp(command[0], command)

    expanded = obj + ".cp932" + os.path.splitext(source)[1]
    pre = command[:]
    pre[c:c + 2] = ["-E", "-frewrite-includes", source]
    pre[pre.index("-o") + 1] = expanded
    if subprocess.call(pre) != 0:
        sys.exit(1)
    with open(expanded, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    changed = False
    if NON_ASCII.search(text):
        text, changed = Converter(load_table(table_path), text).convert()
    if not changed:
        os.remove(expanded)
        os.execvp(command[0], command)
    with open(expanded, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(text)
    # The dependency file is written already, and the forced includes are in
    # the expansion.
    compile_ = [a for i, a in enumerate(command) if not done_option(command, i)]
    compile_[compile_.index("-c") + 1] = expanded
    result = subprocess.call(compile_)
    if result == 0:
        os.remove(expanded)
    sys.exit(result)


def done_option(args, i):
    """Whether args[i] belongs to an option the expansion has seen to: the
    dependency file, the forced includes."""
    with_value = ("-MF", "-MT", "-MQ", "-include", "-imacros")
    return args[i] in ("-MD", "-MMD") + with_value or (i > 0 and args[i - 1] in with_value)


if __name__ == "__main__":
    main()
