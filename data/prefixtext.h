// What the description and the batch checker show of a prefix entry, in the
// language applied last: the label that fits the kind of prefix, the name
// and the further information (see data/localnames.h).
#pragma once

#include "data/localnames.h"
#include "data/meaning.h"
#include "data/prefixes.h"

#include <string_view>

struct TPrefixText {
    std::string_view Label; // "Country: ", "Kind: " or "Issued by: "
    std::string_view Name;
    std::string_view Info;
};

// The texts of the entry found for a number of that kind. A number of
// printed music (979-0) is named as such, whatever the entry says of 979.
// The views stay valid until the next language is applied.
TPrefixText prefixText(const TPrefix& prefix, TNumberKind kind);
