// qrva-pack: builds what the client reads. Each subcommand is set up by one small Add*Command
// function below; a new tool adds its own function and one line in main().
//   qrva-pack lua DIR -o luascript.assetbundle     the Lua bundle (DIR has Main.lua)
//   qrva-pack bundle -o FILE [files...]             a bundle of text assets and templates
//   qrva-pack manifest -o AssetBundles NAME[:DEP,DEP...]...
//   qrva-pack package DIR -o APP.zip                the application package
//   qrva-pack assetlist DIR [-o FILE]               the asset list of a folder
//   qrva-pack version --code V --packs RANGES -o FILE   a version record
//   qrva-pack packlist LIST --rule RANGE=PATTERN... -o DIR   pack lists (DIR/RANGE.json) from an asset list
//   qrva-pack list FILE...                          a bundle's assets or a package's entries
//   qrva-pack packaged DIR -o OUT [--key K] [--offset N] [--name-map FILE]
//                                                   a content folder in its packaged form
//   qrva-pack patcharchive DIR -o FILE.zip          a native-library patch archive of a folder
//   qrva-pack patchversion --patch-version V --data FILE --abi FILE... -o DIR
//                                                   the archives and the patch version file in DIR
#include <fnmatch.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/asset_update_info.h"
#include "content/content_path.h"
#include "content/file_utils.h"
#include "content/md5_hex.h"
#include "content/patch_so_update_manager.h"
#include "content/string_encrypt.h"
#include "content/version_info.h"
#include "cli.h"
#include "engine/asset_bundle.h"
#include "engine/asset_bundle_format.h"
#include "engine/asset_bundle_writer.h"
#include "engine/package.h"
#include "engine/text.h"
#include "ui/emoji_data.h"

namespace fs = std::filesystem;

namespace {

// A failure the tool reports on one line and exits with status 1.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw PackError("cannot read " + p.string() + ": " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every regular file below dir, as "/"-separated relative paths, sorted. Symlinks are refused:
// a link could pull files from outside the folder into what we ship.
std::vector<std::string> ListFiles(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    throw PackError("cannot read the folder " + dir.string() + ": " + (fs::exists(dir, ec) ? "not a folder" : "no such folder"));
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink()) throw PackError("refusing symlink " + it->path().string());
    if (!it->is_regular_file()) continue;
    out.push_back(fs::relative(it->path(), dir).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The Lua module rule: the path with every ".lua" removed, "/" turned into "_", lower case.
std::string LuaAssetName(std::string rel) {
  for (size_t at; (at = rel.find(".lua")) != std::string::npos;) rel.erase(at, 4);
  std::replace(rel.begin(), rel.end(), '/', '_');
  return engine::text::LowerAscii(rel);
}

engine::BuildCompression ParseCompression(const std::string& name, uint32_t blockSize) {
  engine::BuildCompression c;
  if (name == "lzma") {
    c = engine::BuildCompression::LZMA();
  } else if (name == "lz4") {
    c = engine::BuildCompression::LZ4Runtime();
    if (blockSize) c.blockSize = blockSize;
  } else if (name == "none") {
    c = engine::BuildCompression::Uncompressed();
  } else {
    throw PackError("unknown compression '" + name + "' (lzma, lz4 or none)");
  }
  return c;
}

void WriteBundle(const engine::AssetBundleWriter& w, const std::string& out, const engine::BuildCompression& c) {
  std::string error;
  if (!w.WriteFile(out, c, &error)) throw PackError(error);
  std::cout << "wrote " << out << " (" << w.size() << " assets, " << engine::AssetBundleCompressionName(c.compression)
            << ")" << std::endl;
}

std::string DefaultBundleName(const std::string& out) { return fs::path(out).filename().string(); }

// Options shared by every subcommand that writes a bundle.
struct BundleOptions {
  std::string output;
  std::string name;
  std::string compression;
  uint32_t blockSize = 0;

  void Add(CLI::App* cmd, const std::string& defaultCompression) {
    compression = defaultCompression;
    cmd->add_option("-o,--output", output, "bundle file to write")->required();
    cmd->add_option("-n,--name", name, "bundle name stored in the file (default: the output's file name)");
    cmd->add_option("-c,--compression", compression, "lzma (transfer), lz4 (run time) or none")->capture_default_str();
    cmd->add_option("--block-size", blockSize, "LZ4 block size in bytes");
  }
  std::string BundleName() const { return name.empty() ? DefaultBundleName(output) : name; }
  engine::BuildCompression Compression() const { return ParseCompression(compression, blockSize); }
};

// ---- lua ----

struct LuaOptions {
  std::string dir;
  std::string bindingDir;
  bool noBinding = false;
  BundleOptions bundle;
};

// The module the client starts the binding layer with; a binding folder without it is not one.
constexpr const char* kBindingStartModule = "binding_start";

// The binding layer's scripts beside the program: share/qrva/lua in the build tree, or
// ../share/qrva/lua for an installed bin/qrva-pack.
std::vector<fs::path> BindingDirCandidates() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return {exe.parent_path() / "share/qrva/lua", exe.parent_path().parent_path() / "share/qrva/lua"};
}

void AddLuaFolder(engine::AssetBundleWriter& w, const fs::path& dir, std::map<std::string, std::string>& from) {
  for (auto& rel : ListFiles(dir)) {
    if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".lua") != 0) continue;
    auto name = LuaAssetName(rel);
    auto source = (dir / rel).string();
    auto [it, fresh] = from.emplace(name, source);
    if (!fresh) throw PackError("Lua module name '" + name + "' given by both " + it->second + " and " + source);
    w.AddText(name, ReadFile(dir / rel));
  }
}

