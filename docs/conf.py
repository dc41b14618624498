"""Sphinx configuration of the marvek documentation (`make docs` builds it into build/docs/html)."""

import sys
from pathlib import Path

DOCS = Path(__file__).parent
ROOT = DOCS.parent
sys.path.insert(0, str(DOCS / "_ext"))

project = "marvek"
author = "the marvek developers"
copyright = "the marvek developers"
release = version = "0.1.2"

extensions = ["myst_parser", "stub_reference", "figures"]

# The reference is read from the type stubs, the one source of the editor's hover text too.
# The stub package beside the module when there is one, else the single stub file.
STUBS = [ROOT / "marvek-stubs" / "__init__.pyi", ROOT / "stubs" / "marvek.pyi"]
stub_reference_path = str(next(path for path in STUBS if path.exists()))

myst_enable_extensions = ["colon_fence", "deflist"]
myst_heading_anchors = 3
source_suffix = {".md": "markdown", ".rst": "restructuredtext"}
default_role = "py:obj"
exclude_patterns = ["_build"]
# The Dask how-to shows examples/dask_scale_out.py; a tree without that script leaves the page out.
if not (ROOT / "examples" / "dask_scale_out.py").exists():
    exclude_patterns.append("howto/dask.md")
    suppress_warnings = ["toc.excluded"]
templates_path = []

html_theme = "furo"
html_title = "marvek"
html_static_path = ["_static"]
html_show_sourcelink = False
pygments_style = "friendly"
