#!/usr/bin/env python3
"""Includes what is used of the engine's public headers, in the game's files.

Reads the public headers (src/engine/include/engine/*.h) for what each one
declares in namespace engine (classes, enums, aliases, functions, constants,
nested namespaces' members, WF_ macros), then rewrites the engine includes of
every game file (src/<game folder>/*.{h,cpp}):

- a header includes the public headers that declare what it uses, and
  engine/fwd.h when it names an engine class only through pointers and
  references;
- a .cpp file includes what it uses beyond what its own header includes.

The umbrella engine/Engine.h is replaced wherever it was included. It also
writes engine/fwd.h, the forward declarations of the engine's public classes.

    tools/engine_includes.py           rewrite the files and engine/fwd.h
    tools/engine_includes.py --check   list what would change; exit 1 if any

Then build: the compiler is the judge of the result.
"""
import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PUBLIC = ROOT / "src" / "engine" / "include" / "engine"
GAME_FOLDERS = ["core", "level", "creatures", "world", "cameras", "frontend", "achievements", "ads"]
# Headers that are never a use's answer: the umbrella, the forward
# declarations, and the platform's view of the engine (not for game code).
NOT_ANSWERS = {"Engine.h", "fwd.h", "Platform.h"}
KEYWORDS = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "static_assert",
    "operator", "noexcept", "requires", "explicit", "constexpr", "consteval", "defined",
}

FWD_HEADER = "engine/fwd.h"