void RunLua(const LuaOptions& o) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(o.dir) / "Main.lua", ec) && !fs::is_regular_file(fs::path(o.dir) / "main.lua", ec))
    throw PackError(o.dir + " has no Main.lua (the client starts the game with its Main)");
  engine::AssetBundleWriter w(o.bundle.BundleName());
  std::map<std::string, std::string> from;
  AddLuaFolder(w, o.dir, from);
  if (!o.noBinding) {
    fs::path binding = o.bindingDir;
    if (binding.empty()) {
      std::string looked;
      for (const auto& candidate : BindingDirCandidates()) {
        if (fs::is_regular_file(candidate / "binding/start.lua", ec)) {
          binding = candidate;
          break;
        }
        looked += (looked.empty() ? "" : ", ") + candidate.string();
      }
      if (binding.empty())
        throw PackError("cannot find the binding layer's scripts next to qrva-pack (looked in " + looked +
                        "); give --binding-dir DIR or --no-binding");
    }
    if (!fs::is_directory(binding, ec)) throw PackError("--binding-dir " + binding.string() + ": no such folder");
    if (!fs::is_regular_file(binding / "binding/start.lua", ec))
      throw PackError("--binding-dir " + binding.string() + " has no binding/start.lua (the binding layer's scripts)");
    AddLuaFolder(w, binding, from);
    if (!from.count(kBindingStartModule))
      throw PackError("--binding-dir " + binding.string() + ": binding/start.lua is not module " + kBindingStartModule);
  }
  WriteBundle(w, o.bundle.output, o.bundle.Compression());
  for (const auto& [name, source] : from) std::cout << "  " << name << "  <- " << source << "\n";
}

void AddLuaCommand(CLI::App& app) {
  auto o = std::make_shared<LuaOptions>();
  auto* cmd = app.add_subcommand("lua", "every .lua file under DIR (which has Main.lua) as a text asset named by the module rule");
  cmd->add_option("dir", o->dir, "folder of Lua files")->required();
  cmd->add_option("--binding-dir", o->bindingDir,
                  "the binding layer's Lua scripts (default: share/qrva/lua next to qrva-pack or ../share/qrva/lua)");
  cmd->add_flag("--no-binding", o->noBinding, "leave the binding layer's scripts out");
  o->bundle.Add(cmd, "lz4");
  cmd->callback([o] { RunLua(*o); });
}

