// vexmoor-rooms: the room server of the co-op mode.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "net/Endpoint.h"
#include "net/Protocol.h"
#include "rooms/RoomServer.h"
#include "rooms/Settings.h"

namespace {

std::atomic<bool> gStop{false};  // set by SIGINT/SIGTERM; a signal handler can reach nothing else

void OnSignal(int) { gStop = true; }

constexpr const char* kUsage =
    "usage: vexmoor-rooms [--listen HOST:PORT] [--region NAME] [--settings FILE]\n"
    "  --listen HOST:PORT  address to serve (default 127.0.0.1:5055; port 0 picks a free one)\n"
    "  --region NAME       region name reported to clients (default from the settings, \"local\")\n"
    "  --settings FILE     JSON file of limits (message sizes, rates, room sizes, timeouts)\n"
    "Prints \"listening HOST:PORT\" on standard output once it serves.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string listen = net::kDefaultAddress, region, settingsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--listen" && hasValue) {
            listen = argv[++i];
        } else if (arg == "--region" && hasValue) {
            region = argv[++i];
        } else if (arg == "--settings" && hasValue) {
            settingsPath = argv[++i];
        } else {
            std::fprintf(stderr, "vexmoor-rooms: bad argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    const auto endpoint = net::ParseEndpoint(listen);
    if (!endpoint) {
        std::fprintf(stderr, "vexmoor-rooms: --listen: expected HOST:PORT, got %s\n", listen.c_str());
        return 2;
    }
    rooms::ServerSettings settings;
    if (!settingsPath.empty()) {
        auto loaded = rooms::LoadSettings(settingsPath);
        if (const auto* error = std::get_if<std::string>(&loaded)) {
            std::fprintf(stderr, "vexmoor-rooms: %s\n", error->c_str());
            return 2;
        }
        settings = std::get<rooms::ServerSettings>(loaded);
    }
    if (!region.empty()) settings.region = region;

    rooms::RoomServer server(settings);
    std::string error;
    if (!server.Listen(*endpoint, error)) {
        std::fprintf(stderr, "vexmoor-rooms: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening %s\n", server.BoundEndpoint().ToString().c_str());
    std::fflush(stdout);
    server.Run(gStop);
    const auto& s = server.stats();
    std::fprintf(
        stderr, "[rooms] stopped: %llu messages, %llu malformed, %llu over rate, %llu refused, %llu kicked\n",
        static_cast<unsigned long long>(s.messages), static_cast<unsigned long long>(s.malformed),
        static_cast<unsigned long long>(s.rateDropped), static_cast<unsigned long long>(s.refused),
        static_cast<unsigned long long>(s.kicked));
    return 0;
}
