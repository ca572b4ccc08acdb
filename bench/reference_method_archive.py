#!/usr/bin/env python3
"""The Python peer of bench/bench_method_archive.cpp: the archive once per benchmark process, the
search once per round.

  archive METHOD ZIP DB: packs the method folder into ZIP with zipfile (ZIP_DEFLATED, level 6,
      entries named by their path relative to the folder, folders ending with "/") and writes one
      row into the catalogue DB with sqlite3; prints the seconds and the archive's size.
  search DB STATEMENT VALUE...: runs the statement with the values bound and fetchall(); prints
      the seconds and the number of rows.

The time is taken inside the script, without the interpreter's start.
"""

import os
import sqlite3
import sys
import time
import zipfile


def archive(method, target, database):
    start = time.perf_counter()
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as zip_file:
        for folder, folders, files in os.walk(method):
            folders.sort()
            relative = os.path.relpath(folder, method)
            if relative != ".":
                zip_file.write(folder, relative + "/")
            for name in sorted(files):
                path = os.path.join(folder, name)
                zip_file.write(path, os.path.relpath(path, method))
    connection = sqlite3.connect(database)
    connection.execute("create table if not exists Archives(archiveID int primary key, ProjectName text, "
                       "ArchiveName text, ArchiveLocation text, Date text, Tags text)")
    connection.execute("INSERT INTO Archives VALUES ((SELECT COALESCE(MAX(archiveID), -1) + 1 FROM Archives), "
                       "?, ?, ?, ?, ?)", ("Bench",) * 5)
    connection.commit()
    connection.close()
    seconds = time.perf_counter() - start
    print(seconds, os.path.getsize(target))
    os.remove(target)


def search(database, statement, values):
    connection = sqlite3.connect(database)
    start = time.perf_counter()
    rows = connection.execute(statement, values).fetchall()
    seconds = time.perf_counter() - start
    connection.close()
    print(seconds, len(rows))


if __name__ == "__main__":
    if len(sys.argv) >= 5 and sys.argv[1] == "archive":
        archive(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 4 and sys.argv[1] == "search":
        search(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)
