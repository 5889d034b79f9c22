// qrva-pack's content-team subcommands as a program: pack lists from an asset list and rules,
// the checks on version ranges and manifest entries, the asset list leaving its own output out,
// the listing of bundles and packages, what each subcommand says it wrote, and errors that name
// the user's file and the reason.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrva::test::ProgramRun;
using qrva::test::TempDir;

// Returns the result unchecked so that tests can also look at runs that must fail. `args` is a
// copy, so putting the program name in front leaves the caller's row as it was.
ProgramRun Pack(std::vector<std::string> args) {
  args.insert(args.begin(), "qrva-pack");
  return qrva::test::RunProgram(args);
}

class PackProgram : public ::testing::Test {
 protected:
  // The two Lua files give modules from the top folder and from a subfolder. m2.bin lies beside
  // m1.assetbundle so that a rule with a name pattern has something in the same folder to pass
  // over.
  void SetUp() override {
    dir.Write("lua/Main.lua", "function Main() end");
    dir.Write("lua/game/Shop.lua", "return {}");
    dir.Write("ui.txt", "login text");
    dir.Write("content/maps/m1.assetbundle", "map one");
    dir.Write("content/maps/m2.bin", "not a bundle");
  }
  std::string C(const std::string& rel = "") const { return (dir / "content" / rel).string(); }
  // Reads both shapes of list, an array of plain path strings or an array of objects with the path
  // under "Path". An object entry must have that key, as it is read without a check. The order of
  // the file is kept, and `parse` throws on text that is not JSON.
  std::vector<std::string> ListPaths(const fs::path& file) const {
    std::vector<std::string> out;
    for (const auto& e : nlohmann::json::parse(TempDir::Read(file))) out.push_back(e.is_string() ? e.get<std::string>() : e["Path"].get<std::string>());
    return out;
  }
  TempDir dir;
};

