// MD5 digests as the content lists write them: 32 lower-case hexadecimal digits. Safe on any
// thread: every call owns its file handle, hash state and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace VOVudu::Update {

std::string Md5Hex(const void* data, size_t size);
inline std::string Md5Hex(std::string_view bytes) { return Md5Hex(bytes.data(), bytes.size()); }

// MD5 of the rest of a stream, from where it stands to its end; a read error raises
// std::runtime_error.
std::string Md5Hex(std::istream& stream);

// MD5 of a whole file. A missing file gives "" and size -1; a file that exists but cannot be read
// raises std::system_error.
std::string Md5OfFile(const std::string& path, int64_t* size = nullptr);

}  // namespace VOVudu::Update
