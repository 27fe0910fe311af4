#!/usr/bin/env python3
"""Checks the rules of the source tree that a compiler does not see whole.

  check-rules.py [ROOT]   (ROOT: the repository, by default this script's)

- Includes follow the floors: a folder of src/ includes only its own headers
  and those of the floors below it; plain code includes nothing of a qt/
  folder nor Qt itself; tools/, bench/ and fuzz/ stay off app/, fuzz/ off Qt;
  no include climbs with "../".
- The tool's folders: each group of commands (authors/, organisers/,
  appeal/, integrity/) includes only its own headers and those of common/;
  common/ includes none of them, and src/ nothing of the tool.
- No raw connection in src/ or tools/, however it is spelled (connect(,
  QObject::connect(, obj->connect(, obj.connect(): every slot goes through
  GuardedConnect.
- Every event handler overridden in a qt/ folder runs its body through
  RunGuarded, or its class stands on EXCEPTIONS below with the reason why an
  error cannot start there.

Prints one "file:line: what" per breach and exits 1 when there is any.
"""
import os
import re
import sys

# The floors, lowest first; dialogs and testwindow stand side by side.
FLOOR = {"platform": 0, "storage": 1, "controls": 2, "shell": 3,
         "dialogs": 4, "testwindow": 4, "app": 5}
# The tool's folders: common/ below, the groups of commands side by side.
TOOL_FLOOR = {"common": 0, "authors": 1, "organisers": 1, "appeal": 1, "integrity": 1}
# Generated headers, by the floor that owns them.
GENERATED = {"kvizor": "storage"}

# Classes whose event handlers need no guard, each with its reason.
EXCEPTIONS = {
    "TBinBtn": "tracks the press and draws; a toggle reaches the core only as "
               "a signal, whose slot is connected guarded",
    "TQorBtn": "tracks the press and draws; a click reaches the core only as "
               "a signal, whose slot is connected guarded",
    "GraphicButton": "tracks the press; a click reaches the core only as a "
                     "signal, whose slot is connected guarded",
    "TPicBtn": "draws its picture and caption from its own fields",
    "TTxtBtn": "draws its caption from its own fields",
    "KeyDispatch": "turns a key into a control's click, which reaches the "
                   "core only through a guarded connection",
    "DialogPanel": "draws its edge and caption from its own fields",
    "UnfocusedWheelFilter": "only swallows the wheel over an unfocused list",
    "BevelPanel": "draws its edge and caption from its own fields",
    "TaskImage": "draws the picture it was given",
    "NoAutoSelectEdit": "only keeps the caret where it was",
    "QuestionnaireDialog": "only centres the window on the screen",
    "RegistrationWindow": "only places the window on the screen",
    "ResultWindow": "showEvent only centres the window; its key filter runs "
                    "the exit guarded",
    "TFM_MsgBox": "only centres the box on the screen",
    "WindowGuard": "refuses a close, Escape and a minimise with Qt calls alone",
    "TFM_Desktop": "defers a close request or a minimise to the launcher's "
                   "own loop by a timer; no core code runs inside",
}

SOURCE_SUFFIXES = (".cpp", ".h", ".cpp.in")
TOP_FOLDERS = ("src", "tools", "tests", "bench", "fuzz", "examples")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# connect( alone or called on a class or an object; not disconnect(, nor the
# socket call ::connect( with no class before it.
CONNECT = re.compile(r"(?:(?<![\w:])|(?<=\.)|(?<=->)|(?<=\w::))connect\s*\(")
CONNECT_FOLDERS = ("src/", "tools/")
HANDLER = r"(?:[a-z]\w*Event|event|eventFilter)"
DEFINITION = re.compile(r"^(?:void|bool)\s+(\w+)::(" + HANDLER + r")\s*\(")
INLINE = re.compile(r"^\s+(?:void|bool)\s+(" + HANDLER + r")\s*\([^;{]*\)\s*"
                    r"(?:const\s*)?override\s*\{")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(\w+)\b[^;]*$")


