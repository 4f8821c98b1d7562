"""What the end-to-end tests need around the built talvek, said once:

  terminal  the program in a pseudo-terminal: started with the environment,
            user, limits and standard input a test needs; its output read as
            bytes and as a screen (pyte); waits for text, for the terminal's
            input mode and for the program to wait
  xserver   an X server of the test's own (Xvfb, -displayfd)
  window    the program's window on it: found by its title, keys, screenshots,
            the title and icon, the close request of a window manager
  sound     the tones read back from SDL's disk audio file
  layout    the drill screen's palette and places, read from the C++ sources
  play      a fresh play directory, the program copied where any user may run
            it, and what is on disk afterwards
  testing   the base test case and main(): every script is a unittest module
            that takes the built program's path as its first argument

Only Debian's packages: Python's standard library and python3-pyte; the X
tools Xvfb, xdotool, xprop, setxkbmap and ImageMagick's import.
"""

import subprocess

# What the machine may take, at most, to start a server, show a window, print
# a prompt or end the program: generous, since other tests run beside these.
WAIT_S = 60


def end_process(process, grace_s=10):
    """Ends a helper process (a server, a compositor): asked first, then
    killed if it does not end within the grace time."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace_s)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
