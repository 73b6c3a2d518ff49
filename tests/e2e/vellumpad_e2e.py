#!/usr/bin/env python3
"""End-to-end checks of the real vellumpad program on a virtual X display.

Each scenario copies the program into a fresh folder (its settings and key-binding files then
live beside it there), starts it under Xvfb with a file, drives it with xdotool as a person
would, lets it quit and looks at the bytes on disk.

    vellumpad_e2e.py SCENARIO PATH-TO-VELLUMPAD
"""

import array
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def wait_for(predicate, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


class Display:
    """An Xvfb server on a display number it picks itself."""

    extra_arguments = ()

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            # Without -noreset the server resets whenever its last client leaves, and a program
            # connecting just then is refused and aborts.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", *self.extra_arguments],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.name = ":" + number
        # A program that cannot reach its display aborts at once: wait until it answers.
        env = dict(os.environ, DISPLAY=self.name)
        wait_for(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                                        capture_output=True).returncode == 0,
                 "the display " + self.name, timeout=10)
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait(timeout=10)


class App:
    def __init__(self, display, program, folder, files):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("XDG_CONFIG_HOME", None)
        # Recovery records stay in the scenario's folder.
        self.env["XDG_STATE_HOME"] = os.path.join(folder, "state")
        self.log = open(os.path.join(folder, "vellumpad.log"), "w")
        self.process = subprocess.Popen([program] + files, cwd=folder, env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for(self._find_window, "the main window")
        self.xdotool("windowfocus", "--sync", self.window)
        # The document windows come after the main window; a key typed before them is lost.
        self.settle()

    def _find_window(self):
        if self.process.poll() is not None:
            raise Failure("vellumpad ended early with code %d" % self.process.returncode)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Vellumpad"],
                               env=self.env, capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def settle(self, timeout=30.0):
        """Waits until the program has handled what it was sent: every thread of it and of the
        X server sleeps at each look over a short span (a program held back by a busy machine
        still counts as running). A menu opened by a key takes the keyboard only then."""
        def sleeping():
            for _ in range(5):
                if not (threads_sleep(self.display.server.pid)
                        and threads_sleep(self.process.pid)):
                    return False
                time.sleep(0.03)
            return True

        wait_for(sleeping, "the program to go idle", timeout)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)
        self.settle()

    def key(self, *keys):
        self.xdotool("key", "--delay", "80", *keys)
        self.settle()

    def save(self, path, wanted, what):
        """Ctrl+S, then waits for the file to hold the wanted bytes."""
        self.key("ctrl+s")
        try:
            wait_for(lambda: read(path) == wanted, what)
        except Failure:
            expect(read(path), wanted, what)

    def quit(self):
        # File menu, Exit.
        self.key("alt+f")
        self.key("x")
        try:
            code = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("vellumpad did not quit")
        self.log.close()
        if code != 0:
            raise Failure("vellumpad exited with code %d" % code)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expect(actual, wanted, what):
    if actual != wanted:
        raise Failure("%s: expected %r, got %r" % (what, wanted, actual))


def type_save_quit(program, folder):
    """Type into a document, save it with Ctrl+S, quit; the file and the settings are on disk."""
    path = os.path.join(folder, "note.txt")
    with open(path, "wb") as f:
        f.write(b"hello\n")
    with Display() as display:
        app = App(display, program, folder, [path])
        app.type("abc ")
        app.save(path, b"abc hello\n", "the saved file")
        app.quit()
    settings = read(os.path.join(folder, "vellumpad.ini")).decode("latin-1")
    for line in ("[Default font]", "Name=Courier New", "[MRU files]", "Item_0=" + path,
                 "[Editor options]", "AutoReloadExt=log,err"):
        if line not in settings.splitlines():
            raise Failure("the settings file lacks %r:\n%s" % (line, settings))
    if not os.path.exists(os.path.join(folder, "vellumpad.kst")):
        raise Failure("no key-binding file was written")


def log_reloads(program, folder):
    """A .log file that another program appends to is reloaded with the caret at its end."""
    path = os.path.join(folder, "build.log")
    with open(path, "wb") as f:
        f.write(b"one\n")
    with Display() as display:
        app = App(display, program, folder, [path])
        loaded = os.stat(path).st_mtime_ns
        with open(path, "ab") as f:
            f.write(b"two\n")
        # A new modification time, also on coarse file systems.
        os.utime(path, ns=(loaded + 2_000_000_000, loaded + 2_000_000_000))
        # The check runs when the program has handled its events: give it some.
        app.xdotool("mousemove", "--window", app.window, "200", "200")
        app.xdotool("mousemove", "--window", app.window, "210", "210")
        app.settle()
        app.type("X")
        app.save(path, b"one\ntwoX\n", "the log after reloading and typing")
        app.quit()