// ---- bundle ----

struct BundleCommandOptions {
  std::vector<std::string> files;
  std::vector<std::string> texts;
  std::vector<std::string> templates;
  std::vector<std::string> emojis;
  std::string type = "text";
  BundleOptions bundle;
};

std::pair<std::string, std::string> SplitNamed(const std::string& item) {
  auto eq = item.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
    throw PackError("expected NAME=PATH, got '" + item + "'");
  return {item.substr(0, eq), item.substr(eq + 1)};
}

void AddAsset(engine::AssetBundleWriter& w, const std::string& name, const std::string& path, bool isTemplate) {
  auto bytes = ReadFile(path);
  if (!isTemplate) {
    w.AddText(name, std::move(bytes));
    return;
  }
  auto tree = nlohmann::json::parse(bytes, nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) throw PackError("template " + path + " is not a JSON object");
  w.AddTemplate(name, tree);
}

void RunBundle(const BundleCommandOptions& o) {
  if (o.type != "text" && o.type != "template") throw PackError("unknown asset type '" + o.type + "'");
  engine::AssetBundleWriter w(o.bundle.BundleName());
  try {
    // A file given as it is becomes the asset named after it without its extension.
    for (auto& f : o.files) AddAsset(w, fs::path(f).stem().string(), f, o.type == "template");
    for (auto& t : o.texts) {
      auto [name, path] = SplitNamed(t);
      AddAsset(w, name, path, false);
    }
    for (auto& t : o.templates) {
      auto [name, path] = SplitNamed(t);
      AddAsset(w, name, path, true);
    }
    for (auto& t : o.emojis) {
      auto [name, path] = SplitNamed(t);
      w.Add(name, engine::AssetType::EmojiData, UI::EmojiDataAsset::Parse(name, ReadFile(path))->ToJson());
    }
  } catch (const std::invalid_argument& e) {
    throw PackError(e.what());
  }
  WriteBundle(w, o.bundle.output, o.bundle.Compression());
}

void AddBundleCommand(CLI::App& app) {
  auto o = std::make_shared<BundleCommandOptions>();
  auto* cmd = app.add_subcommand("bundle", "files as the assets of one bundle");
  cmd->add_option("files", o->files, "files, each named after its file name without extension");
  cmd->add_option("-t,--type", o->type, "kind of the positional files: text or template")->capture_default_str();
  cmd->add_option("--text", o->texts, "NAME=PATH: a text asset");
  cmd->add_option("--template", o->templates, "NAME=PATH: a template (a JSON object)");
  cmd->add_option("--emoji", o->emojis, "NAME=FILE.json: an emoji index ({\"infos\": [...]})");
  o->bundle.Add(cmd, "lzma");
  cmd->callback([o] { RunBundle(*o); });
}

// ---- manifest ----

struct ManifestOptions {
  std::vector<std::string> entries;
  BundleOptions bundle;
};

