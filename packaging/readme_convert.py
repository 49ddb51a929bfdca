#!/usr/bin/env python3
"""Derives the packaged documents from README.md, so that the README stays
the one place where the exit statuses and the run-time error locations are
written down.

  readme_convert.py man README.md quendral.1.in quendral.1 VERSION DATE
      Fills the manual page template: every line that holds only
      @TABLE:<section title>@ becomes the table under that "## " section of
      the README as a tbl table, and every line @SECTION:<section title>@
      that whole section with its "### " subsections; @VERSION@ and @DATE@
      are replaced anywhere.

  readme_convert.py dostext README.md README.TXT VERSION
      Writes the short text manual of the DOS package: plain ASCII, lines of
      at most 80 columns, CR LF line ends.

Only the Markdown that the README uses is understood: "#" headings, fenced
code blocks, "- " and "1. " lists, pipe tables, paragraphs and HTML
comments; inline code spans, links and strong emphasis. Anything that
cannot be rendered within the limits of the target stops the conversion
with a message.
"""

import re
import sys
import textwrap

# --- Markdown model --------------------------------------------------------
#
# A document is a list of sections (level, title, blocks); text before the
# first heading has level 0. A block is one of
#   ("para", text)          a paragraph, its lines joined by blanks
#   ("list", [text, ...])   a "- " list, one text per item
#   ("olist", [text, ...])  a "1. " list, one text per item
#   ("code", [line, ...])   a fenced code block, verbatim
#   ("table", [[cell, ...], ...])  a pipe table, the header row first


def fail(message):
    sys.exit("readme_convert: " + message)


def split_cells(line):
    """The cells of one table row: split at every "|" that no backslash
    escapes, then the escaped bars become plain ones (inside code spans as
    well, as GitHub renders them)."""
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    cells = re.split(r"(?<!\\)\|", body)
    return [c.strip().replace("\\|", "|") for c in cells]


LIST_ITEM = r"^(?:[-*]|\d+\.) "


def list_kind(line):
    return "list" if line[0] in "-*" else "olist"


def parse(markdown):
    sections = [(0, "", [])]
    lines = markdown.splitlines()
    i = 0
    para = []

    def flush_para():
        if para:
            sections[-1][2].append(("para", " ".join(para)))
            para.clear()

    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        heading = re.match(r"^(#+)\s+(.*?)\s*$", line)
        if heading:
            flush_para()
            sections.append((len(heading.group(1)), heading.group(2), []))
            i += 1
        elif stripped.startswith("```"):
            flush_para()
            code = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                code.append(lines[i])
                i += 1
            if i == len(lines):
                fail("a code block is not closed")
            sections[-1][2].append(("code", code))
            i += 1
        elif stripped.startswith("<!--"):
            flush_para()
            while "-->" not in lines[i]:
                i += 1
                if i == len(lines):
                    fail("an HTML comment is not closed")
            i += 1
        elif stripped.startswith("|"):
            flush_para()
            rows = []
            while i < len(lines) and lines[i].strip().startswith("|"):
                cells = split_cells(lines[i])
                if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                    rows.append(cells)
                i += 1
            sections[-1][2].append(("table", rows))
        elif re.match(LIST_ITEM, line):
            flush_para()
            kind = list_kind(line)
            items = []
            while i < len(lines):
                item = re.match(LIST_ITEM, lines[i])
                if item and list_kind(lines[i]) == kind:
                    items.append(lines[i][item.end():].strip())
                elif not item and lines[i].startswith("  ") and lines[i].strip():
                    items[-1] += " " + lines[i].strip()
                else:
                    break
                i += 1
            sections[-1][2].append((kind, items))
        elif not stripped:
            flush_para()
            i += 1
        else:
            para.append(stripped)
            i += 1
    flush_para()
    return sections


