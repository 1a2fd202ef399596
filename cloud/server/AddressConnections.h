#pragma once

// Open connections counted per client address, so that one address cannot hold most of
// the service's connection threads. A connection counts from its first request (where
// the client's address is known) until it closes; the thread serving it remembers it.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lumigra::gallery {

class AddressConnections {
public:
    explicit AddressConnections(std::size_t perAddress) : perAddress_(perAddress) {}

    // Called for every request on the calling thread's connection: false when its address
    // already has as many connections as allowed (the connection is then closed).
    bool admit(const std::string& address);
    // The calling thread's connection closed.
    void connectionEnded();

    std::size_t openFrom(const std::string& address);

private:
    const std::size_t perAddress_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace lumigra::gallery
