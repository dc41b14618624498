"""Sphinx configuration of the marvek documentation (`make docs` builds it into build/docs/html)."""

import sys
from pathlib import Path

import marvek

DOCS = Path(__file__).parent
ROOT = DOCS.parent
sys.path.insert(0, str(DOCS / "_ext"))

project = "marvek"
author = "the marvek developers"
copyright = "the marvek developers"
release = version = marvek.__version__  # the installed module the pages are drawn from

extensions = ["myst_parser", "stub_reference", "figures", "measured", "column_figures"]

# The reference is read from the type stubs, the one source of the editor's hover text too.
stub_reference_path = str(ROOT / "marvek-stubs" / "__init__.pyi")
# What the stubs' private protocol classes stand for, in the words a reader knows.
stub_reference_stand_ins = {"_DatetimeArrayLike": "numpy.ndarray | pandas.Series | pandas.DatetimeIndex"}

myst_enable_extensions = ["colon_fence", "deflist"]
myst_heading_anchors = 3
source_suffix = {".md": "markdown", ".rst": "restructuredtext"}
default_role = "py:obj"
exclude_patterns = ["_build"]
templates_path = []

html_theme = "furo"
html_title = "marvek"
html_static_path = ["_static"]
html_show_sourcelink = False
pygments_style = "friendly"
