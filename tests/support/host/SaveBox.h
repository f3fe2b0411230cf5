// The message box a failed save shows, once for each save that failed.
#pragma once
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>

inline void ExpectTheSaveBoxes(const TestHost& host, size_t saves)
{
    ASSERT_EQ(saves, host.messageBoxes.size());
    for (const MessageBoxCall& box : host.messageBoxes) {
        EXPECT_EQ(host.GameWindow(), box.owner);
        EXPECT_EQ("Couldn't write config file.", box.text);
        EXPECT_EQ("Oops!", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), box.style);
    }
}

inline void ExpectTheSaveBox(const TestHost& host)
{
    ExpectTheSaveBoxes(host, 1);
}