def strip(text):
    """TEXT without comments, string and character literals (kept as blanks)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == '"' or c == "'":
            if c == '"' and i > 0 and text[i - 1] == "R":  # raw string R"d(...)d"
                k = text.find("(", i)
                delim = ")" + text[i + 1:k] + '"'
                j = text.find(delim, k)
                i = n if j < 0 else j + len(delim)
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                i = j + 1
            out.append('""')
        else:
            out.append(c)
            i += 1
    return "".join(out)


def without_preprocessor(text):
    lines, keep = [], True
    for line in text.split("\n"):
        if keep and line.lstrip().startswith("#"):
            keep = not line.rstrip().endswith("\\")
            lines.append("")
            continue
        if not keep:
            keep = not line.rstrip().endswith("\\")
            lines.append("")
            continue
        lines.append(line)
    return "\n".join(lines)


class Declarations:
    def __init__(self):
        self.where = {}      # qualified name (without engine::) -> set of headers
        self.classes = set()  # qualified names of classes and structs defined
        self.templates = {}  # class templates: name -> template head
        self.namespaces = {}  # nested namespace -> set of headers

    def add(self, name, header):
        self.where.setdefault(name, set()).add(header)


def read_public(decls):
    for path in sorted(PUBLIC.glob("*.h")):
        if path.name in NOT_ANSWERS:
            continue
        raw = path.read_text()
        for m in re.finditer(r"^\s*#\s*define\s+(WF_[A-Z0-9_]*[A-Z0-9])\b", raw, re.M):
            decls.add(m.group(1), path.name)
        text = without_preprocessor(strip(raw))
        scan(text, path.name, decls)


def scan(text, header, decls):
    """Brace by brace: what is declared directly in namespace engine (or in a
    named namespace inside it)."""
    stack = []  # ("ns", name) | ("class",) | ("block",)
    start = 0
    for m in re.finditer(r"[{};]", text):
        stmt = text[start:m.start()]
        start = m.end()
        ch = m.group(0)
        names = [n for s in stack if s[0] == "ns" for n in s[1].split("::")]
        in_engine = bool(stack) and all(s[0] == "ns" for s in stack) and names[0] == "engine"
        nested = names[1:] if in_engine else []
        head = " ".join(stmt.split())
        if ch == "}":
            if stack:
                stack.pop()
            continue
        kind = ("block",)
        nm = re.match(r"^(?:inline\s+)?namespace\s*([\w:]*)$", head)
        if ch == "{" and nm:
            kind = ("ns", nm.group(1) or "<anonymous>")
        elif ch == "{" and re.search(r"\b(class|struct|union|enum)\b", head) and "(" not in head.split("{")[0]:
            kind = ("class",)
        if in_engine and "<anonymous>" not in nested and "detail" not in nested:
            declare(head, ch, nested, header, decls)
        if ch == "{":
            stack.append(kind)
    return decls


def declare(head, ch, nested, header, decls):
    prefix = "".join(n + "::" for n in nested)
    if nested:
        decls.namespaces.setdefault("::".join(nested), set()).add(header)
    template = None
    t = re.match(r"^template\s*<(.*?)>\s*(.*)$", head)
    if t:
        template, head = t.group(1), t.group(2)
    if head.startswith("namespace"):
        return
    c = re.match(r"^(?:class|struct|union)\s+(?:\[\[.*?\]\]\s*)?(\w+)\b(.*)$", head)
    if c:
        if c.group(2).lstrip().startswith("<"):
            return  # a specialisation: its template is declared elsewhere
        if ch == "{" or ":" in c.group(2) or "final" in c.group(2):
            name = prefix + c.group(1)
            decls.add(name, header)
            decls.classes.add(name)
            if template is not None:
                decls.templates[name] = template
        return
    e = re.match(r"^enum\s+(?:class\s+|struct\s+)?(\w+)", head)
    if e:
        if ch == "{" or ":" in head:
            decls.add(prefix + e.group(1), header)
        return
    u = re.match(r"^using\s+(\w+)\s*=", head)
    if u:
        decls.add(prefix + u.group(1), header)
        return
    if head.startswith("using") or head.startswith("friend") or not head:
        return
    paren = head.find("(")
    if paren > 0:
        f = re.search(r"(::)?\s*~?(\w+)\s*$", head[:paren])
        # Not a member defined out of its class (Handle<T>::Handle), nor an operator.
        if f and not f.group(1) and f.group(2) not in KEYWORDS and "operator" not in head[:paren]:
            decls.add(prefix + f.group(2), header)
        return
    v = re.search(r"(\w+)\s*(?:=.*)?$", head)
    if v and v.group(1) not in KEYWORDS and re.search(r"\b(inline|extern|constexpr|const)\b", head):
        decls.add(prefix + v.group(1), header)


def resolve(qualified, decls):
    """The headers declaring the engine name QUALIFIED ("Input::GetKey",
    "Vec3"), or None when it is no engine name."""
    parts = qualified.split("::")
    for k in range(len(parts), 0, -1):
        name = "::".join(parts[:k])
        if name in decls.where:
            return name, decls.where[name]
    if parts[0] in decls.namespaces and len(parts) > 1:
        return parts[0], decls.namespaces[parts[0]]
    return None


LIGHT_AFTER = re.compile(r"\s*(?:const\s*)?[*&]")

# Uses that no name shows: members of an engine struct reached through it
# (a contact's collider and body).
MEMBER_USES = [
    (re.compile(r"\.\s*(?:collider|thisCollider|rigidbody)\s*->"), "Physics.h"),
]


def light(name, used, body, end, decls):
    """Whether the use USED of NAME, ending at END, needs no more than a
    forward declaration: a class of namespace engine itself (the ones fwd.h
    declares), named as itself (not a type inside it), through a pointer or a
    reference."""
    return (name in decls.classes and "::" not in name and used == name
            and bool(LIGHT_AFTER.match(body, end)))


def uses(text, decls):
    """{engine name: (headers, light)} of what TEXT (a game file) uses; light
    when a class is named only through pointers and references."""
    raw_macros = set(re.findall(r"\bWF_[A-Z0-9_]*[A-Z0-9]\b", strip(text)))
    body = without_preprocessor(strip(text))
    found = {}

    def note(name, headers, light):
        old = found.get(name)
        found[name] = (headers, light if old is None else (old[1] and light))

    for m in re.finditer(r"(?<![\w:])(?:::)?engine::((?:\w+::)*\w+)", body):
        r = resolve(m.group(1), decls)
        if r:
            name, headers = r
            note(name, headers, light(name, m.group(1), body, m.end(), decls))
    if re.search(r"\busing\s+namespace\s+engine\s*;", body) or re.search(r"\bnamespace\s+engine\s*\{", body):
        for m in re.finditer(r"(?<![\w:.>])((?:\w+::)*\w+)", body):
            token = m.group(1)
            if token.split("::")[0] not in decls.where and token.split("::")[0] not in decls.namespaces:
                continue
            r = resolve(token, decls)
            if r:
                name, headers = r
                note(name, headers, light(name, token, body, m.end(), decls))
    for pattern, header in MEMBER_USES:
        if pattern.search(body):
            note("<member of %s>" % header, {header}, False)
    for macro in raw_macros:
        if macro in decls.where:
            note(macro, decls.where[macro], False)
    return found


ENGINE_INCLUDE = re.compile(r'^#include "engine/(\w+\.h)"\n', re.M)


def needed(path, decls, own_header_includes=()):
    text = path.read_text()
    found = uses(text, decls)
    headers, fwd = set(), False
    is_header = path.suffix == ".h"
    for name, (where, light) in found.items():
        if is_header and light and name not in decls.templates:
            fwd = True
            continue
        # One answer where the name is declared once; every declaring header
        # where a function is declared in several (overloads).
        headers |= where
    headers -= set(own_header_includes)
    # Nothing a file includes already is taken away but the umbrella: a
    # header that used it gets exactly what it uses, the rest only gain.
    headers |= {h for h in ENGINE_INCLUDE.findall(text) if h not in NOT_ANSWERS or h == "Platform.h"}
    headers.discard("Platform.h")
    return sorted(headers), fwd


def rewrite(path, headers, fwd):
    """PATH with its engine includes replaced by HEADERS (and fwd.h), kept in
    the block of quoted includes, sorted as the rest of the block is."""
    text = path.read_text()
    lines = text.split("\n")
    quoted = [i for i, l in enumerate(lines) if l.startswith('#include "')]
    wanted = ['#include "engine/%s"' % h for h in headers]
    if fwd:
        wanted.append('#include "%s"' % FWD_HEADER)
    keep_platform = [l for l in lines if l == '#include "engine/Platform.h"']
    if not quoted:
        if not wanted:
            return text
        # After the last system include, or after #pragma once.
        anchor = max([i for i, l in enumerate(lines) if l.startswith("#include <") or l.startswith("#pragma once")] or [0])
        lines[anchor + 1:anchor + 1] = [""] + wanted
        return "\n".join(lines)
    own = None
    if path.suffix == ".cpp" and lines[quoted[0]].endswith('/%s.h"' % path.stem) or (
            path.suffix == ".cpp" and lines[quoted[0]] == '#include "%s.h"' % path.stem):
        own = quoted[0]
    block_start = quoted[0] if own is None else (quoted[1] if len(quoted) > 1 else quoted[0] + 1)
    # The block of quoted includes: consecutive lines from block_start.
    block = [i for i in quoted if i >= block_start]
    if own is not None and not block:
        if not wanted:
            return text
        last_include = max(i for i, l in enumerate(lines) if l.startswith("#include"))
        lines[last_include + 1:last_include + 1] = [""] + sorted(wanted)
        return "\n".join(lines)
    first, last = block[0], block[-1]
    region = lines[first:last + 1]
    others = [l for l in region if l.startswith('#include "') and not l.startswith('#include "engine/')]
    stray = [l for l in region if not l.startswith('#include "')]
    new = sorted(set(others + wanted + keep_platform))
    lines[first:last + 1] = new + stray
    return "\n".join(lines)


def fwd_text(decls):
    groups = {}
    for name in sorted(decls.classes):
        if "::" in name:
            continue  # nested namespaces' classes: include their header
        header = sorted(decls.where[name])[0]
        groups.setdefault(header, []).append(name)
    out = [
        "#pragma once",
        "// Forward declarations of the engine's public classes, for headers that",
        "// name them only through pointers and references. Written by",
        "// tools/engine_includes.py from the public headers; each group names the",
        "// header that defines its classes. Vec2, Vec3, Vec4, Quat and Color are",
        "// aliases of GLM types: include engine/Math.h for them.",
        "",
        "namespace engine {",
    ]
    for header in sorted(groups):
        out.append("")
        out.append("// engine/%s" % header)
        for name in groups[header]:
            if name in decls.templates:
                out.append("template <%s>" % re.sub(r"\s*=\s*[^,]*", "", decls.templates[name]))
            out.append("class %s;" % name if not is_struct(name, header) else "struct %s;" % name)
    out += ["", "}  // namespace engine", ""]
    return "\n".join(out)


def is_struct(name, header):
    text = strip((PUBLIC / header).read_text())
    return re.search(r"^\s*(?:template\s*<[^>]*>\s*)?struct\s+%s\b[^;]*$" % re.escape(name), text, re.M) is not None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only list what would change")
    args = ap.parse_args()
    decls = Declarations()
    read_public(decls)
    changed = []
    fwd_path = PUBLIC / "fwd.h"
    fwd = fwd_text(decls)
    if not fwd_path.exists() or fwd_path.read_text() != fwd:
        changed.append(fwd_path)
        if not args.check:
            fwd_path.write_text(fwd)
    for folder in GAME_FOLDERS:
        for path in sorted((ROOT / "src" / folder).glob("*.h")) + sorted((ROOT / "src" / folder).glob("*.cpp")):
            own = ()
            if path.suffix == ".cpp":
                h = path.with_suffix(".h")
                if h.exists():
                    hs, hf = needed(h, decls)
                    own = tuple(hs)
            headers, f = needed(path, decls, own)
            new = rewrite(path, headers, f)
            if new != path.read_text():
                changed.append(path)
                if not args.check:
                    path.write_text(new)
    for p in changed:
        print(p.relative_to(ROOT))
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
