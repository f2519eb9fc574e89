"""Wine prefixes for the Windows build's runs: one private prefix per run, hard-linked from the
build's prefix, and the window metrics wineboot wrote into it."""

import contextlib
import functools
import os
import re
import shutil
import subprocess
import tempfile

# A Windows build runs under Wine: each run gets a prefix of its own.
WINDOWS = os.environ.get("ORVANTA_PLATFORM") == "windows"


def headless_environment():
    """This environment without a display, for runs that open none."""
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


@functools.cache
def frame_extents():
    """(left, top): where the client area lies inside the window's frame, (0, 0) on X. On Windows
    GLUT places the frame, and Wine maps only the client area as an X window, inside the sizing
    border (SM_CXFRAME: BorderWidth + 3) and below the caption (SM_CYCAPTION: CaptionHeight + 1).
    Both are read from the build's Wine prefix, where wineboot writes its theme's metrics: Wine
    8's caption is 18 high, Wine 10's 25."""
    if not WINDOWS:
        return 0, 0
    metrics, section = {}, None
    with open(os.path.join(_template_prefix(), "user.reg"),
              encoding="utf-8", errors="replace") as registry:
        for line in registry:
            if line.startswith("["):
                section = line[1:line.index("]")]
            elif section == r"Control Panel\\Desktop\\WindowMetrics":
                found = re.match(r'"(BorderWidth|CaptionHeight)"="(\d+)"$', line.strip())
                if found:
                    metrics[found[1]] = int(found[2])
    # A metric in twips (a negative value) or missing is not what this reads: say so.
    assert len(metrics) == 2, f"no BorderWidth and CaptionHeight in pixels in user.reg: {metrics}"
    left = metrics["BorderWidth"] + 3
    return left, left + metrics["CaptionHeight"] + 1


def stop_wine(prefix):
    """Ends what Wine still runs in a run's prefix (prefix as private_wine_prefix gives it) once
    the program is gone: its services and desktop linger some 2 s, holding the program's output
    streams open until they go. Nothing for a Linux build."""
    if prefix:
        subprocess.run(["wineserver", "-k"],
                       env=dict(os.environ, WINEPREFIX=prefix["ORVANTA_WINEPREFIX"]),
                       capture_output=True, check=False)


def _link_prefix(template, run):
    """A copy of a Wine prefix that hard-links its files, but for the registry's, which it copies:
    wineserver writes a file that has more than one link in place, so a shared registry file
    would be cut short under the other prefixes' readers while it is saved."""
    for folder, folders, files in os.walk(template):
        target = os.path.join(run, os.path.relpath(folder, template))
        os.makedirs(target, exist_ok=True)
        for name in folders + files:
            source = os.path.join(folder, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), os.path.join(target, name))
            elif name.endswith(".reg"):
                shutil.copy2(source, os.path.join(target, name))
            elif name in files:
                os.link(source, os.path.join(target, name))


def _template_prefix():
    """The build's Wine prefix, once wineboot has made it."""
    template = os.environ["ORVANTA_WINEPREFIX"]
    if not os.path.exists(os.path.join(template, ".orvanta-ready")):
        raise AssertionError(f"no Wine prefix at {template}: the wine.prefix test makes it")
    return template


@contextlib.contextmanager
def private_wine_prefix():
    """For a Windows build: environment that gives one run of the viewer a Wine prefix of its
    own, hard-linked from the build's prefix (made once by wineboot) but for its registry, so
    that no wineserver, Wine desktop or registry file is shared between runs on different X
    servers. Empty for a Linux build."""
    if not WINDOWS:
        yield {}
        return
    template = _template_prefix()
    run = tempfile.mkdtemp(prefix="wine-run-", dir=os.path.dirname(template))
    try:
        _link_prefix(template, run)
        yield {"ORVANTA_WINEPREFIX": run}
    finally:
        stop_wine({"ORVANTA_WINEPREFIX": run})
        shutil.rmtree(run, ignore_errors=True)


@contextlib.contextmanager
def headless_wine_prefix():
    """For a Windows build: a private prefix, as private_wine_prefix gives, for runs of run_once
    one after the other with no display. Its wineserver is kept up and Wine's own services are
    started once, before the runs and with none of their streams, so that each run starts only
    the program. Empty for a Linux build."""
    with private_wine_prefix() as prefix:
        if prefix:
            env = dict(headless_environment(), **prefix, WINEPREFIX=prefix["ORVANTA_WINEPREFIX"])
            subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=60,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run([os.environ["ORVANTA_LAUNCHER"], "cmd", "/c", "exit"], env=env,
                           check=True, timeout=60, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        yield prefix
