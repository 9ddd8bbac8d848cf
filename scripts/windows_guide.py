#!/usr/bin/env python3
"""Writes the Windows guide README.txt: the template docs/windows/README.txt.in with
@VERSION@ replaced and each @shared:NAME@ line replaced by the README's text between
<!-- shared:NAME ... --> and <!-- /shared:NAME -->, turned into plain text, so that text both
guides hold is written once. The output has CR LF line ends, as Notepad wants them.

    scripts/windows_guide.py README.md docs/windows/README.txt.in VERSION OUTPUT
"""
import re
import sys
import textwrap

WIDTH = 76


def shared_sections(markdown):
    sections = {}
    for match in re.finditer(r"<!-- shared:(\w+)[^>]*-->\n(.*?)<!-- /shared:\1 -->", markdown, re.S):
        sections[match.group(1)] = match.group(2)
    return sections


KEEP = "\x00"  # a blank inside code, which the wrapping must not break at


def code(match):
    """Code as plain text: a lone sign in quotes, so that it stands out from the sentence;
    longer code whole on one line."""
    text = match.group(1)
    if len(text) <= 2 and not any(c.isalnum() for c in text) and '"' not in text:
        return '"' + text + '"'
    return text.replace(" ", KEEP)


def inline(text, code=code):
    """Markdown inline forms as plain text: links as their text, emphasis as plain words,
    code through code() (and nothing inside code is taken for emphasis)."""
    pieces = re.split(r"`([^`]+)`", text)
    for i in range(0, len(pieces), 2):
        words = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", pieces[i])
        words = re.sub(r"\*\*([^*]+)\*\*", r"\1", words)
        pieces[i] = re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\1", words)
    for i in range(1, len(pieces), 2):
        pieces[i] = code(re.match(r"(.*)", pieces[i], re.S))
    return "".join(pieces)


def wrap(text, indent, hanging=None):
    return textwrap.fill(text, WIDTH, initial_indent=indent,
                         subsequent_indent=indent if hanging is None else hanging,
                         break_long_words=False, break_on_hyphens=False).replace(KEEP, " ")


def blocks(markdown):
    """The section as (kind, text) blocks: heading, item, code, paragraph, and
    table (text: its rows, each the list of its cells)."""
    lines = markdown.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("```"):
            end = lines.index("```", i + 1)
            yield "code", "\n".join(lines[i + 1:end])
            i = end + 1
        elif line.startswith("#"):
            yield "heading", line.lstrip("#").strip()
            i += 1
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append([cell.strip() for cell in lines[i].strip().strip("|").split(" | ")])
                i += 1
            # the first row names the columns and the second underlines them
            yield "table", rows[2:]
        else:
            item = line.startswith("- ")
            text = [line[2:] if item else line]
            i += 1
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("- ", "#", "```", "|")):
                text.append(lines[i].strip())
                i += 1
            yield ("item" if item else "paragraph"), " ".join(t.strip() for t in text)


def plain_text(markdown):
    out = []
    for kind, text in blocks(markdown):
        if kind == "heading":
            title = inline(text)
            out.append(title + "\n" + "-" * len(title))
        elif kind == "table":
            # a table of terms and their meanings: each term on a line, its meaning below it
            out.append("\n".join("  " + inline(row[0], code=lambda match: match.group(1)) + "\n"
                                  + wrap(inline(" | ".join(row[1:])), "      ") for row in text))
        elif kind == "code":
            out.append("\n".join("  " + line for line in text.split("\n")))
        elif kind == "item":
            # "`term`: meaning" reads best as the term on a line of its own
            term = re.match(r"`([^`]+)`: (.*)", text)
            if term:
                out.append("  " + term.group(1) + "\n" + wrap(inline(term.group(2)), "      "))
            else:
                out.append(wrap(inline(text), "  - ", "    "))
        else:
            out.append(wrap(inline(text), ""))
    return "\n\n".join(out)


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: windows_guide.py README.md TEMPLATE VERSION OUTPUT")
    readme, template, version, output = sys.argv[1:]
    with open(readme, encoding="utf-8") as f:
        sections = shared_sections(f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()

    def shared(match):
        name = match.group(1)
        if name not in sections:
            sys.exit("windows_guide.py: the README has no shared section %r" % name)
        return plain_text(sections[name])

    text = re.sub(r"^@shared:(\w+)@$", shared, text, flags=re.M)
    text = text.replace("@VERSION@", version)
    # the title's underline follows the title's length
    text = re.sub(r"\A(.*)\n=+\n", lambda m: m.group(1) + "\n" + "=" * len(m.group(1)) + "\n", text)
    left = re.search(r"@[A-Za-z:]+@", text)
    if left:
        sys.exit("windows_guide.py: a placeholder is left: " + left.group(0))
    with open(output, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
