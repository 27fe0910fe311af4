#!/usr/bin/env python3
"""A command's manual page, and for kvizor-tool its --help texts, from one
text source, so that the two never say different things.

  man-page.py roff SOURCE VERSION OUT.1   the manual page
  man-page.py help SOURCE OUT.cpp         the tool's help texts as C++

The source, line by line:
  # ...                      a comment
  NAME name                  the command
  SUMMARY text               what it is, in one line
  = HEADING                  a section of the page
  == HELP                    the tool's overview (--help), kept as written;
                             a line "{commands}" lists the commands
  == COMMAND name: summary   a subcommand; its text is its --help, kept as
                             written
In a section, blank lines part paragraphs and a line that starts with a
blank is kept as written.
"""
import os
import sys


def parse(path):
    """(fields, blocks): blocks are (kind, title, lines) in source order."""
    fields, blocks = {}, []
    with open(path, encoding="utf-8") as source:
        for raw in source:
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not blocks and line.split(" ", 1)[0] in ("NAME", "SUMMARY"):
                key, value = line.split(" ", 1)
                fields[key] = value.strip()
            elif line.startswith("== HELP"):
                blocks.append(("help", "", []))
            elif line.startswith("== COMMAND "):
                name, summary = line[len("== COMMAND "):].split(":", 1)
                blocks.append(("command", (name.strip(), summary.strip()), []))
            elif line.startswith("= "):
                blocks.append(("section", line[2:].strip(), []))
            elif blocks:
                blocks[-1][2].append(line)
            elif line.strip():
                sys.exit(f"{path}: text before the first section: {line}")
    for key in ("NAME", "SUMMARY"):
        if key not in fields:
            sys.exit(f"{path}: no {key} line")
    for _, _, lines in blocks:
        while lines and not lines[-1].strip():
            lines.pop()
    return fields, blocks


def commands(blocks):
    return [title for kind, title, _ in blocks if kind == "command"]


def help_text(lines, blocks):
    """The overview as --help prints it."""
    out = []
    for line in lines:
        if line == "{commands}":
            out += [f"  {name:<15} {summary}" for name, summary in commands(blocks)]
        else:
            out.append(line)
    return "\n".join(out) + "\n"


def roff_text(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def verbatim(lines):
    return [".nf"] + [roff_text(line) for line in lines] + [".fi"]


def section_body(lines):
    """Paragraphs of running text; lines kept as written where they start
    with a blank; a lone line followed by such lines is a term and its
    description."""
    out, kind, chunk = [], None, []
    for line in lines + [""]:
        this = None if not line.strip() else "kept" if line[0].isspace() else "text"
        if this != kind:
            if kind == "text":
                out += [".PP"] + [roff_text(text) for text in chunk]
            elif kind == "kept" and len(out) >= 2 and out[-2] == ".PP" \
                    and last_text_lines(out) == 1:
                out[-2] = ".TP"
                out += [roff_text(text.strip()) for text in chunk]
            elif kind == "kept":
                out += [".PP"] + verbatim(chunk)
            kind, chunk = this, []
        if this == "kept":
            chunk.append(line[2:] if line.startswith("  ") else line.lstrip())
        elif this == "text":
            chunk.append(line)
    return out


def last_text_lines(out):
    """How many lines of running text end `out`, back to its last request."""
    count = 0
    for line in reversed(out):
        if line.startswith("."):
            return count
        count += 1
    return count


def roff(fields, blocks, version):
    name = fields["NAME"]
    out = [f'.TH {roff_text(name.upper())} 1 "" "Квизор {version}"',
           ".SH ИМЯ", f"{roff_text(name)} \\- {roff_text(fields['SUMMARY'])}"]
    for kind, title, lines in blocks:
        if kind == "section":
            out += [f".SH {roff_text(title)}"] + section_body(lines)
        elif kind == "help":
            out += [".PP"] + verbatim(help_text(lines, blocks).rstrip("\n").split("\n"))
        else:
            out += [f".SS {roff_text(title[0])} — {roff_text(title[1])}"] + verbatim(lines)
    return "\n".join(out) + "\n"


def c_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    lines = escaped.split("\n")
    parts = [f'"{line}\\n"' for line in lines[:-1]] + ([f'"{lines[-1]}"'] if lines[-1] else [])
    return "\n    ".join(parts) if parts else '""'


def constant(name):
    return "k" + "".join(part.capitalize() for part in name.split("-")) + "Usage"


def help_cpp(fields, blocks, source):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    source = os.path.relpath(os.path.abspath(source), root)
    out = [f"// Made from {source} by scripts/man-page.py when the tool is built:",
           "// the manual page comes from the same text. Edit that file, not this one.",
           '#include "common/commands.h"', "", "namespace kvizor::tool {", ""]
    for kind, title, lines in blocks:
        if kind == "help":
            out.append(f"const char kOverview[] =\n    {c_string(help_text(lines, blocks))};")
        elif kind == "command":
            text = "\n".join(lines) + "\n"
            out.append(f"const char {constant(title[0])}[] =\n    {c_string(text)};")
    out += ["", "}  // namespace kvizor::tool", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("roff", "help"):
        sys.exit(__doc__)
    fields, blocks = parse(sys.argv[2])
    if sys.argv[1] == "roff":
        text, out = roff(fields, blocks, sys.argv[3]), sys.argv[4]
    else:
        text, out = help_cpp(fields, blocks, sys.argv[2]), sys.argv[3]
    with open(out, "w", encoding="utf-8") as target:
        target.write(text)


if __name__ == "__main__":
    main()
