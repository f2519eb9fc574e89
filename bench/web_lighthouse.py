"""The web page under Lighthouse's default mobile run (a simulated slow 4G network and a 4x slower
CPU), the page's folder served by a plain static server (Python's http.server, no compression),
in Debian's headless Chromium with software WebGL: the four category scores with first
contentful paint, largest contentful paint and total blocking time, for each run and their
median.

usage: web_lighthouse.py [--keep DIR] PAGE_DIR [RUNS]

Lighthouse is the one tests/web/package-lock.json pins, installed into build/web/node by the
web build's tests (or scripts/ensure-puppeteer.sh build/web/node); ORVANTA_NODE_MODULES names
another node_modules, ORVANTA_CHROMIUM another Chromium. --keep DIR keeps each run's JSON report
there. Pin it to cores of its own (taskset) and run it on a quiet machine: the simulation scales
what the trace measured, so a busy machine's slower tasks count four times over.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

import lighthouse  # noqa: E402  (tests/support)

CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
METRICS = (("first-contentful-paint", "FCP", 1000, "s"),
           ("largest-contentful-paint", "LCP", 1000, "s"),
           ("total-blocking-time", "TBT", 1, "ms"))


def options():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--keep", help="a folder for each run's JSON report")
    parser.add_argument("page_dir")
    parser.add_argument("runs", nargs="?", type=int, default=3)
    return parser.parse_args()


def figures(report):
    """A run's scores by category and metrics by their short names, from its JSON report."""
    row = {name: report["categories"][name]["score"] for name in CATEGORIES}
    for audit, short, scale, _ in METRICS:
        row[short] = report["audits"][audit]["numericValue"] / scale
    return row


def show(label, row):
    scores = "  ".join(f"{row[name]:>{len(name)}.2f}" for name in CATEGORIES)
    metrics = "  ".join(f"{row[short]:>6.{2 if unit == 's' else 0}f} {unit:<2}"
                        for _, short, _, unit in METRICS)
    print(f"{label:<7}{scores}  {metrics}", flush=True)


def main():
    args = options()
    node_modules = os.environ.get("ORVANTA_NODE_MODULES") or os.path.join(
        HERE, "..", "build", "web", "node", "node_modules")
    keep = args.keep or tempfile.mkdtemp(prefix="orvanta-lighthouse-")
    os.makedirs(keep, exist_ok=True)
    header = "  ".join(CATEGORIES) + "  " + "  ".join(f"{short:>9}" for _, short, _, _ in METRICS)
    rows = []
    with lighthouse.static_server(args.page_dir) as url:
        print(f"Lighthouse's default mobile run of {url}", flush=True)
        print(f"{'run':<7}{header}", flush=True)
        for run in range(1, args.runs + 1):
            path = os.path.join(keep, f"run-{run}.json")
            report = lighthouse.run(url, node_modules, path)
            rows.append(figures(report))
            show(str(run), rows[-1])
    median = {key: statistics.median(row[key] for row in rows) for key in rows[0]}
    show("median", median)
    if not args.keep:
        shutil.rmtree(keep)


if __name__ == "__main__":
    main()
