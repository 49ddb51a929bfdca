#!/usr/bin/env python3
"""Runs the end-to-end case table against the native quendral.

Each case runs in a fresh directory tree with exactly the environment the
case gives, standard output and standard error (the screen) redirected to
files, and is judged on standard output's bytes, the screen line, the exit
status and the files afterwards.

Usage: run_e2e.py --exe build/quendral [--emulator CMD] [--case NAME] cases/*.json

--emulator runs a program built for another architecture through the
given command (such as "qemu-aarch64 -L /usr/aarch64-linux-gnu").
"""

import argparse
import ctypes
import glob
import os
import pty
import resource
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import tty
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases_lib  # noqa: E402

NOBODY = 65534
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402
TIMEOUT = 60
# The library that cuts writes short (short_writes.cpp), from --short-writes-lib.
SHORT_WRITES_LIB = None
# Harnesses that work on this machine's own processes: a program that an
# emulator runs makes its host calls through the emulator instead.
NATIVE_ONLY_HARNESS = ("inject", "short_writes")
# Harnesses that only the superuser can set up.
ROOT_ONLY_HARNESS = ("as_user", "chown", "setcap", "loop_device", "tmpfs", "pid_namespace")
# unshare(2)'s flag for a mount namespace of one's own.
CLONE_NEWNS = 0x00020000


def expand(text, root):
    return text.replace("{root}", root).replace("{sep}", ";")


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise SystemExit("run_e2e.py: %s is needed and not installed" % name)
    return path


def make_tree(case, root):
    for d in case.get("dirs", []):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    harness = case.get("harness", {})
    for d in harness.get("tmpfs", []):
        # A file system of its own, new and empty, in the runner's own mount
        # namespace: its inode numbers begin afresh.
        os.makedirs(os.path.join(root, d), exist_ok=True)
        subprocess.run([tool("mount"), "-t", "tmpfs", "-o", "mode=755", "quendral-e2e",
                        os.path.join(root, d)], check=True)
    before = cases_lib.before_files(case)
    for p, data in before.items():
        full = os.path.join(root, p)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    for link, target in harness.get("symlinks", {}).items():
        os.symlink(target, os.path.join(root, link))
    for link, target in harness.get("hardlinks", {}).items():
        os.link(os.path.join(root, target), os.path.join(root, link))
    for p, size in harness.get("sparse", {}).items():
        with open(os.path.join(root, p), "wb") as f:
            f.truncate(size)
    if "fifo" in harness:
        os.mkfifo(os.path.join(root, harness["fifo"]))
    if "decoy" in harness:
        # The directory named by the first bytes of the start directory's
        # absolute path, with files of its own.
        cwd = os.path.join(root, case.get("cwd", ""))
        decoy = cwd[:harness["decoy"]["cut"]]
        assert not cwd.startswith(decoy + "/") and decoy != cwd, "the cut must fall inside a name"
        os.makedirs(decoy, exist_ok=True)
        for name, text in harness["decoy"]["files"].items():
            with open(os.path.join(decoy, name), "wb") as f:
                f.write(cases_lib.to_bytes(text))
    if harness.get("as_user"):
        # The tree is the unprivileged user's own, as a user's files are.
        for dirpath, dirnames, filenames in os.walk(root):
            os.chown(dirpath, NOBODY, NOBODY)
            for n in filenames:
                os.lchown(os.path.join(dirpath, n), NOBODY, NOBODY)
    for p in harness.get("readonly", []):
        os.chmod(os.path.join(root, p), 0o444)
    for p, mode in harness.get("chmod", {}).items():
        os.chmod(os.path.join(root, p), int(mode, 8))
    for p, uid in harness.get("chown", {}).items():
        os.lchown(os.path.join(root, p), uid, uid)
    for p, mode in harness.get("chmod_after_chown", {}).items():
        os.chmod(os.path.join(root, p), int(mode, 8))
    for p, args in harness.get("setfacl", {}).items():
        subprocess.run([tool("setfacl")] + args + [os.path.join(root, p)], check=True)
    for p, caps in harness.get("setcap", {}).items():
        subprocess.run([tool("setcap"), caps, os.path.join(root, p)], check=True)
    for p, attrs in harness.get("setfattr", {}).items():
        for name, value in attrs.items():
            os.setxattr(os.path.join(root, p), name, cases_lib.to_bytes(value))
    if "same_inode" in harness:
        # Files of two file systems that share an inode number, as the case
        # needs them.
        a, b = (os.stat(os.path.join(root, p)) for p in harness["same_inode"])
        assert a.st_ino == b.st_ino and a.st_dev != b.st_dev, \
            "%s do not share an inode number on two file systems" % harness["same_inode"]
    return before


