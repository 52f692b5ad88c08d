# Paragraphs with exact line spacing of 24 pt, then single spacing, in URW Bookman, by python-docx.
from docx import Document
from docx.shared import Pt
from docx.enum.text import WD_LINE_SPACING

doc = Document()
text = ('Exactly spaced lines keep a fixed distance from baseline to baseline, whatever the size '
        'of the letters in them, so that forms and grids line up. ') * 3
p = doc.add_paragraph(text)
p.paragraph_format.line_spacing_rule = WD_LINE_SPACING.EXACTLY
p.paragraph_format.line_spacing = Pt(24)
p = doc.add_paragraph('Single spaced lines follow the letters. ' * 8)
p = doc.add_paragraph('Bookman words in a face that the page cannot embed as it is. ' * 4)
for run in p.runs:
    run.font.name = 'URW Bookman'
doc.save('spacing.docx')