void RunManifest(const ManifestOptions& o) {
  engine::AssetBundleManifest::Dependencies deps;
  auto checkName = [](const std::string& entry, const std::string& name) {
    if (name.empty() || !VOVudu::Update::IsSafeContentPath(name))
      throw PackError("manifest entry '" + entry + "': '" + name + "' is not a bundle's content path");
  };
  for (auto& e : o.entries) {
    auto colon = e.find(':');
    std::string name = e.substr(0, colon);
    if (name.empty()) throw PackError("manifest entry without a bundle name: '" + e + "'");
    checkName(e, name);
    if (deps.count(name)) throw PackError("bundle " + name + " listed twice");
    auto& list = deps[name];
    if (colon == std::string::npos) continue;
    const std::string rest = e.substr(colon + 1);
    if (rest.empty() || rest.find(':') != std::string::npos || rest.front() == ',' || rest.back() == ',' ||
        rest.find(",,") != std::string::npos)
      throw PackError("manifest entry '" + e + "' is not NAME or NAME:DEP,DEP,...");
    std::stringstream ss(rest);
    for (std::string dep; std::getline(ss, dep, ',');) {
      checkName(e, dep);
      if (dep == name) throw PackError("bundle " + name + " depends on itself");
      list.push_back(dep);
    }
  }
  // Dependencies that are not listed themselves are bundles too, without dependencies of their own.
  auto listed = deps;
  for (auto& [name, list] : listed)
    for (auto& d : list) deps.try_emplace(d);
  engine::AssetBundleWriter w(o.bundle.name.empty() ? "AssetBundles" : o.bundle.name);
  w.AddManifest(deps);
  WriteBundle(w, o.bundle.output, o.bundle.Compression());
}

void AddManifestCommand(CLI::App& app) {
  auto o = std::make_shared<ManifestOptions>();
  auto* cmd = app.add_subcommand("manifest", "the manifest bundle (\"AssetBundles\") of bundle dependencies");
  cmd->add_option("entries", o->entries, "NAME or NAME:DEP,DEP,... for each bundle");
  o->bundle.Add(cmd, "lzma");
  cmd->callback([o] { RunManifest(*o); });
}

// ---- package ----

struct PackageOptions {
  std::string dir;
  std::string output;
};

void RunPackage(const PackageOptions& o) {
  engine::PackageWriter w;
  try {
    for (auto& rel : ListFiles(o.dir)) w.Add(rel, ReadFile(fs::path(o.dir) / rel));
  } catch (const std::invalid_argument& e) {
    throw PackError(e.what());
  }
  std::string error;
  if (!w.Write(o.output, &error)) throw PackError(error);
  std::cout << "wrote " << o.output << " (" << w.size() << " files)" << std::endl;
}

void AddPackageCommand(CLI::App& app) {
  auto o = std::make_shared<PackageOptions>();
  auto* cmd = app.add_subcommand("package", "zip a folder into the application package");
  cmd->add_option("dir", o->dir, "folder whose files become the package's entries")->required();
  cmd->add_option("-o,--output", o->output, "package file to write")->required();
  cmd->callback([o] { RunPackage(*o); });
}

// ---- content lists and packaged forms ----

// The asset list of every file under dir (paths "/"-separated, sorted), leaving out the given paths.
VOVudu::Update::AssetInfoTable ListFolder(const fs::path& dir, const std::vector<std::string>& exclude) {
  VOVudu::Update::AssetInfoTable table;
  for (auto& rel : ListFiles(dir)) {
    if (std::find(exclude.begin(), exclude.end(), rel) != exclude.end()) continue;
    if (!VOVudu::Update::IsSafeContentPath(rel)) throw PackError("unusable content path '" + rel + "'");
    auto bytes = ReadFile(dir / rel);
    table.Add(rel, std::to_string(bytes.size()), VOVudu::Update::Md5Hex(bytes));
  }
  return table;
}

void WriteText(const std::string& path, const std::string& text) {
  std::string error;
  if (!engine::WriteFileAtomically(path, text, error)) throw PackError(error);
}

struct AssetListOptions {
  std::string dir;
  std::string output;
  std::vector<std::string> exclude;
};

