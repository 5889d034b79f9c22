// LuaUtils' files: the writes through a temporary file, reads, moves and deletes, on real files in
// a temporary folder, and their Lua face.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/application.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "ui/lua_utils.h"

namespace {

namespace fs = std::filesystem;
using Assets::Code::_Manager::LuaUtils;
using qrva::test::TempDir;

class LuaUtilsFiles : public qrva::test::EngineTest {
 protected:
  bool Logged(engine::LogType type, const std::string& text) const {
    for (const auto& [t, line] : logged)
      if (t == type && line.find(text) != std::string::npos) return true;
    return false;
  }
  TempDir dir;
};

// Each write, given a target whose temporary file cannot be made ("_Temp" is a folder), keeps the
// old file, leaves the folder alone and reports the failure its own way.
TEST_F(LuaUtilsFiles, AFailedWriteLeavesTheOldFile) {
  struct Row {
    const char* name;
    std::function<bool(const std::string& path)> write;  // false when the write reported failure
    engine::LogType logType;
    std::string logText;  // "{path}" stands for the target
  } rows[] = {
      {"WriteFile", [](const std::string& p) { return LuaUtils::WriteFile(p, std::string("new")); }, engine::LogType::Log,
       "FileUtils.WriteFile is Error : "},
      {"FileWriteBytes", [](const std::string& p) { return LuaUtils::FileWriteBytes(p, std::string("new")); },
       engine::LogType::Error, "{path}, FileWriteBytes error : "},
      {"WriteFileText", [](const std::string& p) { LuaUtils::WriteFileText(p, "new"); return false; }, engine::LogType::Log,
       "_Temp"},
  };
  for (const auto& row : rows) {
    const std::string target = dir.Write(std::string(row.name) + "/data.bin", "old").string();
    fs::create_directories(target + "_Temp");
    logged.clear();
    EXPECT_FALSE(row.write(target)) << row.name;
    EXPECT_EQ(TempDir::Read(target), "old") << row.name;
    EXPECT_TRUE(fs::is_directory(target + "_Temp")) << row.name;
    std::string text = row.logText;
    if (auto at = text.find("{path}"); at != std::string::npos) text.replace(at, 6, target);
    EXPECT_TRUE(Logged(row.logType, text)) << row.name;
    EXPECT_EQ(CountLogged(engine::LogType::Error), row.logType == engine::LogType::Error ? 1 : 0) << row.name;
  }
}

TEST_F(LuaUtilsFiles, WritesMakeTheFolderReplaceTheFileAndLeaveNoTemporaryFile) {
  const std::string deep = (dir / "a/b/c/list.json").string();
  EXPECT_TRUE(LuaUtils::WriteFile(deep, std::string("one\0two", 7)));
  EXPECT_EQ(TempDir::Read(deep), std::string("one\0two", 7));
  EXPECT_FALSE(fs::exists(deep + "_Temp"));

  EXPECT_TRUE(LuaUtils::FileWriteBytes(deep, std::string("")));  // empty bytes: an empty file
  EXPECT_TRUE(fs::exists(deep));
  EXPECT_EQ(fs::file_size(deep), 0u);

  LuaUtils::WriteFileText((dir / "t/x.txt").string(), "文本");
  EXPECT_EQ(TempDir::Read(dir / "t/x.txt"), "文本");
  EXPECT_FALSE(fs::exists(dir / "t/x.txt_Temp"));

  // Missing data or path: nothing is written.
  EXPECT_FALSE(LuaUtils::WriteFile((dir / "none").string(), std::nullopt));
  EXPECT_FALSE(LuaUtils::FileWriteBytes((dir / "none").string(), std::nullopt));
  EXPECT_FALSE(LuaUtils::WriteFile("", std::string("x")));
  LuaUtils::WriteFileText((dir / "none").string(), "");
  EXPECT_FALSE(fs::exists(dir / "none"));
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
}

TEST_F(LuaUtilsFiles, ReadsTellFilesFromFolders) {
  dir.Write("bom.txt", "\xEF\xBB\xBFtext");
  fs::create_directories(dir / "folder");
  EXPECT_EQ(LuaUtils::ReadFileText((dir / "bom.txt").string()), "text");
  EXPECT_EQ(LuaUtils::ReadFileText((dir / "missing.txt").string()), "");
  EXPECT_EQ(LuaUtils::ReadFileText((dir / "folder").string()), "");
  EXPECT_TRUE(LuaUtils::FileExists((dir / "bom.txt").string()));
  EXPECT_FALSE(LuaUtils::FileExists((dir / "folder").string()));
  EXPECT_FALSE(LuaUtils::FileExists((dir / "missing.txt").string()));
  // A file that opens but answers every read with an I/O error is raised, never read as "".
  EXPECT_THROW(LuaUtils::ReadFileText("/proc/self/mem"), std::system_error);
}

TEST_F(LuaUtilsFiles, MoveReplacesTheTargetAndDeletesAreQuietAboutMissingOnes) {
  const std::string from = dir.Write("from.txt", "new").string();
  const std::string to = dir.Write("to.txt", "old").string();
  LuaUtils::MoveFile(from, to);
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(TempDir::Read(to), "new");
  LuaUtils::MoveFile(from, to);  // no source: nothing
  EXPECT_EQ(TempDir::Read(to), "new");
  // Onto itself, under another spelling: the file stays.
  LuaUtils::MoveFile(to, (dir / "." / "to.txt").string());
  EXPECT_EQ(TempDir::Read(to), "new");
  // A target that is a folder is not deleted for the move: the move fails and says so.
  fs::create_directories(dir / "busy");
  EXPECT_THROW(LuaUtils::MoveFile(to, (dir / "busy").string()), fs::filesystem_error);
  EXPECT_EQ(TempDir::Read(to), "new");

  LuaUtils::DeleteFile(to);
  EXPECT_FALSE(fs::exists(to));
  LuaUtils::DeleteFile(to);
  LuaUtils::DeleteFile((dir / "busy").string());  // a folder is no file
  EXPECT_TRUE(fs::is_directory(dir / "busy"));

  dir.Write("cache/a/b/c.bin", "x");
  LuaUtils::DeleteDirectory((dir / "cache").string());
  EXPECT_FALSE(fs::exists(dir / "cache"));
  LuaUtils::DeleteDirectory((dir / "cache").string());
  EXPECT_TRUE(logged.empty());
}

TEST_F(LuaUtilsFiles, PackagedTextResourceBetweenItsTwoLogLines) {
  const std::string package = (dir / "app.zip").string();
  qrva::test::PackageBuilder().Add("assets/Resources/config/hello.txt", "packaged").Write(package);
  engine::Package::ClearShared();
  engine::Application::SetDataPath(package);
  EXPECT_EQ(LuaUtils::ReadFileTextByResources("config/hello"), "packaged");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].second, "-------------ReadFileTextByResources--------------");
  EXPECT_EQ(logged[1].second, "-------------ReadFileTextByResources2--------------");
  logged.clear();
  EXPECT_THROW(LuaUtils::ReadFileTextByResources("config/missing"), std::runtime_error);
  EXPECT_EQ(logged.size(), 1u);
  engine::Package::ClearShared();
}

TEST_F(LuaUtilsFiles, FromLua) {
  qrva::test::LuaHarness lua(true);
  lua.Run("D = '" + dir.str() + "'");
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    record(U.WriteFile(D .. "/f.bin", "a\0b"), U.WriteFile(D .. "/g.bin", nil), U.FileExists(D .. "/g.bin"))
    U.WriteFileText(D .. "/t.txt", "text")
    record(#U.ReadFileText(D .. "/f.bin"), U.ReadFileText(D .. "/t.txt"), U.FileWriteBytes(D .. "/t.txt", "b"))
    U.MoveFile(D .. "/t.txt", D .. "/u.txt")
    record(U.FileExists(D .. "/t.txt"), U.ReadFileText(D .. "/u.txt"))
    U.DeleteFile(D .. "/u.txt")
    U.DeleteDirectory(D)
    record(U.FileExists(D .. "/u.txt"), U.FileExists(D .. "/f.bin"))
  )"),
            "true false false 3 text true false b false false");
  EXPECT_NE(lua.RunError("Assets.Code._Manager.LuaUtils.ReadFileText('/proc/self/mem')"), "");
}

}  // namespace
