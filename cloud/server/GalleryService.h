#pragma once

// The HTTP face of the gallery: JSON requests bounded in size and time, identity by the
// bearer token issued at sign-up, and the store's answers as status codes. Stateless:
// any number of instances can serve one database.
//
//   POST   /v1/users            sign up: {"token", "recordName"} (201)
//   GET    /v1/users/me         the caller's record name
//   POST   /v1/records/fetch    {"ids": [{"type", "name"}], "keys": [..] | null}
//   POST   /v1/records/query    {"query", "cursor"?, "keys", "limit"}
//   POST   /v1/records/save     {"record"}: votes and reports, always the caller's
//   DELETE /v1/votes/<image>    takes the caller's vote back
//   POST   /v1/assets           raw bytes; answers {"hash"}
//   GET    /v1/assets/<hash>    the bytes

#include "cloud/server/GalleryStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace lumigra::gallery {

struct ServiceLimits {
    std::size_t jsonBody = 64 * 1024;
    std::size_t fetchIds = 400;
    // One thread per open connection, started as connections arrive: a slow or idle
    // client holds its own thread only. Beyond this many, connections wait in line.
    int threads = 2048;
    std::size_t connectionsPerAddress = 256;
    int readTimeoutSeconds = 5;   // a request that stops arriving for this long is dropped
    int writeTimeoutSeconds = 5;  // likewise a client that stops reading its answer
    int keepAliveSeconds = 5;     // an idle connection is closed after this long
    int keepAliveRequests = 1000;
    std::int64_t uploadBytesPerDay = 256LL * 1024 * 1024;  // per account
    // Requests a second from one address and from one account (0: no limit), with bursts
    // of a few seconds' worth: a person scrolling the gallery stays well inside; a script
    // voting, reporting or signing up in a loop is held to it. An address may hold
    // several people (a school, a shared connection), so it has the larger share.
    double requestsPerSecondPerAddress = 50;
    double requestsPerSecondPerAccount = 10;
    double rateBurstSeconds = 4;
};

class AddressConnections;
class RateLimiter;

class GalleryService {
public:
    GalleryService(GalleryStore& store, ServiceLimits limits = {});
    ~GalleryService();

    // Binds `host:port` (port 0: any free port); answers the port, or -1.
    int bind(const std::string& host, int port);
    void serve();  // until stop()
    void stop();

private:
    void installRoutes();

    GalleryStore& store_;
    ServiceLimits limits_;
    std::shared_ptr<AddressConnections> connections_;
    std::unique_ptr<RateLimiter> addressRate_;
    std::unique_ptr<RateLimiter> accountRate_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace lumigra::gallery
