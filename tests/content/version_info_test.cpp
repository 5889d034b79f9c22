/*
 * Checks the two halves of the version record: a table drives CompareVersion, which answers
 * whether the server's version differs from the local one, and a second test takes the record
 * through its JSON text and back. The comparison is not symmetric, since an unreadable text counts
 * differently on each side.
 */
#include "content/version_info.h"

#include <gtest/gtest.h>

using namespace VOVudu::Update;

namespace {

TEST(VersionInfo, CompareVersionTable) {
  struct Row {
    const char* local;
    const char* server;
    // True means the two differ, not that the server is newer: local 2.0 against server 1.0 is
    // true as well.
    bool differ;
  } rows[] = {
      {"", "1.0.0.1", true},
      {"1.0.0.1", "", false},
      {"", "", true},
      {"1.0", "1.0.0", true},
      {"1.0.0", "1.0.0.0", true},
      {"1.0.0.2", "1.0.0.10", true},
      {"1.2.3.4", "1.2.3.4", false},
      {"1.2", "1.2", false},
      {"01.2", "1.2", false},  // decimal values compare, not texts
      {"1.0.3.25", "1.0.3.26", true},
      {"2.0", "1.0", true},
      // Not two to four decimal parts: a broken local record differs, a broken server record is equal.
      {"1", "1.0", true},
      {"1.0", "1", false},
      {"1.0.0.0.0", "1.0.0.0", true},
      {"1.x", "1.0", true},
      {"1.0", "1..0", false},
      {"1.-1", "1.-1", true},
      {"1.99999999999", "1.0", true},
  };
  for (const auto& r : rows) EXPECT_EQ(CompareVersion(r.local, r.server), r.differ) << r.local << " vs " << r.server;
}

TEST(VersionInfo, RecordFormat) {
  VersionInfo v{"1.0.3.25", "1-15;16-39;40-45"};
  EXPECT_EQ(v.Serialize(), R"({"VersionCode":"1.0.3.25","PackInfo":"1-15;16-39;40-45"})");
  EXPECT_EQ(VersionInfo::Parse(v.Serialize()), v);
  EXPECT_EQ(VersionInfo::Parse(R"({ "PackInfo" : "1-2", "VersionCode" : "1.0", "x": 1 })"), (VersionInfo{"1.0", "1-2"}));
  EXPECT_EQ(VersionInfo::Parse(R"({"VersionCode":"1.0"})"), (VersionInfo{"1.0", ""}));
  // A number where a string belongs, a root that is not an object and cut-off text each give an
  // empty result.
  EXPECT_FALSE(VersionInfo::Parse(R"({"VersionCode":1.0})"));
  EXPECT_FALSE(VersionInfo::Parse("[]"));
  EXPECT_FALSE(VersionInfo::Parse("{"));
  EXPECT_EQ(VersionInfo::BuiltIn().VersionCode, "1.0.0.0");
  EXPECT_EQ(VersionInfo::BuiltIn().PackInfo, "1-15;16-39;40-45;46-80;81-140;141-199;200-299;300-899;900-999");
}

}  // namespace
