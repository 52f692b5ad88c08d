#!/usr/bin/env python3
"""Writes the sources that the documents of other programs here were made from (see README.md),
into the folder given (the current one by default)."""
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else '.'


def write(name, text):
    with open(os.path.join(out, name), 'w', encoding='utf-8') as f:
        f.write(text)


def lines(prefix, n):
    return ''.join('<p>%s%d</p>' % (prefix, i) for i in range(1, n + 1))


def page(title, body):
    return ('<html><head><meta charset="utf-8"><title>%s</title></head><body><p>before the table</p>%s'
            '<p>after the table</p></body></html>' % (title, body))


# Two cells of 70 lines side by side: a row taller than a page.
write('tall_cells.html', page('Tall cells', '<table border="1"><tr><td>%s</td><td>%s</td></tr></table>' %
                              (lines('left', 70), lines('right', 70))))
# A cell of 90 lines merged over two rows.
write('merged_tall.html', page('Merged', '<table border="1"><tr><td rowspan="2">%s</td><td>top</td></tr>'
                               '<tr><td>bottom</td></tr></table>' % lines('merged', 90)))
# A table of 80 lines in a cell, then a paragraph of that cell.
write('nested_tall.html', page('Nested', '<table border="1"><tr><td><table border="1"><tr><td>%s</td></tr>'
                               '</table><p>outer text</p></td></tr></table>' % lines('inner', 80)))
# A page break before the second paragraph of a cell.
write('cell_page_break.html', page('Break', '<table border="1"><tr><td><p>cellbreak</p>'
                                   '<p style="page-break-before: always">more</p></td><td>beside</td></tr></table>'))
# A page break inside a cell's paragraph, in RTF and as raw RTF in Markdown.
write('page_in_cell.rtf', '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24\n'
      'before the table\\par\n\\trowd\\cellx4000\\cellx8000\n'
      '\\pard\\intbl cellbreak\\page more\\cell beside\\cell\\row\n\\pard after the table\\par}\n')
write('page_in_cell.md', 'before the table\n\n| first | second |\n|-------|--------|\n'
      '| cellbreak`\\page{}`{=rtf}more | beside |\n\nafter the table\n')
