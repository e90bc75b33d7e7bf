// Addresses and product facts that the program shows or links to, kept in
// one place.
#pragma once

namespace zin {
inline constexpr const char* kProductName = "Zintarra";
inline constexpr const char* kVersion = "1.4";
inline constexpr const char* kBuildLine = "Build 15 from 08/19/07";

// Host of the GEPIR lookup service that the web lookup link opens.
inline constexpr const char* kGepirHost = "gepir.gs1.org";
inline constexpr const char* kGepirPath = "/cgi-bin/foxweb.exe/webedb/gepir_client_fox";

// The maker's web host (the About window's link goes to
// http://<host>/cgi-bin/visits.pl), support address and web address line.
inline constexpr const char* kMakerWebHost = "www.zintarra.example";
inline constexpr const char* kSupportAddress = "support@zintarra.example";
inline constexpr const char* kMakerWebAddressLine = "www.zintarra.example";
} // namespace zin