def binary_roundtrip(program, folder):
    """A copy of a program file, a character typed and taken back, saved: the same bytes."""
    source = "/usr/bin/ls"
    if not os.path.isfile(source):
        for name in sorted(os.listdir("/usr/bin")):
            candidate = os.path.join("/usr/bin", name)
            if os.path.isfile(candidate) and read(candidate)[:4] == b"\x7fELF":
                source = candidate
                break
        else:
            raise Failure("no program file in /usr/bin to copy")
    path = os.path.join(folder, "program-copy")
    shutil.copyfile(source, path)
    original = read(path)
    # An old time stamp shows below that the program really wrote the file.
    os.utime(path, (0, 0))
    with Display() as display:
        app = App(display, program, folder, [path])
        app.type("x")
        app.key("BackSpace")
        app.key("ctrl+s")
        # The rename over the target comes last: the new time stamp says the save is done.
        wait_for(lambda: os.stat(path).st_mtime > time.time() - 3600, "the file to be saved")
        app.quit()
    compared = subprocess.run(["cmp", source, path], capture_output=True, text=True)
    if compared.returncode != 0:
        raise Failure("the saved copy differs from %s (%d bytes, was %d): %s"
                      % (source, os.path.getsize(path), len(original),
                         (compared.stdout + compared.stderr).strip()))


def threads_sleep(pid):
    """Whether no thread of the process is running or waiting to run (or on the disk)."""
    folder = "/proc/%d/task" % pid
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "stat")) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            continue  # a thread that has just ended
        if state in ("R", "D"):
            return False
    return True


