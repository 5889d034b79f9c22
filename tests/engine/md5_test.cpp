/*
 * Compares digests of known texts, hashed whole and byte by byte, with their expected hex form.
 */
#include "engine/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5, KnownDigestsWholeAndInPieces) {
  struct Row {
    std::string text, md5;
  };
  const Row rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(engine::Md5::Hex(r.text.data(), r.text.size()), r.md5) << r.text;
    engine::Md5 m;
    // One byte at a time, the 80-character row crosses MD5's 64-byte block boundary, so the
    // carrying of a partial block between calls is covered too.
    for (char c : r.text) m.Update(&c, 1);
    EXPECT_EQ(m.HexDigest(), r.md5) << r.text;
    // Reading the digest starts the state again.
    m.Update(r.text);
    EXPECT_EQ(m.HexDigest(), r.md5) << r.text;
  }
}

}  // namespace
