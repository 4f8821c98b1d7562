"""Every GoogleTest case of the quick tier ends within a minute, whatever it
does: CTest stops a case that runs past its TIMEOUT and fails it, so a case
that loops (a generator that never finds an operand) cannot hold the
developer's loop for CTest's default of 1500 s.

Usage: quick_tier_timeouts.py CTEST BUILD-DIR
"""

import json
import subprocess
import sys

MOST_S = 60


def main():
    ctest, build = sys.argv[1:3]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1", "-L", "quick"], check=True,
                             capture_output=True, text=True).stdout
    cases = [test for test in json.loads(listing)["tests"]
             if any(part.startswith("--gtest_filter=") for part in test.get("command", []))]
    if len(cases) < 100:
        print("quick_tier_timeouts: only %d GoogleTest cases in the quick tier" % len(cases))
        return 1
    late = []
    for case in cases:
        properties = {p["name"]: p["value"] for p in case.get("properties", [])}
        timeout = properties.get("TIMEOUT")
        if timeout is None or not 0 < float(timeout) <= MOST_S:
            late.append("%s (TIMEOUT %s)" % (case["name"], timeout))
    for name in late:
        print("quick_tier_timeouts: not ended within %d s: %s" % (MOST_S, name))
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