def cpu_seconds(pid):
    """User and system CPU time the process has used so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def long_line_idle(program, folder):
    """Typing at the end of a 4 MB line with non-ASCII text all along it; afterwards the program,
    its caret blinking there, goes idle, and the file gets exactly the typed bytes."""
    piece = "{\"name\":\"caf\u00e9 na\u00efve\",\"city\":\"\u6771\u4eac\",\"n\":12345},".encode()
    text = piece * (4_000_000 // len(piece))
    path = os.path.join(folder, "long.txt")
    with open(path, "wb") as f:
        f.write(text)
    with Display() as display:
        app = App(display, program, folder, [path])
        app.key("ctrl+End")
        app.type("abc")
        app.settle(timeout=60)  # whatever the keys left for later is done
        before = cpu_seconds(app.process.pid)
        time.sleep(4.0)  # the span measured, not a wait
        used = cpu_seconds(app.process.pid) - before
        # A blinking caret repaints one cell twice a second; a paint that cost the line would
        # keep a core busy. The bound leaves room for a slow sanitizer build on a loaded machine.
        if used > 0.8:
            raise Failure("%.2f s of CPU in 4 s after typing at the end of the line" % used)
        app.save(path, text + b"abc", "the saved file")
        app.quit()


def menu_copy_paste(program, folder):
    """Copy from one document and paste into another with the Edit menu only, undo and redo the
    paste from the menu too, save with the keyboard: the second file holds the copied text."""
    source = os.path.join(folder, "source.txt")
    target = os.path.join(folder, "target.txt")
    with open(source, "wb") as f:
        f.write(b"alpha beta\n")
    with open(target, "wb") as f:
        f.write(b"one\n")
    with Display() as display:
        # Once it is idle, both document windows are there; the last one opened is active.
        app = App(display, program, folder, [source, target])
        # Window menu: the documents follow its fixed items, numbered from 1 in opening order.
        app.key("alt+w")
        app.key("1")
        app.key("shift+End")
        app.key("alt+e")
        app.key("c")  # &Copy
        app.key("alt+w")
        app.key("2")
        app.key("ctrl+End")
        app.key("alt+e")
        app.key("p")  # &Paste
        app.key("alt+e")
        app.key("u")  # &Undo
        app.save(target, b"one\n", "the target after undoing the paste")
        app.key("alt+e")
        app.key("r")  # &Redo
        app.save(target, b"onealpha beta\n", "the target after pasting from the menu")
        expect(read(source), b"alpha beta\n", "the source, only copied from")
        app.quit()


def latin1_typing(program, folder):
    """A Latin-1 file reads as Windows-1252, not as the font's script: a typed "é" is saved as
    the one byte E9 beside the bytes that were there."""
    path = os.path.join(folder, "latin1.txt")
    with open(path, "wb") as f:
        f.write(b"caf\xe9 cr\xe8me\n")
    with Display() as display:
        # xdotool types a letter the keyboard lacks by mapping a spare key to it just then, and
        # the program may see that key before it learns the new mapping: the key gets its letter
        # before the program starts.
        subprocess.run(["xmodmap", "-e", "keycode 248 = eacute"],
                       env=dict(os.environ, DISPLAY=display.name), check=True)
        app = App(display, program, folder, [path])
        app.key("End", "space", "eacute")
        app.save(path, b"caf\xe9 cr\xe8me \xe9\n", "the saved file")
        app.quit()


class FramebufferDisplay(Display):
    """A virtual display that keeps its screen in a file (Xvfb's -fbdir), for reading pixels."""

    def __enter__(self):
        self.fbdir = tempfile.mkdtemp(prefix="vellumpad-fb-")
        self.extra_arguments = ("-fbdir", self.fbdir)
        return super().__enter__()

    def __exit__(self, *exc):
        super().__exit__(*exc)
        shutil.rmtree(self.fbdir, ignore_errors=True)

    def screen(self, colour):
        """The screen as rows of 32-bit pixel values, read from the dump file (XWD), and the
        value of an (r, g, b) colour there."""
        with open(os.path.join(self.fbdir, "Xvfb_screen0"), "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        little_endian, bits_per_pixel, bytes_per_line = fields[7] == 0, fields[11], fields[12]
        masks, colours = fields[14:17], fields[19]
        if bits_per_pixel != 32:
            raise Failure("unexpected screen dump: %d bits a pixel" % bits_per_pixel)
        value = sum(c << ((m & -m).bit_length() - 1) for c, m in zip(colour, masks))
        start = header_size + colours * 12
        rows = []
        for y in range(height):
            first = start + y * bytes_per_line
            row = array.array("I", data[first:first + width * 4])
            if little_endian != (sys.byteorder == "little"):
                row.byteswap()
            rows.append(row)
        # The bits outside the colour masks are the same all over the screen (0xFF on Xvfb).
        value |= rows[0][0] & ~(masks[0] | masks[1] | masks[2]) & 0xFFFFFFFF
        return rows, value


GUTTER_COLOUR = (0, 96, 144)  # the document windows' gutter


def gutter_numbers(display):
    """The gutter's pixels and the number of line numbers drawn in it: runs of rows with ink."""
    rows, gutter = display.screen(GUTTER_COLOUR)
    spans = [(y, row.index(gutter), len(row) - 1 - row[::-1].index(gutter))
             for y, row in enumerate(rows) if gutter in row]
    if not spans:
        return None, 0
    top, bottom = spans[0][0], spans[-1][0]
    left, right = min(s[1] for s in spans), max(s[2] for s in spans)
    area = [rows[y][left:right + 1].tolist() for y in range(top, bottom + 1)]
    inked = [any(p != gutter for p in row) for row in area]
    numbers = sum(1 for i, ink in enumerate(inked) if ink and (i == 0 or not inked[i - 1]))
    return area, numbers


def gutter_numbers_follow(program, folder):
    """Lines typed with Return, taken back with Undo and brought back with Redo: the gutter shows
    a number for each line at once, the same picture a repaint of the whole window gives."""
    path = os.path.join(folder, "lines.txt")
    with open(path, "wb") as f:
        f.write(b"first\n")
    with FramebufferDisplay() as display:
        app = App(display, program, folder, [path])
        wait_for(lambda: gutter_numbers(display)[1] == 1, "the document's gutter")

        def shown(lines, what, like=None):
            """The gutter once it shows that many numbers (and, given one, the same pixels as
            another picture of it), waited for with a bound."""
            def painted():
                area, numbers = gutter_numbers(display)
                return area if numbers == lines and like in (None, area) else None

            try:
                return wait_for(painted, what, timeout=10)
            except Failure:
                area, numbers = gutter_numbers(display)
                if numbers != lines:
                    raise Failure("%s: the gutter shows %d line numbers, not %d"
                                  % (what, numbers, lines))
                return area

        app.key("ctrl+End")
        for _ in range(6):
            app.key("Return")
            app.type("x")
        typed = shown(7, "after typing six lines")
        # Taken off the screen and put back, the window is painted whole: the same gutter.
        app.xdotool("windowunmap", "--sync", app.window)
        app.xdotool("windowmap", "--sync", app.window)
        app.settle()
        if shown(7, "after a repaint of everything", like=typed) != typed:
            raise Failure("the gutter painted while typing differs from the one painted whole")
        app.xdotool("windowfocus", "--sync", app.window)
        app.settle()
        app.key("ctrl+z", "ctrl+z")  # the last "x", then its line
        shown(6, "after undoing a line")
        app.key("shift+ctrl+z", "shift+ctrl+z")
        shown(7, "after redoing it")
        app.save(path, b"first\n" + b"x\n" * 6, "the saved file")
        app.quit()


def settings_survive_kill(program, folder):
    """A change made in the options dialog reaches the settings file while the program runs, so
    a kill -9 loses nothing: the next start works with it (auto indent) and keeps it."""
    ini = os.path.join(folder, "vellumpad.ini")
    path = os.path.join(folder, "note.txt")
    with open(path, "wb") as f:
        f.write(b"end\n")

    def auto_indent():
        try:
            lines = read(ini).decode("latin-1").splitlines()
        except FileNotFoundError:
            return None
        return "Option1=1" in lines

    with Display() as display:
        app = App(display, program, folder, [path])
        expect(bool(auto_indent()), False, "auto indent in the settings file before the change")
        app.key("alt+o")
        app.key("e")  # &Editor options
        app.key("alt+a")  # &Autoindent, in force at once
        wait_for(auto_indent, "the settings file to hold auto indent")
        app.key("Return")
        app.process.kill()
        app.process.wait(timeout=20)
        app.log.close()
        expect(auto_indent(), True, "the settings file after kill -9")

        app = App(display, program, folder, [path])
        app.type("  x")
        app.key("Return")
        app.type("y")
        app.save(path, b"  x\n  yend\n", "the file typed with auto indent")
        app.quit()
    expect(auto_indent(), True, "the settings file after the next exit")


def unsaved_survive_kill(program, folder):
    """Text typed into a file and into an untitled document survives kill -9: the next start
    offers it, Return recovers both, and saving them writes what was typed."""
    path = os.path.join(folder, "note.txt")
    fresh = os.path.join(folder, "fresh.txt")
    records = os.path.join(folder, "state", "vellumpad", "recovery")
    with open(path, "wb") as f:
        f.write(b"hello\n")

    def record_sizes():
        try:
            names = sorted(n for n in os.listdir(records) if n.endswith(".vpj"))
        except FileNotFoundError:
            return None
        return [os.path.getsize(os.path.join(records, n)) for n in names]

    def written(count):
        # Both records there, and nothing more added across a look well past the write delay.
        before = record_sizes()
        if not before or len(before) != count:
            return False
        time.sleep(0.6)
        return record_sizes() == before

    with Display() as display:
        app = App(display, program, folder, [path])
        app.type("abc ")
        app.key("ctrl+n")
        app.type("fresh text")
        wait_for(lambda: written(2), "both recovery records on disk")
        app.process.kill()
        app.process.wait(timeout=20)
        app.log.close()

        app = App(display, program, folder, [])
        question = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Confirm$"], env=app.env,
            capture_output=True, text=True).stdout.split(), "the question about unsaved documents")
        app.xdotool("windowfocus", "--sync", question[0])
        app.key("Return")  # Recover, the default
        # The keyboard goes back to the main window, as a window manager would give it.
        app.xdotool("windowfocus", "--sync", app.window)
        # The untitled document is recovered last, and is the active one.
        app.key("ctrl+s")
        app.type(fresh)
        app.key("Return")
        wait_for(lambda: os.path.exists(fresh) and read(fresh) == b"fresh text\n",
                 "the recovered untitled text saved")
        app.xdotool("windowfocus", "--sync", app.window)
        app.key("ctrl+F4")
        app.save(path, b"abc hello\n", "the recovered file saved")
        wait_for(lambda: record_sizes() == [], "the records to go once saved")
        app.quit()