void AddAssetListCommand(CLI::App& app) {
  auto o = std::make_shared<AssetListOptions>();
  auto* cmd = app.add_subcommand("assetlist", "the asset list of a folder, as the client writes it");
  cmd->add_option("dir", o->dir, "content folder")->required();
  cmd->add_option("-o,--output", o->output, "file to write (default: standard output, without a line break)");
  cmd->add_option("--exclude", o->exclude, "relative path to leave out (repeatable)");
  cmd->callback([o] {
    // Left out: the list being written (when it is inside the folder) and the asset lists kept
    // in version/; the version record and the pack lists stay, the client downloads them by it.
    std::vector<std::string> exclude = o->exclude;
    exclude.push_back("version/AssetInfo.json");
    exclude.push_back("version/ServerAssetInfo.json");
    if (!o->output.empty()) {
      std::error_code ec;
      const fs::path dir = fs::weakly_canonical(o->dir, ec);
      const fs::path out = fs::weakly_canonical(o->output, ec);
      const fs::path rel = out.lexically_relative(dir);
      if (!rel.empty() && *rel.begin() != "..") exclude.push_back(rel.generic_string());
    }
    auto table = ListFolder(o->dir, exclude);
    std::string text = VOVudu::Update::SerializeAssetList(table);
    if (o->output.empty()) {
      std::cout << text << std::flush;
    } else {
      WriteText(o->output, text);
      std::cout << "wrote " << o->output << " (" << table.size() << " entries)" << std::endl;
    }
  });
}

// A download-level range "FIRST-LAST" (decimal levels, FIRST at most LAST).
std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == text.size() || dash > 6 || text.size() - dash - 1 > 6)
    return std::nullopt;
  const std::string a = text.substr(0, dash), b = text.substr(dash + 1);
  if (a.find_first_not_of("0123456789") != std::string::npos || b.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int first = std::stoi(a), last = std::stoi(b);
  if (first > last) return std::nullopt;
  return std::make_pair(first, last);
}

struct VersionOptions {
  std::string code;
  std::string packs;
  std::string output;
};

void AddVersionCommand(CLI::App& app) {
  auto o = std::make_shared<VersionOptions>();
  auto* cmd = app.add_subcommand("version", "a version record");
  cmd->add_option("--code", o->code, "content version, two to four decimal numbers")->required();
  cmd->add_option("--packs", o->packs, "download-level ranges, e.g. 1-15;16-39")->required();
  cmd->add_option("-o,--output", o->output, "file to write")->required();
  cmd->callback([o] {
    if (!VOVudu::Update::ParseVersion(o->code)) throw PackError("version '" + o->code + "' is not two to four decimal numbers");
    std::stringstream ss(o->packs);
    std::string range;
    if (o->packs.empty() || o->packs.back() == ';') throw PackError("--packs '" + o->packs + "' is not FIRST-LAST;FIRST-LAST...");
    while (std::getline(ss, range, ';')) {
      if (!ParseLevelRange(range))
        throw PackError("--packs '" + o->packs + "': '" + range + "' is not FIRST-LAST (levels, FIRST at most LAST)");
    }
    WriteText(o->output, VOVudu::Update::VersionInfo{o->code, o->packs}.Serialize());
    std::cout << "wrote " << o->output << " (version " << o->code << ", packs " << o->packs << ")" << std::endl;
  });
}

struct PackagedOptions {
  std::string dir;
  std::string output;
  std::string key;
  int offset = 0;
  std::string nameMap;
  std::string keyWords;
};

