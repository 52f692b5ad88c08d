#!/bin/sh
# Turns each drawing here into EMF and WMF with LibreOffice Draw (headless); run from this folder.
set -e
python3 make_fodg.py
for f in text shapes pattern picture_opaque picture_alpha; do
  for t in emf wmf; do
    soffice --headless --convert-to "$t" --outdir . "$f.fodg"
  done
done
