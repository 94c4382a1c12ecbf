// Small rules that many routes rely on.
#include "api/json_body.h"
#include "util/clock.h"
#include "util/ids.h"
#include "util/text.h"

#include <gtest/gtest.h>

namespace tavro::server {
namespace {

// Each case pairs an input with its normalised form. Letters are lower-cased, a run of spaces or
// tabs becomes one hyphen, existing hyphens stay, and other characters are dropped, so "!!!"
// becomes empty and a trailing space leaves a trailing hyphen.
TEST(TextRules, ChannelNamesAreNormalisedLikeTheClientDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"My Channel", "my-channel"},
        {"\xC3\x9Cn\xC3\xAF"
         "code Room",
         "ncode-room"}, // "Ünïcode Room"
        {"trailing ", "trailing-"},
        {"a  \t b", "a-b"},
        {"keep--hyphens", "keep--hyphens"},
        {"!!!", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(normalizeChannelName(input), expected) << input;
}

TEST(TextRules, Utf8LengthCountsCodePointsAndRejectsBrokenText) {
    EXPECT_EQ(utf8Length("abc"), 3u);
    EXPECT_EQ(utf8Length("\xC3\xA9\xF0\x9F\x91\x8D"), 2u); // é and thumbs-up
    // Each broken input must make utf8Length answer nothing instead of a count.
    for (const char* broken : {"\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF"})
        EXPECT_FALSE(utf8Length(broken).has_value());
}

TEST(TextRules, PercentDecodingAndQueries) {
    EXPECT_EQ(percentDecode("%F0%9F%91%8D"), "\xF0\x9F\x91\x8D");
    EXPECT_FALSE(percentDecode("%Z1").has_value());
    // An escape needs two hex digits, so a non-hex digit or a cut-off escape fails.
    EXPECT_FALSE(percentDecode("%4").has_value());
    // In query values '+' decodes to a space, and the name must match a whole key, so "tokens"
    // does not match "token".
    EXPECT_EQ(queryValue("q=dev+ops&page=0", "q"), "dev ops");
    EXPECT_EQ(queryValue("a=1&token=abc%2Dd", "token"), "abc-d");
    EXPECT_FALSE(queryValue("tokens=1", "token").has_value());
}

TEST(TextRules, InstantsAndIdentifiers) {
    EXPECT_EQ(formatInstant(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(formatInstant(1797315878123), "2026-12-15T06:24:38.123Z");
    IdGenerator ids;
    Id previous = ids.next();
    // Ten thousand ids in a row must strictly increase.
    for (int i = 0; i < 10000; ++i) {
        Id next = ids.next();
        ASSERT_GT(next, previous);
        previous = next;
    }
    EXPECT_EQ(parseId(idToString(previous)), previous);
    // Empty text, zero, negatives, trailing letters, a value too large for 64 bits and decimals
    // are all rejected.
    for (const char* bad : {"", "0", "-5", "12a", "99999999999999999999", "1.5"})
        EXPECT_FALSE(parseId(bad)) << bad;
}

TEST(TextRules, ColoursAndUrls) {
    EXPECT_TRUE(isColorText("#a1B2c3"));
    // A colour needs a leading '#' and exactly six hex digits, in either case.
    for (const char* bad : {"a1b2c3", "#a1b2c", "#a1b2c3d", "#g1b2c3"})
        EXPECT_FALSE(isColorText(bad)) << bad;
    EXPECT_TRUE(isAbsoluteHttpUrl("https://example.test/icon.png"));
    // Other schemes, relative paths, a URL with no host and a URL with a space are all rejected.
    for (const char* bad : {"javascript:alert(1)", "/uploads/x.png", "https://", "http://a b"})
        EXPECT_FALSE(isAbsoluteHttpUrl(bad)) << bad;
}

} // namespace
} // namespace tavro::server
