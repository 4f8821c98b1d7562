"""End-to-end tests of talvek's text screens, as a person at a terminal meets
them: the results log on a first run, a settings dialogue with a change, the
manual paged past its first page, Ctrl+C at both kinds of prompt, and the
same dialogue from a pipe.

Usage: text_screens.py TALVEK CASE     (CASE is one of the functions below)
"""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import sys

from terminal_session import Session

EXIT_INTERRUPTED = 130  # 128 + SIGINT
EXIT_END_OF_INPUT = 1

# Usage count 7, addition and multiplication, operands 2 to 12, 5 minutes, sound on.
STORED_SETTINGS = bytes([0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x0C, 0x05, 0x01])
EXISTING_LOG = b"Results for TALVEK\r\n\r\n 2026  1  5  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n"

SUMMARY_OF_STORED = [
    "TALVEK   Number of times used: 7   Current parameters:",
    "",
    "Create addition questions: Y",
    "Create subtraction questions: N",
    "Create multiplication questions: Y",
    "Create division questions: N",
    "minimum number used to generate questions: 2",
    "maximum number used to generate questions: 12",
    "duration of session in minutes: 5",
    "turn sound on: Y",
    "",
    "Make any changes? y/n:",
]
CHANGES_PROMPT = "Make any changes? y/n: "
EXIT_PROMPT = "Exit to DOS y/n (hit n to begin a TALVEK session): "
PAGE_PROMPT = " " * 43 + "hit enter to continue..."


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    check(actual == expected, "%s:\n  expected %r\n  got      %r" % (what, expected, actual))


def parameter_line_pattern(kinds, minimum, maximum, minutes, sound):
    return r" \d{4} [ \d]\d [ \d]\d  Quest \(%s \)   min: %d  max: %d  dur: %d  sound: %s" % (
        "".join(" " + kind for kind in kinds),
        minimum,
        maximum,
        minutes,
        sound,
    )


def check_date_is_today(line, before, after):
    year, month, day = (int(field) for field in line.split()[:3])
    check(datetime.date(year, month, day) in (before, after), "the line carries today's date: %r" % line)


def check_crlf_lines(data, what):
    check(data.endswith(b"\r\n"), what + " ends with CR LF")
    check(data.count(b"\n") == data.count(b"\r\n"), what + " ends every line with CR LF: %r" % data)


def check_interrupted(session, ending, files_before):
    check_equal(ending["exit_code"], EXIT_INTERRUPTED, "the exit code after Ctrl+C")
    check_equal(ending["after"], ending["before"], "the terminal's settings (stty -g) after the run")
    for name, content in files_before.items():
        check_equal(session.file(name), content, name + " after Ctrl+C")
    check_equal(session.entries(), sorted(files_before), "the files in the directory")


# --- the cases ---------------------------------------------------------------


def first_run_log(program):
    """/S in an empty directory: the log is created and shown."""
    before = datetime.date.today()
    session = Session(program, ["/S"])
    try:
        ending = session.finish()
        after = datetime.date.today()
        check_equal(ending["exit_code"], 0, "the exit code")
        screen = session.screen.text()
        check_equal(screen[:2], ["Results for TALVEK", ""], "the top of the screen")
        check(re.fullmatch(parameter_line_pattern([], 0, 0, 0, "off"), screen[2]), "a parameter line: %r" % screen[2])
        check_date_is_today(screen[2], before, after)
        check_equal(len(screen), 3, "the lines on screen")

        log = session.file("RESULTS.TXT")
        check(log is not None, "RESULTS.TXT was created")
        check_crlf_lines(log, "RESULTS.TXT")
        check_equal(log.decode().split("\r\n")[:2], ["Results for TALVEK", ""], "the log's header")
        check_equal(log.decode().split("\r\n")[2], screen[2], "the log's parameter line, as shown")
        check_equal(session.entries(), ["RESULTS.TXT"], "the files in the directory (no settings are saved)")
        check_equal(ending["after"], ending["before"], "the terminal's settings (stty -g) after the run")
    finally:
        session.close()


