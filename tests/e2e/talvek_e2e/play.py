"""A fresh play directory for one test, and what the program left on disk."""

import os
import shutil
import tempfile

from .terminal import AS_ROOT, NOBODY


class PlayDirectory:
    """A temporary root with the play directory `dir` in it holding the
    files; with a program, the program and its shipped data copied into
    root/bin (`exe`), where any user may run them (the checkout may lie below
    a directory only root can enter). Removed by remove()."""

    def __init__(self, files=None, program=None, prefix="talvek-e2e-"):
        self.root = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.root, 0o755)
        self.exe = self.bin = None
        if program is not None:
            self.bin = os.path.join(self.root, "bin")
            os.mkdir(self.bin)
            os.chmod(self.bin, 0o755)
            build = os.path.dirname(program)
            shutil.copy2(program, os.path.join(self.bin, "talvek"))
            for name in ("TALVEK.FNT", "TALVEK.DOC"):
                shutil.copy2(os.path.join(build, name), os.path.join(self.bin, name))
            self.exe = os.path.join(self.bin, "talvek")
        self.dir = os.path.join(self.root, "play")
        os.mkdir(self.dir)
        os.chmod(self.dir, 0o755)
        for name, content in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def file(self, name):
        """The file's bytes, None when there is none."""
        return self.read(name) if os.path.exists(self.path(name)) else None

    def names(self):
        return sorted(os.listdir(self.dir))

    def remove(self):
        remove_tree(self.root)


def remove_tree(top):
    """Removes a tree, folders a test closed to writing included."""
    for root, dirs, _ in os.walk(top):
        for name in dirs:
            try:
                os.chmod(os.path.join(root, name), 0o755)
            except OSError:
                pass
    shutil.rmtree(top, ignore_errors=True)


def snapshot(directory):
    """Every entry below the directory: its mode and bytes."""
    entries = {}
    for root, dirs, files in os.walk(directory):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            content = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            entries[os.path.relpath(path, directory)] = (oct(info.st_mode), content)
    return entries


def give_to_child(*paths):
    """Makes the paths the child's own: nobody's when the tests run as root,
    the developer's (as they are) otherwise."""
    if AS_ROOT:
        for path in paths:
            os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)


def closed_to_child(directory):
    """Makes the directory one the child may not write in: as root it stays
    root's own 0755, which nobody may not write; for a developer who is not
    root it loses its write bits (the clean-up gives them back)."""
    if not AS_ROOT:
        os.chmod(directory, 0o555)
