// The engine log: levelled lines with an optional context object, message callbacks run on the
// main thread only (lines from other threads wait for the next frame, or are not passed to
// callbacks that take main-thread lines only), and the logger switch.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

// Numbered as the engine numbers them; callers pass these values through to scripts.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

namespace Log {

using MessageCallback = std::function<void(const std::string& message, const std::string& stack, LogType type)>;
// Where finished lines go (standard error by default); tests replace it to read the log.
using Sink = std::function<void(LogType type, const std::string& line)>;

void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Assertion(std::string_view message, const Object* context = nullptr);
void Exception(const std::exception& e, const Object* context = nullptr);
void Exception(std::string_view message, const Object* context = nullptr);
void Write(LogType type, std::string_view message, std::string_view stack = {}, const Object* context = nullptr);

// The engine logger's switch: while off, nothing is written and no callback runs.
void SetEnabled(bool enabled);
bool Enabled();

// Runs for every line: at once for lines of the main thread, at the next delivery for the others.
int AddMessageCallback(MessageCallback cb);
// Runs only for lines logged on the main thread; lines of other threads never reach it.
int AddMainThreadMessageCallback(MessageCallback cb);
void RemoveMessageCallback(int id);
void ClearMessageCallbacks();

void SetSink(Sink sink);
void ResetSink();
// A line as the default sink prints it (without the newline): "[   1.234] [Log] text", with the
// seconds since the program started.
std::string FormatLine(LogType type, const std::string& line);

// The thread that runs frames; callbacks run only there.
void SetMainThread();
bool OnMainThread();

// Runs the callbacks for lines logged on other threads since the last call (the frame loop calls it).
void DeliverQueued();

}  // namespace Log
}  // namespace engine
