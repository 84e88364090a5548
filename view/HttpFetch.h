#pragma once
// A plain HTTP GET of a small text, for the update check. Nothing fetched is ever stored as a
// program or run.
#include <cstddef>
#include <string>

struct HttpResponse {
  bool transferred = false;  // false: bad address, no connection, timeout, answer too large
  long status = 0;           // the HTTP status when transferred
  std::string contentType;   // as the server named it, may be empty
  std::string body;
  std::string error;         // why, when not transferred
};

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  virtual HttpResponse Get(const std::string& url) = 0;
};

// On libcurl: http and https only (redirects too), a short connect and total time limit, and a
// cap on the size of the answer.
class CurlHttpFetch : public HttpFetch {
 public:
  explicit CurlHttpFetch(long connectTimeoutMs = 3000, long totalTimeoutMs = 5000, size_t maxBytes = 64 * 1024);
  HttpResponse Get(const std::string& url) override;

 private:
  long connectTimeoutMs_;
  long totalTimeoutMs_;
  size_t maxBytes_;
};
