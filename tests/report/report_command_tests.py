"""End-to-end tests of the built talvek-report: its table byte for byte
through a pipe and in a pseudo-terminal (UTF-8 or not, with colour or not),
its exit codes and messages, its page file, and that it never writes the log.

Usage: report_command_tests.py PATH-TO-talvek-report
Each case runs in a fresh copy of the fixtures in a temporary directory.
"""

import os
import pty
import re
import select
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
GOLDEN = os.path.join(HERE, "golden")
PATIENCE_S = 20.0
SKIPPED_ANNA = "talvek-report: anna/RESULTS.TXT: 6 lines not understood, skipped (the first is line 13)\n"
ESCAPES = re.compile(rb"\x1b\[[0-9;]*m")


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        return f.read()


def base_env(**extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/tmp")}
    env.update(extra)
    return env


def run_piped(program, arguments, cwd, env=None):
    result = subprocess.run([program] + arguments, cwd=cwd, env=env or base_env(LANG="C.UTF-8", TERM="xterm"),
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE_S)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def run_in_terminal(program, arguments, cwd, env):
    """Standard output is a pseudo-terminal of 100 x 40 that passes bytes as
    they are (no CR added to LF), so what is read is what the program wrote."""
    master, slave = pty.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
    process = subprocess.Popen([program] + arguments, cwd=cwd, env=env, stdin=slave, stdout=slave,
                               stderr=subprocess.PIPE, start_new_session=True)
    os.close(slave)
    output = b""
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:  # EIO: the terminal's last writer has gone
                break
            if not data:
                break
            output += data
        elif process.poll() is not None:
            break
    os.close(master)
    process.wait(timeout=PATIENCE_S)
    return process.returncode, output, process.stderr.read().decode("utf-8", "replace")


def snapshot(root):
    """Every file's bytes and modification time under root."""
    state = {}
    for directory, _, files in os.walk(root):
        for name in files:
            path = os.path.join(directory, name)
            if stat.S_ISREG(os.lstat(path).st_mode):
                with open(path, "rb") as f:
                    state[path] = (f.read(), os.stat(path).st_mtime_ns)
    return state


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure("%s differs:\n--- expected\n%r\n--- actual\n%r" % (what, expected, actual))


# ---- the cases; each gets the program and a fresh copy of the fixtures ----


def case_table_through_a_pipe_is_plain_ascii(program, work):
    code, out, err = run_piped(program, ["anna"], work)
    expect_equal(code, 0, "exit code")
    expect_equal(out, golden("anna.ascii.txt"), "standard output")
    expect_equal(err, SKIPPED_ANNA, "standard error")


def case_the_current_directory_when_none_is_named(program, work):
    code, out, err = run_piped(program, [], os.path.join(work, "anna"))
    expect_equal(code, 0, "exit code")
    expect_equal(out, golden("anna.ascii.txt"), "standard output")
    expect_equal(err, SKIPPED_ANNA.replace("anna/RESULTS.TXT", "RESULTS.TXT"), "standard error")


def case_several_children_one_after_another(program, work):
    code, out, _ = run_piped(program, ["anna", "ben", "chloe"], work)
    expect_equal(code, 0, "exit code")
    expect_equal(out, golden("class.ascii.txt"), "standard output")


def case_every_day_since_a_date(program, work):
    code, out, _ = run_piped(program, ["--all", "--since", "2026-12-20", "anna"], work)
    expect_equal(code, 0, "exit code")
    expect_equal(out, golden("anna.all.since.ascii.txt"), "standard output")
    code, out, _ = run_piped(program, ["anna", "--since=2026-12-20", "--all"], work)
    expect_equal(out, golden("anna.all.since.ascii.txt"), "standard output, options after the directory")


def case_a_utf8_terminal_gets_sparklines_and_colour(program, work):
    code, out, err = run_in_terminal(program, ["anna"], work, base_env(LANG="C.UTF-8", TERM="xterm-256color"))
    expect_equal(code, 0, "exit code")
    expect_equal(out, golden("anna.utf8.txt"), "terminal output")
    expect_equal(err, SKIPPED_ANNA, "standard error")
    text = out.decode("utf-8")
    expect("\u2587" in text and "\x1b[32m" in text, "sparkline blocks and green in the output")


def case_a_terminal_without_utf8_gets_plain_ascii(program, work):
    for env in (base_env(LC_ALL="C", TERM="xterm"), base_env(LANG="C.UTF-8", LC_ALL="POSIX", TERM="xterm")):
        code, out, _ = run_in_terminal(program, ["anna"], work, env)
        expect_equal(code, 0, "exit code")
        expect_equal(out, golden("anna.ascii.txt"), "terminal output with %r" % env.get("LC_ALL"))


def case_a_dumb_terminal_or_no_color_gets_no_escape_sequences(program, work):
    plain_unicode = ESCAPES.sub(b"", golden("anna.utf8.txt"))
    for env in (base_env(LANG="C.UTF-8", TERM="dumb"), base_env(LANG="C.UTF-8", TERM="xterm", NO_COLOR="1")):
        code, out, _ = run_in_terminal(program, ["anna"], work, env)
        expect_equal(code, 0, "exit code")
        expect(b"\x1b" not in out, "no escape sequence with %r" % env)
        expect_equal(out, plain_unicode, "terminal output with %r" % env)


def case_no_log_is_exit_1_with_one_line_naming_the_directory(program, work):
    os.mkdir(os.path.join(work, "dan"))
    code, out, err = run_piped(program, ["dan"], work)
    expect_equal(code, 1, "exit code")
    expect_equal(out, b"", "standard output")
    expect_equal(err, "talvek-report: cannot read dan/RESULTS.TXT: No such file or directory\n", "standard error")
    code, out, err = run_piped(program, ["nowhere"], work)
    expect_equal(code, 1, "exit code for a directory that is not there")
    expect_equal(err, "talvek-report: cannot read nowhere/RESULTS.TXT: No such file or directory\n",
                 "standard error")


def case_a_log_that_is_a_directory_or_a_pipe_is_not_waited_on(program, work):
    os.makedirs(os.path.join(work, "eve", "RESULTS.TXT"))
    code, _, err = run_piped(program, ["eve"], work)
    expect_equal(code, 1, "exit code")
    expect_equal(err, "talvek-report: cannot read eve/RESULTS.TXT: it is a directory\n", "standard error")
    os.mkdir(os.path.join(work, "finn"))
    os.mkfifo(os.path.join(work, "finn", "RESULTS.TXT"))
    started = time.monotonic()
    code, _, err = run_piped(program, ["finn"], work)
    expect(time.monotonic() - started < 5, "a pipe without a writer does not hold the program")
    expect_equal(code, 1, "exit code")
    expect_equal(err, "talvek-report: cannot read finn/RESULTS.TXT: it is not a regular file\n", "standard error")


def case_one_readable_log_of_several_is_a_report(program, work):
    code, out, err = run_piped(program, ["anna", "dan"], work)
    expect_equal(code, 0, "exit code")
    expect(out.startswith(b"anna: 18 days practised"), "anna's report")
    expect_equal(err, SKIPPED_ANNA + "talvek-report: cannot read dan/RESULTS.TXT: No such file or directory\n",
                 "standard error")


def case_empty_and_garbage_logs_have_no_drills(program, work):
    os.mkdir(os.path.join(work, "gus"))
    with open(os.path.join(work, "gus", "RESULTS.TXT"), "wb") as f:
        f.write(bytes(range(256)) * 50)
    os.mkdir(os.path.join(work, "hal"))
    open(os.path.join(work, "hal", "RESULTS.TXT"), "wb").close()
    code, out, err = run_piped(program, ["gus", "hal", "chloe"], work)
    expect_equal(code, 0, "exit code")
    expect_equal(out, b"gus: no drills\n\nhal: no drills\n\nchloe: no drills\n", "standard output")
    expect_equal(err, "talvek-report: gus/RESULTS.TXT: 51 lines not understood, skipped (the first is line 1)\n",
                 "standard error")


def case_bad_usage_is_exit_2(program, work):
    for arguments, message in ((["--bogus"], "unknown option '--bogus'"),
                               (["--since", "2027-02-30"], "--since takes a date as YYYY-MM-DD, not '2027-02-30'"),
                               (["--since"], "option --since needs a value"),
                               (["anna", "--html"], "option --html needs a value")):
        code, out, err = run_piped(program, arguments, work)
        expect_equal(code, 2, "exit code of %r" % arguments)
        expect_equal(out, b"", "standard output of %r" % arguments)
        expect_equal(err, "talvek-report: %s\nTry 'talvek-report --help' for more.\n" % message,
                     "standard error of %r" % arguments)


def case_help_and_version(program, work):
    code, out, err = run_piped(program, ["--help"], work)
    expect_equal(code, 0, "exit code of --help")
    expect(out.startswith(b"Usage: talvek-report [--all] [--since YYYY-MM-DD] [--html FILE] [DIR...]\n"), "usage")
    expect(all(len(line) <= 80 for line in out.split(b"\n")), "help lines fit 80 columns")
    expect_equal(err, "", "standard error of --help")
    code, out, err = run_piped(program, ["--version"], work)
    expect_equal(code, 0, "exit code of --version")
    expect(re.fullmatch(rb"talvek-report \d+\.\d+(\.\d+)?\n", out) is not None, "version line %r" % out)


def case_the_page_is_written_to_the_file_or_standard_output(program, work):
    code, out, err = run_piped(program, ["--html", "page.html", "anna", "ben"], work)
    expect_equal(code, 0, "exit code")
    expect_equal(out, b"", "standard output")
    expect_equal(err, SKIPPED_ANNA, "standard error")
    with open(os.path.join(work, "page.html"), "rb") as f:
        page = f.read()
    expect(page.startswith(b"<!DOCTYPE html>") and b"Class overview" in page, "the page")
    code, out, _ = run_piped(program, ["--html", "-", "anna", "ben"], work)
    expect_equal(out, page, "the page on standard output")
    code, _, err = run_piped(program, ["--html", "no/such/dir/page.html", "anna"], work)
    expect_equal(code, 1, "exit code when the page cannot be written")
    expect(err.endswith("talvek-report: cannot write no/such/dir/page.html: No such file or directory\n"), err)


def case_the_page_never_goes_over_a_log(program, work):
    before = snapshot(work)
    os.symlink("anna/RESULTS.TXT", os.path.join(work, "link.html"))
    for target in ("anna/RESULTS.TXT", "link.html", "./ben/../anna/RESULTS.TXT"):
        code, out, err = run_piped(program, ["--html", target, "ben", "anna"], work)
        expect_equal(code, 2, "exit code of --html %s" % target)
        expect_equal(err, "talvek-report: the page would overwrite the results log anna/RESULTS.TXT\n"
                          "Try 'talvek-report --help' for more.\n", "standard error of --html %s" % target)
    os.remove(os.path.join(work, "link.html"))
    expect(snapshot(work) == before, "the logs are unchanged")


def case_control_bytes_of_a_name_never_reach_the_terminal(program, work):
    name = "zo\u00eb\x1b[2J\x07"
    os.mkdir(os.path.join(work, name))
    with open(os.path.join(work, name, "RESULTS.TXT"), "wb") as f:
        f.write(b"Results for TALVEK\r\n\r\n \x1b]0;x\x07\r\n 2027  1 12      add:(3/4)\r\n")
    code, out, err = run_in_terminal(program, [name, "nobody\x1b[31m"], work, base_env(LANG="C.UTF-8", TERM="xterm"))
    expect_equal(code, 0, "exit code")
    expect(out.startswith("\x1b[1mzo\u00eb?[2J?\x1b[0m: 1 day practised".encode()), "the name shown: %r" % out[:40])
    expect_equal(err, "talvek-report: zo\u00eb?[2J?/RESULTS.TXT: 1 line not understood, skipped (the first is line 3)\n"
                      "talvek-report: cannot read nobody?[31m/RESULTS.TXT: No such file or directory\n",
                 "standard error")
    code, out, err = run_piped(program, [name], work, base_env(LC_ALL="C"))
    expect(out.startswith(b"zo???[2J?: 1 day practised"), "the name in ASCII: %r" % out[:40])
    expect(err.startswith("talvek-report: zo???[2J?/RESULTS.TXT"), "the name in ASCII on standard error: %r" % err)


def case_the_log_is_only_read(program, work):
    before = snapshot(work)
    for directory in ("anna", "ben", "chloe"):
        os.chmod(os.path.join(work, directory, "RESULTS.TXT"), 0o444)
        os.chmod(os.path.join(work, directory), 0o555)
    try:
        code, out, _ = run_piped(program, ["anna", "ben", "chloe"], work)
        expect_equal(code, 0, "exit code in read-only directories")
        expect_equal(out, golden("class.ascii.txt"), "standard output in read-only directories")
        run_in_terminal(program, ["anna"], work, base_env(LANG="C.UTF-8", TERM="xterm"))
    finally:
        for directory in ("anna", "ben", "chloe"):
            os.chmod(os.path.join(work, directory), 0o755)
    after = snapshot(work)
    expect_equal(sorted(after), sorted(before), "the files")
    for path in before:
        expect(after[path] == before[path], "%s is unchanged" % path)


CASES = [(name[len("case_"):], function) for name, function in sorted(globals().items())
         if name.startswith("case_")]


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for name, function in CASES:
        work = tempfile.mkdtemp(prefix="talvek-report-e2e-")
        try:
            for child in os.listdir(FIXTURES):
                if os.path.isdir(os.path.join(FIXTURES, child)):
                    shutil.copytree(os.path.join(FIXTURES, child), os.path.join(work, child))
            function(program, work)
            print("ok      %s" % name)
        except Exception as error:  # a failed case, or one that broke
            failures += 1
            print("FAILED  %s: %s" % (name, error))
        finally:
            for directory, folders, _ in os.walk(work):
                for folder in folders:
                    try:
                        os.chmod(os.path.join(directory, folder), 0o755)
                    except OSError:
                        pass
            shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
