// The network value codec: typed addresses and numbers to the commands' hexadecimal
// fields and reply fields back, with what each refuses.
#include "network/net_value_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* input;
  const char* output;  // nullptr: refused
};

using Codec = bool (*)(std::string_view, std::string&);

// Runs one codec over a table of inputs. The checks do not stop at the first failure, and each
// prints its input in quotes, so a bad row, even a blank or empty one, can be told from the rest.
void ExpectCases(Codec codec, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // A marker no codec would produce. If it is still there after a refusal, the codec wrote
    // nothing, so callers may rely on their string being unchanged when the result is false.
    std::string result = "untouched";
    const bool ok = codec(c.input, result);
    if (c.output == nullptr) {
      EXPECT_FALSE(ok) << '"' << c.input << '"';
      EXPECT_EQ(result, "untouched") << '"' << c.input << '"';
    } else {
      EXPECT_TRUE(ok) << '"' << c.input << '"';
      EXPECT_EQ(result, c.output) << '"' << c.input << '"';
    }
  }
}

TEST(NetValueCodec, AddressToHexTakesFourNumbersUpTo255) {
  ExpectCases(network::AddressToHex, {
                                         {"1.2.3.4", "01020304"},
                                         {"192.168.0.1", "C0A80001"},
                                         {"10.0.0.1", "0A000001"},
                                         {"255.255.255.255", "FFFFFFFF"},
                                         {"0.0.0.0", "00000000"},
                                         {"01.02.03.04", "01020304"},
                                         {"192.168.000.001", "C0A80001"},
                                         {"0000255.0.0.1", "FF000001"},
                                         {"256.1.1.1", nullptr},
                                         {"1.1.1.256", nullptr},
                                         {"1.2.3", nullptr},
                                         {"1.2.3.4.5", nullptr},
                                         {" 1.2.3.4", nullptr},
                                         {"1.2.3.4 ", nullptr},
                                         {"1. 2.3.4", nullptr},
                                         {"+1.2.3.4", nullptr},
                                         {"1.-2.3.4", nullptr},
                                         {".1.2.3", nullptr},
                                         {"1..2.3", nullptr},
                                         {"1.2.3.", nullptr},
                                         {"1.2.3.4.", nullptr},
                                         {"1.2.3.a", nullptr},
                                         {"", nullptr},
                                         {"99999999999.1.1.1", nullptr},
                                     });
}

// 8080 is 0x1F90, and with the low byte first it is written "901F"; 2000 is 0x07D0 and gives
// "D007". The result has four digits even for 0. Anything but plain decimal digits is refused, as
// is 65536, the first value that no longer fits 16 bits.
TEST(NetValueCodec, Word16ToHexWritesTheLowByteFirst) {
  ExpectCases(network::Word16ToHex, {
                                        {"0", "0000"},
                                        {"80", "5000"},
                                        {"8080", "901F"},
                                        {"2000", "D007"},
                                        {"30", "1E00"},
                                        {"65535", "FFFF"},
                                        {"00080", "5000"},
                                        {"65536", nullptr},
                                        {"70000", nullptr},
                                        {"-1", nullptr},
                                        {"+1", nullptr},
                                        {" 80", nullptr},
                                        {"80 ", nullptr},
                                        {"8o", nullptr},
                                        {"1.5", nullptr},
                                        {"", nullptr},
                                    });
}

// The first eight characters must all be digits or capital A to F; a shorter field is refused.
// What comes after them is not looked at, so even "xyz" does no harm there, while a lower-case "f"
// in eighth place is refused.
TEST(NetValueCodec, HexToAddressReadsUpperCasePairsAndIgnoresWhatFollows) {
  ExpectCases(network::HexToAddress, {
                                         {"C0A80001", "192.168.0.1"},
                                         {"FFFFFFFF", "255.255.255.255"},
                                         {"00000000", "0.0.0.0"},
                                         {"0A000005", "10.0.0.5"},
                                         {"C0A80001FF", "192.168.0.1"},
                                         {"C0A80001xyz", "192.168.0.1"},
                                         {"c0a80001", nullptr},
                                         {"C0A8000f", nullptr},
                                         {"C0A8000", nullptr},
                                         {"C0A8 001", nullptr},
                                         {"C0A8G001", nullptr},
                                         {"", nullptr},
                                     });
}

// The inverse of Word16ToHex: "901F" is read as 0x1F90 and gives 8080. Four capital digits are
// needed, further ones are ignored, and the number comes back without leading zeros, so "5000"
// gives "80".
TEST(NetValueCodec, HexToWord16ReadsTheLowByteFirst) {
  ExpectCases(network::HexToWord16, {
                                        {"901F", "8080"},
                                        {"5000", "80"},
                                        {"FFFF", "65535"},
                                        {"0000", "0"},
                                        {"D007", "2000"},
                                        {"901F00", "8080"},
                                        {"901f", nullptr},
                                        {"901", nullptr},
                                        {"5", nullptr},
                                        {"90 F", nullptr},
                                        {"", nullptr},
                                    });
}

TEST(NetValueCodec, EveryAddressAndNumberRoundTrips) {
  for (int v : {0, 1, 9, 10, 15, 16, 127, 128, 200, 255}) {
    const std::string address = "1." + std::to_string(v) + ".3." + std::to_string(255 - v);
    std::string hex, back;
    // A failed conversion ends the test here, since decoding a string that was not filled would
    // only add a second, misleading failure.
    ASSERT_TRUE(network::AddressToHex(address, hex));
    ASSERT_TRUE(network::HexToAddress(hex, back));
    EXPECT_EQ(back, address);
  }
  // A step of 257, or 0x0101, gives both bytes the same value and runs through all 256 of them,
  // ending exactly at 65535. The byte order is therefore fixed by the tables above, not by this
  // loop. The inputs have no leading zeros, because "080" would come back as "80".
  for (int v = 0; v <= 65535; v += 257) {
    std::string hex, back;
    ASSERT_TRUE(network::Word16ToHex(std::to_string(v), hex));
    ASSERT_TRUE(network::HexToWord16(hex, back));
    EXPECT_EQ(back, std::to_string(v));
  }
}

}  // namespace
