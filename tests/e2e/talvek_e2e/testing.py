"""The base of every end-to-end test: unittest, the built program's path from
the command line, and clean-ups registered as things are made."""

import os
import sys
import unittest

# The paths given on the command line before unittest's own arguments.
ARGUMENTS = []


def main(*names):
    """Takes the named paths from the command line (the built program first),
    then runs the module's tests: script.py PROGRAM [unittest options]."""
    if len(sys.argv) < 1 + len(names):
        sys.exit("usage: %s %s [unittest options]" % (sys.argv[0], " ".join(names)))
    ARGUMENTS[:] = sys.argv[1:1 + len(names)]
    del sys.argv[1:1 + len(names)]
    unittest.main(verbosity=2)


def argument(index=0, path=True):
    """The command line's argument at index: a path made absolute."""
    value = ARGUMENTS[index]
    return os.path.abspath(value) if path else value
