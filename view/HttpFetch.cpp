/*
 * Fetches one URL through libcurl into an HttpResponse. Each Get builds a fresh easy handle and
 * streams the body through WriteBody, while a Sink enforces the size cap. It then reports either
 * an error text or the status and content type.
 */
#include "view/HttpFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Sink {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    // With the default cap of 65536, a body already at 65000 bytes followed by a 600-byte chunk
    // stops here. A body of exactly the cap is kept.
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

}  // namespace

CurlHttpFetch::CurlHttpFetch(long connectTimeoutMs, long totalTimeoutMs, size_t maxBytes)
    : connectTimeoutMs_(connectTimeoutMs), totalTimeoutMs_(totalTimeoutMs), maxBytes_(maxBytes) {}

HttpResponse CurlHttpFetch::Get(const std::string& url) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpResponse r;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  Sink sink{&r.body, maxBytes_};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Only http and https are allowed, for the first request and for redirects alike, with at most
  // three redirects followed.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for name lookups: we may run beside a GUI
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Kyrax PCB update check");

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // The partial body is dropped, so a failed fetch never returns one.
    r.body.clear();
    // The size cap is named first, because libcurl reports it only as a write error.
    r.error = sink.tooLarge ? "answer too large" : (errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));
    return r;
  }
  r.transferred = true;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  const char* type = nullptr;
  // The text is copied because the pointer belongs to the handle, which is freed on return.
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) r.contentType = type;
  return r;
}
