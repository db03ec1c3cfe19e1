#!/usr/bin/env python3
"""The entry scripts check their words before they touch the machine: --help
answers from the script's own comment, and a word they do not know ends them
with status 2, before any package query, install or build. Every command
they could start for that is a stub here that records its call."""
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOUCHING = ["apt-get", "sudo", "dpkg-query", "dpkg", "cmake", "ctest", "wine", "wine64", "make"]

SCRIPTS = {
    "test": "usage: scripts/test [all|quick|windows|package|arm64]",
    "run": "usage: scripts/run [windows]",
    "package": "usage: scripts/package [deb]",
}
BAD_WORDS = {
    "an unknown word": ["bogus"],
    "a second word": ["quick", "extra"],
    "an option it lacks": ["--verbose"],
}


class ScriptWords(unittest.TestCase):
    def setUp(self):
        self.stubs = tempfile.TemporaryDirectory()
        self.calls = os.path.join(self.stubs.name, "calls")
        for name in TOUCHING:
            path = os.path.join(self.stubs.name, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho {name} >> "{self.calls}"\n')
            os.chmod(path, 0o755)

    def tearDown(self):
        self.stubs.cleanup()

    def run_script(self, script, words):
        env = dict(os.environ, PATH=self.stubs.name + os.pathsep + os.environ["PATH"])
        return subprocess.run(["bash", os.path.join(ROOT, "scripts", script), *words],
                              capture_output=True, text=True, env=env, timeout=60)

    def touched(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().split()

    def test_bad_words_end_with_the_usage_and_touch_nothing(self):
        for script, usage in SCRIPTS.items():
            for case, words in BAD_WORDS.items():
                with self.subTest(script=script, case=case):
                    done = self.run_script(script, words)
                    self.assertEqual(done.returncode, 2)
                    self.assertIn(usage, done.stderr)
                    self.assertEqual(done.stdout, "")
                    self.assertEqual(self.touched(), [])

    def test_help_prints_the_scripts_comment_and_touches_nothing(self):
        for script in SCRIPTS:
            for option in ("--help", "-h"):
                with self.subTest(script=script, option=option):
                    done = self.run_script(script, [option])
                    self.assertEqual((done.returncode, done.stderr), (0, ""))
                    self.assertIn(f"scripts/{script}", done.stdout)
                    self.assertNotIn("#", done.stdout.splitlines()[0])
                    self.assertNotIn("set -euo pipefail", done.stdout)
                    self.assertEqual(self.touched(), [])


if __name__ == "__main__":
    unittest.main()
