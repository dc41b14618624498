"""The API reference, read from the type stubs so that the web page and the editor's hover text agree.

`.. stub-reference::` parses the stub file named by the `stub_reference_path` setting with `ast`
and writes one Python-domain description per function, class, method, property and constant,
with its docstring (plain text, numpy or Google style). Aliases are not described twice: each
one is shown beside the member it stands for, whether the stub spells it `alias = Name` or as a
second definition with the same signature or value under the snake_case or UPPER_CASE name.

Private names stay out of the reference. In annotations, a private type alias is written out as
its value, and a private class as the stand-in named for it by the `stub_reference_stand_ins`
setting; a private name left anywhere in the text fails the build.
"""

import ast
import copy
import inspect
import re
from pathlib import Path

from docutils import nodes
from docutils.statemachine import StringList
from sphinx.application import Sphinx
from sphinx.ext.napoleon import Config as NapoleonConfig
from sphinx.ext.napoleon.docstring import GoogleDocstring, NumpyDocstring
from sphinx.util.docutils import SphinxDirective
from sphinx.util.nodes import nested_parse_with_titles

SECTIONS = [
    ("Calendars", ["MarvekCalendar"]),
    ("Compiled timelines", ["MarvekTimeline", "MarvekTimelineBatch"]),
    ("Query handles", ["MarvekPointQuery", "MarvekRangeQuery"]),
    ("Definitions", ["MarvekDefinition"]),
    ("Time values", ["TimeWindow", "MarvekWeeklyRule", "functions"]),
    ("Results", ["MarvekStateWindow", "MarvekCapacityWindow", "MarvekEntry", "MarvekWindowMatch",
                 "MarvekInstantAnalysis", "MarvekTimelineAnalysis", "WorkingTimeTrace", "WorkingTimeTraceStep"]),
    ("Constants", ["DayOfWeek", "MarvekEntryKind", "MarvekWindowKind"]),
]
NAPOLEON = NapoleonConfig(napoleon_use_rtype=False, napoleon_use_param=True)


def snake(name: str) -> str:
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


def alias_forms(name: str) -> set[str]:
    return {snake(name), snake(name).upper(), snake(name) + "_"}


def docstring_lines(node: ast.AST) -> list[str]:
    text = ast.get_docstring(node, clean=True) if isinstance(node, (ast.FunctionDef, ast.ClassDef)) else None
    if not text:
        return []
    converted = str(GoogleDocstring(str(NumpyDocstring(inspect.cleandoc(text), NAPOLEON)), NAPOLEON))
    return converted.splitlines()


def decorator_names(function: ast.FunctionDef) -> set[str]:
    return {ast.unparse(decorator).rsplit(".", 1)[-1] for decorator in function.decorator_list}


PRIVATE_NAME = re.compile(r"(?<!\w)_[A-Za-z]\w*")


class PublicSpelling(ast.NodeTransformer):
    """Writes annotations with public names only: private aliases expanded, private classes
    replaced by their stand-ins."""

    def __init__(self, tree: ast.Module, stand_ins: dict[str, str]) -> None:
        self.replacements = {name: ast.parse(text, mode="eval").body for name, text in stand_ins.items()}
        for statement in tree.body:
            name = _assigned_name(statement)
            if name is not None and PRIVATE_NAME.fullmatch(name) and statement.value is not None:
                self.replacements.setdefault(name, statement.value)

    def __call__(self, annotation: ast.expr) -> str:
        return ast.unparse(self.visit(copy.deepcopy(annotation)))

    def visit_Name(self, name: ast.Name) -> ast.expr:
        replacement = self.replacements.get(name.id)
        return name if replacement is None else self.visit(copy.deepcopy(replacement))

    def visit_BinOp(self, operation: ast.BinOp) -> ast.expr:
        """A union stays flat (`a | b | c`) when one of its members expands to a union."""
        self.generic_visit(operation)
        if not isinstance(operation.op, ast.BitOr):
            return operation
        flat = _union_members(operation)
        union = flat[0]
        for part in flat[1:]:
            union = ast.BinOp(union, ast.BitOr(), part)
        return union


def _union_members(node: ast.expr) -> list[ast.expr]:
    if isinstance(node, ast.BinOp) and isinstance(node.op, ast.BitOr):
        return _union_members(node.left) + _union_members(node.right)
    return [node]


def private_names(lines: list[str]) -> list[str]:
    """The private names (one leading underscore, not dunders) that a text shows."""
    return sorted({name for line in lines for name in PRIVATE_NAME.findall(line)})


