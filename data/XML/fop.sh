#!/bin/sh
# Turns the formatting objects of the XML display into Marbotane.pdf beside them.
cd "$(dirname "$0")" && exec fop -fo Marbotane.fo -pdf Marbotane.pdf