def settings_dialogue_with_a_change(program):
    """/C: change every setting by real keys and lines, leave to the shell."""
    before = datetime.date.today()
    session = Session(program, ["/C"], {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG})
    try:
        summary = session.key(CHANGES_PROMPT, b"y")
        check_equal(summary, SUMMARY_OF_STORED, "the summary of the stored settings")
        # Keys other than y and n are ignored without echo. Both keys come
        # at once, while the program waits for single keys: a key typed when
        # it does not wait for one is echoed by the terminal itself.
        session.key("Create addition questions y/n: ", b"xn")
        session.key("Create subtraction questions y/n: ", b"Y")
        session.key("Create multiplication questions y/n: ", b"n")
        session.key("Create division questions y/n: ", b"y")
        # Out of range, then two numbers on a line: the first counts.
        session.line("minimum number used to generate questions (1-10): ", b"0\r")
        session.wait_for_text("(1-10): 0")
        session.line("", b"3 4\r")
        # A word, then a typing error corrected with Backspace.
        session.line("maximum number used to generate questions (3-20): ", b"abc\r")
        session.wait_for_text("(3-20): abc")
        session.line("", b"16\x7f5\r")
        session.line("duration of session in minutes (1-30): ", b"10\r")
        session.key("Turn sound on y/n: ", b"n")
        session.wait_for_screen(2)
        edit_screen = session.screen.cleared[1]

        session.key(CHANGES_PROMPT, b"n")
        session.key(EXIT_PROMPT, b"y")
        ending = session.finish()
        after = datetime.date.today()

        check_equal(
            edit_screen[11:],
            [
                "Make any changes? y/n: y",
                "",
                "Create addition questions y/n: N",
                "Create subtraction questions y/n: Y",
                "Create multiplication questions y/n: N",
                "Create division questions y/n: Y",
                "minimum number used to generate questions (1-10): 0",
                "3 4",
                "maximum number used to generate questions (3-20): abc",
                "15",
                "duration of session in minutes (1-30): 10",
                "Turn sound on y/n: N",
            ],
            "the editing pass as it stands on screen",
        )
        final_screen = session.screen.text()
        check_equal(
            final_screen[:11],
            [
                "TALVEK   Number of times used: 7   Current parameters:",
                "",
                "Create addition questions: N",
                "Create subtraction questions: Y",
                "Create multiplication questions: N",
                "Create division questions: Y",
                "minimum number used to generate questions: 3",
                "maximum number used to generate questions: 15",
                "duration of session in minutes: 10",
                "turn sound on: N",
                "",
            ],
            "the summary after the change",
        )
        check_equal(final_screen[11:], ["Make any changes? y/n:", EXIT_PROMPT.rstrip()], "the exit question")
        check_equal(ending["exit_code"], 0, "the exit code")
        check_equal(ending["after"], ending["before"], "the terminal's settings (stty -g) after the run")

        check_equal(
            session.file("TALVEK.CFG"),
            bytes([0x07, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0x0F, 0x0A, 0x00]),
            "TALVEK.CFG after the change",
        )
        log = session.file("RESULTS.TXT")
        check(log.startswith(EXISTING_LOG), "the log keeps its lines")
        added = log[len(EXISTING_LOG) :].decode()
        check(added.endswith("\r\n") and added.count("\r\n") == 1, "one line is added: %r" % added)
        check(re.fullmatch(parameter_line_pattern(["sub", "div"], 3, 15, 10, "off"), added[:-2]), repr(added))
        check_date_is_today(added, before, after)
        check_equal(session.entries(), ["RESULTS.TXT", "TALVEK.CFG"], "the files in the directory")
    finally:
        session.close()


def manual_paged(program):
    """Any other parameter pages the manual, 21 lines a page; Enter (after
    any typed text) shows the next page; the last page stays."""
    manual_path = os.path.join(os.path.dirname(program), "TALVEK.DOC")
    with open(manual_path, "rb") as manual_file:
        manual = [line.rstrip() for line in manual_file.read().decode("ascii").replace("\r\n", "\n").split("\n")]
    if manual and manual[-1] == "":
        manual.pop()  # the line end of the last line
    check(len(manual) > 42, "the manual is longer than two pages")
    pages = [manual[start : start + 21] for start in range(0, len(manual), 21)]
    session = Session(program, ["/?"])
    try:
        for number, page in enumerate(pages[:-1], start=1):
            session.wait_for_screen(number)
            session.line(PAGE_PROMPT, b"typed at the prompt\r" if number == 2 else b"\r")
            session.wait_for_screen(number + 1)
        ending = session.finish()
        shown = session.screen.cleared[1:] + [session.screen.text()]
        check_equal(len(shown), len(pages), "the number of pages")
        check_equal(shown[0], pages[0] + [PAGE_PROMPT], "the first page and the prompt below it")
        check_equal(shown[1], pages[1] + [PAGE_PROMPT, "typed at the prompt"], "the second page, with the typed text")
        for number, page in enumerate(pages[2:-1], start=2):
            check_equal(shown[number], page + [PAGE_PROMPT], "page %d" % (number + 1))
        check_equal(shown[-1], pages[-1], "the last page, without a prompt")
        check_equal(ending["exit_code"], 0, "the exit code")
        check_equal(ending["after"], ending["before"], "the terminal's settings (stty -g) after the run")
    finally:
        session.close()


