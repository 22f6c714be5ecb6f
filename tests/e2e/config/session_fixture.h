#ifndef ORKNET_TESTS_E2E_CONFIG_SESSION_FIXTURE_H
#define ORKNET_TESTS_E2E_CONFIG_SESSION_FIXTURE_H

// A simulator on 127.0.0.1 and a device session logged in to it through
// liborknet.so, its traffic cleared after the login.

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include <gtest/gtest.h>

class DeviceSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ASSERT_EQ(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin", 0, &handle), ORKNET_OK);
        sim.clearTraffic();
    }

    void TearDown() override
    {
        if (handle)
            ORKNET_Logout(handle);
    }

    camsim::Simulator sim;
    ORKNET_HANDLE handle = 0;
};

#endif
