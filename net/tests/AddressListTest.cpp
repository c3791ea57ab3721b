// Reading a discovery list: addresses are kept in file order in their normalised form;
// everything else (text, binary data, over-long lines) is dropped without harm.
#include <gtest/gtest.h>

#include "AddressList.h"

namespace {

// name becomes the test name's suffix, text is the raw list file, and addresses is the expected
// result in file order.
struct ListCase {
    const char* name;
    QByteArray text;
    QStringList addresses;
};

class AddressListTest : public testing::TestWithParam<ListCase> {};

TEST_P(AddressListTest, KeepsOnlyAddresses) {
    EXPECT_EQ(AddressList::parse(GetParam().text), GetParam().addresses);
}

// Bytes follow i × 37 mod 256; since 37 is odd, each block of 256 holds every byte value once,
// including zero, carriage return and newline.
QByteArray binary() {
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) bytes.append(char((i * 37) & 0xFF));
    return bytes;
}

// The cases include an 8 MiB line of digits and an address pushed past a line's length by 300
// spaces, both dropped while the next line survives.
INSTANTIATE_TEST_SUITE_P(
    Lists, AddressListTest,
    testing::Values(
        ListCase{
            "blanks_and_leading_zeros", "10.0.0.1\nabc\n  10.0.0.02  ", {"10.0.0.1", "10.0.0.2"}},
        ListCase{"windows_and_mac_line_ends",
                 "192.168.0.10\r\n\r\n172.16.1.1\r8.8.8.8\r\n",
                 {"192.168.0.10", "172.16.1.1", "8.8.8.8"}},
        ListCase{"empty", "", {}},
        ListCase{"not_addresses",
                 "256.1.1.1\n1.2.3\n1.2.3.4.5\n1.2.3.4.\nhost.example\n-1.2.3.4\n1.2.3.4:3050",
                 {}},
        ListCase{"binary_around_an_address", binary() + "\n10.1.2.3\n" + binary(), {"10.1.2.3"}},
        ListCase{
            "nul_bytes_inside_a_line", QByteArray("10.0.0.1\0zz", 11) + "\n10.0.0.3", {"10.0.0.3"}},
        ListCase{
            "huge_line_of_digits", QByteArray(8 * 1024 * 1024, '1') + "\n10.9.9.9", {"10.9.9.9"}},
        ListCase{"address_padded_beyond_a_line's_length",
                 QByteArray(300, ' ') + "10.0.0.7\n10.0.0.8",
                 {"10.0.0.8"}}),
    [](const testing::TestParamInfo<ListCase>& param) {
        std::string name = param.param.name;
        // gtest accepts only letters, digits and underscores in parameter names, so the apostrophe
        // in "address_padded_beyond_a_line's_length" becomes "_".
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
