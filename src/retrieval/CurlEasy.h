#pragma once

#include <curl/curl.h>

namespace glidara {

// Owns one libcurl easy handle; libcurl's global set-up runs once, before the first handle.
class CurlEasy {
  public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }

    template <typename Value>
    void set(CURLoption option, Value value) {
        curl_easy_setopt(handle_, option, value);
    }

  private:
    CURL* handle_;
};

}  // namespace glidara
