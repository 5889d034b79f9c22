// MD5 of the rest of a stream.
#include "content/md5_hex.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "content/update_manager.h"

using VOVudu::Update::UpdateManager;

namespace {

// A stream buffer whose reads fail after a few bytes, as a failing disk would.
class FailingBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (served_) throw std::ios_base::failure("read failed");
    served_ = true;
    setg(data_, data_, data_ + 3);
    return traits_type::to_int_type(data_[0]);
  }

 private:
  char data_[3] = {'a', 'b', 'c'};
  bool served_ = false;
};

TEST(Md5OfAStream, HashesFromWhereTheStreamStandsToItsEnd) {
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  std::istringstream whole(big);
  EXPECT_EQ(UpdateManager::GetMd5(whole), UpdateManager::GetMd5(std::string_view(big)));

  std::istringstream rest("xyzabc");
  rest.seekg(3);
  EXPECT_EQ(UpdateManager::GetMd5(rest), "900150983cd24fb0d6963f7d28e17f72");  // "abc"
  EXPECT_EQ(UpdateManager::GetMd5(rest), "d41d8cd98f00b204e9800998ecf8427e");  // nothing left

  FailingBuffer failing;
  std::istream broken(&failing);
  EXPECT_THROW(UpdateManager::GetMd5(broken), std::runtime_error);
}

}  // namespace
