/*
 * Tests a ProviderSimulator that serves on a loopback port. It starts with either a pinned or a
 * real clock plus command-line style options, reports its settings as JSON text through state()
 * and takes JSON changes through control(). It also answers loopbackRequest calls and logs each
 * request. The second test ties the server's life to its object: after the object is destroyed its
 * port refuses requests, and options it rejects make the constructor throw.
 */
#include "ProviderSimulator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace glidara::test {
namespace {

TEST(ProviderSimulator, StartsPinnedAndTakesControlChanges) {
    // Setting now pins the clock; the second test leaves now empty and sees "real" instead.
    ProviderSimulator sim({.now = "2026-07-04T16:00:00Z", .args = {}});
    ASSERT_GT(sim.port(), 0);
    EXPECT_EQ(sim.address(), "http://127.0.0.1:" + std::to_string(sim.port()));

    const std::string state = sim.state();
    EXPECT_NE(state.find(R"("now": "2026-07-04T16:00:00Z")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("clock": "pinned")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("fault": [])"), std::string::npos) << state;

    const std::string changed = sim.control(R"({"fault": "wrong-day", "fault_count": 1})");
    EXPECT_NE(changed.find(R"("wrong-day")"), std::string::npos) << changed;
    EXPECT_NE(sim.state().find(R"("wrong-day")"), std::string::npos);
    EXPECT_NE(sim.state().find(R"("fault_count": 1)"), std::string::npos);
    // An unknown key makes control() throw rather than be ignored, so a misspelt setting fails the
    // test.
    EXPECT_THROW(sim.control(R"({"no_such_setting": 1})"), std::runtime_error);

    const LoopbackReply file =
        loopbackRequest(sim.port(), "GET", "/BLIP/RUC/NE/FCST/wfpm.18z.data.zip?id=demo&pw=demo");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body.rfind("PK", 0), 0u);  // a zip archive
    const std::string requests = sim.requests();
    EXPECT_NE(requests.find("wfpm.18z.data.zip"), std::string::npos) << requests;
    // The log keeps the file name but masks the pw query value as ***.
    EXPECT_NE(requests.find("pw=***"), std::string::npos) << requests;
}

TEST(ProviderSimulator, PassesOptionsAndStopsWithItsOwner) {
    int port = 0;
    {
        ProviderSimulator sim({.now = {}, .args = {"--fault", "empty", "--user", "pilot"}});
        port = sim.port();
        const std::string state = sim.state();
        EXPECT_NE(state.find(R"("clock": "real")"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("fault": [)"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("empty")"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("user": "pilot")"), std::string::npos) << state;
    }
    // Only the port outlives the block, so this request must fail once the destructor has stopped
    // the server.
    EXPECT_THROW(loopbackRequest(port, "GET", "/_control"), std::runtime_error);
    // A simulator that refuses its options never comes up.
    EXPECT_THROW(ProviderSimulator({.now = {}, .args = {"--fault", "no-such-fault"}}),
                 std::runtime_error);
}

}  // namespace
}  // namespace glidara::test
