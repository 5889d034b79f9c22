/*
 * Checks what leaves the game for the SDK: each operation on the facade or on VorelSdkAgent ends
 * in a static Java call, which the scripted bridge records for comparison with the exact JSON or
 * arguments. No frame is run here, so answers from the SDK play no part. The last test needs no
 * fixture, because it only compares agent pointers across threads.
 */
#include "platform/vorel_sdk_agent.h"

#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "net/utf8_text.h"
#include "sdk_fixture.h"

namespace {

using qrva::test::SdkFixture;

// Expects exactly one call with one argument. Otherwise it returns a marker such as "<2 calls>",
// which matches no record and shows the count in the failure output.
std::string SentRecord(const device::VorelSdkBridge& sdk, const std::string& method) {
  auto calls = sdk.CallsOf(method);
  if (calls.size() != 1 || calls[0].args.size() != 1) return "<" + std::to_string(calls.size()) + " calls>";
  return calls[0].args[0].AsString();
}

using VorelSdkAgentTest = SdkFixture;

TEST_F(VorelSdkAgentTest, PaySendsTheOrderRecordInOrderAndLogsTheEightArguments) {
  // The fourth argument, "P", appears in the log line but not in the record. The log line ends in
  // a comma because the eighth argument is empty.
  manager->vorel_pay("A1", "G", 600, "P", "S1", "R", "10", "");
  EXPECT_EQ(SentRecord(*sdk, "pay"),
            R"({"order_id":"A1","good_name":"G","amount":600,"server_id":"S1","role_name":"R","role_level":"10","extension":""})");
  EXPECT_TRUE(log.Has("A1,G,600,P,S1,R,10,"));
}

TEST_F(VorelSdkAgentTest, AmountsKeepAllSixtyFourBits) {
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. A detour through
  // floating point would send ...992.
  manager->vorel_pay("A2", "G", 9007199254740993LL, "P", "S1", "R", "1", "x");
  EXPECT_NE(SentRecord(*sdk, "pay").find(R"("amount":9007199254740993,)"), std::string::npos);
}

TEST_F(VorelSdkAgentTest, RoleDataIsWrittenInTheRecordsOrderWhateverTheArgumentOrder) {
  manager->setRoleData(VorelSdkAgent::LEVEL_UP, "r1", "名字", "30", "s9", "九服", "500", "3", "1700000000");
  EXPECT_EQ(SentRecord(*sdk, "setRoleData"),
            R"({"balance":"500","role_level":"30","role_id":"r1","role_name":"名字","server_id":"s9","server_name":"九服","type":"2","vip":"3","role_create_time":"1700000000"})");
}

TEST_F(VorelSdkAgentTest, TextThatIsNotUtf8IsSentWithReplacementCharacters) {
  const std::string broken = "R\xE5\x90\xFF";  // a cut character, then a byte no character starts with
  manager->setRoleData(VorelSdkAgent::CREATE_ROLE, "r1", broken, "1", "s1", "n", "0", "0", "t");
  manager->vorel_pay("A1", "G\xC3", 1, "P", "S1", "R", "1", "");
  EXPECT_NE(SentRecord(*sdk, "setRoleData").find(R"("role_name":")" + utf8_text::Sanitize(broken) + "\""),
            std::string::npos);
  // The cut character E5 90 becomes one replacement character and the stray FF another, so three
  // bad bytes give two replacements.
  EXPECT_EQ(utf8_text::Sanitize(broken), "R\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_NE(SentRecord(*sdk, "pay").find("\"good_name\":\"G\xEF\xBF\xBD\""), std::string::npos);
}

TEST_F(VorelSdkAgentTest, RoleDataWithoutServerNameWritesItEmpty) {
  // This overload takes eight arguments and no server name, yet the key is still written, so the
  // record keeps the same nine fields.
  VorelSdkAgent::GetInstance()->setRoleData("1", "r1", "n", "1", "s1", "0", "0", "t");
  EXPECT_EQ(SentRecord(*sdk, "setRoleData"),
            R"({"balance":"0","role_level":"1","role_id":"r1","role_name":"n","server_id":"s1","server_name":"","type":"1","vip":"0","role_create_time":"t"})");
}

TEST_F(VorelSdkAgentTest, InitSendsTheApplicationSettingsAndLogsThemNowhere) {
  VorelSdkAgent::GetInstance()->init();
  EXPECT_EQ(SentRecord(*sdk, "init"), R"({"appId":"1234","appSecret":"0123456789abcdefghijklmnopqrstuv"})");
  EXPECT_FALSE(log.Contains("0123456789abcdefghijklmnopqrstuv"));
}

// The names do not match one to one: vorel_exit calls "logout", while vlsdk_Quit calls "exit".
TEST_F(VorelSdkAgentTest, FacadeOperationsCallTheSdkMethodsByName) {
  struct Row {
    std::function<void()> op;
    std::string method;
    device::JavaArgs args;
  };
  std::vector<Row> rows = {
      {[&] { manager->vlsdk_login(); }, "login", {}},
      {[&] { manager->vorel_exit(); }, "logout", {}},
      {[&] { manager->vlsdk_Quit(); }, "exit", {}},
      {[&] { manager->vorelInvokeMethod("sendGameZoneId", R"({"game_zone_id":"7"})"); },
       "vorelInvokeMethod",
       {std::string("sendGameZoneId"), std::string(R"({"game_zone_id":"7"})")}},
      {[&] { manager->Scan("{}"); }, "scan", {std::string("{}")}},
      {[&] { VorelSdkAgent::GetInstance()->getPushToken(); }, "getPushToken", {}},
  };
  for (const auto& row : rows) {
    // Clearing the journal for each row lets the size check prove that one operation makes exactly
    // one Java call.
    device::JavaRuntime::ClearJournal();
    row.op();
    auto journal = device::JavaRuntime::Journal();
    ASSERT_EQ(journal.size(), 1u) << row.method;
    EXPECT_EQ(journal[0].className, "com.vorel.engineplugins.VorelSdkBridge");
    EXPECT_EQ(journal[0].kind, device::JavaCall::Kind::Static);
    EXPECT_EQ(journal[0].member, row.method);
    EXPECT_EQ(journal[0].args, row.args) << row.method;
  }
}

// The Java exception passes through both the agent and the facade to whoever called the operation.
TEST_F(VorelSdkAgentTest, MissingSdkClassRaisesInTheCaller) {
  device::JavaRuntime::UnregisterClass(device::VorelSdkBridge::kClassName);
  EXPECT_THROW(manager->vlsdk_login(), device::AndroidJavaException);
}

TEST(VorelSdkAgentThreaded, GetInstanceGivesOneAgentToEveryThread) {
  std::vector<std::thread> threads;
  std::vector<VorelSdkAgent*> seen(8);
  // Each thread writes its own element, so the vector needs no lock, and the joins come before it
  // is read. Equal pointers collapse to one entry in the set.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = VorelSdkAgent::GetInstance(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<VorelSdkAgent*>(seen.begin(), seen.end()).size(), 1u);
}

}  // namespace