def strip_comments(text):
    """The text with comments blanked, lines kept where they were."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group()),
                  text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def check_include(rel, header, angle):
    """The breach of one include in file `rel`, or None."""
    parts = rel.split("/")
    if "../" in header:
        return f'include "{header}" climbs out of its folder'
    top = parts[0]
    tool_owner = header.split("/")[0] if "/" in header else None
    if top == "src" and tool_owner in TOOL_FLOOR:
        return f'src/ includes the tool\'s "{header}"'
    if top == "tools" and len(parts) > 2 and parts[1] in TOOL_FLOOR \
            and tool_owner in TOOL_FLOOR and tool_owner != parts[1] \
            and TOOL_FLOOR[tool_owner] >= TOOL_FLOOR[parts[1]]:
        return f'tools/{parts[1]}/ includes "{header}" of tools/{tool_owner}/, not of common/'
    if top != "src":
        if top in ("tools", "bench", "fuzz") and header.startswith("app/"):
            return f'{top}/ includes the program\'s composition root "{header}"'
        if top == "fuzz" and (angle and header.startswith("Q") or "/qt/" in header):
            return f'fuzz/ is built without Qt but includes "{header}"'
        return None
    folder = parts[1]
    plain = len(parts) > 2 and parts[2] != "qt" and folder != "app"
    if angle:
        if plain and header.startswith("Q"):
            return f"plain code of {folder}/ includes Qt <{header}>"
        return None
    first = header.split("/")[0]
    owner = GENERATED.get(first, first)
    if owner not in FLOOR or folder not in FLOOR:
        return None
    if owner != folder and FLOOR[owner] >= FLOOR[folder]:
        return f'{folder}/ includes "{header}" of the floor {owner}/, not below it'
    if plain and "/qt/" in header:
        return f'plain code of {folder}/ includes the Qt widgets of "{header}"'
    return None


def body_of(lines, start):
    """The lines of the function whose opening brace is on line `start`."""
    depth, end = 0, start
    for end in range(start, len(lines)):
        depth += lines[end].count("{") - lines[end].count("}")
        if depth <= 0 and "{" in "".join(lines[start:end + 1]):
            break
    return "\n".join(lines[start:end + 1])


def check_handlers(rel, lines):
    """Event handlers of a qt/ file that run unguarded."""
    breaches, current_class = [], None
    for number, line in enumerate(lines):
        declared = CLASS.match(line)
        if declared:
            current_class = declared.group(1)
        found = DEFINITION.match(line)
        inline = INLINE.match(line)
        if found:
            owner, name = found.groups()
        elif inline:
            owner, name = current_class, inline.group(1)
        else:
            continue
        if found and not re.search(r"\)\s*(?:const\s*)?\{", body_of(lines, number)):
            continue  # a declaration, not a definition
        if "RunGuarded" in body_of(lines, number) or owner in EXCEPTIONS:
            continue
        breaches.append((number + 1, f"{owner}::{name} runs unguarded: wrap its body "
                                     "in RunGuarded or give the class its reason in "
                                     "scripts/check-rules.py"))
    return breaches


def check_file(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = strip_comments(f.read()).split("\n")
    breaches = []
    for number, line in enumerate(lines):
        include = INCLUDE.match(line)
        if include:
            why = check_include(rel, include.group(2), include.group(1) == "<")
            if why:
                breaches.append((number + 1, why))
        if rel.startswith(CONNECT_FOLDERS) and rel != "src/platform/qt/guarded.h" \
                and CONNECT.search(line):
            breaches.append((number + 1, "raw connect: use GuardedConnect"))
    if rel.startswith("src/") and "/qt/" in rel:
        breaches += check_handlers(rel, lines)
    return [f"{rel}:{line}: {why}" for line, why in breaches]


def sources(root):
    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    breaches = [b for rel in sources(root) for b in check_file(root, rel)]
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
