/*
 * Runs one background thread that accepts connections one at a time, reads each request head,
 * records its request target under the mutex, pops the next reply and writes it before closing the
 * socket. Tests read the recorded targets through Paths(), which returns a copy taken under the
 * same lock. If socket setup fails, no thread starts and Port() stays 0. Connections given a hang
 * reply stay open in held_ until the destructor.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 and an ephemeral port, for tests. It answers each request with
// the next canned reply (or keeps the connection silent for a "hang" reply) and stops by itself
// after its time limit or when destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    bool hang = false;  // read the request, never answer
  };

  explicit LoopbackHttpServer(std::deque<Reply> replies, std::chrono::milliseconds limit = std::chrono::seconds(20))
      : replies_(std::move(replies)), deadline_(std::chrono::steady_clock::now() + limit) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Any failing step returns early, so no thread is started; fd_ may still hold a socket for the
    // destructor to close.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // held_ is written only by the serving thread, so it is closed after the join.
  ~LoopbackHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : held_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

 private:
  bool Running() const { return !stop_ && std::chrono::steady_clock::now() < deadline_; }

  void Serve() {
    while (Running()) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms timeout lets the loop recheck stop_ and the deadline between connections.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      const std::string request = ReadRequest(c);
      Reply reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t sp1 = request.find(' ');
        const size_t sp2 = request.find(' ', sp1 + 1);
        // For "GET /a HTTP/1.1", sp1 is 3 and sp2 is 6, giving substr(4, 2) = "/a"; a request with
        // no space records "".
        paths_.push_back(sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1));
        if (!replies_.empty()) {
          reply = replies_.front();
          replies_.pop_front();
        } else {
          // Once the queue is empty, every request gets 404 with an empty text/plain body.
          reply.status = 404;
        }
      }
      if (reply.hang) {
        held_.push_back(c);
        continue;
      }
      // Content-Length plus "Connection: close" tells the client where the body ends; the reason
      // phrase is fixed.
      std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                        "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                        reply.body;
      size_t sent = 0;
      while (sent < out.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }

  // Up to the blank line that ends the request head, within the server's time limit.
  std::string ReadRequest(int c) {
    std::string data;
    char buf[1024];
    // Stops at the head terminator, 64 KiB, EOF or the server's stop.
    while (Running() && data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
    }
    return data;
  }

  std::mutex mutex_;
  std::deque<Reply> replies_;
  std::vector<std::string> paths_;
  std::vector<int> held_;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};
