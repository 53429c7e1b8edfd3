#pragma once
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    std::chrono::milliseconds timeout{10000};
};

struct HttpResponse {
    long status = 0;  // 0: no answer (connection failed, timed out, cancelled)
    std::string body;
    std::string error;  // the transport's reason when there was no answer; never holds the request body
};

// Sends one POST and waits for the answer, so it belongs on a worker thread. Setting `cancel` aborts a
// transfer in flight within a fraction of a second. Certificates are verified for https.
HttpResponse HttpPost(const HttpRequest& request, const std::atomic<bool>& cancel);

// Whether an upload endpoint may carry secrets: https anywhere, plain http only to this machine.
bool IsSecureEndpoint(const std::string& url);

}  // namespace engine
