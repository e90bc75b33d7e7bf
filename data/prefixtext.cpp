#include "data/prefixtext.h"

#include "data/langids.h"
#include "data/localnames.h"

namespace {

std::string_view labelOf(TNameRole role) {
    switch (role) {
    case TNameRole::Kind:
        return LangStrings[msg::kPrefixKindLabel];
    case TNameRole::Issuer:
        return LangStrings[msg::kPrefixIssuerLabel];
    default:
        return LangStrings[msg::kCountryLine];
    }
}

} // namespace

TPrefixText prefixText(const TPrefix& prefix, TNumberKind kind) {
    if (kind == TNumberKind::Music)
        return {labelOf(TNameRole::Kind), localName("Printed music"),
                localInfo("Printed music (ISMN)")};
    return {labelOf(nameRole(prefix.Name)), localName(prefix.Name), localInfo(prefix.Info)};
}
