/*
 * Creates a uniquely named folder under the system's temporary directory and removes it when the
 * object goes. Files are written and read in binary mode, so bytes come back unchanged.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qrva::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qrva-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in tmpl itself.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form lets a failed removal pass without throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& rel, const std::string& bytes) const {
  auto p = path_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempDir::Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace qrva::test
