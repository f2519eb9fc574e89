"""The Linux build of the same coordinate order (ORVANTA_NATIVE_BINARY), whose report the web
tests hold the page's to byte for byte."""

import os

from player import play_all
from xsession import viewer

NATIVE = os.environ.get("ORVANTA_NATIVE_BINARY", "")


def linux_report(events):
    """Every frame the Linux build of the same order writes for the events."""
    if not os.path.exists(NATIVE):
        raise AssertionError(f"no Linux build at {NATIVE!r} to compare with: build the release "
                             "or alternate preset first (scripts/test.sh does)")
    with viewer(binary=NATIVE) as running:
        return play_all(running, events)
