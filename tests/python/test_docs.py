"""The documentation's code runs: every python block executes and every pycon block is a doctest.

The blocks of one page run in order in one namespace, as a reader would type them. A pycon
block's shown results must match what the module prints. The reference, built from the stubs
with the site's own settings, shows no private name.
"""

import doctest
import importlib.util
import re
import sys
from pathlib import Path

import pytest

DOCS = Path(__file__).resolve().parents[2] / "docs"
FENCE = re.compile(r"^```(python|pycon)[^\n]*\n(.*?)^```", re.MULTILINE | re.DOTALL)


def blocks(page: Path) -> list[tuple[str, str, int]]:
    text = page.read_text()
    return [(match[1], match[2], text.count("\n", 0, match.start()) + 2) for match in FENCE.finditer(text)]


PAGES = sorted(path for path in DOCS.rglob("*.md") if "_generated" not in path.parts and blocks(path))


@pytest.mark.parametrize("page", PAGES, ids=[str(page.relative_to(DOCS)) for page in PAGES])
def test_page_code_runs(page):
    found = blocks(page)
    namespace: dict = {"__name__": "__docs__"}
    parser = doctest.DocTestParser()
    flags = doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE
    for kind, code, line in found:
        where = f"{page.relative_to(DOCS)}:{line}"
        if kind == "python":
            exec(compile(code, where, "exec"), namespace)
            continue
        test = parser.get_doctest(code, namespace, where, str(page), line)
        runner = doctest.DocTestRunner(optionflags=flags)
        report: list[str] = []
        runner.run(test, out=report.append, clear_globs=False)
        assert runner.failures == 0, "".join(report)
        namespace = test.globs  # a doctest runs in a copy of the namespace it was given


def test_reference_shows_no_private_name(monkeypatch):
    monkeypatch.setattr(sys, "path", [*sys.path])  # the site's settings put its extensions on the path
    conf = importlib.util.spec_from_file_location("docs_conf", DOCS / "conf.py")
    settings = importlib.util.module_from_spec(conf)
    conf.loader.exec_module(settings)
    import stub_reference

    lines = stub_reference.reference_lines(Path(settings.stub_reference_path), settings.stub_reference_stand_ins)
    assert any("GetCapacitiesAt(instants:" in line for line in lines)
    assert stub_reference.private_names(lines) == []