// Writes a content folder as the package ships it: its asset list at version/AssetInfo.json (the
// plain files' sizes and MD5s), version/ files as they are, every other file under the scramble of
// its MD5 (or the name the name map gives it) with every byte shifted up by the offset.
void RunPackaged(const PackagedOptions& o) {
  using Assets::Plugins::Scripts::StringEncrypt;
  if (o.offset < 0 || o.offset > 255) throw PackError("--offset must be 0 to 255");
  if (!o.nameMap.empty() && o.key.empty()) throw PackError("--name-map needs --key (the client uses the map only with a key)");
  if (!o.keyWords.empty()) {
    StringEncrypt::keyWords = o.keyWords;
    StringEncrypt::Reset();
  }
  auto list = ListFolder(o.dir, {"version/AssetInfo.json"});
  nlohmann::ordered_json map = nlohmann::ordered_json::array();
  for (const auto& e : list) {
    std::string rel(e.Path);
    std::string bytes = ReadFile(fs::path(o.dir) / rel);
    std::string name = rel;
    if (rel.rfind("version/", 0) != 0) {
      std::string md5(e.Md5);
      if (!o.nameMap.empty()) {
        name = "r" + VOVudu::Update::Md5Hex(md5 + rel).substr(0, 16) + ".bin";
        map.push_back({{"fileName", md5}, {"realName", name}});
      } else if (!o.key.empty()) {
        try {
          name = *StringEncrypt::Encrypt(md5, o.key, StringEncrypt::extensionName);
        } catch (const std::invalid_argument& err) {
          throw PackError(err.what());
        }
      }
      for (auto& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + o.offset);
    }
    WriteText((fs::path(o.output) / name).string(), bytes);
  }
  WriteText((fs::path(o.output) / "version/AssetInfo.json").string(), VOVudu::Update::SerializeAssetList(list));
  if (!o.nameMap.empty()) WriteText(o.nameMap, map.dump());
  std::cout << "wrote " << o.output << " (" << list.size() << " files)\n";
}

void AddPackagedCommand(CLI::App& app) {
  auto o = std::make_shared<PackagedOptions>();
  auto* cmd = app.add_subcommand("packaged", "a content folder in the form the package ships it");
  cmd->add_option("dir", o->dir, "content folder (bundles, version/ files)")->required();
  cmd->add_option("-o,--output", o->output, "folder to write (the package's AssetBundles/Android/)")->required();
  cmd->add_option("--key", o->key, "asset-name key: files are named by the scramble of their MD5");
  cmd->add_option("--offset", o->offset, "byte offset added to every byte of the files (0 to 255)");
  cmd->add_option("--name-map", o->nameMap, "write a name map here and name the files by it instead");
  cmd->add_option("--key-words", o->keyWords, "the scramble alphabet, when it is not the client's default");
  cmd->callback([o] { RunPackaged(*o); });
}

struct PatchArchiveOptions {
  std::string dir;
  std::string output;
};

// Written like the package (sorted, fixed times), so the same folder gives the same MD5.
void RunPatchArchive(const PatchArchiveOptions& o) {
  engine::PackageWriter w;
  for (const auto& rel : ListFiles(o.dir)) w.Add(rel, ReadFile(fs::path(o.dir) / rel));
  std::string error;
  if (!w.Write(o.output, &error)) throw PackError(error);
  std::cout << "wrote " << o.output << " (" << w.size() << " files)\n";
}

void AddPatchArchiveCommand(CLI::App& app) {
  auto o = std::make_shared<PatchArchiveOptions>();
  auto* cmd = app.add_subcommand("patcharchive", "a native-library patch archive of a folder (library or engine data)");
  cmd->add_option("dir", o->dir, "folder whose files become the archive's entries")->required();
  cmd->add_option("-o,--output", o->output, "archive to write")->required();
  cmd->callback([o] { RunPatchArchive(*o); });
}

struct PatchVersionOptions {
  std::string patchVersion;
  std::string data;
  std::vector<std::string> abis;
  std::string output;
};