def signature(function: ast.FunctionDef, skip_first: bool, spell: PublicSpelling) -> str:
    arguments = function.args
    positional = arguments.posonlyargs + arguments.args
    defaults = [None] * (len(positional) - len(arguments.defaults)) + list(arguments.defaults)
    parts = []
    for index, (argument, default) in enumerate(zip(positional, defaults)):
        if not (skip_first and index == 0):
            parts.append(annotated(argument, default, spell))
        if index == len(arguments.posonlyargs) - 1 and len(parts) > 0:
            parts.append("/")
    if arguments.vararg:
        parts.append("*" + annotated(arguments.vararg, None, spell))
    elif arguments.kwonlyargs:
        parts.append("*")
    for argument, default in zip(arguments.kwonlyargs, arguments.kw_defaults):
        parts.append(annotated(argument, default, spell))
    if arguments.kwarg:
        parts.append("**" + annotated(arguments.kwarg, None, spell))
    returns = f" -> {spell(function.returns)}" if function.returns else ""
    return f"({', '.join(parts)}){returns}"


def annotated(argument: ast.arg, default: ast.expr | None, spell: PublicSpelling) -> str:
    text = argument.arg
    if argument.annotation is not None:
        text += f": {spell(argument.annotation)}"
        if default is not None:
            return f"{text} = {ast.unparse(default)}"
    return text if default is None else f"{text}={ast.unparse(default)}"


class Member:
    """One described name: its kind, signatures or value, docstring lines and aliases."""

    def __init__(self, name: str, kind: str) -> None:
        self.name, self.kind = name, kind
        self.signatures: list[str] = []
        self.value: str | None = None
        self.type: str | None = None
        self.doc: list[str] = []
        self.aliases: list[str] = []

    def key(self) -> tuple:
        return (self.kind, tuple(self.signatures), self.value)


def public(name: str, in_class: bool) -> bool:
    """Private names stay out of the reference; so do the comparison and hash slots."""
    if name == "__new__" and in_class or name == "__version__" and not in_class:
        return True
    return not name.startswith("_")


def read_members(body: list[ast.stmt], in_class: bool,
                 spell: PublicSpelling) -> tuple[list[str], dict[str, Member]]:
    order: list[str] = []
    members: dict[str, Member] = {}
    alias_targets: list[tuple[str, str]] = []
    previous: Member | None = None
    for statement in body:
        described, previous = previous, None
        if isinstance(statement, ast.Expr) and isinstance(statement.value, ast.Constant) \
                and isinstance(statement.value.value, str):
            # A string right after an assignment documents the name assigned.
            if described is not None and not described.doc:
                described.doc = inspect.cleandoc(statement.value.value).splitlines()
            continue
        name = getattr(statement, "name", None) or _assigned_name(statement)
        if name is None or not public(name, in_class):
            continue
        if isinstance(statement, ast.FunctionDef):
            decorators = decorator_names(statement)
            if statement.name == "__new__":
                kind = "new"
            elif "property" in decorators:
                kind = "property"
            elif "staticmethod" in decorators:
                kind = "staticmethod"
            elif in_class:
                kind = "method"
            else:
                kind = "function"
            member = members.get(statement.name)
            if member is None:
                member = members[statement.name] = Member(statement.name, kind)
                order.append(statement.name)
            if kind == "property":
                member.type = spell(statement.returns) if statement.returns else None
            else:
                member.signatures.append(signature(statement, kind in ("method", "new"), spell))
            member.doc = member.doc or docstring_lines(statement)
        elif isinstance(statement, ast.Assign) and len(statement.targets) == 1 \
                and isinstance(statement.targets[0], ast.Name) and isinstance(statement.value, ast.Name):
            alias_targets.append((statement.targets[0].id, statement.value.id))
        elif isinstance(statement, (ast.AnnAssign, ast.Assign)):
            target = statement.target if isinstance(statement, ast.AnnAssign) else statement.targets[0]
            if not isinstance(target, ast.Name) or target.id == "__all__":
                continue
            member = members[target.id] = Member(target.id, "attribute" if in_class else "data")
            order.append(target.id)
            previous = member
            if statement.value is not None:
                member.value = ast.unparse(statement.value)
            annotation = getattr(statement, "annotation", None)
            if annotation is not None and ast.unparse(annotation) not in ("Final",):
                member.type = spell(annotation).removeprefix("Final[").removesuffix("]")
    for alias, target in alias_targets:
        if target in members:
            members[target].aliases.append(alias)
    # A second definition under the snake_case or UPPER_CASE form of a name, with the same
    # signature or value, is that name's alias rather than a member of its own.
    for name in list(order):
        for other in order:
            if other != name and other in members and name in members and other in alias_forms(name) \
                    and members[other].key() == members[name].key():
                members[name].aliases.append(other)
                del members[other]
    return [name for name in order if name in members], members


