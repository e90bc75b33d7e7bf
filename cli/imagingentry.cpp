// The entry of the module zintarra-imaging: the one symbol zintarra-check
// looks up in it. The module keeps its own copy of the core, hidden from the
// program, so the program's language strings are copied into it.
#include "cli/imaging.h"

#include "symbology/types.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TImagingCalls* zintarraImagingCalls(const TLangStrings& strings) {
    LangStrings = strings;
    return &linkedImagingCalls();
}
