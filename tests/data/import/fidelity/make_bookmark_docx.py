# A link to a bookmark further on (Word's internal hyperlink, w:anchor), by python-docx.
from docx import Document
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

doc = Document()
p = doc.add_paragraph('Read about ')
link = OxmlElement('w:hyperlink')
link.set(qn('w:anchor'), 'tides')
run = OxmlElement('w:r')
text = OxmlElement('w:t')
text.text = 'the tides'
run.append(text)
link.append(run)
p._p.append(link)
p.add_run(' before you sail.')
for n in range(40):
    doc.add_paragraph('Filler paragraph %d that pushes the place to a later page.' % (n + 1))
p = doc.add_paragraph()
start = OxmlElement('w:bookmarkStart')
start.set(qn('w:id'), '0')
start.set(qn('w:name'), 'tides')
p._p.append(start)
p.add_run('Tides turn twice a day.')
end = OxmlElement('w:bookmarkEnd')
end.set(qn('w:id'), '0')
p._p.append(end)
doc.save('bookmark.docx')
