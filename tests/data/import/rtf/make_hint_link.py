# Writes hint_link.rtf and hint_link_cafe.rtf: a paragraph with a HYPERLINK field carrying a \o
# hint, in the form word processors write it (the field instruction in its own group, the
# switch's backslash doubled); the second hint has a character above ASCII ("Café", \'e9).
# Run: python3 make_hint_link.py
def write(name, hint):
    rtf = (r'{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue255;}'
           '\r\n' r'\pard\plain\f0\fs24 Read {\field{\*\fldinst {HYPERLINK "https://example.org/guide" \\o "' + hint + r'"}}'
           r'{\fldrslt {\cf1\ul the guide}}} first.\par}' '\r\n')
    open(name, 'w', newline='').write(rtf)

write('hint_link.rtf', 'Opens the guide')
write('hint_link_cafe.rtf', r"Caf\'e9 guide")
