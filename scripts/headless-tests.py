#!/usr/bin/env python3
"""Prints the test sources that build without Qt Widgets, one per line (paths from tests/).

Usage: headless-tests.py [--tests DIR] [--src DIR]

A test source is headless when it lies in a test folder of a headless layer of src/layers.txt
(tests/X/ stands for src/X/) and everything it includes, followed through the test support files,
is a headless file of src/, a test file that is headless in the same sense, or a header of Qt Core,
Qt Gui, Qt SQL, Qt Test, GoogleTest or the standard library, and none of the tests and test headers of
WITH_WIDGETS (below) among them.  The build gives these sources to the test
program that links only the headless library; every other test goes to the one with the widgets.
"""
import argparse
import importlib.util
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Headers a headless test may take from outside the project.
QT_HEADLESS = ("QtCore/", "QtGui/", "QtTest/", "QtSql/")
# Tests and test headers that include no widget header yet need the widget layer, and why.
WITH_WIDGETS = {
    "support/FullDiskSaveRoad.h": "the table of full-disk saves runs every road, the canvas' and the "
                                  "batch's among them, which are defined beside the widget tests",
    "StateModel/Profiles/ProfileDatabaseTest.cpp": "a profile's database match is picked from the "
                                                   "widget layer's popup menu",
    "StateModel/Profiles/ProfileLinkingTest.cpp": "link partners are picked from the widget layer's popup menu",
    "filesystem/FcsDataSetChoiceCancelTest.cpp": "the data set is picked in the widget layer's table window",
    "Utilities/FileNamesDrivesTest.cpp": "the standard pictures of files and drives are the widget layer's",
}


def load_layers(src):
    here = os.path.dirname(os.path.abspath(__file__))
    found = importlib.util.spec_from_file_location("check_layers", os.path.join(here, "check-layers.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module, module.Layers(os.path.join(src, "layers.txt"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", default=os.path.join(here, "..", "tests"))
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    args = parser.parse_args()
    tests, src = os.path.normpath(args.tests), os.path.normpath(args.src)
    checker, layers = load_layers(src)

    def headless_src(path):
        index = layers.layer_of(path)
        return index is not None and layers.layers[index][1]

    verdicts = {}

    def headless_test_file(path):
        """path is relative to tests/."""
        if path in WITH_WIDGETS:
            return False
        if path in verdicts:
            return verdicts[path]
        verdicts[path] = True  # a file that includes itself round a loop does not decide
        ok = True
        folder = os.path.dirname(path)
        with open(os.path.join(tests, path), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                base = name.split("/")[-1].split(".")[0]
                if kind == "<":
                    if name.startswith("Qt") and "/" in name and not name.startswith(QT_HEADLESS):
                        ok = False
                    elif "/" not in name and base in checker.WIDGET_CLASSES:
                        ok = False
                    elif name in ("QApplication", "QtWidgets"):
                        ok = False
                    if not ok:
                        break
                    continue
                local = os.path.normpath(os.path.join(folder, name))
                if os.path.isfile(os.path.join(tests, local)):
                    ok = headless_test_file(local.replace(os.sep, "/"))
                elif os.path.isfile(os.path.join(tests, name)):
                    ok = headless_test_file(os.path.normpath(name).replace(os.sep, "/"))
                elif os.path.isfile(os.path.join(src, name)):
                    ok = headless_src(os.path.normpath(name).replace(os.sep, "/"))
                elif os.path.isfile(os.path.join(os.path.dirname(tests), name)):
                    ok = False  # bench/ and other trees: the program with the widgets
                if not ok:
                    break
        verdicts[path] = ok
        return ok

    chosen = []
    for folder, _, names in os.walk(tests):
        for name in sorted(names):
            if not name.endswith(".cpp"):
                continue
            path = os.path.relpath(os.path.join(folder, name), tests).replace(os.sep, "/")
            top = path.split("/")[0]
            if "/" not in path or top in ("scenes", "support", "data"):
                continue
            if headless_src(os.path.dirname(path)) and headless_test_file(path):
                chosen.append(path)
    for path in sorted(chosen):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
