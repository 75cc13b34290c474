#!/usr/bin/env python3
"""The failure lines of a run, as the program's source writes them, against the user guide.

    failure-lines.py SRC_DIR GUIDE.md     fails (exit 1) naming every failure line the guide lacks
    failure-lines.py SRC_DIR --list       prints every failure line found

A failure line is the text handed to RunLog::ReportFailure, or to one of the step helpers that pass
their text on to it (FailStep, Failed, fail of the command line). The text is followed back through
the source: a string literal, a named constant (k...), a function of the program that builds a
text (each of its return statements is one form of the line), a local variable (its assignments
and push_back calls in the same function), joined with +. What the program does not write itself
(the Configurator's own message, the system's error text, a path) is a placeholder. The guide
writes a line as code, `...`, with its placeholders as <...>: `Файл <путь> не найден` stands for
L"Файл " + path + L" не найден". A line is in the guide when a code span of the guide holds its
fixed pieces in their order, a <...> in the place of each placeholder, and nothing else.
"""
import os
import re
import sys

STRING = r'L"(?:[^"\\]|\\.)*"'
# The helpers whose text argument becomes a failure line, and the index of that argument.
REPORTERS = {'ReportFailure': 1, 'FailStep': 1, 'Failed': 1, 'fail': 0}
# Texts that are not the program's own: each is a placeholder.
FOREIGN = {'MessageFirstLine', 'ExceptionText', 'Message', 'what', 'SystemErrorText'}
HOLE = None  # a placeholder in a line's pieces


def unescape(literal):
    body = literal[2:-1]
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 'r': '\r', 't': '\t'}.get(m.group(1), m.group(1)),
                  body)


