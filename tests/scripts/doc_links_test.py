#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Every relative link of the project's documents resolves.

Reads README.md, CONTRIBUTING.md and docs/*.md (or the Markdown files given
as arguments), and for each link or image `[text](target)` outside code
checks that the target file exists, relative to the document, and, where
the link names an anchor (`file.md#anchor`, `#anchor`), that the Markdown
file it points into has a heading of that anchor, as GitHub makes them
(lower case, punctuation dropped, spaces as hyphens, "-1", "-2" for
repeats). Web links (http:, https:, mailto:) are not followed.

Exit status: 0 when every link resolves, 1 with one line a broken link
("FILE:LINE: broken link TARGET: why").

  tests/scripts/doc_links_test.py            the project's documents
  tests/scripts/doc_links_test.py FILE.md...  those files
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")


def prose_lines(text):
    """(line number, line) outside fenced code blocks, inline code blanked."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        m = FENCE.match(line)
        if m:
            mark = m.group(1)
            if fence is None:
                fence = mark[0] * len(mark)
                continue
            if mark.startswith(fence):
                fence = None
                continue
        if fence is None:
            yield number, re.sub(r"`[^`]*`", lambda c: " " * len(c.group(0)), line)


def slug(heading):
    text = re.sub(r"`([^`]*)`", r"\1", heading)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link's text only
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(path):
    seen = {}
    found = set()
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        n = seen.get(base, 0)
        seen[base] = n + 1
        found.add(base if n == 0 else f"{base}-{n}")
    return found


def broken_links(doc):
    """(line, target, why) for each link of `doc` that does not resolve."""
    out = []
    for number, line in prose_lines(doc.read_text(encoding="utf-8")):
        for m in LINK.finditer(line):
            target = m.group(1)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue
            name, _, anchor = target.partition("#")
            path = (doc.parent / name).resolve() if name else doc
            try:
                relative = path.relative_to(ROOT).as_posix()
            except ValueError:
                out.append((number, target, "outside the repository"))
                continue
            if not path.exists():
                out.append((number, target, f"no file {relative}"))
                continue
            if anchor and path.suffix == ".md" and anchor not in anchors(path):
                out.append((number, target, f"no heading #{anchor} in {relative}"))
    return out


def main(argv):
    docs = [pathlib.Path(a).resolve() for a in argv] or [
        ROOT / "README.md",
        ROOT / "CONTRIBUTING.md",
        *sorted((ROOT / "docs").glob("*.md")),
    ]
    bad = 0
    links = 0
    for doc in docs:
        text = doc.read_text(encoding="utf-8")
        links += sum(len(LINK.findall(line)) for _, line in prose_lines(text))
        for number, target, why in broken_links(doc):
            print(f"{doc.relative_to(ROOT)}:{number}: broken link {target}: {why}")
            bad += 1
    print(f"{links} links in {len(docs)} documents, {bad} broken")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
