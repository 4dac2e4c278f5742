#include "util/base/MyLog.h"

#include <utility>

namespace KIROCore {

MyLog::Sink MyLog::_logFunc;
MyLog::Sink MyLog::_errorFunc;

void MyLog::SetLogFunc(Sink aFunc) { _logFunc = std::move(aFunc); }
void MyLog::SetErrorFunc(Sink aFunc) { _errorFunc = std::move(aFunc); }

void MyLog::log(const std::string& message) {
  if (_logFunc) _logFunc(message);
}

void MyLog::error(const std::string& message) {
  if (_errorFunc) _errorFunc(message);
}

void MyLog::logException(const std::exception& e) {
  if (_errorFunc) _errorFunc(std::string("exception: ") + e.what());
}

}  // namespace KIROCore
