"""The Wine set-up that the Windows tests share: one prefix in the build
tree, with the test drive D: (and E:, the same folder under a second
letter) mapped to a folder of the build tree and no other drive but the
system's C:, so that a missing drive really is missing and nothing outside
the build tree is touched."""

import os
import shutil
import subprocess

DRIVE = "D:"
# The same folder under a second letter, for changes between drives.
SECOND_DRIVE = "E:"
SEEN_FILE = "quendral-prefix-ready"


def environment(prefix):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/root"),
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # No Mono or Gecko installer dialogs while the prefix is made.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    }
    return env


def wine():
    path = shutil.which("wine")
    if path is None:
        raise SystemExit("wine is needed and not installed (scripts/setup.sh installs it)")
    return path


def prepare(prefix, drive_dir):
    """Makes the prefix once (wineboot returns before it is complete, so the
    server is waited for), then maps the drives."""
    env = environment(prefix)
    if not os.path.exists(os.path.join(prefix, SEEN_FILE)):
        shutil.rmtree(prefix, ignore_errors=True)
        os.makedirs(prefix)
        subprocess.run([shutil.which("wineboot") or "wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([shutil.which("wineserver") or "wineserver", "-w"], env=env, check=True)
        open(os.path.join(prefix, SEEN_FILE), "w").close()
    devices = os.path.join(prefix, "dosdevices")
    for name in os.listdir(devices):
        if name != "c:":
            os.unlink(os.path.join(devices, name))
    os.makedirs(drive_dir, exist_ok=True)
    for letter in (DRIVE, SECOND_DRIVE):
        os.symlink(os.path.abspath(drive_dir), os.path.join(devices, letter.lower()))


def run(prefix, program, args, timeout):
    """Runs a Windows program of the test drive by its Windows path."""
    return subprocess.run([wine(), program] + args, env=environment(prefix), timeout=timeout,
                          stdin=subprocess.DEVNULL, capture_output=True)


def loader_missing(prefix, probe):
    """Why Wine cannot start the program `probe` (a Windows path that ends at
    once with status 2 when started without a list), or None when it can."""
    try:
        proc = run(prefix, probe, [], 120)
    except subprocess.TimeoutExpired:
        return "wine did not start %s within 120 s" % probe
    if proc.returncode != 2:
        return ("wine cannot start %s (status %d%s); the 32-bit build needs wine32:i386"
                % (probe, proc.returncode, (": " + proc.stderr.decode("latin-1").strip()[:200])
                   if proc.stderr else ""))
    return None