TEST_F(PackProgram, EachSubcommandSaysWhatItWrote) {
  // The order of the rows matters, as later commands work on what earlier ones wrote. When the
  // asset list is made, the content folder holds the two map files, the Lua and UI bundles,
  // AssetBundles, three pack lists and VersionInfo.json: the 9 entries expected. A row that adds a
  // file to the content before that step changes this number.
  struct Row {
    std::vector<std::string> args;
    std::string said;
  } rows[] = {
      {{"lua", (dir / "lua").string(), "-o", C("luascript.assetbundle")}, "wrote " + C("luascript.assetbundle") + " ("},
      {{"bundle", (dir / "ui.txt").string(), "-o", C("ui/login.assetbundle")}, "wrote " + C("ui/login.assetbundle") + " (1 assets, lzma)"},
      {{"manifest", "luascript.assetbundle", "ui/login.assetbundle", "-o", C("AssetBundles")}, "wrote " + C("AssetBundles")},
      {{"packlist", C(), "--rule", "1-15=ui/", "--rule", "16-39=maps/*.assetbundle", "--rule", "40-99=", "-o", C("version")},
       "wrote " + C("version/16-39.json") + " (1 files)"},
      {{"version", "--code", "1.0.0.2", "--packs", "1-15;16-39;40-99", "-o", C("version/VersionInfo.json")},
       "wrote " + C("version/VersionInfo.json") + " (version 1.0.0.2, packs 1-15;16-39;40-99)"},
      {{"assetlist", C(), "-o", C("version/AssetInfo.json")}, "wrote " + C("version/AssetInfo.json") + " (9 entries)"},
      {{"package", (dir / "lua").string(), "-o", (dir / "app.zip").string()}, "wrote " + (dir / "app.zip").string() + " (2 files)"},
  };
  // Failures here are EXPECTs, so the remaining rows still run, but one broken early step can make
  // later rows fail too.
  for (const auto& row : rows) {
    auto r = Pack(row.args);
    EXPECT_EQ(r.status, 0) << row.args[0] << "\n" << r.err;
    EXPECT_NE(r.out.find(row.said), std::string::npos) << r.out;
  }
  // The Lua bundle says what went into it, the binding layer's scripts included.
  auto lua = Pack({"lua", (dir / "lua").string(), "-o", C("luascript.assetbundle")});
  // Module names are lower case with folders joined by an underscore, so game/Shop.lua is listed
  // as game_shop. binding_start has no file in the test's Lua folder; it comes from the binding
  // layer.
  for (const char* module : {"  main  <- ", "  game_shop  <- ", "  binding_start  <- "})
    EXPECT_NE(lua.out.find(module), std::string::npos) << lua.out;

  // Pack lists by folder and by name pattern; version records are never in them.
  EXPECT_EQ(ListPaths(C("version/1-15.json")), std::vector<std::string>{"ui/login.assetbundle"});
  EXPECT_EQ(ListPaths(C("version/16-39.json")), std::vector<std::string>{"maps/m1.assetbundle"});
  // The rule `40-99=` has no pattern and selects nothing, although luascript.assetbundle and
  // m2.bin are matched by no other rule. The list file is still written, as reading it here needs
  // it to exist.
  EXPECT_TRUE(ListPaths(C("version/40-99.json")).empty());
  // The asset list leaves itself out but keeps the records the client downloads by it.
  auto listed = ListPaths(C("version/AssetInfo.json"));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "version/AssetInfo.json"), 0);
  // The count must be exactly 1, so a record listed twice fails as well as a missing one.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "version/VersionInfo.json"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "version/1-15.json"), 1);
  // Written into a folder of its own name it still leaves itself out.
  ASSERT_EQ(Pack({"assetlist", C(), "-o", C("lists/all.json")}).status, 0);
  auto again = ListPaths(C("lists/all.json"));
  // Together with the check on AssetInfo.json this shows that the entry left out follows the `-o`
  // path and is not tied to one fixed name.
  EXPECT_EQ(std::count(again.begin(), again.end(), "lists/all.json"), 0);
}

