// The order of the list's rows.
#include "windows/ListOrder.h"
#include <gtest/gtest.h>

struct NameOrder {
    const char* first;
    const char* second;
    int expected;
};

TEST(ListOrder, DreamNamesFoldOnlyAToZAndCompareBytesUnsigned)
{
    // The underscore (0x5F) lies between Z and a, so its place before "A" shows that letters fold
    // to lower case. 0xC9 and 0xE9 stay different because only A to Z fold.
    const NameOrder cases[] = {
        {"apple", "APPLE", 0},      {"Apple", "banana", -1},     {"banana", "Apple", 1},
        {"app", "apple", -1},       {"apple", "app", 1},         {"", "", 0},
        {"", "a", -1},              {"_", "a", -1},              {"_", "A", -1},
        {"[", "a", -1},             {"Z", "[", 1},               {"z", "\x80", -1},
        {"\xC9", "\xE9", -1},       {"\xFF", "\x7F", 1},         {"same name", "SAME NAME", 0},
    };
    for (const NameOrder& c : cases)
        EXPECT_EQ(c.expected, CompareDreamNames(c.first, c.second)) << '"' << c.first << "\" vs \"" << c.second << '"';
}

TEST(ListOrder, ObjectIdsCompareAsUnsignedNumbers)
{
    EXPECT_EQ(-1, CompareObjectIds(1, 2));
    // As signed numbers these two would compare the other way round, since 0x80000000 would be
    // negative.
    EXPECT_EQ(1, CompareObjectIds(0x80000000u, 0x7FFFFFFFu));
    EXPECT_EQ(0, CompareObjectIds(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(-1, CompareObjectIds(5, 0xFFFFFFFFu));
}
