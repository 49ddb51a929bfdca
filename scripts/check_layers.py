#!/usr/bin/env python3
"""Fails when an #include under src/ points up the stack of layers.

The layers, from the bottom, are the lines of src/layers.txt. A file may
include headers of its own layer and of the layers below it, in quotes or
in angle brackets alike. A port folder of platform/ includes nothing of the
core but common/ and the contract, and its headers are its own: nothing
outside the port includes them. A bare "name.h" is a header of the
including file's own folder (or, for the contract, of its port folders); a
name in angle brackets that is no file of the tree is the compiler's or the
host's.
doc/architecture.md must list the same layers in the same order.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')


def read_layers(root):
    """The folders of src/layers.txt (the tree's own, for a tree named), from the bottom."""
    text = (root / "layers.txt").read_text()
    return [line.strip() for line in text.splitlines() if line.strip() and not line.startswith("#")]


def layer_of(rel):
    return rel.parts[0]


def main():
    # A tree other than the project's own src/ may be named (the checker's test).
    if len(sys.argv) > 1:
        root = pathlib.Path(sys.argv[1]).resolve()
    else:
        root = pathlib.Path(__file__).resolve().parent.parent / "src"
    layers = read_layers(root)
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc", ".S"):
            continue
        rel = path.relative_to(root)
        own = layer_of(rel)
        if own not in rank:
            faults.append(f"src/{rel}: folder {own}/ has no place in the layers")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, angled = m.groups()
            target = pathlib.PurePosixPath(quoted or angled)
            if angled is not None and target.parts[0] not in rank \
                    and not (root / target).exists():
                continue  # a header of the compiler or the host
            checked += 1
            if angled is None and len(target.parts) == 1:
                # Beside it, or (the contract's port header) in each port
                # folder of its own layer.
                beside = (path.parent / target).exists()
                in_ports = any((d / target).exists() for d in (root / own).iterdir() if d.is_dir())
                if not beside and not in_ports:
                    faults.append(f"src/{rel}:{number}: {target} is not beside it")
                continue
            to = target.parts[0]
            if to not in rank:
                faults.append(f"src/{rel}:{number}: {target} is in no layer")
            elif rank[to] > rank[own]:
                faults.append(f"src/{rel}:{number}: {own}/ includes {target}, a layer above it")
            elif to == "platform" and len(target.parts) > 2 and rel.parts[:2] != target.parts[:2]:
                faults.append(f"src/{rel}:{number}: {target} is a port's own header")
    # The architecture page lists the same layers in the same order.
    if len(sys.argv) == 1:
        page = root.parent / "doc" / "architecture.md"
        listed = re.findall(r"^\| `src/([a-z]+)/` \|", page.read_text(), re.M)
        if listed != layers:
            faults.append(f"doc/architecture.md lists the layers {listed}, src/layers.txt {layers}")
    for fault in faults:
        print(fault)
    print(f"layers: {checked} includes checked, {len(faults)} pointing up or astray")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
