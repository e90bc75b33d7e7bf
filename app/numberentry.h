// The number field's edit mask for a selected type, derived from the
// symbologies' lengths.
#pragma once

#include <QString>

// The mask for TBarcodeType type: one digit position ("9", which may stay
// blank) per digit of the symbology's numbers; UPC-E numbers all belong to
// number system 0, so its first position is the fixed literal "0". Literals
// are part of the value and blanks show as "_". Autodetect has the empty
// mask (free text); any other value gives a null string: no mask to apply.
QString editMaskFor(int type);
