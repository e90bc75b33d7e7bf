#!/usr/bin/env python3
"""The real program as a desktop runs it, on a display of its own with a
window manager, each run in a temporary program folder with HOME and the XDG
folders of its own:

- a name stored with the store button, then SIGTERM while the list window is
  open: the program ends by itself, and products.dat holds the name and the
  settings the number checked;
- a second start with a file hands the file to the running program and ends;
  the running program opens it;
- SIGINT and SIGHUP end the program the same way, writing the settings.

    program_test.py ZINTARRA RUNTIME_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 180  # seconds for anything to happen on a loaded machine
DATA_FILES = ["barcodes.par", "barcodes8.par", "isbnranges.par", "English.lng"]
# Where the main window's fields are, in its own pixels (app/mainlayout.h:
# the panel at (8, 48), the fields on it).
NUMBER_FIELD = (8 + 244 + 20, 48 + 5 + 9)
PRODUCT_FIELD = (8 + 56 + 20, 48 + 33 + 9)


def wait_for(what, condition):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("gave up waiting for " + what)


class Program:
    """A program folder with the program and its data, and the user's folders."""

    def __init__(self, exe, runtime):
        self.root = tempfile.mkdtemp(prefix="zintarra-program-test-")
        self.app = os.path.join(self.root, "app")
        os.mkdir(self.app)
        shutil.copy(exe, self.app)
        for name in DATA_FILES:
            shutil.copy(os.path.join(runtime, name), self.app)
        self.exe = os.path.join(self.app, os.path.basename(exe))
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        for name in ["HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"]:
            folder = os.path.join(self.root, name.lower())
            os.mkdir(folder, 0o700)
            self.env[name] = folder
        self.settings = os.path.join(self.env["XDG_CONFIG_HOME"], "Tarnwick", "ZedIzed.conf")
        self.products = os.path.join(self.app, "products.dat")

    def write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def start(self, *args):
        return subprocess.Popen([self.exe, *args], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def windows(pid, name):
    """The visible windows of process pid whose title matches name."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", name],
                           capture_output=True, text=True)
    return found.stdout.split()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def ended(process):
    try:
        process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("the program did not end")
    return process.returncode


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_name_stored_then_sigterm(exe, runtime):
    program = Program(exe, runtime)
    try:
        first = program.write("first.csv", "EAN\n4006381333931\n")
        second = program.write("second.csv", "EAN\n96385074\n")
        running = program.start(first)
        main = wait_for("the main window", lambda: windows(running.pid, "^Zintarra$"))[0]
        wait_for("the list window", lambda: windows(running.pid, "first.csv"))
        # Type the number, then a name for it, and store it with Enter.
        xdotool("windowactivate", "--sync", main)
        xdotool("mousemove", "--window", main, *map(str, NUMBER_FIELD), "click", "--repeat", "3", "1")
        xdotool("key", "--window", main, "ctrl+a", "BackSpace")
        xdotool("type", "--window", main, "9501101530003")
        xdotool("mousemove", "--window", main, *map(str, PRODUCT_FIELD), "click", "1")
        xdotool("type", "--window", main, "Tea for the test")
        xdotool("key", "--window", main, "Return")
        # A second start with a file: it hands the file over and ends; the
        # running program shows it in its list window.
        handing = program.start(second)
        assert ended(handing) == 0, handing.stderr.read()
        wait_for("the handed list", lambda: windows(running.pid, "second.csv"))
        assert not os.path.exists(program.products)
        # The desktop's shutdown: the list window is still open.
        running.send_signal(signal.SIGTERM)
        assert ended(running) == 0, running.stderr.read()
        store = read(program.products)
        assert b"1\t9501101530003\tTea for the test\r\n" in store, store
        settings = read(program.settings).decode("utf-8")
        assert "number=9501101530003" in settings, settings
        assert "total=0" not in settings, settings
    finally:
        program.remove()


def test_other_signals(exe, runtime):
    for number in [signal.SIGINT, signal.SIGHUP]:
        program = Program(exe, runtime)
        try:
            running = program.start()
            wait_for("the main window", lambda: windows(running.pid, "^Zintarra$"))
            assert not os.path.exists(program.settings)
            running.send_signal(number)
            assert ended(running) == 0, running.stderr.read()
            assert "Language=English" in read(program.settings).decode("utf-8"), number
        finally:
            program.remove()


def inner(exe, runtime):
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    try:
        wait_for("the window manager", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout)
        for test in [test_name_stored_then_sigterm, test_other_signals]:
            test(exe, runtime)
            print("PASS", test.__name__, flush=True)
    finally:
        wm.terminate()
        wm.wait()


def main():
    exe, runtime = sys.argv[1], sys.argv[2]
    if os.environ.get("ZIN_PROGRAM_TEST_INNER") == "1":
        inner(exe, runtime)
        return
    env = dict(os.environ, ZIN_PROGRAM_TEST_INNER="1")
    result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable,
                             os.path.abspath(__file__), exe, runtime], env=env)
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
