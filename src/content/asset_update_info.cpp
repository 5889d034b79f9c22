#include "content/asset_update_info.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "content/content_path.h"
#include "engine/log.h"

namespace VOVudu::Update {

namespace {

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

uint64_t Load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Folds the 128-bit product: every input bit reaches both halves of the result.
uint64_t Mix(uint64_t a, uint64_t b) {
  unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

}  // namespace

// Sixteen bytes a multiply: paths are a few dozen bytes and this runs once per list entry, where a
// byte-serial hash showed up in profiles. In-memory only; never stored.
uint64_t AssetInfoTable::Hash(std::string_view path) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
  const char* p = path.data();
  size_t n = path.size();
  uint64_t seed = k0 ^ n;
  for (; n > 16; p += 16, n -= 16) seed = Mix(Load8(p) ^ k1, Load8(p + 8) ^ seed);
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = Load8(p);
    b = Load8(p + n - 8);
  } else if (n >= 4) {
    a = Load4(p);
    b = Load4(p + n - 4);
  } else if (n > 0) {
    a = (uint64_t(uint8_t(p[0])) << 16) | (uint64_t(uint8_t(p[n >> 1])) << 8) | uint8_t(p[n - 1]);
  }
  return Mix(Mix(a ^ k1, b ^ seed) ^ k2, path.size() ^ k1);
}

AssetInfoTable::AssetInfoTable(const AssetInfoTable& other) { *this = other; }

AssetInfoTable& AssetInfoTable::operator=(const AssetInfoTable& other) {
  if (this == &other) return *this;
  Clear();
  Reserve(other.size());
  for (const auto& e : other) Add(e.Path, e.Size, e.Md5);
  return *this;
}

std::string_view AssetInfoTable::Store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > chunkLeft_) {
    size_t size = std::max<size_t>(text.size(), 256 * 1024);
    chunks_.emplace_back(new char[size]);
    chunkAt_ = chunks_.back().get();
    chunkLeft_ = size;
  }
  std::memcpy(chunkAt_, text.data(), text.size());
  std::string_view stored(chunkAt_, text.size());
  chunkAt_ += text.size();
  chunkLeft_ -= text.size();
  return stored;
}

namespace {
constexpr uint64_t Tag(uint64_t hash) { return hash & 0xffffffff00000000ull; }
constexpr uint32_t Index(uint64_t slot) { return static_cast<uint32_t>(slot); }
}  // namespace

size_t AssetInfoTable::Slot(std::string_view path, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint64_t tag = Tag(hash);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint64_t s = slots_[i];
    if (s == 0 || (Tag(s) == tag && entries_[Index(s) - 1].Path == path)) return i;
  }
}

void AssetInfoTable::Rehash(size_t slots) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(slots, 0);
  const size_t mask = slots - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = Hash(entries_[Index(s) - 1].Path) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void AssetInfoTable::Reserve(size_t n) {
  entries_.reserve(n);
  size_t want = 16;
  while (want < n * 2) want <<= 1;
  if (want > slots_.size()) Rehash(want);
}

const AssetInfoRef* AssetInfoTable::Find(std::string_view path) const {
  if (slots_.empty()) return nullptr;
  uint64_t s = slots_[Slot(path, Hash(path))];
  return s == 0 ? nullptr : &entries_[Index(s) - 1];
}

bool AssetInfoTable::Add(std::string_view path, std::string_view size, std::string_view md5) {
  if ((entries_.size() + 1) * 2 > slots_.size()) Reserve(std::max<size_t>(16, entries_.size() * 2));
  uint64_t hash = Hash(path);
  size_t i = Slot(path, hash);
  if (slots_[i] != 0) return false;
  entries_.push_back({Store(path), Store(size), Store(md5)});
  slots_[i] = Tag(hash) | static_cast<uint32_t>(entries_.size());
  return true;
}

