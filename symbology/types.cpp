#include "types.h"

TLangStrings LangStrings;
