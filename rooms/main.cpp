// vexmoor-rooms: the room server of the co-op mode.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "net/Endpoint.h"
#include "net/Protocol.h"
#include "rooms/RoomServer.h"
#include "rooms/Settings.h"
#include "rooms/redis/RedisDirectory.h"

namespace {

std::atomic<bool> gStop{false};  // set by SIGINT/SIGTERM; a signal handler can reach nothing else

// Does no more than store the flag, since few functions may be called from a signal handler.
void OnSignal(int) { gStop = true; }

constexpr const char* kUsage =
    "usage: vexmoor-rooms [--listen HOST:PORT] [--region NAME] [--settings FILE]\n"
    "                     [--directory redis://HOST:PORT --public-address HOST:PORT --node-id NAME]\n"
    "  --listen HOST:PORT  address to serve (default 127.0.0.1:5055; port 0 picks a free one)\n"
    "  --region NAME       region name reported to clients (default from the settings, \"local\")\n"
    "  --settings FILE     JSON file of limits (message sizes, rates, room sizes, timeouts)\n"
    "  --directory URL     join the cluster whose directory is this Redis; without it the server\n"
    "                      is a single node\n"
    "  --public-address A  HOST:PORT clients of other nodes are sent to (default: the bound address)\n"
    "  --node-id NAME      this node's name in the cluster, unique (default: the public address)\n"
    "Prints \"listening HOST:PORT\" on standard output once it serves.\n";

}  // namespace

// Checks the whole command line and the settings file before anything is started, then binds,
// joins the cluster if asked, and serves until a signal. Exit status is 2 for bad arguments or
// settings, 1 when the address cannot be served, and 0 after help or a normal stop.
int main(int argc, char** argv) {
    std::string listen = net::kDefaultAddress, region, settingsPath, directoryUrl, publicAddress, nodeId;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails every test below and ends as a bad
        // argument.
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
        } else if (arg == "--directory" && hasValue) {
            directoryUrl = argv[++i];
        } else if (arg == "--public-address" && hasValue) {
            publicAddress = argv[++i];
        } else if (arg == "--node-id" && hasValue) {
            nodeId = argv[++i];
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
    // Applied after the file is loaded, so the command line wins over the region set there.
    if (!region.empty()) settings.region = region;
    std::optional<net::Endpoint> redis;
    if (!directoryUrl.empty()) {
        redis = rooms::ParseRedisUrl(directoryUrl);
        if (!redis) {
            std::fprintf(stderr, "vexmoor-rooms: --directory: expected redis://HOST:PORT, got %s\n",
                         directoryUrl.c_str());
            return 2;
        }
        // Checked here because other nodes hand this address to their clients, where a typing
        // error would show up far from its cause.
        if (!publicAddress.empty() && !net::ParseEndpoint(publicAddress)) {
            std::fprintf(stderr, "vexmoor-rooms: --public-address: expected HOST:PORT, got %s\n",
                         publicAddress.c_str());
            return 2;
        }
    } else if (!publicAddress.empty() || !nodeId.empty()) {
        // Both describe a cluster member, so without a directory they are refused rather than
        // silently ignored.
        std::fprintf(stderr, "vexmoor-rooms: --public-address and --node-id need --directory\n");
        return 2;
    }

    rooms::RoomServer server(settings);
    std::string error;
    if (!server.Listen(*endpoint, error)) {
        std::fprintf(stderr, "vexmoor-rooms: %s\n", error.c_str());
        return 1;
    }
    // The directory starts once the address is bound: port 0 is only known now. Declared after the
    // server, it is destroyed first, which takes the node out of the directory before it stops serving.
    std::unique_ptr<rooms::RedisDirectory> directory;
    if (redis) {
        rooms::RedisDirectorySettings d;
        d.redis = *redis;
        // The defaults build on each other: with port 0 bound as 40001, the public address becomes
        // the listening host with port 40001, and the node id becomes that same text. A host that
        // other machines cannot reach therefore needs --public-address.
        d.publicAddress = publicAddress.empty() ? server.BoundEndpoint().ToString() : publicAddress;
        d.nodeId = nodeId.empty() ? d.publicAddress : nodeId;
        directory = std::make_unique<rooms::RedisDirectory>(d);
        // The server gets a plain pointer; ownership stays here in main.
        server.AttachDirectory(directory.get());
    }
    // Redis may close its connection while the directory writes to it; that must cost a reconnection,
    // not the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The handlers are in place before the line below is printed, so a script that waits for it
    // and then sends a signal gets an orderly stop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening %s\n", server.BoundEndpoint().ToString().c_str());
    // Standard output is buffered in full when it goes to a pipe, so a waiting reader would not
    // see the line without this.
    std::fflush(stdout);
    server.Run(gStop);
    // Detached before directory is destroyed at the end of main, so the server does not keep a
    // pointer to a dead object.
    server.AttachDirectory(nullptr);
    const auto& s = server.stats();
    std::fprintf(
        stderr, "[rooms] stopped: %llu messages, %llu malformed, %llu over rate, %llu refused, %llu kicked\n",
        static_cast<unsigned long long>(s.messages), static_cast<unsigned long long>(s.malformed),
        static_cast<unsigned long long>(s.rateDropped), static_cast<unsigned long long>(s.refused),
        static_cast<unsigned long long>(s.kicked));
    return 0;
}
