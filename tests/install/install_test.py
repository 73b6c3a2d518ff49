#!/usr/bin/env python3
"""Installs the build tree into a fresh prefix and checks what a user gets there.

    install_test.py CMAKE BUILD-DIR VERSION

The prefix holds exactly the programs, the desktop entry, the AppStream data, the icons and
the manual pages; the desktop entry and the AppStream data name a program, an icon and a desktop
entry that were installed; the icons have their sizes; the manual pages and the AppStream data
carry the project's version; the installed programs answer --version and --help with no display
and refuse a bad option without opening a window; and the editor, installed in a folder its
user cannot write, keeps its settings in $XDG_CONFIG_HOME/vellumpad/.
"""

import configparser
import gzip
import os
import pwd
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

ICON_SIZES = (16, 32, 48, 64, 128, 256)
METAINFO = "share/metainfo/org.vellumpad.Vellumpad.metainfo.xml"

EXPECTED_FILES = {
    "bin/vellumpad",
    "bin/vellumpad-highlight",
    "share/applications/vellumpad.desktop",
    METAINFO,
    "share/icons/hicolor/scalable/apps/vellumpad.svg",
    "share/man/man1/vellumpad.1.gz",
    "share/man/man1/vellumpad-highlight.1.gz",
} | {"share/icons/hicolor/%dx%d/apps/vellumpad.png" % (s, s) for s in ICON_SIZES}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def installed_files(prefix):
    found = set()
    for folder, _, names in os.walk(prefix):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), prefix))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG file")
    return struct.unpack(">II", head[16:24])


def check_files(prefix, version):
    found = installed_files(prefix)
    check(found == EXPECTED_FILES,
          "installed files differ: missing %s, unexpected %s"
          % (sorted(EXPECTED_FILES - found), sorted(found - EXPECTED_FILES)))
    for program in ("vellumpad", "vellumpad-highlight"):
        check(os.access(os.path.join(prefix, "bin", program), os.X_OK), program + " is not executable")
    for size in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/vellumpad.png" % (size, size))
        check(png_size(path) == (size, size), "%s is %dx%d" % ((path,) + png_size(path)))

    for page in ("vellumpad", "vellumpad-highlight"):
        with gzip.open(os.path.join(prefix, "share/man/man1/%s.1.gz" % page), "rt") as f:
            first = f.readline()
        check(first.startswith(".TH %s 1 " % page.upper()),
              "manual page %s starts with %r" % (page, first))
        check("Vellumpad %s" % version in first, "manual page %s is not of version %s: %r"
              % (page, version, first))

    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(os.path.join(prefix, "share/applications/vellumpad.desktop"), encoding="utf-8")
    group = entry["Desktop Entry"]
    program = group["Exec"].split()[0]
    check(os.path.isfile(os.path.join(prefix, "bin", program)),
          "the desktop entry starts %r, which was not installed" % program)
    check("%F" in group["Exec"].split(), "the desktop entry's Exec takes no files: " + group["Exec"])
    check(os.path.isfile(os.path.join(prefix, "share/icons/hicolor/48x48/apps", group["Icon"] + ".png")),
          "the desktop entry's icon %r was not installed" % group["Icon"])

    metainfo = ElementTree.parse(os.path.join(prefix, METAINFO)).getroot()
    launchable = metainfo.find("launchable").text
    check(os.path.isfile(os.path.join(prefix, "share/applications", launchable)),
          "the AppStream data launches %r, which was not installed" % launchable)
    releases = [r.get("version") for r in metainfo.iter("release")]
    check(version in releases, "the AppStream data lists no release %s: %s" % (version, releases))


def without_display():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return env


def run(args):
    return subprocess.run(args, env=without_display(), capture_output=True, text=True, timeout=60)


def check_programs(prefix, version):
    for program in ("vellumpad", "vellumpad-highlight"):
        result = run([os.path.join(prefix, "bin", program), "--version"])
        check((result.returncode, result.stdout, result.stderr) == (0, "Vellumpad %s\n" % version, ""),
              "%s --version gave %r" % (program, result))

    editor = os.path.join(prefix, "bin", "vellumpad")
    result = run([editor, "--help"])
    check(result.returncode == 0 and result.stdout.startswith("Usage: vellumpad ")
          and result.stderr == "", "vellumpad --help gave %r" % (result,))

    result = run([editor, "notes.txt", "--no-such-option"])
    lines = result.stderr.splitlines()
    check(result.returncode == 2 and result.stdout == "" and lines
          and lines[0] == "vellumpad: unknown option '--no-such-option'"
          and any(line.startswith("Usage: vellumpad ") for line in lines),
          "vellumpad with a bad option gave %r" % (result,))


def check_settings_folder(prefix, scratch):
    """The editor in a folder its user cannot write makes its settings folder under
    $XDG_CONFIG_HOME as it starts (beside the program nothing is made before it ends)."""
    bin_dir = os.path.join(prefix, "bin")
    folders = {name: os.path.join(scratch, name) for name in ("config", "runtime", "cache", "home")}
    for folder in folders.values():
        os.makedirs(folder)
    as_user = []
    if os.geteuid() == 0:
        # Root may write anywhere: the check runs as an unprivileged user instead.
        setpriv = shutil.which("setpriv")
        check(setpriv is not None, "setpriv (util-linux) is needed to run the check as root")
        nobody = pwd.getpwnam("nobody")
        for folder in folders.values():
            os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        # Whatever the umask made of the folders, that user must reach the program.
        for folder, _, _ in os.walk(prefix):
            os.chmod(folder, 0o755)
        as_user = [setpriv, "--reuid", str(nobody.pw_uid), "--regid", str(nobody.pw_gid),
                   "--clear-groups", "--"]
    os.chmod(bin_dir, 0o555)
    try:
        # The program is killed, so a leak check would have nothing to say.
        env = dict(without_display(), QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0",
                   XDG_CONFIG_HOME=folders["config"], XDG_RUNTIME_DIR=folders["runtime"],
                   XDG_CACHE_HOME=folders["cache"], HOME=folders["home"])
        env.pop("LSAN_OPTIONS", None)
        os.chmod(folders["runtime"], 0o700)
        process = subprocess.Popen(as_user + [os.path.join(bin_dir, "vellumpad")], env=env,
                                   cwd=folders["home"], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        settings = os.path.join(folders["config"], "vellumpad")
        deadline = time.monotonic() + 60
        while not os.path.isdir(settings) and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        ended = process.poll()
        process.kill()
        output = process.communicate()[0]
        check(ended is None, "vellumpad ended with %r before making its settings folder:\n%s"
              % (ended, output))
        check(os.path.isdir(settings), "no settings folder %s after 60 s:\n%s" % (settings, output))
        beside = [n for n in os.listdir(bin_dir) if n.startswith("vellumpad.")]
        check(beside == [], "settings files beside the program: %s" % beside)
    finally:
        os.chmod(bin_dir, 0o755)


def main():
    cmake, build, version = sys.argv[1:4]
    scratch = tempfile.mkdtemp(prefix="vellumpad-install-")
    try:
        # Others must be able to walk in for the check that runs as an unprivileged user.
        os.chmod(scratch, 0o755)
        prefix = os.path.join(scratch, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        check_files(prefix, version)
        check_programs(prefix, version)
        check_settings_folder(prefix, scratch)
    except (Failure, subprocess.SubprocessError) as e:
        print("FAILED:", e)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("the install into a fresh prefix is complete and its programs run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