void AssetInfoTable::PrefetchSlot(uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

bool AssetInfoTable::AddOwned(std::string_view path, std::string_view size, std::string_view md5, uint64_t hash) {
  if ((entries_.size() + 1) * 2 > slots_.size()) Reserve(std::max<size_t>(16, entries_.size() * 2));
  size_t i = Slot(path, hash);
  if (slots_[i] != 0) return false;
  entries_.push_back({path, size, md5});
  slots_[i] = Tag(hash) | static_cast<uint32_t>(entries_.size());
  return true;
}

void AssetInfoTable::Set(const AssetUpdateInfo& info) {
  if (slots_.empty()) Reserve(16);
  size_t i = Slot(info.Path, Hash(info.Path));
  if (slots_[i] == 0) {
    Add(info);
    return;
  }
  AssetInfoRef& e = entries_[Index(slots_[i]) - 1];
  e.Size = Store(info.Size);
  e.Md5 = Store(info.Md5);
}

void AssetInfoTable::Clear() {
  entries_.clear();
  slots_.clear();
  chunks_.clear();
  kept_.clear();
  chunkLeft_ = 0;
  chunkAt_ = nullptr;
}

namespace {

struct ListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(simdjson::error_code code, const char* what) {
  if (code) throw ListError(std::string(what) + ": " + simdjson::error_message(code));
}

// Reads a text member; any other kind of value reads as the empty text and marks the entry bad.
std::string_view ReadText(simdjson::dom::element value, bool& bad) {
  std::string_view text;
  if (value.get(text)) {
    bad = true;
    return {};
  }
  return text;
}

std::string Quoted(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace); }

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the n bytes at p hold a backslash. Reads whole words, up to seven bytes past the end (the
// list text is padded): a call to memchr for each short text cost more than the scan.
bool HasBackslash(const char* p, size_t n) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  for (size_t at = 0; at < n; at += 8) {
    uint64_t w;
    std::memcpy(&w, p + at, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    w ^= ones * '\\';
    // Exact for the lowest zero byte, which is all that matters once the bytes past the end are
    // masked out.
    uint64_t zero = (w - ones) & ~w & highs;
    if (n - at < 8) zero &= (1ull << (8 * (n - at))) - 1;
    if (zero != 0) return true;
  }
  return false;
}

}  // namespace

// Reads list texts into the table, keeping the lines about single entries for after the timing line.
struct AssetInfoTable::Reader {
  Reader(AssetInfoTable& table, std::vector<std::string>& lines) : table(table), lines(lines) {}

  // Entries are added a few entries after they are read, in file order, so that each one's slot (a
  // random place in an index larger than the cache) is fetched while the next ones are read.
  void Push(std::string_view path, std::string_view size, std::string_view md5) {
    if (read - added == kAhead) AddOldest();
    uint64_t hash = Hash(path);
    table.PrefetchSlot(hash);
    pending[read++ % kAhead] = {path, size, md5, hash};
  }

  void Flush() {
    while (added != read) AddOldest();
  }

  void AddOldest() {
    const Entry& e = pending[added++ % kAhead];
    AddChecked(e.path, [&] { return table.AddOwned(e.path, e.size, e.md5, e.hash); });
  }

  // Runs add (false: the path is there already) for a safe path; says why an entry is left out.
  template <class Add>
  void AddChecked(std::string_view path, Add add) {
    if (!IsSafeContentPath(path)) {
      lines.push_back("asset list entry skipped, unsafe path: " + Quoted(std::string(path)));
    } else if (!add()) {
      lines.push_back("md5文件有资源重复：" + std::string(path));
    }
  }

  // Reads a list as this program writes it (an array of objects whose members are the three texts)
  // straight from the padded text, viewing texts without escapes in place. False, leaving work for
  // ReadChecked, on anything else: a syntax fault, another member, a member that is not a text, an
  // entry without "Path", anything after the array.
  bool ReadPlain(const char* text, size_t size) {
    thread_local simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    if (parser.iterate(text, size, size + simdjson::SIMDJSON_PADDING).get(doc)) return false;
    simdjson::ondemand::array list;
    size_t count = 0;
    if (doc.get_array().get(list) || list.count_elements().get(count)) return false;
    table.Reserve(count);
    for (auto element : list) {
      simdjson::ondemand::object entry;
      if (element.get_object().get(entry) || !ReadPlainEntry(entry)) return false;
    }
    // Nothing but white space may follow the array.
    if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return false;
    Flush();
    return true;
  }

  // One entry of ReadPlain: its three texts, "Path" among them, and no other member.
  bool ReadPlainEntry(simdjson::ondemand::object& entry) {
    std::string_view texts[3];
    bool hasPath = false;
    for (auto member : entry) {
      simdjson::ondemand::field field;
      if (std::move(member).get(field)) return false;
      const char* key = field.key().raw();
      int which;
      if (std::memcmp(key, "Path\"", 5) == 0) {
        which = 0;
        hasPath = true;
      } else if (std::memcmp(key, "Size\"", 5) == 0) {
        which = 1;
      } else if (std::memcmp(key, "Md5\"", 4) == 0) {
        which = 2;
      } else {
        return false;
      }
      if (!ReadPlainText(field.value(), texts[which])) return false;
    }
    if (!hasPath) return false;
    Push(texts[0], texts[1], texts[2]);
    return true;
  }

  // A string value: in place when it has no escapes (the text is kept by the table), else unescaped
  // and stored. The value is always consumed: the reader checks what follows a value only when the
  // value was read, and skips leniently otherwise.
  bool ReadPlainText(simdjson::ondemand::value value, std::string_view& out) {
    // The token runs from the opening quote to the next token; only white space can follow the
    // closing quote in it.
    std::string_view token = value.raw_json_token();
    while (!token.empty() && IsJsonSpace(token.back())) token.remove_suffix(1);
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return false;
    std::string_view inner = token.substr(1, token.size() - 2);
    if (!HasBackslash(inner.data(), inner.size())) {
      simdjson::ondemand::raw_json_string raw;
      if (value.get_raw_json_string().get(raw)) return false;
      out = inner;
      return true;
    }
    std::string_view unescaped;
    if (value.get_string().get(unescaped)) return false;
    out = table.Store(unescaped);
    return true;
  }

  // The reading every list text gets when ReadPlain turns it down: the whole text is checked first,
  // so a text with a syntax fault anywhere gives no entries, and entries before a fault in the
  // list's shape are kept. Throws ListError at a fault.
  void ReadChecked(const char* text, size_t size) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element doc;
    Check(parser.parse(text, size, false).get(doc), "asset list");
    simdjson::dom::array entries;
    if (doc.get(entries)) throw ListError("asset list is not a JSON array");
    table.Reserve(entries.size());
    for (simdjson::dom::element e : entries) {
      simdjson::dom::object entry;
      if (e.get(entry)) throw ListError("asset list entry is not an object");
      ReadCheckedEntry(entry);
    }
  }

  // One entry of ReadChecked: other members are ignored; a size or MD5 that is not a text is read
  // as empty and said.
  void ReadCheckedEntry(simdjson::dom::object entry) {
    std::string_view path, size, md5;
    bool hasPath = false, badPath = false, bad = false;
    for (auto field : entry) {
      if (field.key == "Path") {
        path = ReadText(field.value, badPath);
        hasPath = !badPath;
      } else if (field.key == "Size") {
        size = ReadText(field.value, bad);
      } else if (field.key == "Md5") {
        md5 = ReadText(field.value, bad);
      }
    }
    if (!hasPath) throw ListError("asset list entry without \"Path\"");
    if (bad) lines.push_back("asset list entry with a size or MD5 that is not a string: " + Quoted(std::string(path)));
    // The parser's texts are reused by its next document: the table copies them.
    AddChecked(path, [&] { return table.Add(path, size, md5); });
  }

  struct Entry {
    std::string_view path, size, md5;
    uint64_t hash;
  };
  static constexpr size_t kAhead = 8;

  AssetInfoTable& table;
  std::vector<std::string>& lines;
  Entry pending[kAhead];
  size_t read = 0, added = 0;
};

