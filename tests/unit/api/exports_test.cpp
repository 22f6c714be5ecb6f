// The exported functions in process, where a test can register a session of
// its own: a handle of another family is refused and the session it names
// is left alone.

#include "api/library_manager.h"
#include "session/session_obj.h"
#include "session_calls.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZARIRI;

namespace {

/** A registered session of no exported family. */
class ForeignSession : public CSessionObj
{
};

} // namespace

TEST(ForeignHandle, EverySessionCallRefusesASessionOfAnotherFamily)
{
    CLibraryManager &manager = CLibraryManager::instance();
    const ORKNET_HANDLE handle = manager.addSession(std::make_shared<ForeignSession>());
    ASSERT_NE(handle, 0u);
    for (const orknet_test::SessionCall &c : orknet_test::sessionCalls()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(handle), ORKNET_ERR_PARAM);
    }
    EXPECT_EQ(ORKNET_Update(handle, "image.bin", 0), ORKNET_ERR_PARAM);
    // No logout of another family ended it.
    EXPECT_NE(manager.findSession(handle), nullptr);
    EXPECT_TRUE(manager.removeSession(handle));
}