TEST_F(PackProgram, ListShowsABundlesAssetsAndAPackagesEntries) {
  // Without the binding layer's scripts the bundle holds just the two test modules, which the "2
  // assets" below relies on.
  ASSERT_EQ(Pack({"lua", (dir / "lua").string(), "--no-binding", "-o", (dir / "l.ab").string()}).status, 0);
  // The package is made from `app`, so the entry is listed relative to that folder, as
  // assets/config.txt.
  dir.Write("app/assets/config.txt", "12345");
  ASSERT_EQ(Pack({"package", (dir / "app").string(), "-o", (dir / "app.zip").string()}).status, 0);
  auto r = Pack({"list", (dir / "l.ab").string(), (dir / "app.zip").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The numbers are the sizes of the contents in bytes: "return {}" is 9, "function Main() end" is
  // 19 and "12345" is 5. Changing the text in `SetUp` changes them. The line break after each
  // number keeps 9 from also matching 90.
  for (const std::string& shown : {(dir / "l.ab").string() + ": bundle \"l.ab\", lz4, 2 assets", std::string("  game_shop  TextAsset  9\n"),
                                  std::string("  main  TextAsset  19\n"), (dir / "app.zip").string() + ": package, 1 entries",
                                  std::string("  assets/config.txt  5\n")})
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;

  dir.Write("junk.bin", "neither");
  // The first 30 bytes of a real bundle are enough for the file to be taken for a bundle but not
  // to be read as one, so it gets a different message from junk.bin.
  dir.Write("cut.ab", TempDir::Read(dir / "l.ab").substr(0, 30));
  struct Row {
    std::string file, said;
  } rows[] = {{(dir / "junk.bin").string(), "is neither a bundle nor a package"},
              {(dir / "cut.ab").string(), "is not a sound bundle"},
              {(dir / "none.ab").string(), "cannot read " + (dir / "none.ab").string() + ": No such file"}};
  // Each file is listed in a run of its own, so the status and the message can only belong to that
  // file.
  for (const auto& row : rows) {
    auto bad = Pack({"list", row.file});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(row.file), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find(row.said), std::string::npos) << bad.err;
  }
}

TEST_F(PackProgram, MalformedInputIsRefusedNamingWhatAndWhy) {
  // This is valid JSON but an object instead of an array, so the refusal is about its shape and
  // not its syntax.
  dir.Write("notlist.json", "{\"Path\":1}");
  // One plain file serves two rows: as the parent folder of an output, and as a content folder.
  dir.Write("plain", "x");
  struct Row {
    const char* what;
    std::vector<std::string> args;
    // Input that a subcommand refuses is status 1; an unknown subcommand, which the command line
    // itself does not accept, is status 2.
    int status;
    std::string said;
  } rows[] = {
      {"a range without its end", {"version", "--code", "1.0.0.1", "--packs", "1-15;16-", "-o", C("v.json")}, 1, "'16-' is not FIRST-LAST"},
      {"a range backwards", {"version", "--code", "1.0.0.1", "--packs", "39-16", "-o", C("v.json")}, 1, "'39-16' is not FIRST-LAST"},
      {"a range of words", {"version", "--code", "1.0.0.1", "--packs", "a-b", "-o", C("v.json")}, 1, "'a-b' is not FIRST-LAST"},
      {"a trailing separator", {"version", "--code", "1.0.0.1", "--packs", "1-15;", "-o", C("v.json")}, 1, "--packs '1-15;'"},
      {"an empty dependency", {"manifest", "a.ab:b.ab,,c.ab", "-o", C("m")}, 1, "'a.ab:b.ab,,c.ab' is not NAME or NAME:DEP"},
      {"a colon without dependencies", {"manifest", "a.ab:", "-o", C("m")}, 1, "'a.ab:' is not NAME or NAME:DEP"},
      {"an unsafe name", {"manifest", "../a.ab", "-o", C("m")}, 1, "'../a.ab' is not a bundle's content path"},
      {"a pack-list rule without a range", {"packlist", C(), "--rule", "ui/", "-o", C("version")}, 1, "--rule 'ui/' is not FIRST-LAST=PATTERN"},
      {"a range given twice", {"packlist", C(), "--rule", "1-2=a/", "--rule", "1-2=b/", "-o", C("version")}, 1, "the range 1-2 is given twice"},
      {"not an asset list", {"packlist", (dir / "notlist.json").string(), "--rule", "1-2=", "-o", C("version")}, 1,
       (dir / "notlist.json").string() + " is not an asset list"},
      {"an output that cannot be written", {"bundle", (dir / "ui.txt").string(), "-o", "/proc/x.ab"}, 1, "cannot write /proc/x.ab: "},
      {"an output below a file", {"version", "--code", "1.0.0.1", "--packs", "1-2", "-o", (dir / "plain/v.json").string()}, 1,
       "cannot write " + (dir / "plain/v.json").string() + ": "},
      {"a content folder that is a file", {"assetlist", (dir / "plain").string()}, 1,
       "cannot read the folder " + (dir / "plain").string() + ": not a folder"},
      {"an unknown subcommand", {"pakage", C()}, 2, "not expected"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto r = Pack(row.args);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    // A temporary file of the writer is never named.
    EXPECT_EQ(r.err.find(".tmp"), std::string::npos) << r.err;
  }
  // Several rows share these two output names, so one check after the loop covers them all: no
  // refused command may leave its output behind. A row that succeeds in writing to either name
  // would break this.
  EXPECT_FALSE(fs::exists(C("v.json")));
  EXPECT_FALSE(fs::exists(C("m")));
  auto version = Pack({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("qrva-pack ", 0), 0u) << version.out;
}

}  // namespace
