// A receiver's web interface on libcurl: one GET with basic authentication,
// bounded in time and size, run on the calling thread with the pump hook.
// Used to ask the receiver to reload its channel lists. Error texts never hold
// the password. No TLS client certificates, no digest authentication.
#pragma once

#include <string>

#include "common/text.h"
#include "platform/http_download.h"

namespace net {

struct WebRequestOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutSeconds = 20;
  int64_t maxBytes = 1024 * 1024;
  int pumpIntervalMs = 10;
};

struct WebAnswer {
  bool ok = false;      // an answer with a 2xx status came
  long httpStatus = 0;  // 0 without an answer
  std::string body;     // as received (the receiver answers in UTF-8 XML)
  Text errorText;       // empty when ok
};

// "http://HOST:PORT/web/servicelistreload?mode=0" for a receiver's host (a
// ":port" of its FTP address is dropped) and web port text (80 when empty).
// False when the host or port is not usable.
bool ServiceListReloadUrl(const Text& host, const Text& webPort, Text& url);

// GET url with basic authentication (no credentials when user is empty).
bool WebGetWithLogin(const Text& url, const Text& user, const Text& password,
                     const WebRequestOptions& options, const PumpHook& pump, WebAnswer& answer);

// Whether an e2simplexmlresult answer says the work was done: its e2state
// element holds "True" (blanks around it and the case of the letters aside).
bool WebAnswerSaysTrue(const std::string& body);

}  // namespace net
