// The command-line conventions the three programs share: --version, defaults shown in --help,
// usage errors reported with the command-line library's message and exit status 2 (an argument
// that was not expected is reported before a missing one), and readable range checks.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#ifndef QRVA_VERSION
#define QRVA_VERSION "0"
#endif

namespace qrva::app {

inline constexpr int kUsageExitCode = 2;

inline void Conventions(CLI::App& app, const std::string& program) {
  app.set_version_flag("--version", program + " " + QRVA_VERSION);
  app.option_defaults()->always_capture_default();
}

// Parses the command line: -1 when the program goes on, otherwise its exit status (0 after --help
// or --version, kUsageExitCode for a usage error, with the message on standard error).
inline int Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::ParseError& e) {
    const std::vector<std::string> extras = app.remaining(true);
    if (e.get_exit_code() != 0 && !extras.empty() && dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr) {
      // What the user mistyped explains the failure better than what it left missing.
      const CLI::ExtrasError extrasError(extras);
      app.exit(extrasError);
      return kUsageExitCode;
    }
    const int code = app.exit(e);
    return code == 0 ? 0 : kUsageExitCode;
  }
}

// A number at least `min` (and at most `max`), the range said as a person would say it.
template <class T>
CLI::Validator Between(T min, T max = std::numeric_limits<T>::max()) {
  auto text = [](T v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
  };
  std::string description = max == std::numeric_limits<T>::max() ? "at least " + text(min)
                                                                  : text(min) + " to " + text(max);
  return CLI::Validator(
      [=](std::string& input) -> std::string {
        T value{};
        if (!CLI::detail::lexical_cast(input, value)) return "'" + input + "' is not a number";
        if (value < min || value > max) return input + " is out of range (" + description + ")";
        return {};
      },
      description);
}

// A number above zero, at most `max` (or zero itself when `zeroToo`).
inline CLI::Validator AboveZero(double max, bool zeroToo = false) {
  std::ostringstream ss;
  ss << max;
  const std::string description = std::string(zeroToo ? "0, or " : "") + "above 0 up to " + ss.str();
  return CLI::Validator(
      [=](std::string& input) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(input, value)) return "'" + input + "' is not a number";
        if (zeroToo && value == 0) return {};
        if (!(value > 0) || value > max) return input + " is out of range (" + description + ")";
        return {};
      },
      description);
}

}  // namespace qrva::app