def inline_tokens(text):
    """Splits inline Markdown into ("code", s), ("strong", s) and
    ("text", s) pieces; links keep their text only, and a backslash before
    punctuation outside code spans is dropped."""
    tokens = []
    pattern = re.compile(r"`([^`]*)`|\*\*(.+?)\*\*|\[([^\]]*)\]\([^)]*\)")
    pos = 0
    for m in pattern.finditer(text):
        if m.start() > pos:
            tokens.append(("text", text[pos:m.start()]))
        if m.group(1) is not None:
            tokens.append(("code", m.group(1)))
        elif m.group(2) is not None:
            tokens.append(("strong", m.group(2)))
        else:
            tokens.append(("text", m.group(3)))
        pos = m.end()
    if pos < len(text):
        tokens.append(("text", text[pos:]))
    return [(kind, s if kind == "code" else re.sub(r"\\([!-/:-@\[-`{-~])", r"\1", s))
            for kind, s in tokens]


def find_section(sections, title):
    for level, name, blocks in sections:
        if level == 2 and name == title:
            return blocks
    fail('README.md has no section "## %s"' % title)


# --- Manual page -----------------------------------------------------------


def roff_escape(s):
    return s.replace("\\", "\\e")


def roff_code(s):
    """Text that is typed as it stands: a minus sign is one, not a hyphen."""
    return roff_escape(s).replace("-", "\\-")


def roff_inline(text):
    out = []
    for kind, s in inline_tokens(text):
        if kind == "text":
            out.append(roff_escape(s))
        elif kind == "code":
            # \% keeps a name or a command from being hyphenated.
            out.append("\\fB\\%" + roff_code(s) + "\\fR")
        else:
            out.append("\\fB" + roff_escape(s) + "\\fR")
    line = "".join(out)
    # A line that begins with a full stop or an apostrophe would be taken
    # as a request.
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def roff_table(rows):
    """A tbl table: bold header, a rule, then one row per line; every column
    but the first is a text block, and the last one takes the spare width."""
    ncols = len(rows[0])
    if any(len(r) != ncols for r in rows):
        fail("a table row has the wrong number of cells")
    out = [".TS", "tab(\t);", " ".join(["lB"] * ncols),
           " ".join(["l"] + ["lx" if c == ncols - 1 else "l" for c in range(1, ncols)]) + "."]
    out.append("\t".join(roff_inline(c) for c in rows[0]))
    out.append("_")
    for row in rows[1:]:
        cells = [roff_inline(row[0])]
        for cell in row[1:]:
            cells.append("T{\n" + roff_inline(cell) + "\nT}")
        out.append("\t".join(cells))
    out.append(".TE")
    return "\n".join(out)


def roff_blocks(blocks):
    out = []
    for n, block in enumerate(blocks):
        kind = block[0]
        if n > 0 and kind in ("para", "code", "table"):
            out.append(".PP")
        if kind == "para":
            out.append(roff_inline(block[1]))
        elif kind in ("list", "olist"):
            for k, item in enumerate(block[1], 1):
                out.append(".IP \\(bu 2" if kind == "list" else ".IP %d. 4" % k)
                out.append(roff_inline(item))
        elif kind == "code":
            out += [".RS 4", ".nf"]
            for line in block[1]:
                line = roff_code(line)
                out.append("\\&" + line if line.startswith((".", "'")) else line)
            out += [".fi", ".RE"]
        elif kind == "table":
            out.append(roff_table(block[1]))
    return out


def roff_section(sections, title):
    """The "## title" section of the README and its "### " subsections as
    a manual section with its subsections."""
    out = None
    for level, name, blocks in sections:
        if level == 2:
            if out is not None:
                break
            if name == title:
                out = [".SH " + roff_escape(name.upper())] + roff_blocks(blocks)
        elif level == 3 and out is not None:
            out += [".SS " + roff_escape(name)] + roff_blocks(blocks)
    if out is None:
        fail('README.md has no section "## %s"' % title)
    return "\n".join(out)