def manual_found_where_installed(program):
    """The manual is taken from the current directory first, else from the
    installed data in ../share/talvek beside the executable's folder."""
    root = tempfile.mkdtemp(prefix="talvek-e2e-")
    try:
        for folder in ("bin", "share/talvek", "play"):
            os.makedirs(os.path.join(root, folder))
        installed = os.path.join(root, "bin", "talvek")
        shutil.copy2(program, installed)
        with open(os.path.join(root, "share/talvek/TALVEK.DOC"), "wb") as manual:
            manual.write(b"the installed manual\r\n")
        play = os.path.join(root, "play")
        run = subprocess.run([installed, "/?"], cwd=play, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        check_equal(run.returncode, 0, "the exit code")
        check(b"the installed manual\n" in run.stdout, "the installed manual is shown: %r" % run.stdout)

        with open(os.path.join(play, "TALVEK.DOC"), "wb") as manual:
            manual.write(b"the manual of this directory\r\n")
        run = subprocess.run([installed, "/?"], cwd=play, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        check(b"the manual of this directory\n" in run.stdout, "the directory's own manual comes first: %r" % run.stdout)
        check(b"installed" not in run.stdout, "and only it is shown")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def libraries_mapped(session):
    """The file names of the libraries mapped into the program the session
    runs (the session's job starts it as its one child)."""
    with open("/proc/%d/task/%d/children" % (session.pid, session.pid)) as children:
        child = int(children.read().split()[0])
    with open("/proc/%d/maps" % child) as maps:
        return {line.split()[-1].rsplit("/", 1)[-1] for line in maps if ".so" in line}


def text_commands_load_no_window_library(program):
    """The manual and the results log are paged without loading the window
    and sound libraries, which only a drill needs."""
    window_libraries = ("libSDL2", "libX11", "libwayland", "libasound", "libpulse", "libxkbcommon")
    long_log = EXISTING_LOG + b"".join(b"line %d of the log\r\n" % n for n in range(30))
    for parameters in (["HELP"], ["/S"]):
        session = Session(program, parameters, {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": long_log})
        try:
            session.wait_for_text(PAGE_PROMPT)
            session.wait_for("the wait at the page", session.waits_for_a_line)
            loaded = sorted(name for name in libraries_mapped(session) if name.startswith(window_libraries))
            check_equal(loaded, [], "window or sound libraries mapped while %s shows its first page" % parameters[0])
        finally:
            session.close()


def ctrl_c_at_a_yes_no_prompt(program):
    files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
    session = Session(program, ["/C"], files)
    try:
        session.key(CHANGES_PROMPT, b"y")
        session.key("Create addition questions y/n: ", b"\x03")
        check_interrupted(session, session.finish(), files)
    finally:
        session.close()


def ctrl_c_at_a_number_prompt(program):
    files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
    session = Session(program, ["/C"], files)
    try:
        session.key(CHANGES_PROMPT, b"y")
        for kind in ("addition", "subtraction", "multiplication", "division"):
            session.key("Create %s questions y/n: " % kind, b"y")
        session.line("minimum number used to generate questions (1-10): ", b"5")
        session.wait_for_text("(1-10): 5")
        os.write(session.fd, b"\x03")
        check_interrupted(session, session.finish(), files)
    finally:
        session.close()


def dialogue_from_a_pipe(program):
    """Keys and lines from a pipe, read as they come; no terminal sequences
    in output that is not a terminal; the end of the input ends the run."""
    directory = tempfile.mkdtemp(prefix="talvek-e2e-")
    try:
        with open(os.path.join(directory, "TALVEK.CFG"), "wb") as settings_file:
            settings_file.write(STORED_SETTINGS)
        answers = b"y\r\nnYny\r\n3\r\n15\r\n10\r\nn" + b"n" + b"y"
        run = subprocess.run([program, "/C"], cwd=directory, input=answers, capture_output=True, timeout=10)
        check_equal(run.returncode, 0, "the exit code; stderr: %r" % run.stderr)
        check(b"\x1b" not in run.stdout, "no terminal sequences in output to a pipe")
        check(b"Exit to DOS y/n" in run.stdout, "the dialogue ran to its end")
        with open(os.path.join(directory, "TALVEK.CFG"), "rb") as settings_file:
            check_equal(settings_file.read(), bytes([7, 0, 0, 1, 0, 1, 3, 15, 10, 0]), "TALVEK.CFG after the change")

        # The input ends in the middle of the dialogue: the run ends, nothing saved.
        with open(os.path.join(directory, "TALVEK.CFG"), "wb") as settings_file:
            settings_file.write(STORED_SETTINGS)
        run = subprocess.run([program, "/C"], cwd=directory, input=b"ynn", capture_output=True, timeout=10)
        check_equal(run.returncode, EXIT_END_OF_INPUT, "the exit code at the end of the input")
        check(b"the keyboard input has ended" in run.stderr, "one line says why: %r" % run.stderr)
        with open(os.path.join(directory, "TALVEK.CFG"), "rb") as settings_file:
            check_equal(settings_file.read(), STORED_SETTINGS, "TALVEK.CFG after the ended input")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


CASES = {
    function.__name__: function
    for function in (
        first_run_log,
        settings_dialogue_with_a_change,
        manual_paged,
        manual_found_where_installed,
        text_commands_load_no_window_library,
        ctrl_c_at_a_yes_no_prompt,
        ctrl_c_at_a_number_prompt,
        dialogue_from_a_pipe,
    )
}


def main():
    program, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    CASES[case](program)
    print("passed:", case)


if __name__ == "__main__":
    main()
