// Log lines that quote text from outside (server answers, settings files) carry at most a bounded
// prefix of it and its length, so a huge answer cannot flood the log. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest part of an outside text a log line carries.
inline constexpr size_t kLogQuoteBytes = 1024;

// The text itself when it is at most maxBytes long; otherwise its first maxBytes bytes (cut at a
// character boundary), "..." and the whole length: "{"code":"200",... (312456 bytes)".
std::string LogQuote(std::string_view text, size_t maxBytes = kLogQuoteBytes);
