#include "library/screens/sidebar/SidebarDropHandler.h"

namespace lumigra::library {

bool SidebarDropHandler::aim(platform::DropSession& session, platform::View& view) {
    auto folder = folderAt ? folderAt(session.locationInView(&view), view) : std::nullopt;
    target_ = folder.value_or(Path());
    if (!destination) destination = [this] { return target_; };
    return folder.has_value();
}

platform::DropProposal SidebarDropHandler::sessionDidUpdate(platform::DropInteraction& interaction,
                                                           platform::DropSession& session, platform::View& view) {
    if (!aim(session, view)) return {};
    return FilesDropHandler::sessionDidUpdate(interaction, session, view);
}

void SidebarDropHandler::performDrop(platform::DropInteraction& interaction, platform::DropSession& session,
                                     platform::View& view) {
    if (aim(session, view)) FilesDropHandler::performDrop(interaction, session, view);
}

}  // namespace lumigra::library