// The server's patch folder (S + "newupdateso/" + engine version + "/"): each archive under its
// file name and "patchsoversion.txt" = version | data archive | ABI archives, each "name,MD5,size".
void RunPatchVersion(const PatchVersionOptions& o) {
  using VOVudu::Update::PatchSOUpdateManager;
  // The client's rules for what becomes a path, and the file's own separators.
  auto separated = [](const std::string& s) { return s.find_first_of("|,") != std::string::npos; };
  if (!PatchSOUpdateManager::IsSafeServerVersion(o.patchVersion) || separated(o.patchVersion))
    throw PackError("--patch-version must be one folder name without \"|\" or \",\"");
  std::string text = o.patchVersion;
  std::vector<std::string> files{o.data};
  files.insert(files.end(), o.abis.begin(), o.abis.end());
  for (const auto& file : files) {
    const std::string name = fs::path(file).filename().string();
    if (!PatchSOUpdateManager::IsSafeServerName(name) || separated(name))
      throw PackError("archive name " + name + " must be a relative name without \"\\\", \"|\" or \",\"");
    const std::string bytes = ReadFile(file);
    text += "|" + name + "," + VOVudu::Update::Md5Hex(bytes) + "," + std::to_string(bytes.size());
    WriteText((fs::path(o.output) / name).string(), bytes);
  }
  WriteText((fs::path(o.output) / "patchsoversion.txt").string(), text);
  std::cout << "wrote " << (fs::path(o.output) / "patchsoversion.txt").string() << ": " << text << "\n";
}

void AddPatchVersionCommand(CLI::App& app) {
  auto o = std::make_shared<PatchVersionOptions>();
  auto* cmd = app.add_subcommand("patchversion", "the server's native-library patch folder: archives and patch version file");
  cmd->add_option("--patch-version", o->patchVersion, "the patch version text")->required();
  cmd->add_option("--data", o->data, "the engine data archive")->required()->check(CLI::ExistingFile);
  cmd->add_option("--abi", o->abis, "an archive per processor ABI; its name contains the ABI's name")
      ->required()
      ->check(CLI::ExistingFile);
  cmd->add_option("-o,--output", o->output, "folder to write (content folder + newupdateso/ + engine version)")->required();
  cmd->callback([o] { RunPatchVersion(*o); });
}

// ---- pack lists ----

struct PackListOptions {
  std::string assetList;
  std::vector<std::string> rules;
  std::string output;
};

// Does the content path fall under the rule's pattern: "DIR/" takes a folder, anything else is a
// name pattern ("*" and "?" across folders too, "[...]"); an empty pattern takes nothing.
bool RuleTakes(const std::string& pattern, const std::string& path) {
  if (pattern.empty()) return false;
  if (pattern.back() == '/') return path.rfind(pattern, 0) == 0;
  return ::fnmatch(pattern.c_str(), path.c_str(), 0) == 0;
}

void RunPackList(const PackListOptions& o) {
  std::vector<std::string> paths;
  std::error_code ec;
  if (fs::is_directory(o.assetList, ec)) {
    for (const auto& e : ListFolder(o.assetList, {})) paths.emplace_back(e.Path);
  } else {
    const std::string text = ReadFile(o.assetList);
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array())
      throw PackError(o.assetList + " is not an asset list (a JSON array of {\"Path\",\"Size\",\"Md5\"})");
    for (const auto& e : list) {
      if (!e.is_object() || !e.contains("Path") || !e["Path"].is_string())
        throw PackError(o.assetList + ": an entry without a \"Path\" text: " + e.dump());
      paths.push_back(e["Path"].get<std::string>());
    }
  }
  std::vector<std::pair<std::string, std::string>> rules;
  for (const auto& r : o.rules) {
    const size_t eq = r.find('=');
    const std::string range = r.substr(0, eq);
    if (eq == std::string::npos || !ParseLevelRange(range))
      throw PackError("--rule '" + r + "' is not FIRST-LAST=PATTERN (PATTERN: a folder \"ui/\" or a name pattern \"*.assetbundle\")");
    for (const auto& [seen, unused] : rules)
      if (seen == range) throw PackError("--rule: the range " + range + " is given twice");
    rules.emplace_back(range, r.substr(eq + 1));
  }
  for (const auto& [range, pattern] : rules) {
    nlohmann::json out = nlohmann::json::array();
    // The version folder's records are not content a level downloads.
    for (const auto& path : paths)
      if (path.rfind("version/", 0) != 0 && RuleTakes(pattern, path)) out.push_back(path);
    const std::string file = (fs::path(o.output) / (range + ".json")).string();
    WriteText(file, out.dump());
    std::cout << "wrote " << file << " (" << out.size() << " files)" << std::endl;
  }
}

