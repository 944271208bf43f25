# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Debian's Orca screen reader with its debug record written line by line, so that a test
reads what Orca has spoken while it runs (Orca buffers that file otherwise, and writes it out
only when it ends). Run by screen_reader_orca.sh.

    orca_recorded.py RECORD PREFERENCES

RECORD is the file of Orca's debug output, whose "SPEECH OUTPUT:" lines are what it spoke;
PREFERENCES the folder of Orca's settings (left at their defaults).

Orca allows one of itself per user id and ends (or, with --replace, kills) every other process
of that id named "orca" on the machine. Test runs side by side share the id: this Orca neither
takes that name nor looks for others, and speaks only on the desktop of its own test.
"""

import builtins
import runpy
import sys

RECORD, PREFERENCES = sys.argv[1:3]
_open = builtins.open


def line_buffered_record(file, mode="r", *args, **kwargs):
    if file == RECORD and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = line_buffered_record
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
launcher.__globals__["otherOrcas"] = lambda: []
launcher.__globals__["setProcessName"] = lambda name: False
sys.argv = ["orca", "--user-prefs", PREFERENCES, "--debug-file", RECORD]
sys.exit(launcher())
