// The broadcast and search exports refuse missing pointers before anything
// is built or sent.

#include <orknet/orknet.h>

#include <gtest/gtest.h>

// Every broadcast export and the search start return ORKNET_ERR_PARAM for a null pointer. An empty
// address text is accepted as a search over no address.
TEST(DiscoveryExports, NullPointersAreRefused)
{
    EXPECT_EQ(ORKNET_StartSearchDevice(nullptr, 1000, 0, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_ModifyIPBroadcast(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_ModifyIPBroadcastV2(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_RebootBroadcast(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_RebootBroadcastV2(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_ToDefaultParamBroadcast(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_ToDefaultParamBroadcastV2(0, 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_AllSubnetBroadcast(0, 0, nullptr, 1), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_AllSubnetBroadcastV2(0, 0, nullptr, 1), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_StartSearchDevice("", 1000, 0, 0), ORKNET_OK) << "no address selected: nothing to do";
    // Stop succeeds after a start that launched nothing.
    EXPECT_EQ(ORKNET_StopSearchDevice(), ORKNET_OK);
}
