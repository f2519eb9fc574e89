"""Lighthouse's default mobile run of the served page, for what does not depend on timing:
accessibility, best practices and SEO at their full score (each audit that fails named), and the
order of the load that lets the page paint at once, as the trace observed it: the first paint and
the largest come before orvanta.js is asked for. Scores of speed are the benchmark's
(bench/web_lighthouse.py), never a test's."""

import os
import tempfile
import unittest

import lighthouse

NODE_MODULES = os.environ["ORVANTA_NODE_MODULES"]
PAGE_DIR = os.environ["ORVANTA_PAGE_DIR"]
FULL = ("accessibility", "best-practices", "seo")


def failing(report, category):
    """The audits of category that count and do not pass, with what Lighthouse says of each."""
    found = []
    for ref in report["categories"][category]["auditRefs"]:
        audit = report["audits"][ref["id"]]
        if ref["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
            found.append(f"{ref['id']}: {audit['title']} {audit.get('displayValue', '')}".strip())
    return found


class Lighthouse(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder, lighthouse.static_server(PAGE_DIR) as url:
            cls.url = url
            cls.report = lighthouse.run(url, NODE_MODULES, os.path.join(folder, "report.json"))

    def test_accessibility_best_practices_and_seo_in_full(self):
        self.assertEqual(self.report.get("runtimeError"), None)
        for category in FULL:
            with self.subTest(category):
                self.assertEqual(failing(self.report, category), [])
                self.assertEqual(self.report["categories"][category]["score"], 1)
        # Named, for a message that says which: the console and the description.
        self.assertEqual(self.report["audits"]["errors-in-console"]["score"], 1)
        self.assertEqual(self.report["audits"]["meta-description"]["score"], 1)

    def test_the_page_paints_before_the_program_is_fetched(self):
        audits = self.report["audits"]
        observed = audits["metrics"]["details"]["items"][0]
        requests = {r["url"]: r for r in audits["network-requests"]["details"]["items"]}
        script = requests[self.url + "orvanta.js"]
        self.assertLess(observed["observedFirstContentfulPaint"], script["rendererStartTime"])
        # The largest paint is the page's own text, painted then, not the report written later.
        self.assertLess(observed["observedLargestContentfulPaint"], script["rendererStartTime"])


if __name__ == "__main__":
    unittest.main()
