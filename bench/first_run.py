"""A new user's first run, measured: on a bare Debian 12 root file system (debootstrap's minbase,
made once and copied for each run), a fresh clone of COMMIT runs scripts/run.sh with no display,
and the time until the first frame's picture is saved is taken, with the longest silence in the
output before it. Needs root, debootstrap and the network to Debian's archive.

usage: sudo python3 first_run.py BARE_ROOT COMMIT [COMMIT...]
       (BARE_ROOT is made with: debootstrap --variant=minbase bookworm BARE_ROOT MIRROR)
"""

import os
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PICTURE_SAVED = "saved a picture of the first frame"


def first_run(bare, commit):
    work = tempfile.mkdtemp(prefix="orvanta-first-run-")
    root = os.path.join(work, "root")
    mounts = []
    try:
        subprocess.run(["cp", "-a", bare, root], check=True)
        shutil.copy("/etc/resolv.conf", os.path.join(root, "etc", "resolv.conf"))
        for what, how in (("proc", ["-t", "proc", "proc"]), ("sys", ["-t", "sysfs", "sys"]),
                          ("dev", ["--bind", "/dev"]), ("dev/pts", ["--bind", "/dev/pts"])):
            target = os.path.join(root, what)
            subprocess.run(["mount", *how, target], check=True)
            mounts.append(target)
        clone = os.path.join(root, "root", "orvanta")
        subprocess.run(["git", "clone", "-q", REPO, clone], check=True)
        subprocess.run(["git", "-C", clone, "checkout", "-q", commit], check=True)
        env = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
               "HOME": "/root", "LANG": "C.UTF-8"}
        started = time.monotonic()
        process = subprocess.Popen(["chroot", root, "/bin/bash", "-c",
                                    "cd /root/orvanta && exec scripts/run.sh"],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                   start_new_session=True)
        last, longest, longest_before = started, 0.0, ""
        selector = selectors.DefaultSelector()
        selector.register(process.stdout, selectors.EVENT_READ)
        buffered = b""
        saved = None
        while saved is None:
            if not selector.select(timeout=1800):
                raise RuntimeError("no output for 30 minutes")
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError(f"run.sh ended before the picture (exit {process.wait()})")
            buffered += chunk
            while b"\n" in buffered:
                line, buffered = buffered.split(b"\n", 1)
                now = time.monotonic()
                text = line.decode(errors="replace")
                if now - last > longest:
                    longest, longest_before = now - last, text
                last = now
                print(f"{now - started:7.1f} s  {text}", flush=True)
                if PICTURE_SAVED in text:
                    saved = now - started
        os.killpg(process.pid, signal.SIGINT)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        return saved, longest, longest_before
    finally:
        for target in reversed(mounts):
            subprocess.run(["umount", "-l", target], check=False)
        subprocess.run(["rm", "-rf", "--one-file-system", work], check=False)


if __name__ == "__main__":
    bare, commits = sys.argv[1], sys.argv[2:]
    results = [(commit, *first_run(bare, commit)) for commit in commits]
    for commit, saved, longest, before in results:
        print(f"{commit}: first frame's picture after {saved:.1f} s; longest silence "
              f"{longest:.1f} s, ended by: {before}")