def make_man(readme, template, version, date):
    sections = parse(readme)
    out = []
    for line in template.splitlines():
        section = re.fullmatch(r"@SECTION:(.+)@", line.strip())
        m = re.fullmatch(r"@TABLE:(.+)@", line.strip())
        if section:
            out.append(roff_section(sections, section.group(1)))
        elif m:
            tables = [b[1] for b in find_section(sections, m.group(1)) if b[0] == "table"]
            if not tables:
                fail('the section "## %s" of README.md holds no table' % m.group(1))
            out.append(roff_table(tables[0]))
        else:
            out.append(line.replace("@VERSION@", version).replace("@DATE@", date))
    return "\n".join(out) + "\n"


# --- DOS text manual -------------------------------------------------------

WIDTH = 78  # leaves a margin below the 80 columns of the DOS screen

# What each package's text manual keeps of the README: "skip", the sections
# left out; "only_in", the sections of which only the subsections whose
# title names "word" are kept; "skip_sub", the subsections left out
# anywhere; "note", the package's own paragraph at the top.
TEXT_PROFILES = {
    "dos": {
        # Sections that concern only the native Linux build, Windows or the
        # source tree.
        "skip": {"The native build: DOS notions on Linux", "The Windows build", "Fuzzing",
                 "Speed and memory", "Layout"},
        "only_in": {"Installing"},
        "word": "DOS",
        # Subsections for whoever builds and tests the program, not for its
        # users, and those for the users of other systems alone.
        "skip_sub": {"Building", "Testing it", "On Linux", "On Windows",
                     "In a Windows console", "Many files: a loop in sh"},
        "note": ("This package holds the program BIN\\QUENDRAL.EXE, this text "
                 "DOC\\QUENDRAL\\README.TXT, an example in DOC\\QUENDRAL\\EXAMPLES (a letter "
                 "and a sample configuration file QUENDRAL.INI; copy it into the directory "
                 "where you run QUENDRAL) and the package description APPINFO\\QUENDRAL.LSM."),
    },
    "win": {
        "skip": {"The native build: DOS notions on Linux", "The DOS build", "Fuzzing",
                 "Speed and memory", "Layout"},
        "only_in": {"Installing"},
        "word": "Windows",
        "skip_sub": {"Building", "Testing it", "On Linux", "On DOS", "In DOSBox or on DOS",
                     "A long file name on DOS", "Many files: a loop in sh"},
        "note": ("This package holds the program QUENDRAL.EXE, this text README.TXT and an "
                 "example in DOC\\EXAMPLES (a letter and a sample configuration file "
                 "Quendral.InI; copy it into the directory where you run QUENDRAL). Keep the "
                 "sample out of the folder of QUENDRAL.EXE and out of every folder on PATH: "
                 "a Quendral.InI found there applies to every run."),
    },
}

ASCII_FOR = {"\u2013": "-", "\u2014": "--", "\u2018": "'", "\u2019": "'", "\u201c": '"',
             "\u201d": '"', "\u2026": "...", "\u00d7": "x", "\u2264": "<=", "\u2265": ">=",
             "\u2212": "-", "\u00a0": " "}


def plain(text):
    """Inline Markdown as plain text. A code span that is more than a word
    (a message, a line of output, a lone punctuation mark) is put in quotes
    so that its bounds and its blanks stay visible."""
    out = []
    for kind, s in inline_tokens(text):
        if kind == "code" and (" " in s or not re.search(r"[A-Za-z0-9]", s)):
            quote = "'" if '"' in s else '"'
            s = quote + s + quote
        out.append(s)
    return "".join(out)


def to_ascii(s):
    out = []
    for ch in s:
        if ord(ch) < 128:
            out.append(ch)
        elif ch in ASCII_FOR:
            out.append(ASCII_FOR[ch])
        else:
            fail("no ASCII form for the character U+%04X in README.md" % ord(ch))
    return "".join(out)


def wrap(text, width, indent="", hanging=None):
    return textwrap.wrap(text, width=width, initial_indent=indent,
                         subsequent_indent=indent if hanging is None else hanging,
                         break_long_words=False, break_on_hyphens=False) or [""]


