/*
 * Holds one log and one error sink behind a mutex and routes each message to the one its slot
 * names. Slots are picked by pointer to member, so installing, restoring and sending share the
 * same two helpers, exchange and send.
 */
#include "util/base/MyLog.h"

#include <mutex>
#include <utility>

namespace KIROCore {

namespace {

using SinkPtr = std::shared_ptr<const MyLog::Sink>;

// The two sinks; a caller copies the pointer under the lock and calls the sink after it.
struct Sinks {
  std::mutex lock;
  SinkPtr _logFunc;
  SinkPtr _errorFunc;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

// An empty function becomes a null pointer, which send tests before calling.
SinkPtr wrap(MyLog::Sink aFunc) { return aFunc ? std::make_shared<const MyLog::Sink>(std::move(aFunc)) : nullptr; }

// Returns the sink that was in force, so a replaced sink is released by the caller, after the lock
// is gone.
SinkPtr exchange(SinkPtr Sinks::*aSlot, SinkPtr aNew) {
  Sinks& s = sinks();
  std::lock_guard guard(s.lock);
  std::swap(s.*aSlot, aNew);
  return aNew;
}

void send(SinkPtr Sinks::*aSlot, const std::string& aMessage) {
  // This copy keeps the sink alive through the call even if another thread replaces it meanwhile.
  SinkPtr sink;
  {
    Sinks& s = sinks();
    std::lock_guard guard(s.lock);
    sink = s.*aSlot;
  }
  if (sink) (*sink)(aMessage);
}

}  // namespace

void MyLog::SetLogFunc(Sink aFunc) { exchange(&Sinks::_logFunc, wrap(std::move(aFunc))); }
void MyLog::SetErrorFunc(Sink aFunc) { exchange(&Sinks::_errorFunc, wrap(std::move(aFunc))); }

void MyLog::log(const std::string& message) { send(&Sinks::_logFunc, message); }

void MyLog::error(const std::string& message) { send(&Sinks::_errorFunc, message); }

void MyLog::logException(const std::exception& e) { send(&Sinks::_errorFunc, std::string("exception: ") + e.what()); }

MyLog::Scope::Scope(Sink aLog, Sink aError)
    : _previousLog(exchange(&Sinks::_logFunc, wrap(std::move(aLog)))),
      _previousError(exchange(&Sinks::_errorFunc, wrap(std::move(aError)))) {}

// Scopes must end in reverse order of creation, or an older sink is put back over a newer one.
MyLog::Scope::~Scope() {
  exchange(&Sinks::_logFunc, std::move(_previousLog));
  exchange(&Sinks::_errorFunc, std::move(_previousError));
}

}  // namespace KIROCore
