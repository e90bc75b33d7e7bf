#!/usr/bin/env bash
# Builds the Debian package with cpack, unpacks it into a scratch folder and
# checks that it is a working installation: package fields and library
# dependencies, the programs, data, help, menu entry, icons and software
# centre description, and the unpacked zintarra-check on a number.
#   deb_test.sh <build folder> <scratch folder> <version>
set -euo pipefail
build=$1
scratch=$2
version=$3
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian cmake, dpkg-dev): package test skipped"
    exit 77
  fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/zintarra_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "cpack made no $deb:"; ls "$scratch/out"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zintarra ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
depends=$(field Depends)
echo "Depends: $depends"
# Worked out by dpkg-shlibdeps from the programs, not written by hand.
names=" $(sed -E 's/ *\([^)]*\)//g; s/,/ /g' <<<"$depends") "
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6pdf6 libtiff6; do
  [[ "$names" == *" $lib "* ]] || fail "Depends lacks $lib"
done
[[ "$names" == *" libzxing"* ]] || fail "Depends lacks zxing-cpp's library"
[[ "$names" == *" libzint"* ]] || fail "Depends lacks libzint, which draws the 2D symbols"
# The list window reads .xlsx files through minizip and writes them through
# libxlsxwriter.
[[ "$names" == *" libminizip"* ]] || fail "Depends lacks minizip's library"
[[ "$names" == *" libxlsxwriter"* ]] || fail "Depends lacks libxlsxwriter's library"
# The reader draws PostScript and EPS through libspectre (Ghostscript's
# library comes with it).
[[ "$names" == *" libspectre1 "* ]] || fail "Depends lacks libspectre1"
# Loaded at run time, so listed by hand: the TIFF, SVG and other image
# plugins that reading pictures offers, and the window font.
for package in qt6-image-formats-plugins libqt6svg6 fonts-dejavu-core qt6-translations-l10n; do
  [[ "$names" == *" $package "* ]] || fail "Depends lacks $package"
done
# zbar is a test oracle only.
[[ "$names" != *zbar* ]] || fail "Depends names zbar: $depends"
# The description names today's features.
description=$(field Description)
for feature in "add-ons" "ISBN, ISSN or ISMN" "SVG, PDF and PostScript (EPS) files" "print-grade" \
  "zintarra-check"; do
  grep -qF "$feature" <<<"$description" || fail "the description does not name: $feature"
done

root=$scratch/root
dpkg -x "$deb" "$root"
share=$root/usr/share
expect=(
  usr/bin/zintarra usr/bin/zintarra-check
  usr/share/zintarra/barcodes.par
  usr/share/zintarra/English.lng usr/share/zintarra/Deutsch.lng usr/share/zintarra/Français.lng
  usr/share/applications/zintarra.desktop usr/share/metainfo/zintarra.metainfo.xml
)
for language in English Deutsch Français; do
  expect+=("usr/share/zintarra/help/$language/index.html" "usr/share/zintarra/help/$language/style.css")
  if command -v chmcmd >/dev/null; then expect+=("usr/share/zintarra/$language.chm"); fi
done
for size in 16 32 48 64 128 256; do
  expect+=("usr/share/icons/hicolor/${size}x$size/apps/zintarra.png")
done
for f in "${expect[@]}"; do
  [ -s "$root/$f" ] || fail "the package lacks $f"
done
[ -x "$root/usr/bin/zintarra" ] && [ -x "$root/usr/bin/zintarra-check" ] || fail "programs not executable"
# The icons are the sizes their folders name.
for size in 16 256; do
  file "$share/icons/hicolor/${size}x$size/apps/zintarra.png" | grep -q "$size x $size" ||
    fail "icon ${size}x$size has another size"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/zintarra.desktop"
fi
if command -v appstream-util >/dev/null; then
  appstream-util validate-relax --nonet "$share/metainfo/zintarra.metainfo.xml"
fi

# The unpacked batch checker finds its data from usr/bin, as an installed
# copy does; its product names would go to the scratch home.
out=$(HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
  "$root/usr/bin/zintarra-check" 5449000000997) && status=0 || status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "zintarra-check exit status $status for a corrected number"
line=$(sed -n 2p <<<"$out")
IFS=$'\t' read -r input result number type prefix_name _ <<<"$line"
[ "$input $result $number $type" = "5449000000997 corrected 5449000000996 EAN-13" ] ||
  fail "unexpected result line: $line"
[ -n "$prefix_name" ] || fail "no prefix name: the unpacked program did not find barcodes.par"
# Raster pictures come from the module zintarra-imaging, which the unpacked
# program finds in the library folder beside usr/bin.
pictures=$scratch/pictures
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
  "$root/usr/bin/zintarra-check" --picture "$pictures" --picture-format png 5449000000996 >/dev/null ||
  fail "zintarra-check could not write a PNG picture"
file "$pictures/5449000000996.png" | grep -q "PNG image data" || fail "no PNG picture written"
echo "package $deb: fields, files and zintarra-check all right"
