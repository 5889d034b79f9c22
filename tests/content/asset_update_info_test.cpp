/*
 * Checks the asset list in both directions: ParseAssetList turns JSON text into an AssetInfoTable
 * and SerializeAssetList prints the table back. The table keeps the order of insertion and holds a
 * path once. Broken JSON empties the whole result, while a fault in one entry costs less: a
 * non-string member is left empty, an unsafe path skips its entry, and an entry without a path
 * ends the reading but keeps what came before. LogCapture counts the lines that each fault logs.
 */
#include "content/asset_update_info.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/log_capture.h"

using namespace VOVudu::Update;
using qrva::test::LogCapture;

namespace {

TEST(AssetUpdateInfo, WritesTheListWithoutSpacesInMemberOrder) {
  AssetInfoTable t;
  t.Add({"b.assetbundle", "12", "0123456789abcdef0123456789abcdef"});
  t.Add({"version/3-10.json", "7", "ffffffffffffffffffffffffffffffff"});
  t.Add({"界面/图.assetbundle", "0", "d41d8cd98f00b204e9800998ecf8427e"});
  EXPECT_EQ(SerializeAssetList(t),
            R"([{"Path":"b.assetbundle","Size":"12","Md5":"0123456789abcdef0123456789abcdef"},)"
            R"({"Path":"version/3-10.json","Size":"7","Md5":"ffffffffffffffffffffffffffffffff"},)"
            R"({"Path":"界面/图.assetbundle","Size":"0","Md5":"d41d8cd98f00b204e9800998ecf8427e"}])");
  EXPECT_EQ(SerializeAssetList(AssetInfoTable{}), "[]");
}

// The direct writer gives byte for byte what a JSON document of the same entries dumps.
TEST(AssetUpdateInfo, WritesAwkwardTextsAsTheJsonDocumentDoes) {
  // Nine texts, used in 9 * 9 = 81 pairs: quotes, backslashes, control bytes, multi-byte
  // characters, and byte sequences that are not valid UTF-8.
  const std::string texts[] = {"",       "plain/a.ab", "q\"uote",   "back\\slash", "tab\tnl\ncr\r",
                               "\x01\x1f\x7f", "界面/图",    "bad\xff\xfeutf8", "cut\xe7\x95"};
  AssetInfoTable t;
  nlohmann::ordered_json doc = nlohmann::ordered_json::array();
  int n = 0;
  for (const auto& path : texts) {
    for (const auto& other : texts) {
      // Add refuses a repeated path but the JSON array would take it, so the running number keeps
      // both sides at the same length.
      const std::string unique = path + "#" + std::to_string(n++);
      t.Add(unique, other, path);
      doc.push_back({{"Path", unique}, {"Size", other}, {"Md5", path}});
    }
  }
  ASSERT_EQ(t.size(), doc.size());
  // The replace handler writes U+FFFD for invalid UTF-8 where the default one would throw, and the
  // direct writer has to match that too. The indent of -1 gives the compact form.
  EXPECT_EQ(SerializeAssetList(t), doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TEST(AssetUpdateInfo, ReadsWhatItWritesInOrder) {
  AssetInfoTable t;
  // The paths run downwards from dir/49.ab to dir/0.ab, so a table that sorted them would fail the
  // comparison.
  for (int i = 0; i < 50; ++i) t.Add({"dir/" + std::to_string(49 - i) + ".ab", std::to_string(i), std::string(32, 'a')});
  LogCapture log;
  AssetInfoTable back = ParseAssetList(SerializeAssetList(t));
  ASSERT_EQ(back.size(), t.size());
  auto a = t.begin();
  for (auto b = back.begin(); b != back.end(); ++a, ++b) EXPECT_EQ(*a, *b);
  EXPECT_EQ(log.Count(engine::LogType::Log, "---解析耗时---:"), 1);
}

TEST(AssetUpdateInfo, FirstOfARepeatedPathWinsAndIsLogged) {
  LogCapture log;
  auto t = ParseAssetList(R"([{"Path":"a","Size":"1","Md5":"x"},{"Path":"a","Size":"2","Md5":"y"},{"Path":"b","Size":"3","Md5":"z"}])");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.Find("a")->Size, "1");
  EXPECT_EQ(log.Count(engine::LogType::Error, "md5文件有资源重复：a"), 1);
}

TEST(AssetUpdateInfo, ANumericSizeOrMd5LeavesThatMemberEmptyAndTheEntriesAfterItAreRead) {
  LogCapture log;
  // Starts as a non-empty text, so the empty string expected below proves that a clean read also
  // writes to it.
  std::string fault = "unset";
  auto t = ParseAssetList(
      R"([{"Path":"a","Size":"1","Md5":"x"},{"Path":"b","Size":2,"Md5":"y"},{"Path":"c","Size":"3","Md5":7},{"Path":"d","Size":"4","Md5":"w"}])",
      true, false, &fault);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t.Find("b")->Size, "");  // no file can match it
  EXPECT_EQ(t.Find("b")->Md5, "y");
  EXPECT_EQ(t.Find("c")->Md5, "");
  EXPECT_EQ(t.Find("d")->Size, "4");
  EXPECT_EQ(log.Count(engine::LogType::Error, "not a string"), 2);
  EXPECT_EQ(fault, "");  // the text itself was read whole
  ParseAssetList("[{\"Size\":\"1\"}]", true, false, &fault);
  EXPECT_NE(fault, "");
}

TEST(AssetUpdateInfo, TextsThatAreNotAListGiveAnEmptyOrPartialTable) {
  // entries is what survives the fault. In the row with {"Size":"2"} reading stops there, so "a"
  // is kept and "c" is never reached; the truncated row keeps nothing, although its first entry
  // was complete. Blank text is an empty list, not an error.
  struct Row {
    const char* text;
    size_t entries;
    int errors;
  } rows[] = {
      {"", 0, 0},
      {"  \n", 0, 0},
      {"[]", 0, 0},
      {"{\"Path\":\"a\"}", 0, 1},
      {"[{\"Path\":\"a\",\"Size\":\"1\",\"Md5\":\"x\"},", 0, 1},  // truncated download
      {"not json", 0, 1},
      {"[{\"Path\":\"a\",\"Size\":\"1\"},{\"Size\":\"2\"},{\"Path\":\"c\"}]", 1, 1},  // entry without "Path"
      {"[{\"Path\":\"a\"},7]", 1, 1},
      {"[{\"Path\":\"a\",\"Extra\":[1,2]}]", 1, 0},
  };
  for (const auto& r : rows) {
    LogCapture log;
    auto t = ParseAssetList(r.text);
    EXPECT_EQ(t.size(), r.entries) << r.text;
    EXPECT_EQ(log.Count(engine::LogType::Error, ""), r.errors) << r.text;
  }
}

TEST(AssetUpdateInfo, EntriesWithUnsafePathsAreSkipped) {
  const char* bad[] = {"../x", "/abs", "a//b", "a/./b", "a/..", "a\\b", "a/", ".", ""};
  for (const char* p : bad) {
    LogCapture log;
    // dump() escapes the backslash of a\b, so the text stays valid JSON and it is the path check
    // that refuses it. The good entry stands after the bad one, which shows that reading goes on.
    std::string text = "[{\"Path\":" + nlohmann::json(p).dump() + R"(,"Size":"1","Md5":"m"},{"Path":"ok/x.ab","Size":"1","Md5":"m"}])";
    auto t = ParseAssetList(text);
    EXPECT_EQ(t.size(), 1u) << p;
    EXPECT_TRUE(t.contains("ok/x.ab")) << p;
    EXPECT_EQ(log.Count(engine::LogType::Error, "unsafe path"), 1) << p;
  }
  LogCapture log;
  // The zero byte exists only as a JSON escape here, so the C string is not cut short and the zero
  // appears in the path after decoding.
  auto t = ParseAssetList(std::string("[{\"Path\":\"a\\u0000b\"}]"));
  EXPECT_TRUE(t.empty());
}

TEST(AssetUpdateInfo, ReadErrorsCanBeOrdinaryLines) {
  LogCapture log;
  // The second argument turns off the timing line and the third logs read errors as ordinary
  // lines.
  auto t = ParseAssetList("[1]", false, true);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(log.Count(engine::LogType::Error, ""), 0);
  EXPECT_EQ(log.Count(engine::LogType::Log, "not an object"), 1);
  EXPECT_EQ(log.Count("---解析耗时---"), 0);
}

TEST(AssetUpdateInfo, TableSetReplacesInPlace) {
  AssetInfoTable t;
  t.Add({"a", "1", "x"});
  t.Add({"b", "2", "y"});
  // Add leaves an existing entry untouched and returns false. Set overwrites it at its old
  // position, so "a" stays first, and appends a path it does not know.
  EXPECT_FALSE(t.Add({"a", "9", "z"}));
  t.Set({"a", "3", "w"});
  t.Set({"c", "4", "v"});
  EXPECT_EQ(SerializeAssetList(t),
            R"([{"Path":"a","Size":"3","Md5":"w"},{"Path":"b","Size":"2","Md5":"y"},{"Path":"c","Size":"4","Md5":"v"}])");
}

// The reader takes lists as this program writes them straight from the text and hands anything else
// to the checked reading; both must agree on what a text gives.
TEST(AssetUpdateInfo, UnusualButValidListsReadLikePlainOnes) {
  // Inside one object the last "Path" wins, unlike a path repeated across entries, where the first
  // does. Escaped member names count as the plain ones. Anything wrong after a good entry, even
  // one character behind the closing bracket, drops the entries already read.
  struct Row {
    const char* text;
    const char* kept;  // the table as the writer prints it
    int errors;
  } rows[] = {
      {" [ {\"Path\" : \"d/a.ab\" ,\n\"Size\":\"1\"\t, \"Md5\":\"m\" } ]\n", R"([{"Path":"d/a.ab","Size":"1","Md5":"m"}])", 0},
      {R"([{"Path":"d\/a.ab","Size":"\u0031","Md5":"m"}])", R"([{"Path":"d/a.ab","Size":"1","Md5":"m"}])", 0},
      {R"([{"Path":"\u754c/\u56fe.ab","Size":"1","Md5":"m"}])", R"([{"Path":"界/图.ab","Size":"1","Md5":"m"}])", 0},
      {R"([{"P\u0061th":"a","Md5":"m"}])", R"([{"Path":"a","Size":"","Md5":"m"}])", 0},
      {R"([{"Path":"a","Path":"b","Size":"1"}])", R"([{"Path":"b","Size":"1","Md5":""}])", 0},
      {R"([{"Md5":"m","Path":"a","Other":{"x":[null,true,1.5]}}])", R"([{"Path":"a","Size":"","Md5":"m"}])", 0},
      {R"([{"Path":"a\\b"},{"Path":"c"}])", R"([{"Path":"c","Size":"","Md5":""}])", 1},  // unsafe once unescaped
      {R"([{"Path":"a"}] x)", "[]", 1},
      {R"([{"Path":"a"}]])", "[]", 1},
      {R"([{"Path":"a":"b","Size":"1"}])", "[]", 1},
      {R"([{"Path":"a","Size":"1",}])", "[]", 1},
      {R"([{"Path":"a"} {"Path":"b"}])", "[]", 1},
      {R"([{"Path":"a","Other":tru}])", "[]", 1},
      {R"([{"Path":"a\q"}])", "[]", 1},
      {"[{\"Path\":\"a\x01\"}]", "[]", 1},
      {"[{\"Path\":\"a\xff\"}]", "[]", 1},
  };
  for (const auto& r : rows) {
    LogCapture log;
    auto t = ParseAssetList(r.text);
    EXPECT_EQ(SerializeAssetList(t), r.kept) << r.text;
    EXPECT_EQ(log.Count(engine::LogType::Error, ""), r.errors) << r.text;
  }
}

TEST(AssetUpdateInfo, ATableOutlivesTheTextItWasReadFrom) {
  AssetInfoTable moved;
  {
    std::string text = R"([{"Path":"a/b.ab","Size":"12","Md5":"0123456789abcdef0123456789abcdef"},{"Path":"c\/d","Size":"3","Md5":"x"}])";
    AssetInfoTable read = ParseAssetList(text, false);
    // Overwrites the source in place at the same length, so a table that still pointed into the
    // text would now print '#' characters. The second path holds an escape, so its decoded form
    // never stood in the text as such.
    text.assign(text.size(), '#');
    moved = std::move(read);
  }
  AssetInfoTable copy = moved;
  // The copy was taken before this change and must not show it, even if the two tables share
  // storage.
  moved.Set({"a/b.ab", "13", "y"});
  EXPECT_EQ(SerializeAssetList(moved), R"([{"Path":"a/b.ab","Size":"13","Md5":"y"},{"Path":"c/d","Size":"3","Md5":"x"}])");
  EXPECT_EQ(SerializeAssetList(copy),
            R"([{"Path":"a/b.ab","Size":"12","Md5":"0123456789abcdef0123456789abcdef"},{"Path":"c/d","Size":"3","Md5":"x"}])");
  EXPECT_EQ(copy.Find("c/d")->Md5, "x");
}

}  // namespace
