/*
 * Asks Qt's network information first and walks the network interfaces when that has no backend or
 * no definite answer. Both paths decide only whether the machine is reachable and leave
 * connectionRequired false.
 */
#include "platform/system/NetworkReachability.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace lumigra::platform {

namespace {

std::optional<ReachabilityFlags> fromNetworkInformation() {
    // Loading fails without a backend (no NetworkManager on the bus, for instance).
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    switch (QNetworkInformation::instance()->reachability()) {
        // A site or local network already counts as reachable, even without the internet.
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Local:
            return ReachabilityFlags{true, false};
        case QNetworkInformation::Reachability::Disconnected:
            return ReachabilityFlags{false, false};
        // An unknown state is no answer, so the interfaces decide.
        default:
            return std::nullopt;
    }
}

ReachabilityFlags fromInterfaces() {
    for (const auto& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        // An interface that runs but has no address is passed over, and the search goes on.
        if (!interface.addressEntries().isEmpty()) return {true, false};
    }
    return {false, false};
}

}  // namespace

std::optional<ReachabilityFlags> currentReachabilityFlags() {
    if (auto flags = fromNetworkInformation()) return flags;
    return fromInterfaces();
}

}  // namespace lumigra::platform
