#include "support/log_capture.h"

#include <algorithm>

#include "engine/time.h"

namespace qrva::test {

namespace {

// The live captures, oldest first; the engine's sink hands each line to the newest.
std::mutex g_captureMutex;
std::vector<LogCapture*> g_captures;

}  // namespace

LogCapture::LogCapture(Hook also) : also_(std::move(also)) {
  std::lock_guard lock(g_captureMutex);
  g_captures.push_back(this);
  // Set again by every capture, replacing a sink a test may have set by hand. A line of a worker
  // thread that arrives after its capture ended goes to the capture then newest, or nowhere.
  engine::Log::SetSink([](engine::LogType type, const std::string& line) {
    std::lock_guard route(g_captureMutex);
    if (!g_captures.empty()) g_captures.back()->Add(type, line);
  });
}

LogCapture::~LogCapture() {
  std::lock_guard lock(g_captureMutex);
  std::erase(g_captures, this);
  if (g_captures.empty()) engine::Log::ResetSink();
}

void LogCapture::Add(engine::LogType type, const std::string& text) {
  // The frame counter belongs to the main thread.
  const int64_t frame = engine::Log::OnMainThread() ? engine::Time::frameCount() : -1;
  std::lock_guard lock(mutex_);
  lines_.push_back({type, text, frame});
  if (also_) also_(lines_.back());
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

bool LogCapture::Has(const std::string& line) const {
  auto all = Lines();
  return std::any_of(all.begin(), all.end(), [&](const Line& l) { return l.text == line; });
}

int LogCapture::Count(const std::string& text) const {
  auto all = Lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

int LogCapture::Count(engine::LogType type, const std::string& text) const {
  auto all = Lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) {
    return l.type == type && l.text.find(text) != std::string::npos;
  }));
}

std::vector<std::string> LogCapture::Starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& l : Lines())
    if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::OfType(engine::LogType type) const {
  std::vector<std::string> out;
  for (const auto& l : Lines())
    if (l.type == type) out.push_back(l.text);
  return out;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace qrva::test
