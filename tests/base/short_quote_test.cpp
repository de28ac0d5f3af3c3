// SPDX-License-Identifier: GPL-3.0-or-later
// Messages quote at most a few dozen characters of what a file holds, however much it holds.

#include "base/short_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace kubrano::base {
namespace {

struct QuoteCase {
    const char* name;
    std::string text;
    std::size_t max_chars;
    std::string expected;
    char mark = '"';
};

class ShortQuote : public testing::TestWithParam<QuoteCase> {};

TEST_P(ShortQuote, KeepsTheFirstCharactersAndCountsTheRest) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(short_quote(c.text, c.max_chars, c.mark), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortQuote,
    testing::Values(QuoteCase{"empty", "", 5, "\"\""}, QuoteCase{"fits", "abcde", 5, "\"abcde\""},
                    QuoteCase{"one_over", "abcdef", 5, "\"abcde...\" (and 1 more byte)"},
                    // Two-byte letters count as one character each and are never split.
                    QuoteCase{"utf8_kept_whole", "\xC3\xA4\xC3\xB6\xC3\xBC", 2,
                              "\"\xC3\xA4\xC3\xB6...\" (and 2 more bytes)"},
                    // A stray continuation byte at the start still ends the quote in bounds.
                    QuoteCase{"stray_continuation", "\x80\x80\x80x", 1,
                              "\"\x80\x80\x80...\" (and 1 more byte)"},
                    // Bytes that are no UTF-8 once made one character of the whole text.
                    QuoteCase{"endless_continuation", "a" + std::string(30'000'000, '\x80'), 1,
                              "\"a\x80\x80\x80...\" (and 29999997 more bytes)"},
                    QuoteCase{"huge", std::string(30'000'000, 'a'), 3,
                              "\"aaa...\" (and 29999997 more bytes)"},
                    QuoteCase{"single_marks", "abcdef", 5, "'abcde...' (and 1 more byte)", '\''},
                    QuoteCase{"single_marks_fit", "12x", 5, "'12x'", '\''}),
    [](const testing::TestParamInfo<QuoteCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kubrano::base
