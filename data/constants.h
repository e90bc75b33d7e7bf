// Addresses and product facts that the program shows or links to, kept in
// one place.
#pragma once

namespace zin {
inline constexpr const char* kProductName = "Zintarra";
inline constexpr const char* kVersion = "1.4";
inline constexpr const char* kBuildLine = "Build 15 from 08/19/07";

// The web lookup of a number (GS1's "Verified by GS1", which followed GEPIR
// at the end of 2023): this address followed by the number as a GTIN-14.
inline constexpr const char* kLookupAddress =
    "https://www.gs1.org/services/verified-by-gs1/results?gtin=";
// The lookups of books and serials: Open Library's page of an ISBN-13, and
// the ISSN Portal's record of an ISSN (written with its hyphen).
inline constexpr const char* kOpenLibraryIsbnAddress = "https://openlibrary.org/isbn/";
inline constexpr const char* kIssnPortalAddress = "https://portal.issn.org/resource/ISSN/";

// The maker's web host (the About window's link goes to
// http://<host>/cgi-bin/visits.pl), support address and web address line.
inline constexpr const char* kMakerWebHost = "www.zintarra.example";
inline constexpr const char* kSupportAddress = "support@zintarra.example";
inline constexpr const char* kMakerWebAddressLine = "www.zintarra.example";
} // namespace zin
