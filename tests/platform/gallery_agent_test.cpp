/*
 * Drives GalleryAgent from C++ and from Lua against the shared device::GalleryPlugin, whose
 * permission, picker answer and gallery folder the tests set directly. A call hands back its
 * permission code or texture at once, while callbacks wait on engine::MainThread until Frame()
 * drains it, so checks stand on both sides of that call. Saved files are real ones under a
 * temporary directory and are read back byte for byte. The plugin and the queue outlive a test, so
 * both are emptied before and after it.
 */
#include "platform/gallery_agent.h"

#include <gtest/gtest.h>

#include "engine/main_thread.h"
#include "support/temp_dir.h"

namespace {

using device::GalleryPlugin;

class GalleryAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A callback left in the queue by an earlier test would otherwise run in this test's first
    // Frame().
    engine::MainThread::Clear();
    plugin().Reset();
    // The gallery root sits one level below dir, so a test can look in dir itself for a file that
    // climbed out of the gallery.
    plugin().galleryFolder = (dir / "DCIM").string();
  }
  void TearDown() override {
    plugin().Reset();
    // Callbacks capture locals of the test body by reference. Those locals are gone by now, so
    // pending work is dropped, not run.
    engine::MainThread::Clear();
  }
  static GalleryPlugin& plugin() { return GalleryPlugin::Get(); }
  void Frame() { engine::MainThread::Drain(); }
  qrva::test::TempDir dir;
};

TEST_F(GalleryAgentTest, PermissionsAreThePluginsCodes) {
  plugin().permission = GalleryPlugin::ShouldAsk;
  EXPECT_EQ(GalleryAgent::CheckPermission(GalleryPlugin::Write, GalleryPlugin::Image), GalleryPlugin::ShouldAsk);
  // The answer to a request becomes the stored permission: the check after it returns Granted
  // although the test never sets permission to that value.
  plugin().requestAnswer = GalleryPlugin::Granted;
  EXPECT_EQ(GalleryAgent::RequestPermission(GalleryPlugin::Write, GalleryPlugin::Image), GalleryPlugin::Granted);
  EXPECT_EQ(GalleryAgent::CheckPermission(GalleryPlugin::Write, GalleryPlugin::Image), GalleryPlugin::Granted);
  GalleryAgent::OpenSettings();
  EXPECT_EQ(plugin().settingsOpened, 1);
}

TEST_F(GalleryAgentTest, SavedImagesLandInTheAlbumAndTheCallbackGetsThePath) {
  std::optional<std::pair<bool, std::string>> got;
  auto cb = [&](bool ok, const std::string& path) { got = {ok, path}; };
  // The return value is the permission code, known before the outcome of the save, which comes
  // through the callback.
  EXPECT_EQ(GalleryAgent::SaveImageToGallery(std::vector<uint8_t>{1, 2, 3}, "QRVA", "shot.png", cb),
            GalleryPlugin::Granted);
  EXPECT_FALSE(got);
  Frame();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->first);
  EXPECT_EQ(got->second, (dir / "DCIM/QRVA/shot.png").string());
  // These are octal escapes, one byte each, and match the vector {1, 2, 3}.
  EXPECT_EQ(qrva::test::TempDir::Read(got->second), std::string("\1\2\3"));

  auto src = dir.Write("src.jpg", "jpeg-bytes");
  // Given a string, the call takes it as the path of a source file and copies that file's content
  // under the new name.
  GalleryAgent::SaveImageToGallery(src.string(), "QRVA", "copy.jpg", cb);
  Frame();
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/copy.jpg"), "jpeg-bytes");
}

