// The check every path read from a list or a server passes before it names a file: relative,
// "/"-separated, no ".", ".." or empty segment, no backslash, no NUL. Keeps list entries inside the
// content roots. Any thread.
#pragma once

#include <string_view>

namespace VOVudu::Update {

bool IsSafeContentPath(std::string_view path);

}  // namespace VOVudu::Update
