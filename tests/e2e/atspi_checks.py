# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end tests that read the timer through the desktop's accessibility bus share:
the checks and their report ("ok: ..." or "FAIL: ..." and exit code 1), pumping the bus's events,
and finding the timer's application and its named parts."""

import sys
import time

import pyatspi
from gi.repository import GLib

CONTEXT = GLib.MainContext.default()


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def check(what, passed):
    if not passed:
        fail(what)
    print("ok: " + what)


def pump(seconds):
    """Lets the bus deliver what it has for a while."""
    end = time.time() + seconds
    while time.time() < end:
        while CONTEXT.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, condition, seconds=10):
    """Pumps the bus until condition() holds; fails after the time."""
    end = time.time() + seconds
    while time.time() < end:
        result = condition()
        if result:
            return result
        pump(0.1)
    fail(what)


def fresh(accessible):
    """The object as it is now, not as the client library remembers it."""
    accessible.clearCache()
    return accessible


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def named(parent, role, name):
    for part in descendants(parent):
        if part.getRoleName() == role and fresh(part).name == name:
            return part
    return None


def timer_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and any(
            window.name == "VAROZ" for window in app if window is not None
        ):
            return app
    return None
