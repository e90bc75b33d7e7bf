// EAN-2 and EAN-5 add-ons against an independent encoder: the module
// strings zint draws for a table of add-ons, alone and after each main
// symbology. zint runs as a program, so this is a native test only.
#include "symbology/addon.h"
#include "symbology/upcean.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The output of a shell command, or nothing when it cannot be run.
std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string out;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

bool zintAvailable() {
    return commandOutput("zint --version 2>/dev/null").starts_with("Zint");
}

// The modules zint draws for data in the given symbology, from its --dump
// output (hexadecimal, padded with light modules to whole bytes). Every
// symbol here ends with a dark module, so the padding is what follows the
// last '1'.
std::string zintModules(const std::string& symbology, const std::string& data) {
    const std::string dump =
        commandOutput("zint -b " + symbology + " --addongap=9 --dump -d '" + data + "' 2>&1");
    std::string bits;
    for (const char c : dump) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c == ' ' || c == '\n')
            continue;
        else
            return "zint: " + dump; // an error message, not a dump
        for (int bit = 3; bit >= 0; --bit)
            bits += (value >> bit) & 1 ? '1' : '0';
    }
    return bits.substr(0, bits.find_last_of('1') + 1);
}

TEST(AddOn, ModuleStringsMatchZint) {
    if (!zintAvailable())
        GTEST_SKIP() << "zint is not installed; it is the oracle of this test";
    const struct {
        const char* AddOn;
        const char* Rule;
    } cases[] = {
        {"00", "EAN-2 value mod 4 = 0: AA"},
        {"01", "EAN-2 value mod 4 = 1: AB"},
        {"02", "EAN-2 value mod 4 = 2: BA"},
        {"03", "EAN-2 value mod 4 = 3: BB"},
        {"12", "EAN-2, 12 mod 4 = 0"},
        {"34", "EAN-2, 34 mod 4 = 2"},
        {"53", "EAN-2, 53 mod 4 = 1"},
        {"99", "EAN-2, 99 mod 4 = 3"},
        {"00000", "EAN-5 check value 0: BBAAA"},
        {"12345", "EAN-5 check value 1: BABAA"},
        {"24680", "EAN-5 check value 2: BAABA"},
        {"99999", "EAN-5 check value 3: BAAAB"},
        {"00008", "EAN-5 check value 4: ABBAA"},
        {"13579", "EAN-5 check value 5: AABBA"},
        {"00002", "EAN-5 check value 6: AAABB"},
        {"90000", "EAN-5 check value 7: ABABA"},
        {"51299", "EAN-5 check value 8: ABAAB (a book price, US$ 12.99)"},
        {"00010", "EAN-5 check value 9: AABAB"},
        {"52495", "EAN-5, a book price of US$ 24.95"},
    };
    for (const auto& c : cases) {
        const std::string modules = addon::moduleString(c.AddOn);
        EXPECT_EQ(modules, zintModules("EANX", c.AddOn)) << c.AddOn << ": " << c.Rule;
        EXPECT_EQ(modules.size(), std::string_view(c.AddOn).size() == 2 ? 20u : 47u);
        EXPECT_TRUE(modules.starts_with(addon::kAddOnGuard)) << c.AddOn;
    }
}

TEST(AddOn, AfterEachSymbologyAsZintPlacesIt) {
    if (!zintAvailable())
        GTEST_SKIP() << "zint is not installed; it is the oracle of this test";
    // zint's symbologies that take the check digit as given.
    const struct {
        TBarcodeType Type;
        const char* Zint;
        const char* Number;
        const char* AddOn;
    } cases[] = {
        {btEAN13, "EANX_CHK", "9780306406157", "51299"},
        {btEAN13, "EANX_CHK", "9771234567003", "07"},
        {btUPCA, "UPCA_CHK", "036000291452", "12"},
        {btUPCA, "UPCA_CHK", "012345678905", "52495"},
        {btEAN8, "EANX_CHK", "12345670", "12"},
        {btEAN8, "EANX_CHK", "96385074", "00010"},
        {btUPCE, "UPCE_CHK", "01234565", "12345"},
        {btUPCE, "UPCE_CHK", "04252614", "99"},
    };
    for (const auto& c : cases) {
        const std::string ours = upcean::moduleString(c.Type, c.Number) +
                                 std::string(addon::kGapModules, '0') +
                                 addon::moduleString(c.AddOn);
        EXPECT_EQ(ours, zintModules(c.Zint, std::string(c.Number) + "+" + c.AddOn))
            << c.Number << "+" << c.AddOn;
    }
}

} // namespace