def _assigned_name(statement: ast.stmt) -> str | None:
    if isinstance(statement, ast.AnnAssign) and isinstance(statement.target, ast.Name):
        return statement.target.id
    if isinstance(statement, ast.Assign) and len(statement.targets) == 1 \
            and isinstance(statement.targets[0], ast.Name):
        return statement.targets[0].id
    return None


def describe(member: Member, indent: str, owner: str | None) -> list[str]:
    directive = {"function": "function", "method": "method", "staticmethod": "staticmethod",
                 "property": "property", "attribute": "attribute", "data": "data"}[member.kind]
    lines = []
    if member.signatures:
        head = f"{indent}.. py:{directive}:: "
        lines.append(head + member.name + member.signatures[0])
        lines += [" " * len(head) + member.name + other for other in member.signatures[1:]]
    else:
        lines.append(f"{indent}.. py:{directive}:: {member.name}")
    body = indent + "   "
    if member.type:
        lines.append(f"{body}:type: {member.type}")
    if member.value is not None:
        lines.append(f"{body}:value: {member.value}")
    lines.append("")
    if member.aliases:
        shown = ", ".join(f"``{alias}``" for alias in member.aliases)
        lines += [f"{body}Alias: {shown}", ""]
    lines += [f"{body}{line}" if line else "" for line in member.doc]
    lines.append("")
    return lines


def describe_class(node: ast.ClassDef, spell: PublicSpelling) -> list[str]:
    order, members = read_members(node.body, True, spell)
    constructor = members.pop("__new__", None)
    arguments = constructor.signatures[0].split(" -> ")[0] if constructor else ""
    lines = [f".. py:class:: {node.name}{arguments}", ""]
    lines += [f"   {line}" if line else "" for line in docstring_lines(node)]
    if constructor and constructor.doc:
        lines += [""] + [f"   {line}" if line else "" for line in constructor.doc]
    lines.append("")
    for name in order:
        if name in members:
            lines += describe(members[name], "   ", node.name)
    return lines


def reference_lines(path: Path, stand_ins: dict[str, str]) -> list[str]:
    """The reference of the stub file at `path` as reStructuredText lines."""
    tree = ast.parse(path.read_text(), filename=str(path))
    spell = PublicSpelling(tree, stand_ins)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    order, members = read_members([node for node in tree.body if not isinstance(node, ast.ClassDef)],
                                  False, spell)
    functions = [members[name] for name in order if members[name].kind == "function"]
    data = [members[name] for name in order if members[name].kind == "data"]

    lines = [".. py:module:: marvek", ""]
    for member in data:
        lines += describe(member, "", None)
    placed = set()
    classes = {name: node for name, node in classes.items() if public(name, in_class=False)}
    for title, names in SECTIONS + [("Other classes", sorted(set(classes) - _listed()))]:
        block = []
        for name in names:
            if name == "functions":
                for member in functions:
                    block += describe(member, "", None)
            elif name in classes:
                block += describe_class(classes[name], spell)
                placed.add(name)
        if block:
            lines += [title, "-" * len(title), ""] + block
    missing = set(classes) - placed
    if missing:
        raise ValueError(f"classes left out of the reference: {sorted(missing)}")
    return lines


class StubReference(SphinxDirective):
    has_content = False

    def run(self) -> list[nodes.Node]:
        path = Path(self.config.stub_reference_path)
        self.env.note_dependency(str(path))
        try:
            lines = reference_lines(path, self.config.stub_reference_stand_ins)
        except ValueError as error:
            raise self.error(str(error)) from error
        shown = private_names(lines)
        if shown:
            raise self.error(f"private names in the reference: {shown}; give each class a stand-in"
                             " in stub_reference_stand_ins")
        container = nodes.section()
        nested_parse_with_titles(self.state, StringList(lines, source=str(path)), container)
        return container.children


def _listed() -> set[str]:
    return {name for _, names in SECTIONS for name in names}


def setup(app: Sphinx) -> dict:
    app.add_config_value("stub_reference_path", "", "env")
    app.add_config_value("stub_reference_stand_ins", {}, "env")
    app.add_directive("stub-reference", StubReference)
    return {"parallel_read_safe": True, "version": "1"}
