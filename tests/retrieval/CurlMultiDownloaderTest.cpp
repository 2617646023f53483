#include "retrieval/CurlMultiDownloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "LoopbackHttpServer.h"
#include "TempFolder.h"

namespace glidara {
namespace {

using test::LoopbackHttpServer;
using test::TempFolder;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each file's body is its own path; paths under /silent are never answered.
LoopbackHttpServer::Reply echo() {
    return [](const std::string& path) -> std::string {
        if (path.rfind("/silent", 0) == 0) {
            return {};
        }
        if (path == "/busy") {
            return LoopbackHttpServer::response(503, "no");
        }
        return LoopbackHttpServer::response(200, path);
    };
}

CurlMultiDownloader::Options stallingAfter(long seconds) {
    CurlMultiDownloader::Options options;
    options.limits.stallSeconds = seconds;
    options.limits.totalTimeoutSeconds = 60;
    return options;
}

TEST(CurlMultiDownloader, HandsRepliesOverInTheOrderAskedFor) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader downloader;
    std::vector<std::string> urls;
    for (int i = 0; i < 20; ++i) {
        urls.push_back(server.url("/f" + std::to_string(i)));
    }
    downloader.expect(urls);
    for (int i = 0; i < 20; ++i) {
        const DownloadResult result = downloader.download(urls[i], dir / "Data.zip");
        ASSERT_TRUE(result.ok) << result.errorText;
        EXPECT_EQ(dir.read("Data.zip"), "/f" + std::to_string(i));
    }
    // An address never expected, and one asked for again, are fetched there and then.
    EXPECT_TRUE(downloader.download(server.url("/other"), dir / "Data.zip").ok);
    EXPECT_EQ(dir.read("Data.zip"), "/other");
    EXPECT_TRUE(downloader.download(urls[3], dir / "Data.zip").ok);
    EXPECT_EQ(dir.read("Data.zip"), "/f3");
    EXPECT_EQ(downloader.transfersStarted(), 22);
    EXPECT_EQ(server.requests(), 22);
}

TEST(CurlMultiDownloader, WhatIsNoLongerExpectedIsDropped) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader::Options options;
    options.connections = 2;
    options.ahead = 4;
    CurlMultiDownloader downloader(options);
    std::vector<std::string> urls;
    for (int i = 0; i < 30; ++i) {
        urls.push_back(server.url("/f" + std::to_string(i)));
    }
    downloader.expect(urls);
    ASSERT_TRUE(downloader.download(urls[0], dir / "Data.zip").ok);
    downloader.forgetExpected();
    // Never more fetched ahead than allowed, and nothing more once forgotten.
    EXPECT_LE(downloader.transfersStarted(), 1 + 4);
    const int started = downloader.transfersStarted();
    ASSERT_TRUE(downloader.download(urls[5], dir / "Data.zip").ok);
    EXPECT_EQ(dir.read("Data.zip"), "/f5");
    EXPECT_EQ(downloader.transfersStarted(), started + 1);
}

// Fetches `expected` ahead and asks for `asked` from a server that never answers; the most
// transfers started meanwhile. The wait is stopped (as Esc stops it) once two have started and
// many more rounds of the transfers have passed without a third, or after 10 s whatever the
// machine's load: the count, not the time, is what is checked.
int mostStartedWhileAsking(CurlMultiDownloader& downloader,
                           const std::vector<std::string>& expected, const std::string& asked,
                           const std::filesystem::path& file) {
    const Clock::time_point start = Clock::now();
    int mostStarted = 0;
    int roundsAtTwo = 0;
    downloader.setPump([&] {
        mostStarted = std::max(mostStarted, downloader.transfersStarted());
        roundsAtTwo += mostStarted >= 2 ? 1 : 0;
        return roundsAtTwo < 20 && secondsSince(start) < 10;
    });
    downloader.expect(expected);
    EXPECT_FALSE(downloader.download(asked, file).ok);
    return mostStarted;
}

TEST(CurlMultiDownloader, NeverMoreTransfersThanConnections) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader::Options options = stallingAfter(20);
    options.connections = 2;
    options.ahead = 4;
    CurlMultiDownloader downloader(options);
    std::vector<std::string> urls;
    for (int i = 0; i < 4; ++i) {
        urls.push_back(server.url("/silent" + std::to_string(i)));
    }
    EXPECT_EQ(mostStartedWhileAsking(downloader, urls, urls[0], dir / "Data.zip"), 2);
    EXPECT_EQ(server.requests(), 2);
}

// With 2 connections and 2 replies ahead, exactly 2 transfers are open; and a transfer asked
// for (one never expected) waits while every connection is busy with what was expected, rather
// than spending its time limits queued.
TEST(CurlMultiDownloader, FetchingAheadStaysWithinItsBoundAndTheAskedTransferWaits) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    for (const bool askExpected : {true, false}) {
        SCOPED_TRACE(askExpected);
        CurlMultiDownloader::Options options = stallingAfter(20);
        options.connections = 2;
        options.ahead = 2;
        CurlMultiDownloader downloader(options);
        std::vector<std::string> urls;
        for (int i = 0; i < 6; ++i) {
            urls.push_back(server.url("/silent" + std::to_string(i)));
        }
        const std::string asked = askExpected ? urls[0] : server.url("/silent-asked");
        EXPECT_EQ(mostStartedWhileAsking(downloader, urls, asked, dir / "Data.zip"), 2);
    }
}

