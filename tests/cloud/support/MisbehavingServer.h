#pragma once

// A one-off HTTP "service" on 127.0.0.1 that does whatever a test scripts for each
// connection: drops it, stalls, trickles, lies in its headers. Each connection runs the
// script on a thread of its own; the server stops them all (and waits) when it goes.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumigra::testing {

class MisbehavingServer {
public:
    struct Connection {
        int socket;
        const std::atomic<bool>& stopping;
        // The request line and headers (up to the blank line); empty when the peer went.
        std::string readHead() const;
        // Sends all of `bytes`; false once the peer has gone or the server stops.
        bool send(const std::string& bytes) const;
        // Waits up to `time`, ending early when the server stops; false when it stops.
        bool pause(std::chrono::milliseconds time) const;
        // Says it will send nothing more (the peer sees the end of the answer) and goes on
        // reading up to `bytes` of what the peer sends, then returns; the close that follows
        // resets a peer still sending.
        void hangUpWhileReading(std::size_t bytes) const;
    };
    using Script = std::function<void(const Connection&)>;

    explicit MisbehavingServer(Script script);
    ~MisbehavingServer();

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_; }

private:
    void acceptLoop();

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> connections_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
};

}  // namespace lumigra::testing
