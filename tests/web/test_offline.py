"""The page installable and offline once served: its service worker keeps the page's files, so
that with the server stopped the page loads again and draws its first frame; a new build's worker
replaces the old build's files; Chromium takes the manifest as one to install. In Chromium, and
with ORVANTA_BROWSER=firefox in Firefox."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from browser import FIREFOX, PAGE_DIR
from browser import page
from report_model import Model
from page_icons import ICONS, PAGE_ICONS

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]
# The page's caches, and whether its service worker is settled: active, none other installing
# or waiting.
WORKER = """(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return [await caches.keys(), !!registration && !registration.installing &&
          !registration.waiting && registration.active?.state === "activated"];
})()"""
WORKER_TIMEOUT = 30  # seconds


def settled_caches(browser, unlike=None):
    """The page's caches once its worker is settled with caches other than unlike, or as they
    are after WORKER_TIMEOUT seconds, and whether it settled."""
    deadline = time.monotonic() + WORKER_TIMEOUT
    while True:
        kept, settled = browser.evaluate(WORKER)
        if (settled and kept != unlike) or time.monotonic() > deadline:
            return kept, settled
        time.sleep(0.1)


BUILD_MARK = '<meta name="orvanta-test-build" content="new">'
PAGE_BUILD = "document.querySelector('meta[name=orvanta-test-build]')?.content ?? 'built'"


def build_name(folder):
    """The build's name in the page's service worker in folder."""
    with open(os.path.join(folder, "service-worker.js"), encoding="utf-8") as worker:
        return re.search(r'^const build = "([0-9a-f]{16})";$', worker.read(), re.M).group(1)


def new_build(folder):
    """The page in folder made another build's: index.html changed, and its service worker
    written again as the build writes it."""
    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as page_file:
        html = page_file.read()
    with open(index, "w", encoding="utf-8") as page_file:
        page_file.write(html.replace('<meta charset="utf-8">',
                                     '<meta charset="utf-8">\n' + BUILD_MARK, 1))
    subprocess.run([os.environ["ORVANTA_CMAKE"], f"-DPAGE_DIR={folder}",
                    f"-DFILES={os.environ['ORVANTA_WEB_PAGE_FILES']}",
                    f"-DTEMPLATE={SOURCE}/platform/web/service-worker.js.in",
                    f"-DOUTPUT={folder}/service-worker.js",
                    "-P", f"{SOURCE}/cmake/web_service_worker.cmake"], check=True)


class Offline(unittest.TestCase):
    def assert_opens_offline(self, browser, build):
        """With the server stopped, the page loads again from its worker's cache, all of it:
        the first frame drawn and reported, its icons shown and nothing failing to load; and
        at the folder's address, where the installed app starts."""
        browser.server.stop()
        for url in (None, browser.server.url.rsplit("/", 1)[0] + "/"):
            browser.reload(url)
            self.assertEqual(browser.settle(1), [Model().frame()], url)
            self.assertEqual(browser.evaluate(PAGE_BUILD), build)
            self.assertTrue(browser.evaluate("!!navigator.serviceWorker.controller"))
            self.assertEqual(browser.evaluate(ICONS), PAGE_ICONS)
            browser.key("q")
            self.assertEqual(browser.settle(2)[-1][1],
                             "Projection Vector (x,y,z,q) (0.6 , 0.5 , 0.5 , 1)")
        self.assertEqual(browser.problems(), [])

    def test_the_served_page_opens_with_the_server_stopped(self):
        with page() as browser:
            browser.settle(1)
            kept, settled = settled_caches(browser)
            self.assertTrue(settled)
            # One cache, named by the build that the worker was written for.
            self.assertEqual(len(kept), 1, kept)
            self.assertTrue(kept[0].endswith(" " + build_name(PAGE_DIR)), kept)
            self.assert_opens_offline(browser, "built")
            self.assertEqual(browser.errors(), [])

    def test_a_new_builds_page_replaces_the_old_ones_files(self):
        with tempfile.TemporaryDirectory() as folder:
            served = os.path.join(folder, "page")
            shutil.copytree(PAGE_DIR, served)
            # Files an hour old, as a server's are by the time a new build comes: the browser's
            # HTTP cache then takes the old build's as fresh.
            an_hour_ago = time.time() - 3600
            for name in os.listdir(served):
                os.utime(os.path.join(served, name), (an_hour_ago, an_hour_ago))
            with page(directory=served) as browser:
                browser.settle(1)
                old, settled = settled_caches(browser)
                self.assertEqual((len(old), settled), (1, True))
                new_build(served)
                # Opened again while served: the browser finds the new worker, which takes over
                # with the new files and drops the old ones.
                browser.reload()
                browser.settle(1)
                kept, settled = settled_caches(browser, unlike=old)
                self.assertTrue(settled, "the new build's worker never took over")
                self.assertEqual(len(kept), 1, kept)
                self.assertNotEqual(kept, old, "the new build's files are in the old cache")
                self.assertTrue(kept[0].endswith(" " + build_name(served)), kept)
                self.assert_opens_offline(browser, "new")

    @unittest.skipIf(FIREFOX, "installing a page is Chromium's")
    def test_chromium_takes_the_served_page_as_installable(self):
        with page(shared=True) as browser:
            browser.settle(1)
            settled_caches(browser)
            installability = browser.installability()
            manifest = browser.evaluate(
                "fetch('manifest.webmanifest').then(response => response.json())")
        self.assertEqual(installability["errors"], [])
        self.assertEqual(installability["manifestErrors"], [])
        self.assertTrue(installability["manifest"].endswith("/manifest.webmanifest"))
        self.assertEqual(manifest["display"], "standalone")
        self.assertEqual({(icon["src"], icon["sizes"]) for icon in manifest["icons"]
                          if icon["type"] == "image/png"},
                         {("orvanta-192.png", "192x192"), ("orvanta-512.png", "512x512")})


if __name__ == "__main__":
    unittest.main()
