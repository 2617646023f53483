#include "retrieval/ProviderRequest.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace glidara {
namespace {

TEST(ProviderRequest, FileNamesAndTheHourFilter) {
    EXPECT_EQ(requestFileName("", 1, 15), "wfpm.15z.data.zip");
    EXPECT_EQ(requestFileName("previous.", 11, 0), "previous.zsfclclft.0z.data.zip");
    const struct {
        int hour;
        bool fetched;
    } hours[] = {{12, true}, {13, false}, {15, true}, {18, true}, {21, true}, {22, false},
                 {0, true},  {1, true},   {2, true},  {3, true},  {14, false}};
    for (const auto& h : hours) {
        EXPECT_EQ(passesHourFilter(requestFileName("", 1, h.hour)), h.fetched) << h.hour;
    }
    EXPECT_FALSE(passesHourFilter("wfpm.zip"));
}

TEST(ProviderRequest, TheAccountIsEncodedAndNeverShown) {
    const std::string url =
        providerUrl("http://127.0.0.1:8642", "NE", "wfpm.15z.data.zip", "my id", "p&w=1?#");
    EXPECT_EQ(
        url,
        "http://127.0.0.1:8642/BLIP/RUC/NE/FCST/wfpm.15z.data.zip?id=my%20id&pw=p%26w%3D1%3F%23");
    EXPECT_EQ(maskedUrl(url),
              "http://127.0.0.1:8642/BLIP/RUC/NE/FCST/wfpm.15z.data.zip?id=my%20id&pw=***");
    EXPECT_EQ(maskedUrl("http://h/x?pw=secret&id=a"), "http://h/x?pw=***&id=a");
    EXPECT_EQ(maskedUrl("http://h/x"), "http://h/x");
    EXPECT_EQ(percentEncode("aZ09-._~ /é"), "aZ09-._~%20%2F%C3%A9");
}

TEST(ProviderRequest, TheServerAddressComesFromTheProgramFolder) {
    test::TempFolder dir;
    const Result<std::string> missing = readProviderAddress(dir.path());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.status().kind(), StatusKind::Invalid);
    EXPECT_NE(missing.status().message().find("Provider.txt"), std::string::npos);

    dir.write("provider.txt", " https://forecasts.example/ \r\n");
    EXPECT_EQ(readProviderAddress(dir.path()).value(), "https://forecasts.example");
    dir.write("provider.txt", "ftp://elsewhere\r\n");
    EXPECT_FALSE(readProviderAddress(dir.path()).ok());

    EXPECT_EQ(readProviderAddress(GLIDARA_DATA_DIR).value(), "http://127.0.0.1:8642");
}

TEST(ProviderRequest, AnAddressWithAnAccountIsRefusedAndNeverShown) {
    for (const char* address :
         {"http://user:secret@127.0.0.1:8642", "https://secret@forecasts.example/",
          "HTTP://user:se%40cret@host:80/path", "http://a:b@c@host"}) {
        SCOPED_TRACE(address);
        test::TempFolder dir;
        dir.write("Provider.txt", std::string(address) + "\r\n");
        const Result<std::string> read = readProviderAddress(dir.path());
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.status().kind(), StatusKind::Refused);
        EXPECT_NE(read.status().message().find("Provider.txt"), std::string::npos);
        EXPECT_NE(read.status().message().find("account button"), std::string::npos);
        EXPECT_EQ(read.status().message().find("secret"), std::string::npos);
        EXPECT_EQ(read.status().message().find("se%40cret"), std::string::npos);
    }
    // An "@" after the host is no account.
    test::TempFolder dir;
    dir.write("Provider.txt", "http://host/path@x\r\n");
    EXPECT_EQ(readProviderAddress(dir.path()).value(), "http://host/path@x");

    // Anything shown or logged hides user information as it hides the password.
    EXPECT_EQ(maskedUrl("http://user:secret@host:1/BLIP/x.zip?id=a&pw=p"),
              "http://***@host:1/BLIP/x.zip?id=a&pw=***");
    EXPECT_EQ(maskedUrl("http://a:b@c@host"), "http://***@host");
    EXPECT_EQ(maskedUrl("http://host/p@x"), "http://host/p@x");
}

}  // namespace
}  // namespace glidara
