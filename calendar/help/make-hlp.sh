#!/bin/sh
# Makes KALMERIX.HLP (code page 437, CR LF line ends) from the UTF-8 source kalmerix-help.txt.
# Run it after every change of the source; a test checks that both files agree.
set -e
cd "$(dirname "$0")"
iconv -f UTF-8 -t CP437 kalmerix-help.txt | sed 's/$/\r/' > KALMERIX.HLP
