#include "symbology/types.h"

TLangStrings LangStrings;
