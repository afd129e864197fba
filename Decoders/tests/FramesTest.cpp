#include <gtest/gtest.h>
#include "Crc16.h"
TEST(Crc, Abc) { EXPECT_EQ(kvl::decoders::Crc16(reinterpret_cast<const uint8_t*>("abc"), 3), 0xD278); }
