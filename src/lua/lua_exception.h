// The two error forms at the Lua boundary: `LuaException` is how a Lua error reaches C++ (after the
// protected call has cleaned the stack); `ArgError` is what binding code throws for a bad argument.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace lua {

class LuaException : public std::runtime_error {
 public:
  explicit LuaException(const std::string& message, std::exception_ptr programException = nullptr)
      : std::runtime_error(message), program_(std::move(programException)) {}

  // The C++ exception that a binding turned into the Lua error, when the error started in C++.
  const std::exception_ptr& ProgramException() const { return program_; }

 private:
  std::exception_ptr program_;
};

// A wrong argument from Lua. Bindings throw it (never lua_error); the trampoline reports it.
class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lua
