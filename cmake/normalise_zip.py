"""Makes a ZIP archive again with its files in sorted order, each stamped with SOURCE_DATE_EPOCH
(in UTC) and with no extra fields, so that two builds of one commit give the same bytes: cpack
stores the files in the order the disk lists them, and the times it finds on the disk. Without
SOURCE_DATE_EPOCH (no git history either, as cpack's project config warns) the files carry the
time the archive is made, as the Debian package's do.

usage: normalise_zip.py ARCHIVE
"""

import os
import sys
import time
import zipfile

path = sys.argv[1]
stamp = time.gmtime(int(os.environ.get("SOURCE_DATE_EPOCH", time.time())))[:6]
with zipfile.ZipFile(path) as original:
    entries = [(info, original.read(info)) for info in original.infolist()]
with zipfile.ZipFile(path + ".new", "w") as archive:
    for info, data in sorted(entries, key=lambda entry: entry[0].filename):
        again = zipfile.ZipInfo(info.filename, date_time=max(stamp, (1980, 1, 1, 0, 0, 0)))
        again.external_attr = info.external_attr
        again.create_system = 3  # Unix, whose permission bits external_attr carries
        again.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
        archive.writestr(again, data, compresslevel=9)
os.replace(path + ".new", path)
