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
    const bool aimed = aim(session, view);
    const auto proposal = aimed ? FilesDropHandler::sessionDidUpdate(interaction, session, view) : platform::DropProposal{};
    const bool takes = proposal.operation == platform::DropOperation::Move || proposal.operation == platform::DropOperation::Copy;
    if (targetDidChange) targetDidChange(takes ? std::optional<Path>(target_) : std::nullopt);
    return proposal;
}

void SidebarDropHandler::performDrop(platform::DropInteraction& interaction, platform::DropSession& session,
                                     platform::View& view) {
    if (targetDidChange) targetDidChange(std::nullopt);
    if (aim(session, view)) FilesDropHandler::performDrop(interaction, session, view);
}

}  // namespace lumigra::library
