"""scripts/package.sh --web in a fresh clone of this commit: both web ZIP archives are made, with
cpack building what they hold, on a machine whose Node.js may not look in Debian's folder of
modules (/usr/share/nodejs, where node-acorn lives) by itself, as NodeSource's and nvm's do not."""

import os
import subprocess
import tempfile
import unittest

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]
VERSION = os.environ["ORVANTA_VERSION"]


class WebPackage(unittest.TestCase):
    def test_a_fresh_clone_makes_both_web_archives(self):
        env = {k: v for k, v in os.environ.items() if k != "NODE_PATH"}
        with tempfile.TemporaryDirectory(prefix="orvanta clone ") as folder:
            clone = os.path.join(folder, "orvanta")
            subprocess.run(["git", "clone", "--quiet", SOURCE, clone], check=True,
                           capture_output=True)
            result = subprocess.run(["bash", "scripts/package.sh", "--web"], cwd=clone, env=env,
                                    capture_output=True, text=True, timeout=1500, check=False)
            self.assertEqual(result.returncode, 0, result.stderr[-4000:])
            packages = os.path.join(clone, "build", "packages")
            self.assertEqual(sorted(name for name in os.listdir(packages)
                                    if name.endswith(".zip")),
                             [f"orvanta-{VERSION}-web.zip", f"orvanta-alternate-{VERSION}-web.zip"])


if __name__ == "__main__":
    unittest.main()
