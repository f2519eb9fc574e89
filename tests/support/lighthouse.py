"""Lighthouse (the version tests/web/package-lock.json pins) over the web page served by a plain
static server, in Debian's headless Chromium with software WebGL, as the browser tests run it:
for the suite's check of the audits that do not depend on timing and for the benchmark."""

import contextlib
import json
import os
import subprocess

import browser

RUN_TIMEOUT = 240  # seconds for one Lighthouse run


@contextlib.contextmanager
def static_server(directory):
    """python3 -m http.server on a free port of 127.0.0.1 serving directory, with no
    compression: yields the folder's address."""
    server = subprocess.Popen(["python3", "-u", "-m", "http.server", "--bind", "127.0.0.1",
                               "--directory", directory, "0"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (http://...) ..."
        port = int(line.split(" port ")[1].split()[0])
        yield f"http://127.0.0.1:{port}/"
    finally:
        server.terminate()
        server.wait()


def run(url, node_modules, output, *options):
    """Lighthouse's default run of url (mobile, simulated throttling) with options added; writes
    its JSON report to output and returns it."""
    flags = ["--headless=new"] + browser.CHROMIUM_FLAGS + browser.chromium_sandbox()
    cli = os.path.join(node_modules, "lighthouse", "cli", "index.js")
    env = dict(os.environ, CHROME_PATH=browser.chromium())
    subprocess.run(["node", cli, url, "--quiet", "--output=json", f"--output-path={output}",
                    "--chrome-flags=" + " ".join(flags), *options],
                   check=True, env=env, timeout=RUN_TIMEOUT, stdout=subprocess.DEVNULL)
    with open(output, encoding="utf-8") as report:
        return json.load(report)
