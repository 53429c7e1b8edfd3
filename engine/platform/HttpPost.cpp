/*
 * Performs one blocking POST with libcurl, using a fresh handle for each call. While the transfer
 * runs, libcurl calls Collect to gather the answer and CheckCancel to poll the caller's flag. The
 * request, the flag and the response are lent to libcurl by pointer, so they must stay alive until
 * the transfer ends.
 */
#include "engine/platform/HttpPost.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

void EnsureCurl() {
    // Several worker threads may arrive together; call_once makes the others wait until the global
    // setup is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The data comes in pieces without a terminating zero. Returning any other number than was
// received would make libcurl abort.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A nonzero result makes libcurl abort, which reaches HttpPost as an error code.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpResponse HttpPost(const HttpRequest& request, const std::atomic<bool>& cancel) {
    EnsureCurl();
    HttpResponse response;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // Append returns the head of the list; release comes first so that reset does not free the
    // nodes still in use.
    for (const auto& header : request.headers)
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the body here, and the explicit size below lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
    // Progress reporting is off by default, and without it CheckCancel would not be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode code = curl_easy_perform(c);
    // Only transport failures land here: a 404 answer still returns with status 404 and its body.
    // A partly received body is dropped.
    if (code != CURLE_OK) {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

// Compares the text as written, so a scheme in capitals gives false, as does a local host with
// neither port nor slash after it.
bool IsSecureEndpoint(const std::string& url) {
    if (url.starts_with("https://")) return true;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/",
                              "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (url.starts_with(local)) return true;
    return false;
}

}  // namespace engine
