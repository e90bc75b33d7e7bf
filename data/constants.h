// Addresses and product facts that the program shows or links to, kept in
// one place.
#pragma once

namespace zin {
inline constexpr const char* ProductName = "Zintarra";
inline constexpr const char* Version = "1.4";
inline constexpr const char* BuildLine = "Build 15 from 08/19/07";

// Host of the GEPIR lookup service that the web lookup link opens.
inline constexpr const char* GepirHost = "gepir.gs1.org";
inline constexpr const char* GepirPath = "/cgi-bin/foxweb.exe/webedb/gepir_client_fox";

// The maker's web host (the About window's link goes to
// http://<host>/cgi-bin/visits.pl), support address and web address line.
inline constexpr const char* MakerWebHost = "www.zintarra.example";
inline constexpr const char* SupportAddress = "support@zintarra.example";
inline constexpr const char* MakerWebAddressLine = "www.zintarra.example";
} // namespace zin
