// The one message box a failed save shows.
#pragma once
#include "tests/support/TestHost.h"
#include <gtest/gtest.h>

// Checks owner, text, caption and style of the recorded box; the count check is fatal, so element
// 0 exists when it is read.
inline void ExpectTheSaveBox(const TestHost& host)
{
    ASSERT_EQ(1u, host.messageBoxes.size());
    const MessageBoxCall& box = host.messageBoxes[0];
    EXPECT_EQ(host.GameWindow(), box.owner);
    EXPECT_EQ("Couldn't write config file.", box.text);
    EXPECT_EQ("Oops!", box.caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), box.style);
}