def text_table(rows):
    ncols = len(rows[0])
    cells = [[plain(c) for c in r] for r in rows]
    widths = [min(max(len(r[c]) for r in cells), 24) for c in range(ncols - 1)]
    last = WIDTH - 2 - sum(widths) - 2 * (ncols - 1)
    if last < 20:
        fail("a table has too many columns for the text manual")
    widths.append(last)
    wrapped = [[wrap(r[c], widths[c]) for c in range(ncols)] for r in cells]
    # Rows are told apart by their first cell; when most of them run over
    # several lines, a blank line between them reads better.
    multiline = 2 * sum(any(len(w) > 1 for w in r) for r in wrapped[1:]) > len(wrapped) - 1
    out = []
    for n, row in enumerate(wrapped):
        height = max(len(w) for w in row)
        for k in range(height):
            parts = [(row[c][k] if k < len(row[c]) else "").ljust(widths[c]) for c in range(ncols)]
            out.append(("  " + "  ".join(parts)).rstrip())
        if n == 0:
            out.append("  " + "  ".join("-" * w for w in widths))
        elif multiline and n < len(wrapped) - 1:
            out.append("")
    return out


def text_blocks(blocks):
    out = []
    for block in blocks:
        kind = block[0]
        if kind == "para":
            out += wrap(plain(block[1]), WIDTH)
        elif kind == "list":
            for item in block[1]:
                out += wrap(plain(item), WIDTH, indent="  - ", hanging="    ")
        elif kind == "olist":
            for n, item in enumerate(block[1], 1):
                out += wrap(plain(item), WIDTH, indent="  %d. " % n, hanging="     ")
        elif kind == "code":
            out += ["    " + line for line in block[1]]
        elif kind == "table":
            out += text_table(block[1])
        out.append("")
    return out


def make_text(readme, version, profile):
    """The text manual of one package (a key of TEXT_PROFILES)."""
    rules = TEXT_PROFILES[profile]
    sections = parse(readme)
    title = "QUENDRAL %s: copies a file, replacing literal byte strings" % version
    out = [title, "=" * len(title), ""] + wrap(rules["note"], WIDTH) + [""]
    skipping = False     # inside a skipped "## " section
    word_only = False    # inside a section of which only some subsections are kept
    for n, (level, name, blocks) in enumerate(sections):
        if level == 0 or level == 1:
            continue
        if level == 2:
            skipping = name in rules["skip"]
            word_only = name in rules["only_in"]
            if skipping:
                continue
            body = text_blocks(blocks) if not word_only else []
            has_subsections = n + 1 < len(sections) and sections[n + 1][0] == 3
            if not any(body) and not word_only and not has_subsections:
                continue  # a section still to be written
            out += [name.upper(), "-" * len(name), ""] + body
        elif (not skipping and name not in rules["skip_sub"]
              and (not word_only or rules["word"] in name)):
            out += [name, "~" * len(name), ""] + text_blocks(blocks)
    while out and not out[-1]:
        out.pop()
    lines = [to_ascii(line).rstrip() for line in out]
    for n, line in enumerate(lines, 1):
        if len(line) > 80:
            fail("line %d of the text manual has %d columns:\n%s" % (n, len(line), line))
    return "\r\n".join(lines) + "\r\n"


def make_dostext(readme, version):
    return make_text(readme, version, "dos")


def main(argv):
    if len(argv) == 6 and argv[0] == "man":
        _, readme, template, output, version, date = argv
        with open(readme, encoding="utf-8") as f, open(template, encoding="utf-8") as t:
            text = make_man(f.read(), t.read(), version, date)
        with open(output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    elif len(argv) == 4 and argv[0] == "dostext":
        _, readme, output, version = argv
        with open(readme, encoding="utf-8") as f:
            text = make_dostext(f.read(), version)
        with open(output, "wb") as f:
            f.write(text.encode("ascii"))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
