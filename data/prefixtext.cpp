#include "data/prefixtext.h"

#include "data/langids.h"
#include "data/localnames.h"

namespace {

// A language file without the labels of kinds and issuers labels them as
// it labels countries.
std::string_view labelOf(TNameRole role) {
    const int entry = role == TNameRole::Kind     ? msg::kPrefixKindLabel
                      : role == TNameRole::Issuer ? msg::kPrefixIssuerLabel
                                                  : msg::kCountryLine;
    const std::string& label = LangStrings[static_cast<std::size_t>(entry)];
    return label.empty() ? std::string_view(LangStrings[msg::kCountryLine]) : label;
}

} // namespace

TPrefixText prefixText(const TPrefix& prefix, TNumberKind kind) {
    if (kind == TNumberKind::Music)
        return {labelOf(TNameRole::Kind), localName("Printed music"),
                localInfo("Printed music (ISMN)")};
    return {labelOf(nameRole(prefix.Name)), localName(prefix.Name), localInfo(prefix.Info)};
}
