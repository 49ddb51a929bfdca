"""The Wine set-up that the Windows tests share: prefixes in the build tree,
with the test drive D: (and E:, the same folder under a second letter)
mapped to a folder of the build tree and no other drive but the system's
C:, so that a missing drive really is missing and nothing outside the build
tree is touched.

Wine run as root writes read-only files, so the cases that need access to
be denied run as an unprivileged user, in a prefix of that user's own (Wine
takes only a prefix that its user owns)."""

import os
import shutil
import subprocess

DRIVE = "D:"
# The same folder under a second letter, for changes between drives.
SECOND_DRIVE = "E:"
SEEN_FILE = "quendral-prefix-ready"
# The unprivileged user, and the prefix and home of its own beside the
# root's prefix.
USER = 65534
USER_SUFFIX = "-user"


def user_prefix(prefix):
    return prefix + USER_SUFFIX


def environment(prefix, as_user=False):
    home = prefix + "-home" if as_user else os.environ.get("HOME", "/root")
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # Host file names in UTF-8; Windows programs see the ANSI code page 1252.
        "LANG": "C.UTF-8",
        # No Mono or Gecko installer dialogs while the prefix is made.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    }


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise SystemExit("%s is needed and not installed (scripts/setup.sh installs it)" % name)
    return path


def command(args, as_user):
    if not as_user:
        return args
    return [tool("setpriv"), "--reuid=%d" % USER, "--regid=%d" % USER, "--clear-groups"] + args


def user_missing(prefix):
    """Why the unprivileged user has no prefix of its own (it cannot reach
    the build tree, such as one below a home directory of mode 0700), or
    None when it has one."""
    if os.path.exists(os.path.join(user_prefix(prefix), SEEN_FILE)):
        return None
    return ("the unprivileged user (uid %d) cannot reach %s, so Wine cannot run as that user"
            % (USER, user_prefix(prefix)))


def make_prefix(prefix, as_user):
    """Starts making the prefix once; gives the running wineboot, or None
    when the prefix is there already or cannot be made."""
    if os.path.exists(os.path.join(prefix, SEEN_FILE)):
        return None
    env = environment(prefix, as_user)
    for d in (prefix, env["HOME"]) if as_user else (prefix,):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        if as_user:
            os.chown(d, USER, USER)
    if as_user and subprocess.run(command(["test", "-w", prefix], True)).returncode != 0:
        return None
    return subprocess.Popen(command([tool("wineboot"), "-i"], as_user), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def finish_prefix(prefix, as_user, boot):
    """Waits for the prefix (wineboot returns before it is complete, so the
    server is waited for), then maps the drives."""
    env = environment(prefix, as_user)
    if boot is not None:
        if boot.wait() != 0:
            raise SystemExit("wineboot failed for %s" % prefix)
        subprocess.run(command([tool("wineserver"), "-w"], as_user), env=env, check=True)
        # The first program a new prefix starts may still find it settling;
        # one start here, alone, so that no test's first start does.
        subprocess.run(command([tool("wine"), "cmd", "/c", "exit"], as_user), env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(command([tool("wineserver"), "-w"], as_user), env=env, check=True)
        open(os.path.join(prefix, SEEN_FILE), "w").close()


def map_drives(prefix, drive_dir):
    devices = os.path.join(prefix, "dosdevices")
    for name in os.listdir(devices):
        if name != "c:":
            os.unlink(os.path.join(devices, name))
    for letter in (DRIVE, SECOND_DRIVE):
        os.symlink(os.path.abspath(drive_dir), os.path.join(devices, letter.lower()))


def prepare(prefix, drive_dir):
    """Makes both prefixes, the root's and the unprivileged user's, at the
    same time, and maps their drives onto `drive_dir`."""
    os.makedirs(drive_dir, exist_ok=True)
    boots = [(p, u, make_prefix(p, u)) for p, u in ((prefix, False), (user_prefix(prefix), True))]
    for p, u, boot in boots:
        finish_prefix(p, u, boot)
        if os.path.exists(os.path.join(p, SEEN_FILE)):
            map_drives(p, drive_dir)


def run(prefix, program, args, timeout, as_user=False, stdout=None):
    """Runs a Windows program of the test drive by its Windows path; with
    `stdout`, a descriptor, its standard output is that file, as a Unix
    shell's `>` or `>>` gives it."""
    p = user_prefix(prefix) if as_user else prefix
    return subprocess.run(command([tool("wine"), program] + args, as_user),
                          env=environment(p, as_user), timeout=timeout,
                          stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE if stdout is None else stdout,
                          stderr=subprocess.PIPE)


def loader_missing(prefix, probe):
    """Why Wine cannot start the program `probe` (a Windows path that ends at
    once with status 2 when started without a list), or None when it can."""
    try:
        proc = run(prefix, probe, [], 120)
    except subprocess.TimeoutExpired:
        return "wine did not start %s within 120 s" % probe
    if proc.returncode != 2:
        return ("wine cannot start %s (status %d%s); a 32-bit program needs Wine's 32-bit "
                "loader, wine32:i386"
                % (probe, proc.returncode, (": " + proc.stderr.decode("latin-1").strip()[:200])
                   if proc.stderr else ""))
    return None