TEST_F(GalleryAgentTest, AlbumAndFileNamesCannotLeaveTheGallery) {
  // The album "../.." adds no folder and the file name keeps just its last part, so the result is
  // DCIM/evil.png. A null callback is accepted.
  GalleryAgent::SaveImageToGallery(std::vector<uint8_t>{7}, "../..", "../../evil.png", nullptr);
  Frame();
  EXPECT_FALSE(std::filesystem::exists(dir / "evil.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "DCIM/evil.png"));
}

TEST_F(GalleryAgentTest, SavingWithoutPermissionFailsAndAMissingFileFails) {
  std::vector<bool> outcomes;
  // Both failures report through the same callback, so the order of outcomes is the order of the
  // calls.
  auto cb = [&](bool ok, const std::string&) { outcomes.push_back(ok); };
  plugin().permission = GalleryPlugin::Denied;
  // The refusal shows twice: as the returned code now, and as false in the callback.
  EXPECT_EQ(GalleryAgent::SaveImageToGallery(std::vector<uint8_t>{1}, "A", "a.png", cb), GalleryPlugin::Denied);
  plugin().permission = GalleryPlugin::Granted;
  // Permission is granted again here, so this second false can come from nothing but the missing
  // source file.
  GalleryAgent::SaveImageToGallery((dir / "missing.png").string(), "A", "b.png", cb);
  Frame();
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
}

TEST_F(GalleryAgentTest, PickerAnswersInALaterFrameAndIsBusyUntilThen) {
  // A single pick hands over the first entry, a multiple pick hands over both in order.
  plugin().pickAnswer = {"/sdcard/DCIM/a.png", "/sdcard/DCIM/b.png"};
  std::vector<std::optional<std::string>> one;
  std::vector<std::string> many;
  GalleryAgent::GetImageFromGallery([&](const std::optional<std::string>& p) { one.push_back(p); }, "选择", "image/*");
  EXPECT_TRUE(GalleryAgent::IsMediaPickerBusy());
  // A request made while another is open is refused and leaves no entry in picks, which is why
  // three are counted below and not four.
  EXPECT_EQ(GalleryAgent::GetVideoFromGallery(nullptr, "t", "video/*"), GalleryPlugin::Denied);  // busy
  Frame();
  EXPECT_FALSE(GalleryAgent::IsMediaPickerBusy());
  GalleryAgent::GetImagesFromGallery([&](const std::vector<std::string>& p) { many = p; }, "t", "image/*");
  Frame();
  plugin().pickAnswer.clear();  // the user cancels
  GalleryAgent::GetMixedMediaFromGallery([&](const std::optional<std::string>& p) { one.push_back(p); },
                                         GalleryPlugin::Image | GalleryPlugin::Video, "t");
  Frame();
  // A cancelled single pick still calls back, with nullopt in place of a path.
  EXPECT_EQ(one, (std::vector<std::optional<std::string>>{"/sdcard/DCIM/a.png", std::nullopt}));
  EXPECT_EQ(many, (std::vector<std::string>{"/sdcard/DCIM/a.png", "/sdcard/DCIM/b.png"}));
  ASSERT_EQ(plugin().picks.size(), 3u);
  EXPECT_EQ(plugin().picks[0].title, "选择");
  // Index 2 is the mixed pick, after the single and the multiple one. The media types are flags
  // and travel combined.
  EXPECT_EQ(plugin().picks[2].mediaTypes, GalleryPlugin::Image | GalleryPlugin::Video);
}

}  // namespace

#include "support/lua_harness.h"

namespace {

TEST_F(GalleryAgentTest, LuaSavesBytesOrAFileAndPicks) {
  qrva::test::LuaHarness lua(true);
  auto src = dir.Write("src.png", "file-bytes");
  plugin().pickAnswer = {"/sdcard/p.png"};
  // In the raw string the escapes are left to Lua, where \137 is decimal and equals 0x89. The
  // first text begins like a PNG and is saved as bytes; the second names a file and is copied.
  lua.Run("src = '" + src.string() + "'\n" + R"(
    GalleryAgent.SaveImageToGallery("\137PNG\0raw", "QRVA", "a.png", function(ok, path) saved = ok end)
    GalleryAgent.SaveImageToGallery(src, "QRVA", "b.png", nil)
    GalleryAgent.GetImageFromGallery(function(p) picked = p end, "t", "image/*")
    busy = GalleryAgent.IsMediaPickerBusy()
  )");
  Frame();
  // busy was stored before the frame and is true. The direct call runs after it and gives false.
  EXPECT_EQ(lua.RunJoined("record(saved, picked, busy, GalleryAgent.IsMediaPickerBusy())"),
            "true /sdcard/p.png true false");
  // The length is given because the data holds a zero byte at which a plain literal would end: 1 +
  // 3 + 1 + 3 = 8.
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/a.png"), std::string("\x89PNG\0raw", 8));
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/b.png"), "file-bytes");
}

}  // namespace

#include "engine/texture.h"
#include "support/log_capture.h"

namespace {

// The first bytes of a PNG of the given size (the header is all the engine reads).
std::string PngHeader(uint32_t w, uint32_t h) {
  // The count of 16 keeps the embedded zeros: 8 signature bytes, a 4-byte chunk length of 13, and
  // the 4 letters of the chunk name.
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores sizes with the high byte first, so 64 becomes 00 00 00 40.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  // Two 4-byte sizes and these 5 bytes make up the 13 that the chunk length announces.
  return b + std::string("\x08\x06\0\0\0", 5);
}

TEST_F(GalleryAgentTest, ImagesLoadIntoTexturesAtOnceOrInALaterFrame) {
  auto png = dir.Write("a.png", PngHeader(64, 32));
  auto tex = GalleryAgent::LoadImageAtPath(png.string(), 1024, false, false, false);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 64);
  EXPECT_EQ(tex->height(), 32);
  // A missing file gives a null texture, not an exception.
  EXPECT_FALSE(GalleryAgent::LoadImageAtPath((dir / "none.png").string(), 1024, false, false, false));

  std::vector<std::shared_ptr<engine::Texture>> got;
  // The first flag is true here, unlike in the direct load above; it makes the texture drop its
  // bytes while keeping its size.
  GalleryAgent::LoadImageAtPathAsync(png.string(), 1024, true, false, false, [&](auto t) { got.push_back(t); });
  EXPECT_TRUE(got.empty());
  Frame();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->width(), 64);
  EXPECT_TRUE(got[0]->bytes().empty());  // marked non-readable
}

