/*
 * Checks that preferences keep their values and types through memory and the prefs.json file. Set
 * calls change memory only; Save writes the file, Reload drops memory in favour of the file, and a
 * player shutdown saves if something changed. Each test works in its own temporary folder, set as
 * the data path before the first access.
 */
#include "engine/prefs.h"

#include <filesystem>

#include "engine/application.h"
#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

using engine::Prefs;

class PrefsTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::SetPersistentDataPath(dir.str());
  }
  qrva::test::TempDir dir;
};

TEST_F(PrefsTest, ValuesSurviveASaveAndReload) {
  Prefs::SetInt("IsNewPackage", 1);
  Prefs::SetFloat("volume", 0.7f);
  Prefs::SetString("curCombineClinetType", "2");
  Prefs::SetString("name", "玩家");
  ASSERT_TRUE(Prefs::Save());
  // Set after the save, so Reload must lose it.
  Prefs::SetInt("unsaved", 5);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("IsNewPackage"), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.7f);
  EXPECT_EQ(Prefs::GetString("curCombineClinetType"), "2");
  EXPECT_EQ(Prefs::GetString("name"), "玩家");
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
  // The temporary file must not remain after a successful save.
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));

  // A new process: nothing in memory, the file read again.
  engine::Prefs::Reset();
  engine::Application::SetPersistentDataPath(dir.str());
  EXPECT_EQ(Prefs::GetInt("IsNewPackage"), 1);
}

TEST_F(PrefsTest, DefaultsAndTypeMismatches) {
  Prefs::SetInt("i", 3);
  Prefs::SetFloat("f", 2.0f);
  Prefs::SetString("s", "x");
  struct Row {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  };
  // A value read as another type gives the caller's default and is not converted: the float 2.0
  // read as an int yields -1.
  for (Row r : {Row{"i", 3, -1, "d"}, Row{"f", -1, 2.0f, "d"}, Row{"s", -1, -1, "x"}, Row{"none", -1, -1, "d"}}) {
    EXPECT_EQ(Prefs::GetInt(r.key, -1), r.asInt) << r.key;
    EXPECT_FLOAT_EQ(Prefs::GetFloat(r.key, -1), r.asFloat) << r.key;
    EXPECT_EQ(Prefs::GetString(r.key, "d"), r.asString) << r.key;
  }
  // A float that is a whole number stays a float through the file.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("f", -1), 2.0f);
  // Written as a bare 2, the float would come back as an int and this read would find it.
  EXPECT_EQ(Prefs::GetInt("f", -1), -1);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  // The deletion must reach the file too, or Reload could bring keys back.
  Prefs::Save();
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, ACorruptFileStartsEmptyAndIsReplacedWhole) {
  dir.Write("prefs.json", "{\"a\": 1, trunc");
  // The file is loaded at this first access, not when the path was set, so the broken text written
  // above is what it meets. The error is logged once and the default returned.
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
  Prefs::SetInt("a", 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(PrefsTest, SaveIntoAFolderThatCannotBeWrittenFails) {
  dir.Write("blocker", "a file where the folder should be");
  // A path that runs through a regular file fails whatever rights the user has, which removing
  // write permission would not ensure.
  Prefs::SetFilePath((dir / "blocker" / "prefs.json").string());
  Prefs::SetInt("a", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
}

TEST_F(PrefsTest, QuitSavesChangedPreferencesOnly) {
  engine::Player::Shutdown();
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));  // nothing changed: nothing written
  Prefs::SetInt("assetDownloadLevel", 2);
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  engine::Player::Shutdown();
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  // Drops the values in memory, so the 2 below can only come from the file written at shutdown.
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("assetDownloadLevel"), 2);
}

}  // namespace
