// Scan round trip: each unit's picture, enlarged by a whole factor without
// smoothing inside a white quiet zone, is decoded by zbar, and the decoded
// digits must be the number drawn.
#include "symbology/addon.h"
#include "symbology/symbology.h"
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

namespace {

using namespace symbologytest;
using namespace zbar; // zbar.h declares its C interface in this namespace under C++

constexpr int Scale = 3;
constexpr int QuietModules = 12;

struct TDecoded {
    zbar_symbol_type_t Type;
    std::string Data;
};

// The picture as 8-bit grey, each pixel a Scale x Scale block, inside a white
// margin of QuietModules modules on every side.
std::vector<unsigned char> enlarged(const TBitmap& picture, int& width, int& height) {
    const int margin = QuietModules * Scale;
    width = picture.width() * Scale + 2 * margin;
    height = picture.height() * Scale + 2 * margin;
    std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = (x - margin) / Scale, py = (y - margin) / Scale;
            if (x >= margin && y >= margin && picture.pixel(px, py) == clBlack)
                grey[static_cast<std::size_t>(y) * width + x] = 0;
        }
    }
    return grey;
}

// With addOns, zbar's EAN-2 and EAN-5 decoders are on as well.
std::vector<TDecoded> decode(const TBitmap& picture, bool addOns = false) {
    int width = 0, height = 0;
    const std::vector<unsigned char> grey = enlarged(picture, width, height);
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE})
        zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
    if (addOns) {
        zbar_image_scanner_set_config(scanner, ZBAR_EAN2, ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(scanner, ZBAR_EAN5, ZBAR_CFG_ENABLE, 1);
    }
    // Every row and column is scanned.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<TDecoded> out;
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            out.push_back({zbar_symbol_get_type(s), zbar_symbol_get_data(s)});
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return out;
}

// The decoded form zbar gives for a number: UPC-A as UPC-A or as EAN-13 with
// a leading 0 (and so an EAN-13 number beginning with 0 as UPC-A), UPC-E as
// its 8 digits or its UPC-A expansion.
bool matches(TBarcodeType type, const std::string& number, const TDecoded& decoded) {
    switch (type) {
    case btEAN13: // with a leading 0 these are the bars of a UPC-A number
        return (decoded.Type == ZBAR_EAN13 && decoded.Data == number) ||
               (decoded.Type == ZBAR_UPCA && "0" + decoded.Data == number);
    case btUPCA:
        return (decoded.Type == ZBAR_UPCA && decoded.Data == number) ||
               (decoded.Type == ZBAR_EAN13 && decoded.Data == "0" + number);
    case btEAN8:
        return decoded.Type == ZBAR_EAN8 && decoded.Data == number;
    default:
        return decoded.Type == ZBAR_UPCE &&
               (decoded.Data == number || decoded.Data == upcean::expandUpcE(number) ||
                decoded.Data == "0" + upcean::expandUpcE(number));
    }
}

TEST(Scan, ZbarReadsTheNumberDrawn) {
    const struct {
        TBarcodeType Type;
        const char* Input;
        const char* Drawn; // after any correction of the check digit
    } cases[] = {
        {btEAN13, "5449000000996", "5449000000996"},
        {btEAN13, "5449000000990", "5449000000996"},
        {btEAN13, "4006381333931", "4006381333931"},
        {btEAN13, "9780201379624", "9780201379624"},
        {btEAN13, "0123456789015", "0123456789012"},
        {btUPCA, "036000291452", "036000291452"},
        {btUPCA, "012345678900", "012345678905"},
        {btUPCA, "987654321098", "987654321098"},
        {btEAN8, "96385074", "96385074"},
        {btEAN8, "55123450", "55123457"},
        {btEAN8, "01234565", "01234565"},
        {btUPCE, "04252614", "04252614"},
        {btUPCE, "01234560", "01234565"},
        {btUPCE, "01234000", "01234000"},
        {btUPCE, "01234531", "01234531"},
        {btUPCE, "01234543", "01234543"},
        {btUPCE, "06543290", "06543297"},
    };
    for (const auto& c : cases) {
        const TUnit& unit = UnitOf(c.Type);
        std::string number = c.Input, msg;
        TImage image(unit.PictureWidth, PictureHeight);
        ASSERT_GE(unit.CheckAndDraw(number, image, 1, 50, msg), crValid) << c.Input;
        ASSERT_EQ(number, c.Drawn);
        const std::vector<TDecoded> decoded = decode(image.picture());
        ASSERT_EQ(decoded.size(), 1u) << c.Input;
        EXPECT_TRUE(matches(c.Type, number, decoded.front()))
            << c.Input << ": zbar read " << zbar_get_symbol_name(decoded.front().Type) << " "
            << decoded.front().Data;
    }
}

// The picture with an add-on, as the main window draws it: zbar with its
// EAN-2 and EAN-5 decoders reads the main symbol and the add-on apart.
TEST(Scan, ZbarReadsTheAddOnBesideTheSymbol) {
    const struct {
        TBarcodeType Type;
        const char* Number;
        const char* AddOn;
    } cases[] = {
        {btEAN13, "9780306406157", "51299"}, {btEAN13, "9771234567003", "07"},
        {btEAN13, "5449000000996", "00010"}, {btUPCA, "036000291452", "12"},
        {btUPCA, "012345678905", "52495"},   {btEAN8, "96385074", "99"},
        {btEAN8, "12345670", "24680"},       {btUPCE, "01234565", "12345"},
        {btUPCE, "04252614", "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Number) + "+" + c.AddOn);
        const std::string_view addOn = c.AddOn;
        TImage image(symbology::addOnPictureWidth(c.Type, addOn.size(), 1), PictureHeight);
        std::string number = c.Number, msg;
        ASSERT_EQ(symbology::CheckAndDraw(c.Type, number, addOn, image, 1, 50, msg), crValid);
        const std::vector<TDecoded> decoded = decode(image.picture(), true);
        ASSERT_EQ(decoded.size(), 2u);
        const zbar_symbol_type_t addOnType = addOn.size() == 2 ? ZBAR_EAN2 : ZBAR_EAN5;
        const bool mainFirst = decoded[0].Type != addOnType;
        const TDecoded& main = decoded[mainFirst ? 0 : 1];
        const TDecoded& read = decoded[mainFirst ? 1 : 0];
        EXPECT_TRUE(matches(c.Type, number, main))
            << "zbar read " << zbar_get_symbol_name(main.Type) << " " << main.Data;
        EXPECT_EQ(read.Type, addOnType) << zbar_get_symbol_name(read.Type);
        EXPECT_EQ(read.Data, addOn);
    }
}

} // namespace