// A server that serves fewer connections than were opened answers the others 503: the run goes
// on with as many as it serves, so that the busy replies are only those of the first round.
TEST(CurlMultiDownloader, ABusyServerIsGivenFewerConnections) {
    LoopbackHttpServer server(echo(), {.serves = 2, .holdMilliseconds = 150});
    TempFolder dir;
    CurlMultiDownloader::Options options;
    options.connections = 6;
    CurlMultiDownloader downloader(options);
    std::vector<std::string> urls;
    for (int i = 0; i < 12; ++i) {
        urls.push_back(server.url("/f" + std::to_string(i)));
    }
    downloader.expect(urls);
    for (const std::string& url : urls) {
        // A busy reply is asked again, as a run's second attempt does.
        if (!downloader.download(url, dir / "Data.zip").ok) {
            const DownloadResult again = downloader.download(url, dir / "Data.zip");
            ASSERT_TRUE(again.ok) << url << ": " << again.errorText;
        }
    }
    EXPECT_LE(server.busyReplies(), 6 - 2);
}

TEST(CurlMultiDownloader, FailuresAreReportedAsOneAtATimeAndLeaveNoFile) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader::Options options;
    options.limits.maxBytes = 3;
    CurlMultiDownloader downloader(options);
    const struct {
        std::string url;
        int errorNumber;
    } cases[] = {
        {server.url("/busy"), 503},
        {server.url("/toolong"), CURLE_FILESIZE_EXCEEDED},
        {"file:///etc/passwd", CURLE_UNSUPPORTED_PROTOCOL},
        {"http://127.0.0.1:1/closed", CURLE_COULDNT_CONNECT},
    };
    std::vector<std::string> urls;
    for (const auto& c : cases) {
        urls.push_back(c.url);
    }
    downloader.expect(urls);
    for (const auto& c : cases) {
        const DownloadResult result = downloader.download(c.url, dir / "Data.zip");
        EXPECT_FALSE(result.ok) << c.url;
        EXPECT_EQ(result.errorNumber, c.errorNumber) << c.url << ": " << result.errorText;
        EXPECT_FALSE(result.errorText.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.url;
    }
}

TEST(CurlMultiDownloader, AReplyHeaderWithoutEndIsNamedAsSuch) {
    LoopbackHttpServer server([](const std::string&) {
        return "HTTP/1.1 200 OK\r\nX-Long: " + std::string(3 * 1024 * 1024, 'a') + "\r\n\r\nhi";
    });
    TempFolder dir;
    CurlMultiDownloader downloader;
    const DownloadResult result = downloader.download(server.url("/f"), dir / "Data.zip");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, "the server's reply header is too long to be read");
    EXPECT_EQ(result.failure, DownloadFailure::Other);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CurlMultiDownloader, ASilentServerCostsOneStallLimitNotOnePerRequest) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader downloader(stallingAfter(1));
    std::vector<std::string> urls;
    for (int i = 0; i < 20; ++i) {
        urls.push_back(server.url("/silent" + std::to_string(i)));
    }
    const Clock::time_point start = Clock::now();
    downloader.expect(urls);
    for (const std::string& url : urls) {
        const DownloadResult result = downloader.download(url, dir / "Data.zip");
        EXPECT_EQ(result.errorNumber, CURLE_OPERATION_TIMEDOUT) << url;
        // The second attempt of a request, too: only the request left unanswered is sent
        // again, and waits its own stall limit.
        EXPECT_EQ(downloader.download(url, dir / "Data.zip").errorNumber, CURLE_OPERATION_TIMEDOUT);
    }
    // One at a time, 40 attempts would take 40 s; six at a time, 7 s.
    EXPECT_LT(secondsSince(start), 4.0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The next run asks the server again.
    downloader.forgetExpected();
    EXPECT_TRUE(downloader.download(server.url("/back"), dir / "Data.zip").ok);
}

// The request left unanswered is sent again when it is asked for again (a run's second
// attempt); once the server answers it, what is expected from then on is fetched as usual.
TEST(CurlMultiDownloader, TheRequestLeftUnansweredIsSentAgainAndItsAnswerEndsTheSilence) {
    std::atomic<int> firstAsked{0};
    LoopbackHttpServer server([&](const std::string& path) -> std::string {
        if (path == "/first" && firstAsked++ == 0) {
            return {};
        }
        return LoopbackHttpServer::response(200, path);
    });
    TempFolder dir;
    CurlMultiDownloader downloader(stallingAfter(1));
    EXPECT_EQ(downloader.download(server.url("/first"), dir / "Data.zip").errorNumber,
              CURLE_OPERATION_TIMEDOUT);
    const DownloadResult again = downloader.download(server.url("/first"), dir / "Data.zip");
    ASSERT_TRUE(again.ok) << again.errorText;
    EXPECT_EQ(dir.read("Data.zip"), "/first");
    downloader.expect({server.url("/next")});
    const DownloadResult next = downloader.download(server.url("/next"), dir / "Data.zip");
    ASSERT_TRUE(next.ok) << next.errorText;
    EXPECT_EQ(dir.read("Data.zip"), "/next");
}

TEST(CurlMultiDownloader, ThePumpStopsAWaitAtOnce) {
    LoopbackHttpServer server(echo());
    TempFolder dir;
    CurlMultiDownloader downloader(stallingAfter(20));
    const Clock::time_point start = Clock::now();
    downloader.setPump([&] { return secondsSince(start) < 0.1; });
    downloader.expect({server.url("/silent1"), server.url("/silent2")});
    const DownloadResult result = downloader.download(server.url("/silent1"), dir / "Data.zip");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, "the download was stopped");
    // Far below the stall limit: the pump is called every few milliseconds.
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace glidara
