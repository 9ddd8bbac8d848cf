#!/usr/bin/env python3
"""Writes the Debian form of CHANGELOG.md (the changelog of the .deb): one entry per
released version, newest first, its items as the entry's lines.

    scripts/debian_changelog.py CHANGELOG.md MAINTAINER OUTPUT
"""
import datetime
import re
import sys
import textwrap

sys.dont_write_bytecode = True  # no cache beside the scripts
from windows_guide import inline  # noqa: E402


def releases(markdown):
    """(version, date, items) for each "## [VERSION] - DATE" section."""
    parts = re.split(r"^## ", markdown, flags=re.M)[1:]
    for part in parts:
        head, _, body = part.partition("\n")
        match = re.match(r"\[(\d[^\]]*)\] - (\d{4}-\d\d-\d\d)", head)
        if not match:
            continue  # Unreleased
        items, current = [], None
        for line in body.split("\n"):
            if line.startswith("- "):
                current = [line[2:]]
                items.append(current)
            elif current is not None and line.startswith("  ") and line.strip():
                current.append(line.strip())
            else:
                current = None
        yield match.group(1), match.group(2), [" ".join(i) for i in items]


def plain(text):
    return inline(text, code=lambda match: match.group(1))


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: debian_changelog.py CHANGELOG.md MAINTAINER OUTPUT")
    source, maintainer, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        entries = list(releases(f.read()))
    if not entries:
        sys.exit("debian_changelog.py: no released version in " + source)
    out = []
    for version, date, items in entries:
        when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(hour=12, tzinfo=datetime.timezone.utc)
        out.append("vantrel (%s) unstable; urgency=medium\n" % version)
        for item in items:
            out.append(textwrap.fill(plain(item), 78, initial_indent="  * ", subsequent_indent="    ",
                                     break_long_words=False, break_on_hyphens=False))
        out.append("\n -- %s  %s\n" % (maintainer, when.strftime("%a, %d %b %Y %H:%M:%S +0000")))
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
