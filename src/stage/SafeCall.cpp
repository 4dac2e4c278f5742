/*
 * Runs the given work and turns an exception into an error log line and a false result; an empty
 * function counts as success.
 */
#include "stage/SafeCall.h"

#include <exception>

#include "util/base/MyLog.h"

namespace Stage {

bool SafeCall::Run(const char* aWhat, const std::function<void()>& aWork) {
  try {
    if (aWork) aWork();
    return true;
  } catch (const std::exception& e) {
    KIROCore::MyLog::error(std::string("error in ") + aWhat + ": " + e.what());
  } catch (...) {
    KIROCore::MyLog::error(std::string("error in ") + aWhat + ": unknown exception");
  }
  return false;
}

}  // namespace Stage
