// Marks read from a program's log: the key:text form, lines that are still
// being written, output from before this run, and a program that ends first.
#include "log_marks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace tavro::bench {
namespace {

using Clock = std::chrono::steady_clock;

// One option string for parseLogMark and whether it must parse; key and text are checked only when
// it does.
struct MarkCase {
    const char* option;
    bool valid;
    const char* key;
    const char* text;
};

class ParseLogMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ParseLogMarkTest, ReadsKeyAndText) {
    const MarkCase& c = GetParam();
    auto mark = parseLogMark(c.option);
    ASSERT_EQ(mark.has_value(), c.valid) << c.option;
    if (!mark) return;
    EXPECT_EQ(mark->key, c.key);
    EXPECT_EQ(mark->text, c.text);
}

// The split is at the first colon, so "history:a:b" gives key "history" and text "a:b". A missing
// colon, an empty key or an empty text gives no mark.
INSTANTIATE_TEST_SUITE_P(
    Specs, ParseLogMarkTest,
    ::testing::Values(MarkCase{"ready:tavro-bench: ready", true, "ready", "tavro-bench: ready"},
                      MarkCase{"history:a:b", true, "history", "a:b"},
                      MarkCase{"ready", false, "", ""}, MarkCase{":text", false, "", ""},
                      MarkCase{"ready:", false, "", ""}));

// Each test gets a fresh empty file from mkstemp, removed in TearDown. append opens and closes the
// file on every call, so each piece is on disk before the next wait reads it.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tavro-log-marks-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override { std::remove(path.c_str()); }
    void append(const std::string& text) {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << text;
    }
    // Turns ms into a deadline from now. The default gone never reports the program ended, so only
    // a match or the deadline ends the wait. offset is passed by reference, so each wait resumes
    // where the previous one stopped.
    std::optional<Clock::time_point> wait(long& offset, const std::string& text, int ms,
                                          std::function<bool()> gone = [] { return false; }) {
        return waitForLogLine(path, offset, text, Clock::now() + std::chrono::milliseconds(ms),
                              gone);
    }
    std::string path;
};

TEST_F(LogFile, OutputFromBeforeTheOffsetDoesNotCount) {
    append("tavro-bench: ready\n");
    // offset starts just past the first line, so that line must be ignored even though it contains
    // "ready".
    long offset = long(std::string("tavro-bench: ready\n").size());
    EXPECT_FALSE(wait(offset, "ready", 50));
    append("other line\ntavro-bench: ready communities=100\n");
    EXPECT_TRUE(wait(offset, "tavro-bench: ready", 500));
}

TEST_F(LogFile, ALineCountsOnlyOnceItIsComplete) {
    long offset = 0;
    append("tavro-bench: hist");
    EXPECT_FALSE(wait(offset, "tavro-bench: history", 50));
    // The writer completes the partial line after 50 ms, while the 2 s wait below is already
    // polling.
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        append("ory messages=1000\n");
    });
    auto seen = wait(offset, "tavro-bench: history", 2000);
    writer.join();
    EXPECT_TRUE(seen);
}

TEST_F(LogFile, MarksAreFoundInOrder) {
    long offset = 0;
    append("tavro-bench: history messages=1000\ntavro-bench: ready\n");
    EXPECT_TRUE(wait(offset, "ready", 100));
    // The "ready" match moved offset past the history line, so a search for "history" finds
    // nothing after it.
    EXPECT_FALSE(wait(offset, "history", 50)) << "a line before the previous mark was used";
}

TEST_F(LogFile, AProgramThatEndedStopsTheWait) {
    long offset = 0;
    auto started = Clock::now();
    // gone reports true at once, so the wait must give up long before its 5 s deadline; the next
    // check bounds this at one second.
    EXPECT_FALSE(wait(offset, "ready", 5000, [] { return true; }));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
}

} // namespace
} // namespace tavro::bench