TEST_F(GalleryAgentTest, AsyncLoadOfAFileThatIsNotAnImageLogsAnErrorAndHandsNoTexture) {
  qrva::test::LogCapture log;
  auto txt = dir.Write("notes.txt", "just text");
  std::vector<std::shared_ptr<engine::Texture>> got;
  // Failure still calls back exactly once, with a null texture, so a waiting caller is not left
  // hanging.
  GalleryAgent::LoadImageAtPathAsync(txt.string(), 512, false, false, false, [&](auto t) { got.push_back(t); });
  Frame();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back().type, engine::LogType::Error);
  EXPECT_EQ(log.Lines().back().text, txt.string() + " is not a PNG or JPEG image");
}

TEST_F(GalleryAgentTest, TexturesAreSavedWithTheirBytesFromLuaToo) {
  qrva::test::LuaHarness lua(true);
  auto png = dir.Write("a.png", PngHeader(8, 8));
  // The file is a bare header without pixel data, so the saved copy can match it only if the
  // texture's original bytes are written out. The script stores t == nil as a boolean, which tells
  // a nil texture from a callback that never ran.
  lua.Run("path = '" + png.string() + "'\n" + R"(
    local t = GalleryAgent.LoadImageAtPath(path, 256, false, false, false)
    GalleryAgent.SaveImageToGallery(t, "QRVA", "t.png", function(ok) saved = ok end)
    GalleryAgent.LoadImageAtPathAsync(path .. ".missing", 256, false, false, false, function(t) late = (t == nil) end)
  )");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(saved, late)"), "true true");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/t.png"), PngHeader(8, 8));
}

TEST_F(GalleryAgentTest, LuaTextIsAPathAndAMissingFileFails) {
  qrva::test::LuaHarness lua(true);
  auto src = dir.Write("photo one.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF");
  // Text without an image signature counts as a path even if no such file exists, so it fails and
  // is not saved as content. The last text starts with JPEG bytes and is saved as they are.
  // tostring is needed because table.concat rejects booleans.
  lua.Run("src = '" + src.string() + "'\n" + R"(
    results = {}
    local function note(ok, path) results[#results + 1] = tostring(ok) end
    GalleryAgent.SaveImageToGallery(src, "QRVA", "found.jpg", note)
    GalleryAgent.SaveImageToGallery(src .. ".missing", "QRVA", "missing.jpg", note)
    GalleryAgent.SaveImageToGallery("/no/such/dir/shot.png", "QRVA", "gone.png", note)
    GalleryAgent.SaveImageToGallery("\255\216\255\224\0\16JFIF", "QRVA", "bytes.jpg", note)
  )");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(table.concat(results, ' '))"), "true false false true");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/found.jpg"), qrva::test::TempDir::Read(src));
  // A failed save leaves no empty file behind in the album.
  EXPECT_FALSE(std::filesystem::exists(dir / "DCIM/QRVA/missing.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DCIM/QRVA/gone.png"));
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "DCIM/QRVA/bytes.jpg"), std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
}

}  // namespace