AssetInfoTable ParseAssetList(std::string_view content, bool timingLine, bool errorsAsInfo, std::string* fault) {
  auto started = std::chrono::steady_clock::now();
  AssetInfoTable table;
  // Lines about single entries are written after the timing line, in file order.
  std::vector<std::string> entryLines;
  std::string error;
  bool emptyDocument = content.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (!emptyDocument) {
    // The parser reads past the end of the text; the table keeps this copy when it views texts in it.
    std::unique_ptr<char[]> text(new char[content.size() + simdjson::SIMDJSON_PADDING]);
    std::memcpy(text.get(), content.data(), content.size());
    std::memset(text.get() + content.size(), 0, simdjson::SIMDJSON_PADDING);
    AssetInfoTable::Reader reader(table, entryLines);
    if (reader.ReadPlain(text.get(), content.size())) {
      table.Keep(std::move(text));
    } else {
      table.Clear();
      entryLines.clear();
      try {
        reader.ReadChecked(text.get(), content.size());
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
  }
  if (timingLine) {
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    engine::Log::Info("---解析耗时---:" + std::to_string(took.count()));
  }
  for (const auto& line : entryLines) engine::Log::Error(line);
  if (fault) *fault = error;
  if (!error.empty()) {
    if (errorsAsInfo) {
      engine::Log::Info(error);
    } else {
      engine::Log::Error(error);
    }
  }
  return table;
}

namespace {

// One JSON string as the list has always been written: printable ASCII other than the quote and
// the backslash is copied; any other text takes the JSON library's own escaping (control
// characters, UTF-8 kept as it is, malformed UTF-8 replaced), so the bytes stay the same.
void AppendJsonString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
  });
  if (plain) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return;
  }
  out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string SerializeAssetList(const AssetInfoTable& table) {
  size_t size = 2;
  for (const auto& info : table) size += info.Path.size() + info.Size.size() + info.Md5.size() + 32;
  std::string out;
  out.reserve(size);
  out.push_back('[');
  bool first = true;
  for (const auto& info : table) {
    if (!first) out.push_back(',');
    first = false;
    out += "{\"Path\":";
    AppendJsonString(out, info.Path);
    out += ",\"Size\":";
    AppendJsonString(out, info.Size);
    out += ",\"Md5\":";
    AppendJsonString(out, info.Md5);
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

}  // namespace VOVudu::Update
