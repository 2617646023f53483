#include "retrieval/RunLog.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "retrieval/ProviderRequest.h"

namespace glidara {
namespace {

TEST(RunLog, PrintZonesStartEveryFourteenCharacters) {
    EXPECT_EQ(printZones({"12/12/2026", "23:45:01", "Asked for x"}),
              "12/12/2026    23:45:01      Asked for x");
    EXPECT_EQ(printZones({"exactly14chars", "b"}), "exactly14chars              b");
    EXPECT_EQ(printZones({"a"}), "a");
}

TEST(RunLog, AppendsCrlfLinesAndNeverWritesThePassword) {
    test::TempFolder dir;
    dir.write("downloads.txt", "earlier\r\n");
    RunLog log(dir.path());
    log.setPassword("s&cret");
    const std::string url =
        providerUrl("http://127.0.0.1:8642", "NE", "wfpm.15z.data.zip", "me", "s&cret");
    ASSERT_TRUE(log.write("Got66 =>" + url + "<= End").ok());  // no run open: one line
    EXPECT_FALSE(log.isOpen());
    ASSERT_TRUE(log.open().ok());
    ASSERT_TRUE(log.write("typed s&cret by mistake").ok());
    log.close();
    const std::string text = dir.read("downloads.txt");
    EXPECT_EQ(text.find("s&cret"), std::string::npos);
    EXPECT_EQ(text.find(percentEncode("s&cret")), std::string::npos);
    EXPECT_EQ(text,
              "earlier\r\nGot66 =>http://127.0.0.1:8642/BLIP/RUC/NE/FCST/wfpm.15z.data.zip?id=me"
              "&pw=***<= End\r\ntyped *** by mistake\r\n");
}

TEST(RunLog, ThePasswordIsMaskedInAddressesAndAsAWordButNoOtherText) {
    const struct {
        const char* password;
        const char* line;
        const char* written;
    } rows[] = {
        {"1", "12/13/2026    13:05:01      Asked for http://127.0.0.1:8642/x?id=u&pw=1",
         "12/13/2026    13:05:01      Asked for http://127.0.0.1:8642/x?id=u&pw=***"},
        {"1", "Got66 =>1 try<= End", "Got66 =>*** try<= End"},
        {"05", "13:05:01 on 2026-05-05", "13:05:01 on 2026-05-05"},
        {"s3cret", "<input value=\"s3cret\">", "<input value=\"***\">"},
        {"s3cret", "pw=anything&id=u", "pw=***&id=u"},
        {"a b", "?id=u&pw=a%20b and a%20b, a b", "?id=u&pw=*** and ***, ***"},
        {"dem", "demo account", "demo account"},
    };
    for (const auto& row : rows) {
        RunLog log{std::filesystem::path()};
        log.setPassword(row.password);
        EXPECT_EQ(log.filtered(row.line), row.written) << row.password << ": " << row.line;
    }
}

}  // namespace
}  // namespace glidara
