# Writes hint_link.rtf: a paragraph with a HYPERLINK field carrying a \o hint, in the form word
# processors write it (the field instruction in its own group, the switch's backslash doubled).
# Run: python3 make_hint_link.py
rtf = (r'{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue255;}'
       '\r\n' r'\pard\plain\f0\fs24 Read {\field{\*\fldinst {HYPERLINK "https://example.org/guide" \\o "Opens the guide"}}'
       r'{\fldrslt {\cf1\ul the guide}}} first.\par}' '\r\n')
open('hint_link.rtf', 'w', newline='').write(rtf)
