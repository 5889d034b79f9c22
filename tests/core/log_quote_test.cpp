#include "core/log_quote.h"

#include <gtest/gtest.h>

namespace {

TEST(LogQuote, LongTextsKeepABoundedPrefixAndTheirLength) {
  struct Row {
    std::string text;
    size_t max;
    std::string quoted;
  } rows[] = {
      {"short", 8, "short"},
      {"exactly8", 8, "exactly8"},
      {"0123456789", 8, "01234567... (10 bytes)"},
      {"ab\xE7\x9F\xB3\xE6\xA1\xA5", 4, "ab... (8 bytes)"},  // a character is never split
      {"\x80\x80\x80\x80\x80\x80", 4, "\x80... (6 bytes)"},    // broken text still gets a prefix
  };
  for (const Row& r : rows) EXPECT_EQ(LogQuote(r.text, r.max), r.quoted) << r.text;
  std::string huge(3u << 20, 'x');
  EXPECT_EQ(LogQuote(huge), std::string(kLogQuoteBytes, 'x') + "... (3145728 bytes)");
}

}  // namespace
