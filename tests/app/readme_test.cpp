// The README's "Make your own game" section, run exactly as written: its shell blocks, in order,
// from a folder that holds the built programs and the demo package where the README expects them.
// The first start must run version 1 of the game, the second (after the edit and the repack,
// with the dev server left running) must download the change and run version 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The shell blocks of one README section ("## Title" up to the next "## "), without the indent
// the list items give them.
std::string SectionScript(const std::string& readme, const std::string& title) {
  const size_t start = readme.find("\n## " + title + "\n");
  if (start == std::string::npos) return "";
  const size_t end = readme.find("\n## ", start + 1);
  std::istringstream lines(readme.substr(start, end == std::string::npos ? std::string::npos : end - start));
  std::string script, indent;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    const size_t fence = line.find("```");
    if (fence != std::string::npos && line.find_first_not_of(' ') == fence) {
      inBlock = !inBlock && line.substr(fence) == "```sh";
      indent = std::string(fence, ' ');
      continue;
    }
    if (!inBlock) continue;
    script += (line.rfind(indent, 0) == 0 ? line.substr(indent.size()) : line) + "\n";
  }
  return script;
}

TEST(ReadmeThreaded, MakeYourOwnGameRunsAsWritten) {
  const std::string script =
      SectionScript(qrva::test::TempDir::Read(std::string(QRVA_SOURCE_DIR) + "/README.md"), "Make your own game");
  ASSERT_NE(script.find("qrva-devserver --content mygame/content --port 0"), std::string::npos) << script;

  qrva::test::TempDir top;
  fs::create_directories(top / "build");
  fs::create_directory_symlink(QRVA_BINARY_DIR, top / "build/default");
  fs::create_directory_symlink(std::string(QRVA_SOURCE_DIR) + "/demo", top / "demo");
  top.Write("section.sh", script);
  qrva::test::ProgramOptions options;
  options.timeout = std::chrono::seconds(150);
  options.workDir = top.path().string();
  options.ownGroup = true;  // the dev server it starts goes with it even when a step fails
  auto r = qrva::test::RunProgram({"/bin/bash", "-euo", "pipefail", "section.sh"}, options);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const size_t v1 = r.out.find("hello: version 1\n");
  const size_t v2 = r.out.find("hello: version 2\n");
  ASSERT_NE(v1, std::string::npos) << r.out;
  ASSERT_NE(v2, std::string::npos) << r.out;
  EXPECT_LT(v1, v2);
  EXPECT_NE(r.out.find("  game_hello  TextAsset  "), std::string::npos) << r.out;  // the listing step

  // The second start fetched the new Lua bundle by its new MD5 and nothing else of the content.
  const std::string log = qrva::test::TempDir::Read(top / "mygame/devserver.log");
  const std::regex lua(R"(GET /cdn/AssetBundles/Android//?luascript\.assetbundle_[0-9a-f]{32}\?\d+ -> 200)");
  const std::regex ui(R"(GET /cdn/AssetBundles/Android//?ui/welcome\.assetbundle_[0-9a-f]{32}\?\d+ -> 200)");
  auto count = [&log](const std::regex& re) {
    return std::distance(std::sregex_iterator(log.begin(), log.end(), re), std::sregex_iterator());
  };
  EXPECT_EQ(count(lua), 2) << log;
  EXPECT_EQ(count(ui), 1) << log;
  // The new bundle's address is served at once (no answer of the old bytes, no 404 and retries).
  EXPECT_EQ(count(std::regex(R"(luascript\.assetbundle\S* -> 404)")), 0) << log;
}

}  // namespace
