#!/usr/bin/env python3
"""Writes the flat drawing documents that LibreOffice Draw turns into the EMF and WMF fixtures here."""
import base64
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:styles>
{styles}
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm"
  fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="{w}cm" fo:page-height="{h}cm"/></style:page-layout>
 <style:style style:name="dp1" style:family="drawing-page"/>
{auto}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="dp1"/></office:master-styles>
<office:body><office:drawing><draw:page draw:name="page1" draw:master-page-name="Default">
{body}
</draw:page></office:drawing></office:body>
</office:document>
"""


def graphic(name, props, text=""):
    return (f' <style:style style:name="{name}" style:family="graphic"><style:graphic-properties {props}/>'
            f'{text}</style:style>')


def para(name, family, size):
    return (f' <style:style style:name="{name}" style:family="paragraph"><style:text-properties '
            f'fo:font-family="{family}" style:font-family-generic="swiss" fo:font-size="{size}pt" '
            f'fo:color="#000000"/></style:style>')


def frame(gstyle, pstyle, x, y, w, h, lines, transform=None):
    place = (f'draw:transform="{transform}" svg:width="{w}cm" svg:height="{h}cm"' if transform else
             f'svg:x="{x}cm" svg:y="{y}cm" svg:width="{w}cm" svg:height="{h}cm"')
    paras = "".join(f'<text:p text:style-name="{pstyle}">{line}</text:p>' for line in lines)
    return f' <draw:frame draw:style-name="{gstyle}" {place}><draw:text-box>{paras}</draw:text-box></draw:frame>'


def png(name):
    return base64.b64encode((HERE / name).read_bytes()).decode()


NOFILL = 'draw:fill="none" draw:stroke="none" fo:min-height="0cm" draw:auto-grow-height="true"'

TEXT = HEAD.format(w=9, h=4, styles="", auto="\n".join([
    graphic("gr1", NOFILL), para("P1", "DejaVu Sans", 14)]), body="\n".join([
    frame("gr1", "P1", 0.3, 0.3, 8.4, 1, ["Café déjà vu, naïve Ærø"]),
    frame("gr1", "P1", 0.3, 1.5, 8.4, 1, ["Привет, мир"]),
    frame("gr1", "P1", 0.3, 2.7, 8.4, 1, ["Γειά σου κόσμε"]),
]))

SHAPES_STYLES = "\n".join([
    ' <draw:gradient draw:name="red_blue" draw:style="linear" draw:start-color="#ff0000" '
    'draw:end-color="#0000ff" draw:start-intensity="100%" draw:end-intensity="100%" draw:angle="0" draw:border="0%"/>',
    ' <draw:hatch draw:name="diagonal" draw:style="single" draw:color="#008000" draw:distance="0.15cm" draw:rotation="450"/>',
    f' <draw:fill-image draw:name="tile"><office:binary-data>{png("opaque.png")}</office:binary-data></draw:fill-image>',
    ' <draw:stroke-dash draw:name="dash" draw:style="rect" draw:dots1="1" draw:dots1-length="0.3cm" '
    'draw:distance="0.15cm"/>',
])
TILE = ('draw:fill="bitmap" draw:fill-image-name="tile" style:repeat="repeat" draw:fill-image-width="1cm" '
        'draw:fill-image-height="1cm" draw:stroke="solid" svg:stroke-color="#000000"')
SHAPES = HEAD.format(w=12, h=8, styles=SHAPES_STYLES, auto="\n".join([
    graphic("gr1", 'draw:fill="gradient" draw:fill-gradient-name="red_blue" draw:gradient-step-count="12" '
            'draw:stroke="solid" svg:stroke-color="#000000"'),
    graphic("gr2", 'draw:fill="hatch" draw:fill-hatch-name="diagonal" draw:fill-hatch-solid="false" '
            'draw:stroke="solid" svg:stroke-color="#000000"'),
    graphic("gr4", 'draw:fill="none" draw:stroke="dash" draw:stroke-dash="dash" svg:stroke-width="0.05cm" '
            'svg:stroke-color="#0000c0"'),
    graphic("gr5", 'draw:fill="solid" draw:fill-color="#ffd000" draw:stroke="solid" svg:stroke-color="#800000" '
            'svg:stroke-width="0.04cm"'),
    graphic("gr6", NOFILL), para("P1", "DejaVu Sans", 12),
]), body="\n".join([
    ' <draw:rect draw:style-name="gr1" svg:x="0.5cm" svg:y="0.5cm" svg:width="3.5cm" svg:height="2cm"/>',
    ' <draw:ellipse draw:style-name="gr2" svg:x="4.5cm" svg:y="0.5cm" svg:width="3cm" svg:height="2cm"/>',
    ' <draw:line draw:style-name="gr4" svg:x1="0.5cm" svg:y1="3.5cm" svg:x2="5.5cm" svg:y2="3.5cm"/>',
    ' <draw:line draw:style-name="gr4" svg:x1="0.5cm" svg:y1="4.2cm" svg:x2="5.5cm" svg:y2="6.5cm"/>',
    ' <draw:path draw:style-name="gr5" svg:x="6cm" svg:y="3cm" svg:width="5.5cm" svg:height="3.5cm" '
    'svg:viewBox="0 0 5500 3500" svg:d="M0 3500 C1000 0 2500 0 2750 1750 C3000 3500 4500 3500 5500 0 Z"/>',
    frame("gr6", "P1", 0, 0, 4.5, 0.8, ["Turned text"], transform="rotate(0.5236) translate(1cm 7.6cm)"),
]))


PATTERN = HEAD.format(w=5, h=3, styles=SHAPES_STYLES, auto=graphic("gr3", TILE), body=(
    ' <draw:rect draw:style-name="gr3" svg:x="0.5cm" svg:y="0.5cm" svg:width="4cm" svg:height="2cm"/>'))


def picture(name):
    return HEAD.format(w=5, h=5, styles="", auto=graphic("gr1", 'draw:fill="none" draw:stroke="none"'), body=(
        ' <draw:frame draw:style-name="gr1" svg:x="0.5cm" svg:y="0.5cm" svg:width="4cm" svg:height="4cm">'
        f'<draw:image><office:binary-data>{png(name)}</office:binary-data></draw:image></draw:frame>'))


for fname, doc in [("text.fodg", TEXT), ("shapes.fodg", SHAPES), ("pattern.fodg", PATTERN),
                   ("picture_opaque.fodg", picture("opaque.png")), ("picture_alpha.fodg", picture("alpha.png"))]:
    (HERE / fname).write_text(doc, encoding="utf-8")
