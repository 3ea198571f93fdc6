// Running one libcurl transfer on the calling thread while a pump hook is
// called regularly: the multi interface with short waits instead of a
// blocking curl_easy_perform. Used by the FTP and web interface requests.
#pragma once

#include <curl/curl.h>

#include "platform/http_download.h"

namespace net {

// Runs the transfer of `easy` through `multi` to its end and returns its
// result code. pump (when set) is called at most every intervalMs and never
// less often than every 100 ms while the transfer runs.
CURLcode RunTransferWithPump(CURLM* multi, CURL* easy, const PumpHook& pump, int intervalMs,
                             const TransferProgress& (*progress)(void* context), void* context);

}  // namespace net