void AddPackListCommand(CLI::App& app) {
  auto o = std::make_shared<PackListOptions>();
  auto* cmd = app.add_subcommand("packlist", "the pack lists (FIRST-LAST.json) of download-level ranges, from an asset list");
  cmd->add_option("assetlist", o->assetList, "an asset list (version/AssetInfo.json), or the content folder itself")->required();
  cmd->add_option("-r,--rule", o->rules,
                  "FIRST-LAST=PATTERN, one per range: a folder (\"ui/\") or a name pattern (\"maps/*.assetbundle\"); "
                  "an empty PATTERN gives an empty list")
      ->required();
  cmd->add_option("-o,--output", o->output, "folder to write the lists into (the content folder's version/)")->required();
  cmd->callback([o] { RunPackList(*o); });
}

// ---- list ----

struct ListOptions {
  std::vector<std::string> files;
};

void ListBundle(const std::string& file, const std::string& bytes) {
  engine::bundle_format::Decoded decoded;
  std::string error;
  if (!engine::bundle_format::Decode(bytes, decoded, error)) throw PackError(file + " is not a sound bundle: " + error);
  std::cout << file << ": bundle \"" << decoded.name << "\", " << engine::AssetBundleCompressionName(decoded.compression)
            << ", " << decoded.entries.size() << " assets\n";
  for (const auto& e : decoded.entries)
    std::cout << "  " << e.name << "  " << engine::AssetTypeName(static_cast<engine::AssetType>(e.type)) << "  " << e.size
              << "\n";
}

void ListPackage(const std::string& file) {
  std::string error;
  auto pkg = engine::Package::Open(file, &error);
  if (!pkg) throw PackError(error);
  auto entries = pkg->List();
  std::cout << file << ": package, " << entries.size() << " entries\n";
  for (const auto& name : entries) {
    std::string bytes;
    if (!pkg->Read(name, bytes, &error)) {
      std::cout << "  " << name << "  (unreadable: " << error << ")\n";
      continue;
    }
    std::cout << "  " << name << "  " << bytes.size() << "\n";
  }
}

void RunList(const ListOptions& o) {
  for (const auto& file : o.files) {
    const std::string bytes = ReadFile(file);
    if (bytes.compare(0, sizeof engine::bundle_format::kMagic,
                      std::string(engine::bundle_format::kMagic, sizeof engine::bundle_format::kMagic)) == 0)
      ListBundle(file, bytes);
    else if (bytes.compare(0, 2, "PK") == 0)
      ListPackage(file);
    else
      throw PackError(file + " is neither a bundle nor a package (zip)");
  }
  std::cout << std::flush;
}

void AddListCommand(CLI::App& app) {
  auto o = std::make_shared<ListOptions>();
  auto* cmd = app.add_subcommand("list", "a bundle's assets (name, kind, size) or a package's entries (name, size)");
  cmd->add_option("files", o->files, "bundle or package files")->required();
  cmd->callback([o] { RunList(*o); });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"qrva-pack: builds the bundles, lists and packages the client reads"};
  qrva::app::Conventions(app, "qrva-pack");
  app.require_subcommand(1);
  AddLuaCommand(app);
  AddBundleCommand(app);
  AddManifestCommand(app);
  AddPackageCommand(app);
  AddAssetListCommand(app);
  AddVersionCommand(app);
  AddPackListCommand(app);
  AddListCommand(app);
  AddPackagedCommand(app);
  AddPatchArchiveCommand(app);
  AddPatchVersionCommand(app);
  app.footer("Exit status: 0 when done, 1 when a step fails (the message names the file and the reason), 2 for a usage error.");
  try {
    if (int status = qrva::app::Parse(app, argc, argv); status >= 0) return status;
  } catch (const PackError& e) {
    std::cerr << "qrva-pack: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "qrva-pack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
