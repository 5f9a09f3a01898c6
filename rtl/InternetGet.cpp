/*
 * Gives THttpGet clients the time left before TotalMs runs out.
 */
#include "rtl/InternetGet.h"

#include <algorithm>

#include "rtl/Threads.h"

const Char* const HttpAbortedText = u"Request cancelled";

Integer THttpGet::TimeLeft(UInt64 Started) const {
  const UInt64 spent = TThread::GetTickCount64() - Started;
  const UInt64 total = static_cast<UInt64>(std::max(FTimeouts.TotalMs, 0));
  // A negative TotalMs counts as 0. Example: 26000 ms spent of 30000 leaves 4000.
  return spent >= total ? 0 : static_cast<Integer>(total - spent);
}