def read_sources(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                # Comments go; string literals stay as they are.
                text = re.sub(r'(' + STRING + r')|//[^\n]*|/\*.*?\*/',
                              lambda m: m.group(1) or '', text, flags=re.S)
                files[path] = text
    return files


def matching(text, at, opening, closing):
    """The index just past the bracket that closes the one at `at`."""
    depth = 0
    i = at
    while i < len(text):
        c = text[i]
        if c == 'L' and text.startswith('L"', i):
            m = re.compile(STRING).match(text, i)
            i = m.end()
            continue
        if c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def split_top(text, separator):
    """Splits at the separators that stand outside brackets and literals."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        if text.startswith('L"', i):
            i = re.compile(STRING).match(text, i).end()
            continue
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            start = i + len(separator)
            i = start
            continue
        i += 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


class Source:
    def __init__(self, files):
        self.files = files
        self.constants = {}
        self.functions = {}  # name -> [(params, body)]
        for path, text in files.items():
            for m in re.finditer(r'\b(k\w+)(?:\[\])?\s*=\s*((?:' + STRING + r'\s*)+)[;,]', text):
                self.constants[m.group(1)] = ''.join(
                    unescape(s) for s in re.findall(STRING, m.group(2)))
            for m in re.finditer(r'\bstd::wstring&?\s+(?:\w+::)*(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{',
                                 text):
                end = matching(text, m.end() - 1, '{', '}')
                params = [p.split()[-1].lstrip('&*') for p in m.group(2).split(',') if p.strip()]
                self.functions.setdefault(m.group(1), []).append(
                    (params, text[m.end():end], path))

    def forms(self, expression, scope, depth=0):
        """Every form of the text of `expression`: lists of fixed pieces and holes."""
        if depth > 8:
            return [[HOLE]]
        results = [[]]
        for term in split_top(expression, '+'):
            alternatives = self.term_forms(term, scope, depth)
            results = [r + a for r in results for a in alternatives]
        return results

    def term_forms(self, term, scope, depth):
        term = term.strip()
        while term.startswith('(') and matching(term, 0, '(', ')') == len(term):
            term = term[1:-1].strip()
        if re.fullmatch(r'(?:' + STRING + r'\s*)+', term):
            return [[''.join(unescape(s) for s in re.findall(STRING, term))]]
        if '?' in split_top(term, '?')[0] or len(split_top(term, '?')) > 1:
            condition, rest = split_top(term, '?')[0], '?'.join(split_top(term, '?')[1:])
            choices = split_top(rest, ':')
            if len(choices) == 2:
                return [f for c in choices for f in self.forms(c, scope, depth + 1)]
        name = re.fullmatch(r'(?:\w+::)*(k\w+)', term)
        if name and name.group(1) in self.constants:
            return [[self.constants[name.group(1)]]]
        call = re.fullmatch(r'(?:[\w.>-]+(?:\.|->|::))?(\w+)\s*\((.*)\)', term, re.S)
        if call:
            function = call.group(1)
            if function in FOREIGN:
                return [[HOLE]]
            if function in ('wstring', 'basic_string'):
                return self.forms(call.group(2), scope, depth + 1)
            if function in self.functions:
                # A function of the caller's own file comes before those of other files.
                definitions = self.functions[function]
                here = [d for d in definitions if scope and d[2] == scope[2]]
                forms = []
                for params, body, path in here or definitions:
                    for r in re.finditer(r'\breturn\b(.*?);', body, re.S):
                        returned = r.group(1).strip()
                        if returned in ('{}', 'std::wstring()', '""', 'L""', ''):
                            continue
                        forms += self.forms(returned, (body, params, path), depth + 1)
                return forms or [[HOLE]]
            return [[HOLE]]
        variable = re.fullmatch(r'(\w+)(?:\[\w+\])?', term)
        if variable and scope:
            body, params, path = scope
            if variable.group(1) in params:
                return [[HOLE]]
            if variable.group(1).endswith('_'):
                # A member: its assignments anywhere in its class's files.
                stem = os.path.splitext(path)[0]
                body = ''.join(t for p, t in self.files.items() if os.path.splitext(p)[0] == stem)
            name = re.escape(variable.group(1))
            sources = [m.group(1) for m in re.finditer(
                r'\b' + name + r'\s*(?:\+?=)(?!=)\s*(.*?);', body, re.S)]
            sources += [m.group(1) for m in re.finditer(
                r'\b' + name + r'\.(?:push_back|emplace_back)\((.*?)\);', body, re.S)]
            forms = [f for s in sources for f in self.forms(s, scope, depth + 1)]
            forms = [f for f in forms if any(p for p in f if p)]
            if forms:
                return forms
        return [[HOLE]]

    def failure_lines(self):
        lines = {}
        for path, text in self.files.items():
            for m in re.finditer(r'(?<![\w:.])(?:[\w>.-]+(?:\.|->))?(' + '|'.join(REPORTERS) +
                                 r')\s*\(', text):
                # A declaration or definition, not a call.
                before = text[max(0, m.start() - 40):m.start()]
                if re.search(r'(?:void|bool|BackupCheckOutcome|auto)\s+$', before):
                    continue
                end = matching(text, m.end() - 1, '(', ')')
                arguments = split_top(text[m.end():end - 1], ',')
                index = REPORTERS[m.group(1)]
                if len(arguments) <= index:
                    continue
                scope = self.enclosing(path, text, m.start())
                for form in self.forms(arguments[index], scope):
                    line = normalise(form)
                    if line and re.search('[А-Яа-яЁё]', ''.join(p for p in line if p)):
                        lines.setdefault(shown(line), (line, os.path.relpath(path)))
        return lines

    def enclosing(self, path, text, at):
        """The body of the function around `at` and its parameter names."""
        best = None
        for m in re.finditer(r'\)\s*(?:const\s*)?(?:override\s*)?\{', text[:at]):
            end = matching(text, m.end() - 1, '{', '}')
            if end > at:
                best = m
        if not best:
            return (text, [], path)
        opening = text.rfind('(', 0, best.start())
        # The parameter list: back from the closing bracket to its opening one.
        depth, i = 0, best.start()
        while i >= 0:
            if text[i] == ')':
                depth += 1
            elif text[i] == '(':
                depth -= 1
                if depth == 0:
                    opening = i
                    break
            i -= 1
        params = [p.split('=')[0].split()[-1].lstrip('&*')
                  for p in text[opening + 1:best.start()].split(',') if p.split()]
        end = matching(text, best.end() - 1, '{', '}')
        return (text[best.end():end], params, path)


def normalise(form):
    """Adjacent pieces joined, adjacent holes merged into one."""
    out = []
    for piece in form:
        if piece is HOLE:
            if out and out[-1] is HOLE:
                continue
            out.append(HOLE)
        elif piece:
            if out and out[-1] is not HOLE:
                out[-1] += piece
            else:
                out.append(piece)
    return tuple(out)


def shown(line):
    return ''.join('<...>' if p is HOLE else p for p in line)


def in_guide(line, guide):
    pattern = ''.join(r'<[^<>`\n]+>' if p is HOLE else re.escape(p) for p in line)
    return re.search('`' + pattern + '`', guide) is not None


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    lines = Source(read_sources(sys.argv[1])).failure_lines()
    if not lines:
        print('failure-lines: no failure line found in ' + sys.argv[1], file=sys.stderr)
        return 1
    if sys.argv[2] == '--list':
        for text, (_, where) in sorted(lines.items()):
            print(f'{text}\t{where}')
        return 0
    with open(sys.argv[2], encoding='utf-8') as f:
        guide = f.read()
    missing = [(text, where) for text, (line, where) in sorted(lines.items())
               if not in_guide(line, guide)]
    for text, where in missing:
        print(f'failure-lines: the guide lacks "{text}" ({where})', file=sys.stderr)
    print(f'failure-lines: {len(lines) - len(missing)} of {len(lines)} failure lines in the guide')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
