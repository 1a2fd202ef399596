/*
 * Counts open connections per address in a map under a mutex, while a thread-local note ties each
 * serving thread to the address it counted, so ending a connection gives back just what admitting
 * took.
 */
#include "cloud/server/AddressConnections.h"

namespace lumigra::gallery {

namespace {

// The connection the calling thread serves, once admitted.
struct Admitted {
    const AddressConnections* counter = nullptr;
    std::string address;
};
thread_local Admitted admitted;

}  // namespace

bool AddressConnections::admit(const std::string& address) {
    // Later requests on a connection are not counted again, whatever address they name.
    if (admitted.counter == this) return true;
    std::lock_guard lock(mutex_);
    std::size_t& open = open_[address];
    if (open >= perAddress_) {
        // With a limit of 0, the lookup above has just made an entry that would otherwise stay.
        if (open == 0) open_.erase(address);
        return false;
    }
    ++open;
    admitted = {this, address};
    return true;
}

void AddressConnections::connectionEnded() {
    if (admitted.counter != this) return;
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(admitted.address); it != open_.end() && --it->second == 0) open_.erase(it);
    admitted = {};
}

std::size_t AddressConnections::openFrom(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    return it == open_.end() ? 0 : it->second;
}

}  // namespace lumigra::gallery