def session_restored(program, folder):
    """A start without files after a normal exit opens the file that was open, with the caret
    where it was: what is typed then lands there and saves."""
    path = os.path.join(folder, "note.txt")
    with open(path, "wb") as f:
        f.write(b"hello\nworld\n")
    with Display() as display:
        app = App(display, program, folder, [path])
        app.key("ctrl+End")
        app.quit()
        app = App(display, program, folder, [])
        app.type("!")
        app.save(path, b"hello\nworld!\n", "the file typed into after the restart")
        app.quit()


SCENARIOS = {"latin1-typing": latin1_typing, "type-save-quit": type_save_quit, "log-reloads": log_reloads,
             "binary-roundtrip": binary_roundtrip, "long-line-idle": long_line_idle,
             "menu-copy-paste": menu_copy_paste,
             "gutter-numbers": gutter_numbers_follow, "settings-survive-kill": settings_survive_kill,
             "unsaved-survive-kill": unsaved_survive_kill, "session-restored": session_restored}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="vellumpad-e2e-")
    program = os.path.join(folder, "vellumpad")
    shutil.copy2(sys.argv[2], program)
    try:
        SCENARIOS[sys.argv[1]](program, folder)
    except Failure as failure:
        log = os.path.join(folder, "vellumpad.log")
        if os.path.exists(log):
            sys.stderr.write(open(log, errors="replace").read()[-4000:])
        print("FAILED: %s (files kept in %s)" % (failure, folder), file=sys.stderr)
        return 1
    shutil.rmtree(folder)
    print("passed: " + sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
