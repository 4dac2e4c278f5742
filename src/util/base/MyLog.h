#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace KIROCore {

// Logging facade: forwards to the sinks a host installs; without a sink a call does nothing.
// Any thread may log or change the sinks: a call takes the sink in force under a short lock
// and runs it outside the lock, so a sink may itself log or be replaced meanwhile.
class MyLog {
 public:
  using Sink = std::function<void(const std::string&)>;

  static void SetLogFunc(Sink aFunc);
  static void SetErrorFunc(Sink aFunc);

  static void log(const std::string& message);
  static void error(const std::string& message);
  // C++ has no stack trace to hand on; the sink gets the error's type-free description.
  static void logException(const std::exception& e);

  // Installs both sinks for as long as it lives, then puts back the ones in force before.
  class Scope {
   public:
    Scope(Sink aLog, Sink aError);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::shared_ptr<const Sink> _previousLog;
    std::shared_ptr<const Sink> _previousError;
  };
};

}  // namespace KIROCore
