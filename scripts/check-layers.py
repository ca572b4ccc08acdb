#!/usr/bin/env python3
"""Holds the #include arrows of src/ against the layers of src/layers.txt.

Usage: check-layers.py [--src DIR] [--layers FILE] [--list]

Every `#include "..."` of src/ is resolved to a file of src/ (by its path from the including
file's folder or from src/, else by a unique file name ending in it) and checked three ways:
  up        a file includes a file of a higher layer;
  circle    two folders include each other (a folder is the first part of the path, or the first
            two under StateModel/ and Graphics/; the folders of one `unit` line count as one);
  widgets   a file of a headless layer includes a Qt Widgets header.
An arrow named by an `allow` line is not counted; an `allow` line that matches no arrow is an
error too, so that an exception goes when its cause does.  Exits 1 when anything is counted.

The layers file, bottom layer first:
  NAME [headless]: folder/ folder/ ...      a layer
  unit: folder/ folder/ ...                 folders that form one circle of their own
  allow: FROM -> TO                         an exception: FROM and TO are files or folders of
                                            src/, or TO a Qt header for a widgets exception
Everything after `#` is a comment; every layer, unit and exception says there why it is so.
"""
import argparse
import collections
import os
import re
import signal
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Widget classes included by their bare names (<QWidget>), besides everything under QtWidgets/.
WIDGET_CLASSES = {
    "QWidget", "QDialog", "QMenu", "QAction", "QStatusBar", "QMainWindow", "QLabel", "QPushButton",
    "QLineEdit", "QTableWidget", "QTreeWidget", "QMessageBox", "QFileDialog", "QApplication",
    "QComboBox", "QCheckBox", "QLayout", "QBoxLayout", "QHBoxLayout", "QVBoxLayout", "QGridLayout",
    "QToolBar", "QTabWidget", "QScrollArea", "QProgressBar", "QProgressDialog", "QSpinBox",
    "QSlider", "QHeaderView", "QStyle", "QColorDialog", "QFontDialog", "QPlainTextEdit", "QTextEdit",
    "QToolButton", "QGraphicsView", "QSplitter", "QDockWidget", "QFrame", "QAbstractButton"}


class Layers:
    def __init__(self, path):
        self.layers = []   # (name, headless, [folder prefixes])
        self.units = []    # [folder names]
        self.allowed = []  # (from, to, line number)
        for number, raw in enumerate(open(path, encoding="utf-8"), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            head, sep, rest = line.partition(":")
            if not sep:
                raise SystemExit(f"{path}:{number}: no ':' in '{line}'")
            words = head.split()
            if words == ["unit"]:
                self.units.append([f.rstrip("/") for f in rest.split()])
            elif words == ["allow"]:
                source, arrow, target = rest.partition("->")
                if not arrow:
                    raise SystemExit(f"{path}:{number}: an exception reads 'allow: FROM -> TO'")
                self.allowed.append((source.strip().rstrip("/"), target.strip().rstrip("/"), number))
            else:
                self.layers.append((words[0], "headless" in words[1:], rest.split()))

    def layer_of(self, path):
        best, index = "", None
        for i, (_, _, prefixes) in enumerate(self.layers):
            for prefix in prefixes:
                folder = prefix.rstrip("/")
                if (path == folder or path.startswith(folder + "/")) and len(folder) > len(best):
                    best, index = folder, i
        return index

    def folder_of(self, path):
        parts = path.split("/")
        if len(parts) == 1:
            name = "."
        elif parts[0] in ("StateModel", "Graphics") and len(parts) > 2:
            name = parts[0] + "/" + parts[1]
        else:
            name = parts[0]
        for unit in self.units:
            if name in unit:
                return " + ".join(unit)
        return name


def covers(name, path):
    return path == name or path.startswith(name + "/")


def main():
    # A reader that stops early (head, less) ends the listing quietly.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    parser.add_argument("--layers")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    layers = Layers(args.layers or os.path.join(src, "layers.txt"))

    files = []
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".hpp", ".cpp")):
                files.append(os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/"))
    known = set(files)
    by_name = collections.defaultdict(list)
    for path in files:
        by_name[os.path.basename(path)].append(path)

    used = set()

    def allowed(source, target):
        for i, (a, b, _) in enumerate(layers.allowed):
            if covers(a, source) and (covers(b, target) or b == target):
                used.add(i)
                return True
        return False

    up, widgets, unplaced = [], [], set()
    pairs = collections.defaultdict(list)
    for path in sorted(files):
        layer = layers.layer_of(path)
        if layer is None:
            unplaced.add(path.split("/")[0])
        here_dir = os.path.dirname(path)
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                if layer is not None and layers.layers[layer][1]:
                    base = name.split("/")[-1].split(".")[0]
                    if name.startswith("QtWidgets/") or name == "QtWidgets" or (kind == "<" and base in WIDGET_CLASSES):
                        if not allowed(path, name):
                            widgets.append((path, name))
                if kind != '"':
                    continue
                target = None
                for candidate in (os.path.normpath(os.path.join(here_dir, name)), os.path.normpath(name)):
                    candidate = candidate.replace(os.sep, "/")
                    if candidate in known:
                        target = candidate
                        break
                if target is None:
                    matches = [q for q in by_name.get(os.path.basename(name), []) if q.endswith(name)]
                    if len(matches) == 1:
                        target = matches[0]
                if target is None:
                    continue
                if allowed(path, target):
                    continue
                target_layer = layers.layer_of(target)
                if layer is not None and target_layer is not None and target_layer > layer:
                    up.append((path, target))
                a, b = layers.folder_of(path), layers.folder_of(target)
                if a != b:
                    pairs[(a, b)].append((path, target))

    circles = [(a, b, arrows, pairs[(b, a)]) for (a, b), arrows in sorted(pairs.items())
               if a < b and (b, a) in pairs]
    stale = [entry for i, entry in enumerate(layers.allowed) if i not in used]

    print(f"includes into a higher layer: {len(up)}")
    print(f"pairs of folders that include each other: {len(circles)}")
    print(f"Qt Widgets headers in headless layers: {len(widgets)}")
    if unplaced:
        print("folders in no layer: " + ", ".join(sorted(unplaced)))
    for a, b, number in stale:
        print(f"exception on line {number} matches no include: {a} -> {b}")
    if args.list or up or circles or widgets:
        for path, target in up:
            print(f"up:      {path} -> {target}")
        for a, b, ab, ba in circles:
            print(f"circle:  {a} <-> {b}")
            for path, target in ab + ba:
                print(f"           {path} -> {target}")
        for path, name in widgets:
            print(f"widgets: {path}: {name}")
    return 1 if up or circles or widgets or unplaced or stale else 0


if __name__ == "__main__":
    sys.exit(main())
