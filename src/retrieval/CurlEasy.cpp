/*
 * Wraps one libcurl easy handle, running libcurl's global set-up before the first handle and its
 * clean-up at program exit.
 */
#include "retrieval/CurlEasy.h"

#include <new>

namespace glidara {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

CurlEasy::CurlEasy() {
    static CurlGlobal global;
    handle_ = curl_easy_init();
    // A failure of curl_easy_init is reported as an allocation failure.
    if (handle_ == nullptr) {
        throw std::bad_alloc();
    }
}

CurlEasy::~CurlEasy() {
    curl_easy_cleanup(handle_);
}

}  // namespace glidara
