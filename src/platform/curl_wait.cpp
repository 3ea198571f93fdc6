// One libcurl transfer on the calling thread with a pump hook: see curl_wait.h.
#include "platform/curl_wait.h"

#include <algorithm>
#include <chrono>

namespace net {

CURLcode RunTransferWithPump(CURLM* multi, CURL* easy, const PumpHook& pump, int intervalMs,
                             const TransferProgress& (*progress)(void* context), void* context) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  using Clock = std::chrono::steady_clock;
  // Clamped to 1..100 ms; it is both the pump's spacing and the longest poll wait, so an interval
  // of 500 becomes 100.
  const auto interval = std::chrono::milliseconds(std::clamp(intervalMs, 1, 100));
  // Due at once, so the pump is first called after the first perform unless the transfer has
  // already ended.
  Clock::time_point nextPump = Clock::now();
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    // Every queued message is drained; only the one for this easy handle ends the loop.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done) break;
    if (pump && Clock::now() >= nextPump) {
      pump(progress(context));
      nextPump = Clock::now() + interval;
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(interval.count()), nullptr);
  }
  // Detached whether the transfer ended or failed, so multi can carry the next transfer.
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace net
