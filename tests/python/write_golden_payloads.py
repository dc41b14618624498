"""Writes golden_payloads.py: the version-1 payload of every value in test_pickling's instances.

Run once when a payload kind is added (python tests/python/write_golden_payloads.py); stored
payloads never change, so existing entries must come out byte for byte as they are.
"""

import pathlib
import textwrap

from conftest import office_calendar
from test_pickling import make_instances, payload_of

HEADER = '''"""Version-1 payloads of every value class, as written when the format was fixed.

Pickles stored on disk and in caches hold these bytes; a build must read them back into the same
values and write the same values to the same bytes. Written by write_golden_payloads.py.
"""

GOLDEN_PAYLOADS = {
'''


def main():
    lines = [HEADER]
    for name, value in make_instances(office_calendar()).items():
        chunks = textwrap.wrap(payload_of(value).hex(), 80)
        lines.append(f"    \"{name}\": bytes.fromhex(\n")
        lines.extend(f'        "{chunk}"\n' for chunk in chunks)
        lines.append("    ),\n")
    lines.append("}\n")
    target = pathlib.Path(__file__).with_name("golden_payloads.py")
    target.write_text("".join(lines))


if __name__ == "__main__":
    main()