def attach_loop(case, root):
    """The case's block device: a loop device over a file of the tree, and
    the links to it that the case names. Gives the device, or None."""
    loop = case.get("harness", {}).get("loop_device")
    if loop is None:
        return None
    device = subprocess.run([tool("losetup"), "--find", "--show",
                             os.path.join(root, loop["backing"])],
                            capture_output=True, text=True, check=True).stdout.strip()
    for link in loop["links"]:
        os.symlink(device, os.path.join(root, link))
    return device


def detach_loop(device):
    """The loop device given back, its writes in its file."""
    if device is not None:
        subprocess.run([tool("losetup"), "--detach", device], check=True)


def unmount_tmpfs(case, root):
    for d in case.get("harness", {}).get("tmpfs", []):
        subprocess.run([tool("umount"), "--lazy", os.path.join(root, d)])


def private_mounts():
    """Puts the runner into a mount namespace of its own, so that the file
    systems its cases mount are seen by its runs alone and go with it.
    False where the host does not allow it."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return False
    return subprocess.run([tool("mount"), "--make-rprivate", "/"]).returncode == 0


def command(case, exe, root):
    """The command line of a run: exe is the program with what starts it."""
    # A case's strings hold bytes, one a character: each argument is passed
    # as those bytes.
    if "argv" in case:
        return exe + [cases_lib.to_bytes(a) for a in case["argv"]]
    args = expand(case.get("args", ""), root).split(" ") if case.get("args") else []
    cmd = exe + [cases_lib.to_bytes(a) for a in args if a != ""]
    harness = case.get("harness", {})
    inject = case.get("_inject", harness.get("inject"))
    if inject:
        # The host call fails as the kernel would fail it, at the given call
        # among those on that file: strace's fault injection.
        # strace matches a descriptor by its file's absolute path and a
        # name by its spelling: the program names the file relative to its
        # directory.
        # Without a path, the call fails on whatever it is made.
        paths = []
        if "path" in inject:
            paths = ["-P", os.path.join(root, inject["path"]),
                     "-P", os.path.basename(inject["path"])]
        cmd = [tool("strace"), "-o", "/dev/null", "--quiet=path-resolution"] + paths + \
              ["-e", "trace=" + inject["call"],
               "-e", "inject=%s:%s:when=%s" % (inject["call"], inject_effect(inject),
                                              inject.get("when", 1)),
               "--"] + cmd
    if harness.get("pid_namespace"):
        # The first process of a PID namespace of its own is PID 1 (under
        # strace, the run is 2), so the names a run makes of its PID are
        # known.
        cmd = [tool("unshare"), "--pid", "--fork", "--kill-child"] + cmd
    if harness.get("readonly_mount"):
        # A private mount namespace in which the case's tree is read-only:
        # every create in it fails as on a write-protected disk.
        script = ('"$0" --bind "$1" "$1" && "$0" -o remount,bind,ro "$1" "$1" && cd "$2" && shift 2'
                  ' && exec "$@"')
        cwd = os.path.join(root, case.get("cwd", ""))
        cmd = [tool("unshare"), "-rm", tool("sh"), "-c", script, tool("mount"), root, cwd] + cmd
    if harness.get("as_user"):
        # A member of the groups named, of none other than its own.
        groups = harness["as_user"].get("groups", []) if isinstance(harness["as_user"], dict) \
            else []
        member = ["--groups=" + ",".join(str(g) for g in groups)] if groups else ["--clear-groups"]
        cmd = [tool("setpriv"), "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY] + member + cmd
    return cmd


def inject_effect(inject):
    """What strace does at the call: fails it with an error, gives a result
    of its own (`retval`, such as a read that delivers nothing), delays its
    start by microseconds, or delivers a signal as it begins."""
    if "retval" in inject:
        return "retval=%d" % inject["retval"]
    if "delay_enter" in inject:
        return "delay_enter=%d" % inject["delay_enter"]
    if "signal" in inject:
        return "signal=%s" % inject["signal"]
    return "error=%s" % inject["error"]


def do_meanwhile(harness, root):
    """What another process does to the tree while the run goes on: each
    step of `meanwhile` after its wait."""
    for step in harness.get("meanwhile", []):
        time.sleep(step.get("after", 0))
        path = os.path.join(root, step["path"])
        if "symlink" in step:
            # The name swapped for a link, owned by the given user.
            tmp = path + ".swap"
            os.symlink(expand(step["symlink"], root), tmp)
            os.lchown(tmp, step.get("uid", 0), step.get("uid", 0))
            os.rename(tmp, path)
        elif "append" in step:
            with open(path, "ab") as f:
                f.write(cases_lib.to_bytes(step["append"]))
        elif "replace" in step:
            # An editor's save: a new file renamed over the name.
            with open(path + ".new", "wb") as f:
                f.write(cases_lib.to_bytes(step["replace"]))
            os.rename(path + ".new", path)


def child_setup(case, cwd):
    """What the child does between fork and exec: descriptors closed, a
    file-size limit, the start directory removed under it."""
    harness = case.get("harness", {})
    def setup():
        if "umask" in harness:
            os.umask(int(harness["umask"], 8))
        if "fsize_limit" in harness:
            limit = harness["fsize_limit"]
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        for fd in harness.get("close", []):
            os.close(fd)
        if harness.get("remove_cwd"):
            os.rmdir(cwd)
    return setup


def open_stdin(case, root):
    """Standard input as the case sets it up: /dev/null, a file at an
    offset, or a pipe fed with a file's bytes by a thread. Gives the
    descriptor for the child, the feeder thread, and the write end to close
    when the run is over."""
    setup = case.get("harness", {}).get("stdin")
    if setup is None:
        return subprocess.DEVNULL, None, None
    if "file" in setup:
        fd = os.open(os.path.join(root, setup["file"]), os.O_RDONLY)
        os.lseek(fd, setup.get("offset", 0), os.SEEK_SET)
        return fd, None, None
    read_end, write_end = os.pipe()
    if "zeros" in setup:
        # Many zero bytes, written in large pieces.
        def feed_zeros():
            left = setup["zeros"]
            piece = bytes(1 << 20)
            try:
                while left > 0:
                    left -= os.write(write_end, piece[:min(left, len(piece))])
            except BrokenPipeError:
                pass
            os.close(write_end)

        feeder = threading.Thread(target=feed_zeros)
        feeder.start()
        return read_end, feeder, None
    with open(os.path.join(root, setup["pipe"]), "rb") as f:
        data = f.read()
    hold = setup.get("hold_open", False)

    def feed():
        # Small pieces, so that a block is gathered from many reads.
        try:
            for i in range(0, len(data), 4093):
                os.write(write_end, data[i:i + 4093])
        except BrokenPipeError:
            pass
        if not hold:
            os.close(write_end)

    feeder = threading.Thread(target=feed)
    feeder.start()
    return read_end, feeder, write_end if hold else None


def open_stdout(case, root, out_path):
    """Standard output: a file (compared), /dev/full, a pipe whose reader is
    gone, or an existing file of the tree opened for reading and writing."""
    harness = case.get("harness", {})
    target = harness.get("stdout", out_path)
    if target == "closed_pipe":
        read_end, write_end = os.pipe()
        os.close(read_end)
        return write_end
    if "stdout_onto" in harness:
        return os.open(os.path.join(root, harness["stdout_onto"]), os.O_RDWR)
    if "stdout_append" in harness:
        return os.open(os.path.join(root, harness["stdout_append"]), os.O_WRONLY | os.O_APPEND)
    if "stdout_truncate" in harness:
        return os.open(os.path.join(root, harness["stdout_truncate"]), os.O_WRONLY | os.O_TRUNC)
    return os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)


def run_case(case, exe):
    root = tempfile.mkdtemp(prefix="quendral-e2e-")
    os.chmod(root, 0o755)
    device = None
    try:
        before = make_tree(case, root)
        device = attach_loop(case, root)
        harness = case.get("harness", {})
        env = {k: expand(v, root) for k, v in case.get("env", {}).items()}
        if "short_writes" in harness:
            if SHORT_WRITES_LIB is None:
                return ["the case needs --short-writes-lib"]
            env["LD_PRELOAD"] = SHORT_WRITES_LIB
            env["QUENDRAL_SHORT_WRITES"] = "/" + harness["short_writes"]
            # A sanitizer build's run time would refuse to come second.
            env["ASAN_OPTIONS"] = "verify_asan_link_order=0"
        cwd = os.path.join(root, case.get("cwd", ""))
        out_path = os.path.join(tempfile.gettempdir(), os.path.basename(root) + ".out")
        err_path = os.path.join(tempfile.gettempdir(), os.path.basename(root) + ".err")
        compare_stdout = not set(harness) & {"stdout", "stdout_onto", "stdout_append",
                                             "stdout_truncate"} \
            and 1 not in harness.get("close", [])
        stdin, feeder, held = open_stdin(case, root)
        out_master = None
        if harness.get("stdout_pty"):
            # A terminal that passes every byte as it is (raw), so that what
            # reaches it is compared byte for byte.
            out_master, out = pty.openpty()
            tty.setraw(out)
        else:
            out = open_stdout(case, root, out_path)
        if harness.get("stderr_pty"):
            pty_master, err = pty.openpty()
        elif "stderr_onto" in harness:
            pty_master, err = None, os.open(os.path.join(root, harness["stderr_onto"]), os.O_RDWR)
        else:
            pty_master, err = None, os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        proc = subprocess.Popen(command(case, exe, root), cwd=cwd, env=env, stdin=stdin,
                                stdout=out, stderr=err, preexec_fn=child_setup(case, cwd))
        for fd in (out, err) + ((stdin,) if isinstance(stdin, int) and stdin >= 0 else ()):
            os.close(fd)
        second = None
        if "concurrent" in harness:
            # The same run once more, started while the first goes on.
            time.sleep(harness["concurrent"]["after"])
            second = subprocess.Popen(command(case, exe, root), cwd=cwd, env=env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        do_meanwhile(harness, root)
        if "interrupt_after" in harness:
            time.sleep(harness["interrupt_after"])
            proc.send_signal(getattr(signal, "SIG" + harness.get("signal", "INT")))
        timeout = harness.get("timeout", TIMEOUT)
        try:
            status = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            return ["did not end within %d s" % timeout]
        finally:
            if held is not None:
                os.close(held)
            if feeder is not None:
                feeder.join()
            detach_loop(device)
            device = None
        got_stdout = b""
        if out_master is not None:
            got_stdout = read_pty(out_master)
        if pty_master is not None:
            screen = read_pty(pty_master)
        else:
            screen = b""
            if os.path.exists(err_path):
                with open(err_path, "rb") as f:
                    screen = f.read()
                os.unlink(err_path)
        if compare_stdout and out_master is None:
            with open(out_path, "rb") as f:
                got_stdout = f.read()
        if os.path.exists(out_path):
            os.unlink(out_path)
        second_faults = []
        if second is not None:
            try:
                got = second.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                second.kill()
                got = second.wait()
            if got != harness["concurrent"]["status"]:
                second_faults = ["the second run's status %d, expected %d"
                                 % (got, harness["concurrent"]["status"])]
        faults = second_faults + judge(case, before, root, status, got_stdout, screen,
                                       compare_stdout,
                       compare_screen=2 not in harness.get("close", []) and
                       "stderr_onto" not in harness,
                       on_terminal=pty_master is not None)
        return faults + judge_decoy(case, root) + judge_modes(case, root) + \
            judge_attributes(case, root)
    finally:
        detach_loop(device)
        unmount_tmpfs(case, root)
        for dirpath, dirnames, filenames in os.walk(root):
            os.chmod(dirpath, 0o777)
        shutil.rmtree(root, ignore_errors=True)


def read_pty(master):
    """All that the child wrote to the terminal, once it has ended."""
    data = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # EIO: no writer is left
            break
        if not chunk:
            break
        data += chunk
    os.close(master)
    return data


def judge_decoy(case, root):
    """The decoy directory holds its own files, unchanged, and nothing else."""
    decoy = case.get("harness", {}).get("decoy")
    if decoy is None:
        return []
    path = os.path.join(root, case.get("cwd", ""))[:decoy["cut"]]
    want = {n: cases_lib.to_bytes(t) for n, t in decoy["files"].items()}
    got = {}
    for n in os.listdir(path):
        with open(os.path.join(path, n), "rb") as f:
            got[n] = f.read()
    return [] if got == want else ["the decoy directory changed: %r" % sorted(got)]


def judge_modes(case, root):
    """The permission bits, owners and groups of files afterwards, as
    `modes`, `owners` and `groups` give them; a path with a wildcard stands
    for every file it matches, and at least one must."""
    faults = []
    for key, what, of in (("owners", "belongs to", lambda st: st.st_uid),
                          ("groups", "has the group", lambda st: st.st_gid)):
        for p, want in case.get(key, {}).items():
            full = os.path.join(root, p)
            got = of(os.stat(full)) if os.path.exists(full) else None
            if got != want:
                faults.append("%s %s %s, expected %d" % (p, what, got, want))
    for p, mode in case.get("modes", {}).items():
        matched = glob.glob(os.path.join(glob.escape(root), p)) \
            if glob.has_magic(p) else [os.path.join(root, p)]
        if not matched:
            faults.append("no file matches %s" % p)
        for full in matched:
            got = os.stat(full).st_mode & 0o7777 if os.path.exists(full) else None
            if got != int(mode, 8):
                faults.append("%s has mode %s, expected %s"
                              % (os.path.relpath(full, root), got and oct(got), mode))
    return faults


def judge_attributes(case, root):
    """The ACL (`acls`: getfacl's entries, "" for a file without one) and
    the capabilities (`caps`: getcap's) of files afterwards."""
    faults = []
    for p, want in case.get("acls", {}).items():
        got = subprocess.run([tool("getfacl"), "--skip-base", "--omit-header", "--absolute-names",
                              "-c", os.path.join(root, p)], capture_output=True, text=True).stdout
        got = "".join(line + "\n" for line in got.splitlines() if line)
        if got != want:
            faults.append("%s has the ACL %r, expected %r" % (p, got, want))
    for p, want in case.get("caps", {}).items():
        got = subprocess.run([tool("getcap"), os.path.join(root, p)], capture_output=True,
                             text=True).stdout.split(" ", 1)[-1].strip()
        if got != want:
            faults.append("%s has the capabilities %r, expected %r" % (p, got, want))
    for p, want in case.get("xattrs", {}).items():
        full = os.path.join(root, p)
        got = {n: os.getxattr(full, n).decode("latin-1") for n in os.listxattr(full)
               if n.startswith("user.")}
        if got != want:
            faults.append("%s has the extended attributes %r, expected %r" % (p, got, want))
    return faults


def judge(case, before, root, status, got_stdout, screen, compare_stdout,
          compare_screen=True, on_terminal=False):
    want_screen = b"".join(shown_text(cases_lib.to_bytes(expand(line, root)))
                           for line in cases_lib.screen_lines(case, "posix"))
    if on_terminal:
        want_screen = want_screen.replace(b"\n", b"\r\n")  # the terminal's own line end

    if "stdout" in case:
        case = dict(case, stdout=expand(case["stdout"], root))

    def locate(p):
        full = os.path.join(root, p)
        return full if os.path.lexists(full) else None

    return cases_lib.judge_run(case, before, locate, status, got_stdout, screen, want_screen,
                               compare_stdout=compare_stdout, compare_screen=compare_screen,
                               root=root)


def shown_text(data):
    """A line of the screen as the native build shows it: the characters that UTF-8
    spells as they are, every other byte (a control, DEL, a C1 control, a
    byte of no well-formed sequence, and the backslash that begins every
    escape) as "\\x" and two hex digits; then a line feed."""
    out = bytearray()
    i = 0
    while i < len(data):
        shown = 0
        for k in (1, 2, 3, 4):
            try:
                ch = data[i:i + k].decode("utf-8")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1 and ch != "\\" and not (ord(ch) < 0x20 or 0x7F <= ord(ch) <= 0x9F):
                shown = k
            break
        if shown:
            out += data[i:i + shown]
            i += shown
        else:
            out += b"\\x%02x" % data[i]
            i += 1
    return bytes(out) + b"\n"


def namespaces_allowed():
    """Whether this host lets the runner make a user and mount namespace."""
    try:
        return subprocess.run([tool("unshare"), "-rm", "true"], capture_output=True).returncode == 0
    except OSError:
        return False


def inject_variants(case):
    """A case whose `inject` is a list runs once for each of its faults, each
    run judged alike, but for what a fault's own `expect` gives."""
    inject = case.get("harness", {}).get("inject")
    if not isinstance(inject, list):
        return [case]
    variants = []
    for fault in inject:
        variant = dict(case, _inject=fault)
        variant.update(fault.get("expect", {}))
        variant["name"] = "%s [%s %s %s #%s]" % (case["name"], fault.get("path", "*"), fault["call"],
                                                 inject_effect(fault), fault.get("when", 1))
        variants.append(variant)
    return variants


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--short-writes-lib")
    ap.add_argument("--case", action="append")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    # The trees' files are made as a user's usually are: writable by their
    # owner alone.
    os.umask(0o022)
    exe = shlex.split(opts.emulator) + [os.path.abspath(opts.exe)]
    global SHORT_WRITES_LIB
    SHORT_WRITES_LIB = opts.short_writes_lib and os.path.abspath(opts.short_writes_lib)
    cases, skipped = cases_lib.select_cases(opts.files, opts.case, "posix")
    cases = [variant for case in cases for variant in inject_variants(case)]
    if any(c.get("harness", {}).get("readonly_mount") for c in cases) and not namespaces_allowed():
        # A chroot, and a host that allows no user namespaces, cannot mount.
        kept = [c for c in cases if not c.get("harness", {}).get("readonly_mount")]
        for c in cases:
            if c not in kept:
                print("skip %s: this host makes no user and mount namespace (unshare -rm)"
                      % c["name"])
        skipped += len(cases) - len(kept)
        cases = kept
    if os.geteuid() != 0:
        # Another user's file, and a run as another user, need the superuser.
        kept = [c for c in cases if not set(c.get("harness", {})) & set(ROOT_ONLY_HARNESS)]
        for c in cases:
            if c not in kept:
                print("skip %s: it needs the superuser (%s)" % (
                    c["name"], ", ".join(sorted(set(c["harness"]) & set(ROOT_ONLY_HARNESS)))))
        skipped += len(cases) - len(kept)
        cases = kept
    unmountable = [c for c in cases if "tmpfs" in c.get("harness", {})]
    if unmountable and os.geteuid() == 0 and not private_mounts():
        for c in unmountable:
            print("skip %s: this host makes no mount namespace for the runner" % c["name"])
        skipped += len(unmountable)
        cases = [c for c in cases if c not in unmountable]
    if not os.path.exists("/dev/loop-control"):
        kept = [c for c in cases if "loop_device" not in c.get("harness", {})]
        for c in cases:
            if c not in kept:
                print("skip %s: this host has no loop devices (/dev/loop-control)" % c["name"])
        skipped += len(cases) - len(kept)
        cases = kept
    if opts.emulator:
        kept = [c for c in cases if not set(c.get("harness", {})) & set(NATIVE_ONLY_HARNESS)]
        skipped += len(cases) - len(kept)
        cases = kept
    if not cases:
        # A table that runs nothing has not passed.
        print("e2e: skipped: none of the %d cases can run here" % skipped)
        return SKIP
    passed, failed = cases_lib.report((case, run_case(case, exe), []) for case in cases)
    print("e2e: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
