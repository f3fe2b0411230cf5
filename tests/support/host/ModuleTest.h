// The fixture of the black-box tests: a started module in a fresh test host for each test.
#pragma once
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>

class ModuleTest : public testing::Test {
protected:
    TestHost host;

    void SetUp() override { host.Start(); }
    void TearDown() override { host.Stop(); }
};
