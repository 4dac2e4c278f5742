#pragma once
#include <exception>
#include <functional>
#include <string>

namespace KIROCore {

// Logging facade: forwards to the sinks a host installs; without a sink a call does nothing.
class MyLog {
 public:
  using Sink = std::function<void(const std::string&)>;

  static void SetLogFunc(Sink aFunc);
  static void SetErrorFunc(Sink aFunc);

  static void log(const std::string& message);
  static void error(const std::string& message);
  // C++ has no stack trace to hand on; the sink gets the error's type-free description.
  static void logException(const std::exception& e);

 private:
  static Sink _logFunc;
  static Sink _errorFunc;
};

}  // namespace KIROCore
